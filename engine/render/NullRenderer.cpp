/*
 * Names the render passes, counts a frame's work without drawing it, and saves a renderer's pixels
 * as a PNG.
 */
#include "engine/render/Renderer.h"

#include <iterator>

#include "engine/core/Log.h"

namespace fw {

const char* RenderPassName(RenderPass pass) {
    // Indexed by the enum's value, so the order must follow RenderPass; a value past the end gives
    // "?".
    static const char* const kNames[] = {"shadow", "main", "sky", "decals", "upscale", "ui"};
    const auto i = static_cast<std::size_t>(pass);
    return i < std::size(kNames) ? kNames[i] : "?";
}

namespace {

// Headless runs: the frame is built the same way, nothing is drawn; the statistics say what would be.
class NullRenderer final : public Renderer {
public:
    void Render(const RenderList& list, int, int) override {
        stats_ = {};
        stats_.drawCalls = list.ExpectedDrawCalls();
        for (const DrawBatch& b : list.batches) {
            // A 12-triangle mesh with 3 instances adds 3 here and 36 below. Shadow instances count
            // only towards drawCalls; triangleCount() still answers after ReleaseArrays().
            stats_.instances += static_cast<int>(b.instances.size());
            stats_.triangles += b.mesh->triangleCount() * static_cast<int>(b.instances.size());
        }
    }
    const RenderStats& stats() const override { return stats_; }
    bool ReadPixels(int&, int&, std::vector<uint8_t>&) override { return false; }
    bool drawsPixels() const override { return false; }

private:
    RenderStats stats_;
};

}  // namespace

std::unique_ptr<Renderer> MakeNullRenderer() {
    return std::make_unique<NullRenderer>();
}

bool SaveScreenshot(Renderer& renderer, const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // NullRenderer always returns false here, so headless runs log the error and write no file.
    if (!renderer.ReadPixels(w, h, rgba)) {
        Log::Error("No screenshot " + path + ": nothing has been drawn");
        return false;
    }
    return WritePng(path, w, h, rgba);
}

}  // namespace fw
