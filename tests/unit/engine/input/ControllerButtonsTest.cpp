/*
 * Checks how controller buttons turn into key presses. Each button is looked up by name, fed as
 * pressed and released, and observed through the same key queries that serve the keyboard. Fed
 * changes are read after BeginFrame, so every step feeds first, starts a frame and then checks.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using fw::ControllerButton;
using fw::Input;
using fw::KeyCode;

namespace {

class ControllerButtonsTest : public ::testing::Test {
protected:
    // Input is static and shared by all tests, so a key left held by one would show up in the
    // next.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

}  // namespace

// Each button presses its game key in a ride and, where the menus read it, a key of its own; both go up
// together, and the keyboard holding the same game key keeps it held.
TEST_F(ControllerButtonsTest, AButtonPressesItsGameKeyAndItsPadKey) {
    struct Case {
        const char* name;
        KeyCode game, pad;
    } cases[] = {
        {"A", KeyCode::Space, KeyCode::PadA},
        {"b", KeyCode::N, KeyCode::PadB},
        {"X", KeyCode::B, KeyCode::PadX},
        {"Y", KeyCode::M, KeyCode::PadY},
        {"Start", KeyCode::P, KeyCode::None},
        {"Back", KeyCode::L, KeyCode::None},
        {"Guide", KeyCode::RightShift, KeyCode::None},
        {"LeftShoulder", KeyCode::Slash, KeyCode::None},
        {"RightShoulder", KeyCode::C, KeyCode::None},
        {"LeftStick", KeyCode::H, KeyCode::None},
        {"RightStick", KeyCode::R, KeyCode::None},
        {"DpadUp", KeyCode::F, KeyCode::PadUp},
        {"dpaddown", KeyCode::V, KeyCode::PadDown},
        {"DpadLeft", KeyCode::Q, KeyCode::PadLeft},
        {"DpadRight", KeyCode::E, KeyCode::PadRight},
    };
    for (const Case& c : cases) {
        ControllerButton b;
        // Fatal on failure, because b has no value until the lookup succeeds. The "b" and
        // "dpaddown" rows show that case is ignored.
        ASSERT_TRUE(fw::ControllerButtonFromName(c.name, b)) << c.name;
        Input::FeedControllerButton(b, true);
        Input::BeginFrame(0.016f);
        EXPECT_TRUE(Input::GetKeyDown(c.game)) << c.name;
        if (c.pad != KeyCode::None) {
            EXPECT_TRUE(Input::GetKeyDown(c.pad)) << c.name;
        }
        EXPECT_EQ(fw::ControllerPadKey(b), c.pad) << c.name;
        // The keyboard takes the game key before the button lets go, so there is no frame in which
        // nobody holds it.
        Input::FeedKey(c.game, true, Input::kKeyboard);
        Input::FeedControllerButton(b, false);
        Input::BeginFrame(0.016f);
        EXPECT_TRUE(Input::GetKey(c.game)) << c.name << ": the keyboard still holds it";
        if (c.pad != KeyCode::None) {
            // The keyboard was fed only the game key, so the pad key goes up with the button.
            EXPECT_TRUE(Input::GetKeyUp(c.pad)) << c.name;
        }
        // Released, with a frame to register it, so the next row starts with this key up.
        Input::FeedKey(c.game, false, Input::kKeyboard);
        Input::BeginFrame(0.016f);
    }
    ControllerButton b;
    EXPECT_FALSE(fw::ControllerButtonFromName("Turbo", b));
    EXPECT_FALSE(fw::ControllerButtonFromName("", b));
}

// The pad keys have names of their own, for scenarios and bindings.
TEST_F(ControllerButtonsTest, PadKeysByName) {
    // Each name must lead back to its own key; Return stands among them as an ordinary keyboard
    // key.
    for (KeyCode k : {KeyCode::PadA, KeyCode::PadB, KeyCode::PadX, KeyCode::PadY, KeyCode::PadUp,
                      KeyCode::PadDown, KeyCode::PadLeft, KeyCode::PadRight, KeyCode::Return}) {
        EXPECT_EQ(fw::KeyFromName(fw::KeyName(k)), k) << fw::KeyName(k);
    }
    EXPECT_EQ(fw::KeyFromName("padup"), KeyCode::PadUp);
}
