#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "game/input/controlHub.h"
#include "game/input/keyboardControls.h"

using fw::Input;
using fw::KeyCode;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class KeyboardControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time and Input are static state shared by all tests in the process, so each test resets
        // them before building its scene.
        fw::Log::SetQuiet(true);
        fw::Time::Reset();
        Input::Reset();
        world.MakeCurrent();
        auto& scenario = world.CreateObject("gameScenario");
        hub = &scenario.AddComponent<controlHub>();
        keys = &scenario.AddComponent<keyboardControls>();
    }
    void TearDown() override { Input::Reset(); }

    void Frame() {
        Input::BeginFrame(frame);
        world.Step(frame);
    }
    void Hold(KeyCode k, bool down) { Input::FeedKey(k, down, Input::kScript); }

    float frame = kFrame;
    fw::World world;
    controlHub* hub = nullptr;
    keyboardControls* keys = nullptr;
};

TEST_F(KeyboardControlsTest, FindsTheHubOnGameScenario) {
    Frame();
    EXPECT_EQ(keys->outsideControls, hub);
    EXPECT_EQ(keys->ctrlHub, &hub->gameObject());
}

// The keyboard's forward is scaled below the hard-pedalling threshold; braking keeps the full axis; only the
// top-row 2 key gives full pedalling, whatever the axis says.
TEST_F(KeyboardControlsTest, VerticalFromTheAxisAndTheFullPedalKey) {
    struct Case {
        float axis;
        bool alpha2;
        float vertical;
    } cases[] = {
        {1.0f, false, 0.8992806f}, {0.5f, false, 0.5f / 1.112f}, {0.0f, false, 0.0f}, {-0.5f, false, -0.5f},
        {-1.0f, false, -1.0f},     {0.0f, true, 1.0f},           {-1.0f, true, 1.0f}, {1.0f, true, 1.0f},
    };
    for (const Case& c : cases) {
        Input::FeedAxis("Vertical", c.axis, Input::kScript);
        Hold(KeyCode::Alpha2, c.alpha2);
        Frame();
        EXPECT_FLOAT_EQ(hub->Vertical, c.vertical) << "axis " << c.axis << " alpha2 " << c.alpha2;
    }
    // The last case left the 2 key down, which would still override the axis, so it is released in
    // the next line.
    Input::FeedAxis("Vertical", 1.0f, Input::kScript);
    Hold(KeyCode::Alpha2, false);
    Frame();
    EXPECT_EQ(hub->Vertical, 1.0f / 1.112f);
    EXPECT_LT(hub->Vertical, 0.9f);
    Input::FeedAxis("Vertical", -1.0f, Input::kScript);
    Frame();
    EXPECT_EQ(hub->Vertical, -1.0f);
}

TEST_F(KeyboardControlsTest, ArrowKeysRampTheAxesIntoTheHub) {
    Hold(KeyCode::UpArrow, true);
    Hold(KeyCode::LeftArrow, true);
    // One frame ramps the axis by 3 / 60 = 0.05, and the forward scaling makes that about 0.045,
    // hence the bound of 0.1.
    Frame();
    EXPECT_GT(hub->Vertical, 0.0f);
    EXPECT_LT(hub->Vertical, 0.1f);
    EXPECT_LT(hub->Horizontal, 0.0f);
    for (int i = 0; i < 30; ++i)
        Frame();  // the axes ramp at 3 units a second: full after a third of a second
    // After 31 frames the ramp would reach 1.55 but stops at 1. Forward is then divided by 1.112,
    // while steering arrives unscaled as exactly -1.
    EXPECT_FLOAT_EQ(hub->Vertical, 0.8992806f);
    EXPECT_EQ(hub->Horizontal, -1.0f);
}

// The steering sensitivity setting scales the steering command, held to -1..1.
TEST_F(KeyboardControlsTest, SteeringSensitivityScalesTheSteeringCommand) {
    struct Case {
        int percent, frames;
        float expected;
    };
    const Case cases[] = {
        {100, 10, -0.5f}, {50, 10, -0.25f}, {50, 31, -0.5f}, {150, 10, -0.75f}, {150, 31, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.percent << " % after " << c.frames << " frames");
        fw::PlayerPrefs::SetInt("SteeringSensitivity", c.percent);
        Input::Reset();
        Hold(KeyCode::LeftArrow, true);
        for (int i = 0; i < c.frames; ++i) Frame();
        EXPECT_NEAR(hub->Horizontal, c.expected, 1e-5f);
    }
    fw::PlayerPrefs::SetInt("SteeringSensitivity", 100);
}

// F/V shift the weight fore and aft, E/Q sideways, by 6 a second (0.1 a frame at 60 frames a second) within
// -1..1, and drop to 0 on release: a press of a given length shifts the weight as far at every frame rate.
TEST_F(KeyboardControlsTest, MassShiftKeysRampBySixASecondAtEveryFrameRate) {
    struct Case {
        KeyCode plus, minus;
        float controlHub::*field;
    } cases[] = {{KeyCode::F, KeyCode::V, &controlHub::VerticalMassShift},
                 {KeyCode::E, KeyCode::Q, &controlHub::HorizontalMassShift}};
    for (int fps : {30, 50, 60, 75, 120, 144, 240}) {
        frame = 1.0f / static_cast<float>(fps);
        // Whole frames of a press, as near to a tenth of a second as this rate allows.
        const int tenth = static_cast<int>(std::lround(0.1f / frame));
        const float shift = 6.0f * static_cast<float>(tenth) * frame;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << fps << " fps, " << fw::KeyName(c.plus));
            Hold(c.plus, true);
            for (int i = 0; i < tenth; ++i) Frame();
            EXPECT_NEAR(hub->*c.field, shift, 1e-4f);
            Hold(c.minus, true);  // both held: they cancel
            Frame();
            EXPECT_NEAR(hub->*c.field, shift, 1e-4f);
            Hold(c.minus, false);
            for (int i = 0; i < 2 * tenth; ++i) Frame();
            EXPECT_EQ(hub->*c.field, 1.0f);
            Hold(c.plus, false);
            Frame();
            EXPECT_EQ(hub->*c.field, 0.0f);
            Hold(c.minus, true);
            for (int i = 0; i < tenth; ++i) Frame();
            EXPECT_NEAR(hub->*c.field, -shift, 1e-4f);
            for (int i = 0; i < 2 * tenth; ++i) Frame();
            EXPECT_EQ(hub->*c.field, -1.0f);
            Hold(c.minus, false);
            Frame();
            EXPECT_EQ(hub->*c.field, 0.0f);
        }
    }
}

TEST_F(KeyboardControlsTest, BrakeAndRestartFlagsFollowTheKeysReverseLastsOneFrame) {
    Hold(KeyCode::X, true);
    Hold(KeyCode::R, true);
    Hold(KeyCode::RightShift, true);
    Hold(KeyCode::C, true);
    Frame();
    EXPECT_TRUE(hub->rearBrakeOn);
    EXPECT_TRUE(hub->restartBike);
    EXPECT_TRUE(hub->fullRestartBike);
    EXPECT_TRUE(hub->reverse);
    Frame();  // C still held, but it went down a frame ago
    EXPECT_TRUE(hub->rearBrakeOn);
    EXPECT_FALSE(hub->reverse);
    for (KeyCode k : {KeyCode::X, KeyCode::R, KeyCode::RightShift, KeyCode::C}) Hold(k, false);
    Frame();
    EXPECT_FALSE(hub->rearBrakeOn);
    EXPECT_FALSE(hub->restartBike);
    EXPECT_FALSE(hub->fullRestartBike);
    // A request the keyboard did not make (the on-screen reverse button's) is left for the bicycle to take.
    hub->reverse = true;
    Frame();
    EXPECT_TRUE(hub->reverse);
}

TEST(KeyboardControlsNoHubTest, ASceneWithoutTheHubLogsOnceAndWritesNothing) {
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    Input::Reset();
    fw::World world;
    world.MakeCurrent();
    auto& other = world.CreateObject("somethingElse");
    auto& hub = other.AddComponent<controlHub>();  // not on "gameScenario": not the scene's hub
    auto& keys = world.CreateObject("keys").AddComponent<keyboardControls>();
    // Counted after the scene is built, so that only lines logged while stepping are compared.
    const std::size_t before = fw::Log::LineCount();
    // This key would set Vertical to 1 on a connected hub, so a value still at 0 shows that the
    // stray hub was left alone.
    Input::FeedKey(KeyCode::Alpha2, true, Input::kScript);
    for (int i = 0; i < 3; ++i) {
        Input::BeginFrame(kFrame);
        world.Step(kFrame);
    }
    EXPECT_EQ(keys.outsideControls, nullptr);
    EXPECT_EQ(hub.Vertical, 0.0f);
    std::vector<std::string> lines = fw::Log::LinesSince(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("gameScenario"), std::string::npos);
    // There is no fixture teardown here, so the held key is cleared by hand before the next test.
    Input::Reset();
}

}  // namespace
