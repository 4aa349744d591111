#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/OnScreenControls.h"

using fw::Input;
using fw::KeyCode;
using fw::OnScreenControls;

namespace {

class OnScreenControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        OnScreenControls::Reset();
    }
    void TearDown() override {
        OnScreenControls::Reset();
        Input::Reset();
    }
    static void Frame() { Input::BeginFrame(1.0f / 60.0f); }
};

}  // namespace

// Two on-screen buttons for the same key: the key stays held until both are released; removing a pressed
// button releases its share.
TEST_F(OnScreenControlsTest, KeyHeldWhileAnyButtonBoundToItIsPressed) {
    int a = OnScreenControls::AddButton(KeyCode::P);
    int b = OnScreenControls::AddButton(KeyCode::P);
    int h = OnScreenControls::AddButton(KeyCode::H);
    OnScreenControls::SetButton(a, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    EXPECT_FALSE(Input::GetKey(KeyCode::H));
    OnScreenControls::SetButton(b, true);
    OnScreenControls::SetButton(a, false);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::P));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::P));
    OnScreenControls::RemoveButton(b);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));

    // The keyboard's hold of the same key is its own.
    Input::FeedKey(KeyCode::H, true, Input::kKeyboard);
    OnScreenControls::SetButton(h, true);
    OnScreenControls::SetButton(h, false);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::H));
    EXPECT_FALSE(OnScreenControls::ButtonPressed(h));
}

TEST_F(OnScreenControlsTest, AxesFollowTheLargestHeldStickAndReleaseToTheKeyboard) {
    int steer = OnScreenControls::AddStick("Horizontal", "Vertical");
    int side = OnScreenControls::AddStick("Horizontal", "");
    OnScreenControls::SetStick(steer, {0.3f, -0.5f});
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.3f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);
    OnScreenControls::SetStick(side, {-0.8f, 1.0f});
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.8f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);  // the second stick drives no vertical axis
    OnScreenControls::ReleaseStick(side);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.3f);
    EXPECT_FALSE(OnScreenControls::StickHeld(side));
    EXPECT_EQ(OnScreenControls::StickValue(side), (fw::Vector2{0, 0}));

    OnScreenControls::SetStick(steer, {4.0f, NAN});  // out of range: clamped; not a number: centred
    EXPECT_EQ(OnScreenControls::StickValue(steer), (fw::Vector2{1, 0}));

    // Released, the axis is the keyboard's again: it ramps from 0.
    OnScreenControls::RemoveStick(steer);
    Input::FeedKey(KeyCode::RightArrow, true, Input::kKeyboard);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60.0f, 1e-5f);
}

TEST_F(OnScreenControlsTest, ShownOnTouchScreensOrWhenForced) {
    EXPECT_FALSE(OnScreenControls::Visible());
    OnScreenControls::SetTouchScreen(true);
    EXPECT_TRUE(OnScreenControls::Visible());
    OnScreenControls::SetTouchScreen(false);
    OnScreenControls::SetForceVisible(true);
    EXPECT_TRUE(OnScreenControls::Visible());

    // Reset lets go of everything the controls held.
    int b = OnScreenControls::AddButton(KeyCode::X);
    int s = OnScreenControls::AddStick("Horizontal", "Vertical");
    OnScreenControls::SetButton(b, true);
    OnScreenControls::SetStick(s, {1, 1});
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::X));
    OnScreenControls::Reset();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::X));
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(OnScreenControls::Visible());
}
