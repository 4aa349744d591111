#pragma once
// The OpenGL ES 3.0 entry points: through epoxy on the desktop, from the browser's WebGL 2 headers there.
// Only engine/render and the platform back end include it.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
namespace fw::gl {
/// The context's GL version times ten; the browser build asks for WebGL 2 only, which is ES 3.0.
inline int Version() {
    return 30;
}
}  // namespace fw::gl
#else
#include <epoxy/gl.h>
namespace fw::gl {
/// The context's GL version times ten (30 for ES 3.0).
inline int Version() {
    return epoxy_gl_version();
}
}  // namespace fw::gl
#endif
