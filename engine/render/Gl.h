#pragma once
// The OpenGL ES 3.0 entry points: through epoxy on a desktop built against the system's libraries, from the
// platform's own GL ES 3 headers where the game is built from sources (a phone, the portable build) and from
// the browser's WebGL 2 headers there. Only engine/render and the platform back end include it.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
namespace fw::gl {
/// The context's GL version times ten; the browser build asks for WebGL 2 only, which is ES 3.0.
inline int Version() {
    return 30;
}
}  // namespace fw::gl
#elif defined(FW_GLES3_HEADERS)
#include <GLES3/gl3.h>

#include <cstdio>
namespace fw::gl {
/// The context's GL version times ten (30 for ES 3.0), read from "OpenGL ES 3.2 ..."; 0 without a context.
inline int Version() {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!text) return 0;
    while (*text && (*text < '0' || *text > '9')) ++text;
    int major = 0, minor = 0;
    if (std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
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
