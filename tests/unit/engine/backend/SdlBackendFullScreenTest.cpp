// Full screen in a real window: F11 (or the setting) makes the window cover the screen and the picture is
// laid out for the window as it really is; F11 again brings the window back to its size. The test script's
// display is an X server without a window manager, where nothing else resizes the window. Skipped without
// a display.
#include <gtest/gtest.h>

#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"

// Last: the X headers define short macro names (None, Bool, Status) that the others use as names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {

void PushKey(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

// Presses F11 and lets the window settle.
void PressF11(fw::Backend& backend) {
    PushKey(SDLK_F11, true);
    PushKey(SDLK_F11, false);
    for (int i = 0; i < 20; ++i) {
        backend.PollEvents();
        SDL_Delay(10);
    }
}

// The window's size as the X server has it (not as SDL was asked for it).
fw::Vector2 RealWindowSize() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Asked of the X server itself, through the X library SDL loaded.
    using GetAttributes = int (*)(Display*, Window, XWindowAttributes*);
    static void* x11 = dlopen("libX11.so.6", RTLD_LAZY);
    auto get = x11 ? reinterpret_cast<GetAttributes>(dlsym(x11, "XGetWindowAttributes")) : nullptr;
    if (get && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes a;
        if (get(info.info.x11.display, info.info.x11.window, &a))
            return {static_cast<float>(a.width), static_cast<float>(a.height)};
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

TEST(SdlBackendFullScreen, F11CoversTheScreenWithThePictureLaidOutForItAndF11AgainUndoesIt) {
    fw::Log::SetQuiet(true);
    auto backend = fw::MakeSdlBackend(fw::BackendDesc{.width = 320, .height = 180, .vsync = false});
    fw::Log::SetQuiet(false);
    if (!backend) GTEST_SKIP() << "no display";
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    EXPECT_FALSE(fw::FullScreen());
    EXPECT_EQ(RealWindowSize(), fw::Vector2(320, 180));

    PressF11(*backend);
    EXPECT_TRUE(fw::FullScreen());
    const fw::Vector2 full = RealWindowSize();
    EXPECT_EQ(full, fw::Vector2(static_cast<float>(desktop.w), static_cast<float>(desktop.h)))
        << "the window covers the screen";
    EXPECT_EQ(fw::RenderSystem::screenSize, full) << "the picture is laid out for the window as it is";

    PressF11(*backend);
    EXPECT_FALSE(fw::FullScreen());
    EXPECT_EQ(RealWindowSize(), fw::Vector2(320, 180)) << "back to the window";
    EXPECT_EQ(fw::RenderSystem::screenSize, fw::Vector2(320, 180));
}
