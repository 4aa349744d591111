#pragma once
// Renderers draw a RenderList: the GL ES 3.0 renderer of a window, or the null renderer of headless runs that
// makes no GL call and only counts what it would draw.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderSystem.h"

namespace fw {

/// The passes of a frame, in drawing order.
enum class RenderPass { Shadow, Main, Sky, Decals, Upscale, Ui, Count };
/// The name of a pass ("shadow", "main", "sky", "decals", "upscale", "ui").
const char* RenderPassName(RenderPass pass);

/// What the last Render did.
struct RenderStats {
    int drawCalls = 0;  ///< draw calls issued (shadow pass included)
    int triangles = 0;  ///< triangles submitted
    int instances = 0;  ///< mesh copies drawn in the scene pass
    /// Milliseconds each pass took, finished (only while pass timing is on; otherwise 0).
    float passMs[static_cast<int>(RenderPass::Count)] = {};
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws a frame into the current framebuffer of width x height pixels.
    virtual void Render(const RenderList& list, int width, int height) = 0;
    /// Statistics of the last Render.
    virtual const RenderStats& stats() const = 0;
    /// Reads the pixels of the last Render (RGBA, bottom row first); false when there are none.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) = 0;
    /// True for the GL renderer.
    virtual bool drawsPixels() const = 0;
    /// The GL context that held this renderer's GPU objects is gone (a phone lost it, or the window back end
    /// dropped it): forgets them without deleting them, so the renderer can be destroyed without a context. A
    /// renderer made for a new context uploads every mesh and texture again from their CPU copies.
    virtual void ForgetGpuObjects() {}
    /// Times every pass into stats().passMs, waiting for each to finish (slows the frame; for measuring).
    virtual void SetPassTiming(bool on) { (void)on; }
};

/// The GL ES 3.0 renderer; needs a current GL ES 3.0 context (through libepoxy). nullptr, with an error line,
/// when the context lacks what it needs or a shader fails to build.
std::unique_ptr<Renderer> MakeGlRenderer();
/// The headless renderer: no GL calls; stats() count the draw calls a GL renderer would make.
std::unique_ptr<Renderer> MakeNullRenderer();

/// Reads the last frame of a renderer and writes it as PNG; false with an error line.
bool SaveScreenshot(Renderer& renderer, const std::string& path);

}  // namespace fw
