// The headless back end: no window, no GL, no sound device; every frame lasts the same fixed time, and the
// loop runs as fast as the machine allows.

#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace fw {
namespace {

class HeadlessBackend final : public Backend {
public:
    // The UI and the cameras lay out on the size asked for, as they would on a window of that size.
    HeadlessBackend(float dt, int width, int height)
        : dt_(dt), size_(static_cast<float>(width), static_cast<float>(height)) {
        RenderSystem::screenSize = size_;
    }
    bool PollEvents() override { return true; }
    float FrameSeconds() override { return dt_; }
    void Present(World&) override {}
    bool Screenshot(const std::string& path) override {
        Log::Error("No screenshot " + path +
                   ": a headless run draws nothing (run with a window, e.g. under Xvfb)");
        return false;
    }
    Vector2 ScreenSize() const override { return size_; }
    bool rendering() const override { return false; }

private:
    float dt_;
    Vector2 size_;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(float dt, int width, int height) {
    return std::make_unique<HeadlessBackend>(dt, width, height);
}

}  // namespace fw
