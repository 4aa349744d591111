#pragma once
// The application back end: a real SDL window with GL, input devices and sound, or a headless one. The app
// loop only sees this interface; nothing outside engine/backend knows which back end runs.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace fw {

class World;

/// What the app asks of a back end.
struct BackendDesc {
    int width = 1280;  ///< window width in pixels
    int height = 720;  ///< window height in pixels
    std::string title = "Freewheel";
    bool touchControls = false;  ///< show the on-screen controls even without a touch screen
    bool vsync = true;           ///< wait for the display between frames
    bool timePasses = false;     ///< time every render pass (each waits for the last to finish)
    float fixedFrameSeconds =
        0;  ///< > 0: every frame counts this many seconds of game time, whatever it took
};

class Backend {
public:
    virtual ~Backend() = default;
    /// Polls window and device events and feeds the input package; false once the window asked to close.
    virtual bool PollEvents() = 0;
    /// Real seconds the coming frame lasts (headless: the fixed frame time).
    virtual float FrameSeconds() = 0;
    /// Draws the world's current frame and presents it (headless without GL: nothing).
    virtual void Present(World& world) = 0;
    /// Writes the last presented frame as PNG; false (with an error line) when there is nothing to read.
    virtual bool Screenshot(const std::string& path) = 0;
    /// Drawable size in pixels.
    virtual Vector2 ScreenSize() const = 0;
    /// True when frames are drawn (a GL context exists).
    virtual bool rendering() const = 0;
    /// Drops the GL context with every GPU object and draws on with a new context, every mesh and texture
    /// uploaded again (what a phone's lost context asks for). False, with an error line, when no new context
    /// could be made; headless: nothing to do, true.
    virtual bool RebuildGraphics() { return true; }
    /// What the frames drawn so far cost: median draw calls and triangles, and, when passes are timed, each
    /// pass's median milliseconds. Empty when nothing was drawn.
    virtual std::string DrawReport() const { return {}; }
};

/// A back end without window or sound device, running at a fixed frame time of dt seconds.
std::unique_ptr<Backend> MakeHeadlessBackend(float dt, int width = 1280, int height = 720);
/// The SDL window back end (GL ES 3.0 context, keyboard, mouse, touch, game controllers, audio device).
/// nullptr, with an error line, when no window can be opened.
std::unique_ptr<Backend> MakeSdlBackend(const BackendDesc& desc);

}  // namespace fw
