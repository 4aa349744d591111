// The window back end's keys: a phone's Back button reaches the game as Escape, and is kept from closing
// the app. Needs a display (the test script gives it a virtual one); skipped without one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace {

void PushKey(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

TEST(SdlBackendKeys, BackIsEscapeAndDoesNotCloseTheApp) {
    fw::Log::SetQuiet(true);
    auto backend = fw::MakeSdlBackend(fw::BackendDesc{.width = 320, .height = 180, .vsync = false});
    fw::Log::SetQuiet(false);
    if (!backend) GTEST_SKIP() << "no display";
    fw::Input::Reset();
    const char* trap = SDL_GetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON);
    ASSERT_NE(trap, nullptr);
    EXPECT_STREQ(trap, "1");
    for (SDL_Keycode sym : {SDLK_AC_BACK, SDLK_ESCAPE}) {
        SCOPED_TRACE(SDL_GetKeyName(sym));
        PushKey(sym, true);
        EXPECT_TRUE(backend->PollEvents());
        fw::Input::BeginFrame(0.02f);
        EXPECT_TRUE(fw::Input::GetKeyDown(fw::KeyCode::Escape));
        PushKey(sym, false);
        EXPECT_TRUE(backend->PollEvents());
        fw::Input::BeginFrame(0.02f);
        EXPECT_TRUE(fw::Input::GetKeyUp(fw::KeyCode::Escape));
    }
    fw::Input::Reset();
}

}  // namespace
