#include <gtest/gtest.h>

#include "engine/input/Input.h"

using fw::ControllerButton;
using fw::Input;
using fw::KeyCode;

namespace {

class KeyboardBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::ResetKeyboardBindings();
    }
    void TearDown() override {
        Input::CancelKeyCatch();
        Input::ResetKeyboardBindings();
        Input::Reset();
    }
    static void Frame() { Input::BeginFrame(1.0f / 60.0f); }
};

}  // namespace

// A game key moved to another keyboard key is pressed by that key (game keys and axes alike); the key it left
// presses nothing in the game but is still seen as pressed by the menus; other keys and other sources are as
// they were.
TEST_F(KeyboardBindingsTest, AMovedGameKeyIsPressedByItsNewKeyOnly) {
    Input::BindKeyboard(KeyCode::F, KeyCode::I);
    Input::BindKeyboard(KeyCode::UpArrow, KeyCode::T);
    EXPECT_EQ(Input::KeyboardKeyFor(KeyCode::F), KeyCode::I);
    EXPECT_EQ(Input::KeyboardKeyFor(KeyCode::V), KeyCode::V);

    Input::FeedKey(KeyCode::I, true, Input::kKeyboard);
    Input::FeedKey(KeyCode::F, true, Input::kKeyboard);
    Input::FeedKey(KeyCode::UpArrow, true, Input::kScript);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F)) << "I leans forward now";
    EXPECT_FALSE(Input::GetKey(KeyCode::I)) << "I presses F, not itself";
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f) << "the up arrow no longer pedals";
    EXPECT_TRUE(Input::GetPressedKeyDown(KeyCode::UpArrow)) << "menus still see the arrow";
    EXPECT_TRUE(Input::GetPressedKey(KeyCode::F));

    Input::FeedKey(KeyCode::I, false, Input::kKeyboard);
    Input::FeedKey(KeyCode::F, false, Input::kKeyboard);
    Input::FeedKey(KeyCode::T, true, Input::kScript);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F));
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.0f) << "T pedals";

    // A controller presses its game keys whatever the keyboard's bindings.
    Input::FeedKey(KeyCode::T, false, Input::kScript);
    Input::FeedControllerButton(ControllerButton::DpadUp, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::F));
    Input::FeedControllerButton(ControllerButton::DpadUp, false);

    Input::ResetKeyboardBindings();
    Input::FeedKey(KeyCode::F, true, Input::kKeyboard);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::F)) << "back to the keys' own places";
}

// Rebinding while a key is held lets go of it, so its release cannot leave another game key stuck.
TEST_F(KeyboardBindingsTest, RebindingReleasesWhatTheKeyboardHolds) {
    Input::FeedKey(KeyCode::E, true, Input::kKeyboard);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::E));
    Input::BindKeyboard(KeyCode::Q, KeyCode::E);
    Input::BindKeyboard(KeyCode::E, KeyCode::K);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::E));
    Input::FeedKey(KeyCode::E, false, Input::kKeyboard);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Q));
    EXPECT_FALSE(Input::GetKey(KeyCode::E));
}

// A catch takes the first key that goes down after it began, once, and presses nothing meanwhile; the mouse
// button and a controller are not caught; a cancelled catch takes nothing.
TEST_F(KeyboardBindingsTest, ACatchTakesTheNextKeyInsteadOfPressingIt) {
    Input::FeedKey(KeyCode::Return, true, Input::kKeyboard);  // the press that opened the catch
    Frame();
    Input::FeedKey(KeyCode::W, true, Input::kKeyboard);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    Input::BeginKeyCatch();
    EXPECT_TRUE(Input::catching());
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "no game key is held while a key is caught";
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_EQ(Input::TakeCaughtKey(), KeyCode::None);
    Input::FeedKey(KeyCode::Mouse0, true, Input::kKeyboard);
    Input::FeedControllerButton(ControllerButton::A, true);
    Input::FeedKey(KeyCode::J, true, Input::kKeyboard);
    Input::FeedKey(KeyCode::K, true, Input::kKeyboard);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::J));
    EXPECT_EQ(Input::TakeCaughtKey(), KeyCode::J);
    EXPECT_FALSE(Input::catching());
    EXPECT_EQ(Input::TakeCaughtKey(), KeyCode::None) << "taken once";
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "held keys count again after the catch";
    EXPECT_TRUE(Input::GetKey(KeyCode::K)) << "the key after the caught one is pressed";
    EXPECT_FALSE(Input::GetKey(KeyCode::J)) << "the caught key was never pressed";

    Input::BeginKeyCatch();
    Input::CancelKeyCatch();
    Input::FeedKey(KeyCode::U, true, Input::kKeyboard);
    Frame();
    EXPECT_EQ(Input::TakeCaughtKey(), KeyCode::None);
    EXPECT_TRUE(Input::GetKey(KeyCode::U));
}
