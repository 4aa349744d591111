// The SDL window back end: a resizable window with a GL ES 3.0 context, keyboard, mouse, touch fingers and
// game controllers fed to the input package, the SDL sound device, and the GL renderer drawing each frame.
// The controller mapping is documented in docs/controls.md.

#include <SDL.h>
#include "engine/render/Gl.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#define FW_ASK_X_SERVER 1
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenControls.h"
#include "engine/platform/Lifecycle.h"
#include "engine/platform/Screen.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace fw {
namespace {

// Stick deflection below this is treated as the stick at rest (released, so the keyboard still works).
constexpr float kStickDeadZone = 0.18f;
// A trigger or a stick pushed past this presses the key it is bound to.
constexpr float kPressThreshold = 0.5f;

// Whether a window manager runs on the X server the window is on: it answers SDL's full-screen request by
// resizing the window. Without one (a bare X server, a kiosk) nobody does, and the window stays as it was
// while SDL reports the screen's size. Asked of the X server through the X library (loaded as SDL loads
// it): an EWMH window manager names its check window on the root window.
bool XWindowManagerRuns() {
#ifndef FW_ASK_X_SERVER
    return true;
#else
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) != "x11") return true;  // not X: the platform does it
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!x11) return true;
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Root = unsigned long (*)(void*);
    using Intern = unsigned long (*)(void*, const char*, int);
    using Property = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long,
                             unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto openDisplay = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
    auto root = reinterpret_cast<Root>(dlsym(x11, "XDefaultRootWindow"));
    auto intern = reinterpret_cast<Intern>(dlsym(x11, "XInternAtom"));
    auto property = reinterpret_cast<Property>(dlsym(x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    bool runs = true;
    if (openDisplay && close && root && intern && property && release)
        if (void* display = openDisplay(nullptr)) {
            runs = false;
            const unsigned long check = intern(display, "_NET_SUPPORTING_WM_CHECK", 1);
            unsigned long type = 0, count = 0, after = 0;
            int format = 0;
            unsigned char* data = nullptr;
            if (check != 0 && property(display, root(display), check, 0, 1, 0, 0 /* any type */, &type,
                                       &format, &count, &after, &data) == 0 /* Success */) {
                runs = count > 0;
                if (data) release(data);
            }
            close(display);
        }
    dlclose(x11);
    return runs;
#endif
}

KeyCode MapKey(SDL_Keycode k) {
    // SDL's key codes of printable keys are their ASCII values (letters lower case), as ours are.
    if (k >= 32 && k < 127) return static_cast<KeyCode>(k);
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's Back button does what Escape does
            return KeyCode::Escape;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_KP_DIVIDE:
            return KeyCode::Slash;
        default:
            return KeyCode::None;
    }
}

// SDL's controller buttons as ours; false for a button the game does not use.
bool ToButton(int button, ControllerButton& b) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            b = ControllerButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            b = ControllerButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            b = ControllerButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            b = ControllerButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            b = ControllerButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            b = ControllerButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            b = ControllerButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            b = ControllerButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            b = ControllerButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            b = ControllerButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            b = ControllerButton::Guide;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            b = ControllerButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            b = ControllerButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            b = ControllerButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            b = ControllerButton::DpadRight;
            return true;
        default:
            return false;
    }
}

float AxisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override {
        SetSleepTimeoutListener({});
        SetFullScreenListener({});
        AudioSystem::SetDevice(nullptr);
        renderer_.reset();
        for (auto& [id, c] : controllers_) SDL_GameControllerClose(c.handle);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    bool Open(const BackendDesc& desc) {
        // Touches are read as fingers; SDL must not also turn them into mouse clicks.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // A phone's app keeps running its frames in the background instead of SDL blocking it at once, so the
        // game itself sees SDL_APP_WILLENTERBACKGROUND on its own thread and pauses, silences and saves in
        // time. Nothing is drawn meanwhile (Present).
        SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
        // Back reaches the game as a key instead of closing the app.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            Log::Error(std::string("No window: SDL couldn't start: ") + SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
        // The page's canvas has no depth buffer: the browser would clear one at the canvas's full density
        // every frame, and the renderer keeps the scene's depth in its own buffers (GlRenderer).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#else
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#endif
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   desc.width, desc.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            Log::Error(std::string("No window could be created: ") + SDL_GetError());
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            Log::Error(std::string("No OpenGL ES 3.0 context could be made: ") + SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        // Asked explicitly either way: some drivers start with vsync on.
        const bool vsync = desc.vsync && SDL_GL_SetSwapInterval(1) == 0;
        vsync_ = vsync;
        if (!desc.vsync) SDL_GL_SetSwapInterval(0);
        capFrames_ = desc.vsync && !vsync;
        fixedFrameSeconds_ = desc.fixedFrameSeconds;
        renderer_ = MakeGlRenderer();
        if (!renderer_) return false;
        renderer_->SetPassTiming(desc.timePasses);
        timePasses_ = desc.timePasses;
        Log::Info(std::string("Window open: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                  " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        UpdateSize();
        if (auto device = AudioSystem::OpenSdlDevice()) AudioSystem::SetDevice(std::move(device));
        windowManager_ = XWindowManagerRuns();
        SetFullScreenListener([this](bool on) {
            if (!windowManager_) {
                CoverScreen(on);
                return;
            }
            if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
                Log::Error(std::string("The window could not change to or from full screen: ") +
                           SDL_GetError());
            UpdateSize();
        });
        SetSleepTimeoutListener([](int value) {
            if (value == kSleepNever)
                SDL_DisableScreenSaver();
            else
                SDL_EnableScreenSaver();
        });
        // The on-screen sticks and buttons show on touch screens, or everywhere with --touch-controls.
        OnScreenControls::SetForceVisible(desc.touchControls);
        OnScreenControls::SetTouchScreen(SDL_GetNumTouchDevices() > 0);
        lastTicks_ = lastPresent_ = SDL_GetPerformanceCounter();
        Log::Info(std::string("Swap interval: ") + (vsync        ? "vsync"
                                                    : capFrames_ ? "none, frames held at 60 a second"
                                                                 : "off"));
        return true;
    }

    bool PollEvents() override {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    open = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                    // A desktop window left for another one, or minimised, is an app in the background: keys
                    // held then would never see their release, and the ride pauses.
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                        e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        ReleaseAll();
                        SetInBackground(true);
                    }
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        e.window.event == SDL_WINDOWEVENT_RESTORED)
                        SetInBackground(false);
                    break;
                // A phone's app going behind another one, and coming back.
                case SDL_APP_WILLENTERBACKGROUND:
                    ReleaseAll();
                    SetInBackground(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    SetInBackground(false);
                    break;
                case SDL_APP_LOWMEMORY:
                    ReportLowMemory();
                    break;
                // The GL context was lost while the app was away; SDL has made a new one current.
                case SDL_RENDER_DEVICE_RESET:
                    if (!AdoptContext(SDL_GL_GetCurrentContext())) open = false;
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    OnKey(e.key);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                    Input::FeedKey(KeyCode::Mouse0, mouseDown_, Input::kKeyboard);
                    Input::FeedPointer(
                        {mouseDown_ ? PointerPhase::Down : PointerPhase::Up, kMousePointer,
                         FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                    Input::FeedPointer(
                        {PointerPhase::Drag, kMousePointer,
                         FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    OnFinger(e.tfinger, e.type);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    OpenController(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    CloseController(e.cdevice.which);
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    OnControllerAxis(e.caxis);
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    ControllerButton b;
                    if (ToButton(e.cbutton.button, b))
                        Input::FeedControllerButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                }
                default:
                    break;
            }
        }
        return open;
    }

    float FrameSeconds() override {
        if (fixedFrameSeconds_ > 0) return frameSeconds_ = fixedFrameSeconds_;
        const Uint64 now = SDL_GetPerformanceCounter();
        double s = static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
        lastTicks_ = now;
        // The first frame, or one after a stall (window dragged, debugger), counts as a normal frame's
        // length.
        if (first_ || s <= 0.0 || s > 0.25) s = 1.0 / 60.0;
        first_ = false;
        frameSeconds_ = static_cast<float>(s);
        return frameSeconds_;
    }

    void Present(World& world) override {
        lastWorld_ = &world;
        if (!renderer_) return;  // graphics lost for good; PollEvents has ended the run
#ifdef __ANDROID__
        // In the background a phone's app has no surface to draw on; a slow idle spares the battery.
        if (InBackground()) {
            SDL_Delay(50);
            return;
        }
#endif
        // Every scene gets both systems, so objects kept across a load are drawn and heard in the new scene
        // too (each system takes over the live components it finds when it is made).
        const bool fresh = world.FindSystem<RenderSystem>() == nullptr;
        RenderSystem& rs = world.GetSystem<RenderSystem>();
        world.GetSystem<AudioSystem>();
        UpdateSize();
        // A system made just now (first frame after a scene load without renderers) has no frame yet.
        if (fresh) rs.Submit();
        renderer_->Render(rs.frame(), width_, height_);
        Record(renderer_->stats());
        if (FrameRateShown()) QueueStats();
        SDL_GL_SwapWindow(window_);
        // Asked for vsync on a display that ignores the swap interval (virtual displays): hold about 60
        // frames a second rather than spinning.
        if (capFrames_) {
            const Uint64 freq = SDL_GetPerformanceFrequency();
            const Uint64 due = lastPresent_ + freq / 60;
            Uint64 now = SDL_GetPerformanceCounter();
            if (now < due && due - now > freq / 500)
                SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq) - 1);
            while (SDL_GetPerformanceCounter() < due) SDL_Delay(0);
            // A late frame starts the next interval from now instead of trying to catch up.
            now = SDL_GetPerformanceCounter();
            lastPresent_ = now > due + freq / 60 ? now : due;
        }
    }

    bool Screenshot(const std::string& path) override {
        if (!renderer_) {
            Log::Error("No screenshot " + path + ": no GL context to draw it");
            return false;
        }
        if (!lastWorld_) {
            Log::Error("No screenshot " + path + ": no frame has been drawn yet");
            return false;
        }
        // The presented frame is gone with the swap; draw it again into the back buffer and read that.
        renderer_->Render(lastWorld_->GetSystem<RenderSystem>().frame(), width_, height_);
        if (!SaveScreenshot(*renderer_, path)) return false;
        Log::Info("Screenshot written: " + path);
        return true;
    }

    Vector2 ScreenSize() const override {
        return {static_cast<float>(width_), static_cast<float>(height_)};
    }
    bool rendering() const override {
        return renderer_ != nullptr;
    }

    bool RebuildGraphics() override {
        if (renderer_) renderer_->ForgetGpuObjects();
        renderer_.reset();
        SDL_GL_MakeCurrent(window_, nullptr);
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        SDL_GLContext fresh = SDL_GL_CreateContext(window_);
        if (!fresh) {
            Log::Error(std::string("No new OpenGL ES 3.0 context could be made: ") + SDL_GetError());
            return false;
        }
        return AdoptContext(fresh);
    }

    std::string DrawReport() const override {
        if (drawCalls_.empty()) return {};
        auto median = [](std::vector<float> v) {
            std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        char text[400];
        int n = std::snprintf(text, sizeof text, "draw calls %.0f, triangles %.0fk", median(drawCalls_),
                              median(triangles_) / 1000.0f);
        if (timePasses_) {
            n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "; passes (median ms):");
            for (int p = 0; p < static_cast<int>(RenderPass::Count); ++p)
                n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), " %s %.2f",
                                   RenderPassName(static_cast<RenderPass>(p)), median(passMs_[p]));
        }
        return text;
    }

private:
    // Draws on with `context` (current on the window) in place of a lost one: a new renderer uploads every
    // mesh and texture again. False, with an error line, when there is no context or no renderer for it.
    bool AdoptContext(SDL_GLContext context) {
        if (renderer_) renderer_->ForgetGpuObjects();
        renderer_.reset();
        // The old context is not deleted here: it is gone already (lost, or deleted by RebuildGraphics).
        context_ = context;
        if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) {
            Log::Error(std::string("The GL context was lost and no new one can be used: ") + SDL_GetError());
            return false;
        }
        if (vsync_) SDL_GL_SetSwapInterval(1);
        renderer_ = MakeGlRenderer();
        if (!renderer_) return false;
        Log::Info("Graphics rebuilt on a new GL context");
        return true;
    }

    // Figures of every drawn frame for DrawReport (a few floats a frame).
    void Record(const RenderStats& st) {
        drawCalls_.push_back(static_cast<float>(st.drawCalls));
        triangles_.push_back(static_cast<float>(st.triangles));
        if (timePasses_)
            for (int p = 0; p < static_cast<int>(RenderPass::Count); ++p) passMs_[p].push_back(st.passMs[p]);
    }

    // The frame rate and frame time, shown from the next frame on (F3 toggles).
    void QueueStats() {
        statsSmoothed_ =
            statsSmoothed_ <= 0 ? frameSeconds_ : statsSmoothed_ + (frameSeconds_ - statsSmoothed_) * 0.05f;
        const RenderStats& st = renderer_->stats();
        char line[160];
        std::snprintf(line, sizeof line, "%.0f fps  %.2f ms  %d draws  %dk tris",
                      1.0 / std::max(statsSmoothed_, 1e-4f), statsSmoothed_ * 1000.0f, st.drawCalls,
                      st.triangles / 1000);
        const float size = 18.0f;
        Vector2 box = Draw2D::MeasureText(line, size);
        Rect2D bg{8, static_cast<float>(height_) - box.y - 16, box.x + 16, box.y + 8};
        Draw2D::Rect(bg, Color(0, 0, 0, 0.55f));
        Draw2D::Text(line, {bg.x + 8, bg.y + 4}, size, Color::white());
    }

    // Full screen without a window manager: the window itself, without its border, moved and sized over the
    // screen it is on; back to its own place and size after.
    void CoverScreen(bool on) {
        if (on == covering_) return;
        if (on) {
            SDL_GetWindowPosition(window_, &windowedRect_.x, &windowedRect_.y);
            SDL_GetWindowSize(window_, &windowedRect_.w, &windowedRect_.h);
            SDL_Rect screen;
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
                Log::Error(std::string("The window could not change to full screen: ") + SDL_GetError());
                return;
            }
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
            SDL_RaiseWindow(window_);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowedRect_.w, windowedRect_.h);
            SDL_SetWindowPosition(window_, windowedRect_.x, windowedRect_.y);
        }
        covering_ = on;
        UpdateSize();
    }

    void UpdateSize() {
        SDL_GL_GetDrawableSize(window_, &width_, &height_);
        SDL_GetWindowSize(window_, &windowW_, &windowH_);
        RenderSystem::screenSize = ScreenSize();
        // A high-density screen (a phone, a page at a device pixel ratio above 1) has more drawable pixels
        // than window points.
        RenderSystem::pixelRatio =
            windowW_ > 0 ? std::max(1.0f, static_cast<float>(width_) / static_cast<float>(windowW_)) : 1.0f;
    }

    // Window coordinates (y down, maybe scaled on high-density screens) to drawable pixels with y from the
    // bottom.
    Vector2 FromWindow(float x, float y) const {
        const float sx = windowW_ > 0 ? static_cast<float>(width_) / windowW_ : 1.0f;
        const float sy = windowH_ > 0 ? static_cast<float>(height_) / windowH_ : 1.0f;
        return {x * sx, static_cast<float>(height_) - y * sy};
    }

    void OnKey(const SDL_KeyboardEvent& k) {
        if (k.repeat) return;
        const bool down = k.type == SDL_KEYDOWN;
        if (down && k.keysym.sym == SDLK_F11) {
            SetFullScreen(!FullScreen());
            return;
        }
        if (down && k.keysym.sym == SDLK_F3) {
            SetFrameRateShown(!FrameRateShown());
            return;
        }
        KeyCode code = MapKey(k.keysym.sym);
        if (code != KeyCode::None) Input::FeedKey(code, down, Input::kKeyboard);
    }

    void OnFinger(const SDL_TouchFingerEvent& f, Uint32 type) {
        // A touch screen plugged in after start shows itself with its first touch.
        OnScreenControls::SetTouchScreen(true);
        // Each finger gets the lowest free pointer id while it touches.
        auto it = fingers_.find(f.fingerId);
        int id;
        if (it == fingers_.end()) {
            if (type != SDL_FINGERDOWN) return;
            id = 0;
            while (std::any_of(fingers_.begin(), fingers_.end(),
                               [&](const auto& kv) { return kv.second == id; }))
                ++id;
            fingers_[f.fingerId] = id;
        } else {
            id = it->second;
        }
        Vector2 p{f.x * static_cast<float>(width_), (1.0f - f.y) * static_cast<float>(height_)};
        PointerPhase phase = type == SDL_FINGERDOWN ? PointerPhase::Down
                             : type == SDL_FINGERUP ? PointerPhase::Up
                                                    : PointerPhase::Drag;
        Input::FeedPointer({phase, id, p});
        if (type == SDL_FINGERUP) fingers_.erase(f.fingerId);
    }

    struct Controller {
        SDL_GameController* handle = nullptr;
        std::array<bool, 6> pressed{};  // stick/trigger keys currently held: RT, LT, RS up, down, left, right
    };

    void OpenController(int index) {
        SDL_GameController* c = SDL_GameControllerOpen(index);
        if (!c) {
            Log::Error(std::string("Game controller couldn't be opened: ") + SDL_GetError());
            return;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (controllers_.count(id)) {
            SDL_GameControllerClose(c);
            return;
        }
        controllers_[id].handle = c;
        Log::Info(std::string("Game controller connected: ") +
                  (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
    }

    void CloseController(SDL_JoystickID id) {
        auto it = controllers_.find(id);
        if (it == controllers_.end()) return;
        SDL_GameControllerClose(it->second.handle);
        controllers_.erase(it);
        // Whatever that controller held is let go.
        Input::FeedAxis("Horizontal", NAN, Input::kController);
        Input::FeedAxis("Vertical", NAN, Input::kController);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (ControllerButton button; ToButton(b, button)) Input::FeedControllerButton(button, false);
        for (KeyCode k : {KeyCode::Alpha2, KeyCode::X, KeyCode::F, KeyCode::V, KeyCode::Q, KeyCode::E})
            Input::FeedKey(k, false, Input::kController);
    }

    void Press(Controller& c, int slot, KeyCode k, bool on) {
        if (c.pressed[static_cast<std::size_t>(slot)] == on) return;
        c.pressed[static_cast<std::size_t>(slot)] = on;
        Input::FeedKey(k, on, Input::kController);
    }

    void OnControllerAxis(const SDL_ControllerAxisEvent& a) {
        auto it = controllers_.find(a.which);
        if (it == controllers_.end()) return;
        Controller& c = it->second;
        const float v = AxisValue(a.value);
        auto stick = [](float x) { return std::fabs(x) < kStickDeadZone ? NAN : x; };
        switch (a.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX:
                Input::FeedAxis("Horizontal", stick(v), Input::kController);
                break;
            // SDL's sticks read positive downwards; the game's Vertical is positive forwards (stick up).
            case SDL_CONTROLLER_AXIS_LEFTY:
                Input::FeedAxis("Vertical", stick(-v), Input::kController);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                Press(c, 0, KeyCode::Alpha2, v > kPressThreshold);
                break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                Press(c, 1, KeyCode::X, v > kPressThreshold);
                break;
            case SDL_CONTROLLER_AXIS_RIGHTY:
                Press(c, 2, KeyCode::F, -v > kPressThreshold);
                Press(c, 3, KeyCode::V, v > kPressThreshold);
                break;
            case SDL_CONTROLLER_AXIS_RIGHTX:
                Press(c, 4, KeyCode::Q, -v > kPressThreshold);
                Press(c, 5, KeyCode::E, v > kPressThreshold);
                break;
            default:
                break;
        }
    }

    void ReleaseAll() {
        Input::Reset();
        mouseDown_ = false;
        fingers_.clear();
        for (auto& [id, c] : controllers_) c.pressed.fill(false);
    }

    SDL_Window* window_ = nullptr;
    // Whether a window manager does full screen for the window; without one it covers the screen itself.
    bool windowManager_ = true;
    bool covering_ = false;
    SDL_Rect windowedRect_{};
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    int width_ = 0, height_ = 0, windowW_ = 0, windowH_ = 0;
    bool capFrames_ = false;
    bool vsync_ = false;
    Uint64 lastPresent_ = 0;
    bool mouseDown_ = false;
    bool timePasses_ = false;
    std::vector<float> drawCalls_, triangles_;
    std::vector<float> passMs_[static_cast<int>(RenderPass::Count)];
    bool first_ = true;
    Uint64 lastTicks_ = 0;
    float frameSeconds_ = 1.0f / 60.0f;
    float fixedFrameSeconds_ = 0;
    float statsSmoothed_ = 0;
    std::map<SDL_FingerID, int> fingers_;
    std::map<SDL_JoystickID, Controller> controllers_;
    World* lastWorld_ = nullptr;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const BackendDesc& desc) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Open(desc)) return nullptr;
    return backend;
}

}  // namespace fw
