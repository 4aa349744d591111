#pragma once
// An off-screen GL ES 3.0 context on the X display (Xvfb in CI): an EGL pbuffer, current while the object
// lives. The GL tests and the GL benchmarks draw real frames into it.

#ifdef FW_GLES3_HEADERS
#include <EGL/egl.h>
#else
#include <epoxy/egl.h>
#endif

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace fw::test {

class OffscreenGl {
public:
    OffscreenGl() = default;
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    /// Opens a width x height pbuffer with a GL ES 3.0 context and makes it current, with a depth buffer of
    /// `depthBits` (0: none, as the page's canvas has). False with the reason in `why` when there is no
    /// display (DISPLAY unset), no EGL, or no such configuration.
    bool Open(int width, int height, std::string& why, int depthBits = 24) {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) {
            why = "DISPLAY is not set: run under Xvfb to draw real frames";
            return false;
        }
        display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        // A display busy with other test programs may refuse a first connection; give it a moment.
        bool up = display_ != EGL_NO_DISPLAY && eglInitialize(display_, nullptr, nullptr);
        for (int attempt = 0; !up && display_ != EGL_NO_DISPLAY && attempt < 3; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            up = eglInitialize(display_, nullptr, nullptr);
        }
        if (!up) {
            why = "no EGL display";
            return false;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        // clang-format off
        const EGLint cfg[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                              EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, depthBits,
                              EGL_NONE};
        // clang-format on
        EGLConfig config;
        EGLint n = 0;
        if (!eglChooseConfig(display_, cfg, &config, 1, &n) || n < 1) {
            why = "no GL ES 3 pbuffer configuration";
            return false;
        }
        // The configurations come smallest depth first; one with more than asked for is no depthless one.
        EGLint depth = 0;
        if (depthBits == 0 && (!eglGetConfigAttrib(display_, config, EGL_DEPTH_SIZE, &depth) || depth != 0)) {
            why = "no GL ES 3 pbuffer configuration without a depth buffer";
            return false;
        }
        const EGLint pb[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, pb);
        const EGLint ctx[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, ctx);
        if (surface_ == EGL_NO_SURFACE || context_ == EGL_NO_CONTEXT ||
            !eglMakeCurrent(display_, surface_, surface_, context_)) {
            why = "no GL ES 3 context";
            return false;
        }
        return true;
    }

    ~OffscreenGl() {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        eglTerminate(display_);
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace fw::test
