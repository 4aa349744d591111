#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/input/controlHub.h"
#include "game/input/keyboardControls.h"
#include "game/input/mobileControls.h"

using fw::PointerPhase;
using fw::UiRect;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDiagonal = 0.70710678f;

// A 1280x720 screen with the two sticks in the bottom corners (300 x 300, pivots on their bottom-right
// corners: the right one spans x 980..1280, the left one x 0..300, both y 0..300), their knobs, and the four
// buttons across the middle of the bottom edge.
class MobileControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Log::SetQuiet(true);
        fw::Time::Reset();
        fw::Input::Reset();
        savedScreen = fw::RenderSystem::screenSize;
        fw::RenderSystem::screenSize = {1280, 720};
        world.MakeCurrent();
        hub = &world.CreateObject("gameScenario").AddComponent<controlHub>();
        auto& canvas = fw::CreateCanvas(world);
        auto& pad = fw::CreateUiObject(world, "MobileControls", canvas.transform(), UiRect::Stretch());
        controls = &pad.gameObject().AddComponent<mobileControls>();
        controls->bgImgJoyRight = &Stick("bgImgJoyRight", {1, 0}, {0, 0}, pad.transform());
        controls->bgImgJoyLeft = &Stick("bgImgJoyLeft", {0, 0}, {300, 0}, pad.transform());
        const char* buttons[] = {"Button_X", "Button_R", "Button_Rf", "Button_rev"};
        for (int i = 0; i < 4; ++i)
            fw::CreateImage(world, buttons[i], pad.transform(),
                            UiRect::At({0, 0}, {400.0f + 100 * i, 0}, {80, 80}), fw::Color::white());
        Frame();
    }
    void TearDown() override {
        world.Clear();
        fw::Input::Reset();
        fw::RenderSystem::screenSize = savedScreen;
    }

    fw::Image& Stick(const char* name, fw::Vector2 anchor, fw::Vector2 pos, fw::Transform& parent) {
        auto& bg = fw::CreateImage(world, name, parent, UiRect{anchor, anchor, {1, 0}, pos, {300, 300}},
                                   fw::Color::white());
        fw::CreateImage(world, "Stick", bg.transform(), UiRect::At({0.5f, 0.5f}, {0, 0}, {100, 100}),
                        fw::Color::white());
        return bg;
    }
    void Pointer(PointerPhase phase, float x, float y, int id = 0) {
        fw::Input::FeedPointer({phase, id, {x, y}});
    }
    void Frame() {
        fw::Input::BeginFrame(kFrame);
        world.Step(kFrame);
    }
    fw::Vector2 Knob(fw::Image* knob) const {
        return knob->gameObject().GetComponent<fw::RectTransform>()->anchoredPosition;
    }

    fw::World world;
    controlHub* hub = nullptr;
    mobileControls* controls = nullptr;
    fw::Vector2 savedScreen;
};

}  // namespace

TEST_F(MobileControlsTest, StartFindsTheHubAndTheKnobs) {
    EXPECT_EQ(controls->outsideControls, hub);
    EXPECT_EQ(controls->ctrlHub, &hub->gameObject());
    ASSERT_NE(controls->joystickImg, nullptr);
    EXPECT_EQ(&controls->joystickImg->transform(), controls->bgImgJoyRight->transform().GetChild(0));
    EXPECT_EQ(&controls->joystickImgLeft->transform(), controls->bgImgJoyLeft->transform().GetChild(0));
}

// The pedal-and-steer stick: the background's bottom-right corner is (-1 steer, -1 pedal); a push past the
// rim is cut back to length 1, about 0.707 on each axis of a diagonal.
TEST_F(MobileControlsTest, PedalAndSteerStick) {
    struct Case {
        float x, y;
        float horizontal, vertical;
    } cases[] = {
        {1130, 150, 0, 0},
        {1280, 150, 1, 0},
        {1130, 0, 0, -1},
        {1205, 225, 0.5f, 0.5f},
        {1280, 300, kDiagonal, kDiagonal},
        {680, 600, -kDiagonal, kDiagonal},
        {641, 150, -1, 0},
    };
    for (const Case& c : cases) {
        Pointer(PointerPhase::Down, 1130, 150);  // the right knob, named "Stick"
        Pointer(PointerPhase::Drag, c.x, c.y);
        Frame();
        EXPECT_NEAR(hub->Horizontal, c.horizontal, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(hub->Vertical, c.vertical, 1e-5f) << c.x << "," << c.y;
        EXPECT_EQ(controls->inputVector.y, 0.0f);
        EXPECT_LE(controls->inputVector.magnitude(), 1.0f + 1e-6f);
        EXPECT_NEAR(Knob(controls->joystickImg).x, c.horizontal * 150, 1e-3f);
        EXPECT_NEAR(Knob(controls->joystickImg).y, c.vertical * 150, 1e-3f);
        EXPECT_EQ(hub->VerticalMassShift, 0.0f);  // the right half never drives the weight shift
        Pointer(PointerPhase::Up, c.x, c.y);
        Frame();
    }
}

// The weight-shift stick answers on the left half below 170 pixels only; a pointer exactly at half the
// width drives neither stick, and what a stick wrote stays until a pointer goes up.
TEST_F(MobileControlsTest, WeightShiftStickAndTheScreenHalves) {
    Pointer(PointerPhase::Down, 150, 150);  // the left knob
    Pointer(PointerPhase::Drag, 0, 0);
    Frame();
    EXPECT_NEAR(hub->HorizontalMassShift, -kDiagonal, 1e-5f);
    EXPECT_NEAR(hub->VerticalMassShift, -kDiagonal, 1e-5f);
    EXPECT_EQ(hub->Horizontal, 0.0f);
    EXPECT_NEAR(Knob(controls->joystickImgLeft).x, -kDiagonal * 150, 1e-3f);

    struct Case {
        float x, y;
    } ignored[] = {{150, 170}, {150, 400}, {640, 100}, {640, 600}};
    for (const Case& c : ignored) {
        Pointer(PointerPhase::Drag, c.x, c.y);
        Frame();
        EXPECT_NEAR(hub->HorizontalMassShift, -kDiagonal, 1e-5f) << c.x << "," << c.y;
        EXPECT_NEAR(hub->VerticalMassShift, -kDiagonal, 1e-5f) << c.x << "," << c.y;
        EXPECT_EQ(hub->Horizontal, 0.0f) << c.x << "," << c.y;
        EXPECT_EQ(hub->Vertical, 0.0f) << c.x << "," << c.y;
    }
    Pointer(PointerPhase::Drag, 150, 169.5f);
    Frame();
    EXPECT_NEAR(hub->VerticalMassShift, 0.13f, 1e-4f);
    EXPECT_NEAR(hub->HorizontalMassShift, 0.0f, 1e-5f);
}

TEST_F(MobileControlsTest, ButtonsSetTheirFlagsByTheEnteredObjectsName) {
    struct Case {
        float x;
        bool controlHub::*flag;
    } cases[] = {{440, &controlHub::rearBrakeOn},
                 {540, &controlHub::restartBike},
                 {640, &controlHub::fullRestartBike},
                 {740, &controlHub::reverse}};
    for (const Case& c : cases) {
        Pointer(PointerPhase::Down, c.x, 40, 1);
        Frame();
        int set = hub->rearBrakeOn + hub->restartBike + hub->fullRestartBike + hub->reverse;
        EXPECT_TRUE(hub->*c.flag) << c.x;
        EXPECT_EQ(set, 1) << c.x;
        Pointer(PointerPhase::Up, c.x, 40, 1);
        Frame();
        EXPECT_FALSE(hub->*c.flag) << c.x;
    }
    // Restart pressed while full restart is held: both flags, so the bicycle goes back to its start.
    Pointer(PointerPhase::Down, 640, 40, 1);
    Pointer(PointerPhase::Down, 540, 40, 2);
    Frame();
    EXPECT_TRUE(hub->fullRestartBike);
    EXPECT_TRUE(hub->restartBike);
}

// One finger on a stick, another tapping a button: lifting the tapping finger centres the stick too and
// clears every hub field.
TEST_F(MobileControlsTest, AnyFingerUpCentresBothSticksAndClearsTheHub) {
    Pointer(PointerPhase::Down, 1130, 150, 0);
    Pointer(PointerPhase::Drag, 1280, 300, 0);
    Pointer(PointerPhase::Down, 150, 150, 1);
    Pointer(PointerPhase::Drag, 300, 150, 1);
    Pointer(PointerPhase::Down, 440, 40, 2);
    Frame();
    EXPECT_NEAR(hub->Vertical, kDiagonal, 1e-5f);
    EXPECT_NEAR(hub->HorizontalMassShift, 1.0f, 1e-5f);
    EXPECT_TRUE(hub->rearBrakeOn);
    hub->reverse = true;

    Pointer(PointerPhase::Up, 440, 40, 2);
    Frame();
    EXPECT_EQ(hub->Vertical, 0.0f);
    EXPECT_EQ(hub->Horizontal, 0.0f);
    EXPECT_EQ(hub->VerticalMassShift, 0.0f);
    EXPECT_EQ(hub->HorizontalMassShift, 0.0f);
    EXPECT_FALSE(hub->rearBrakeOn || hub->restartBike || hub->fullRestartBike || hub->reverse);
    EXPECT_EQ(controls->inputVector, fw::Vector3::zero());
    EXPECT_EQ(controls->inputVectorLeft, fw::Vector3::zero());
    EXPECT_EQ(Knob(controls->joystickImg), (fw::Vector2{0, 0}));
    EXPECT_EQ(Knob(controls->joystickImgLeft), (fw::Vector2{0, 0}));
}

// A background with no area can't give fractions of itself: that stick is skipped instead of writing NaN.
TEST_F(MobileControlsTest, FlatBackgroundIsSkipped) {
    controls->bgImgJoyRight->gameObject().GetComponent<fw::RectTransform>()->sizeDelta = {0, 300};
    Pointer(PointerPhase::Down, 1260, 150);  // on the knob "Stick"
    Pointer(PointerPhase::Drag, 1250, 250);
    Frame();
    EXPECT_EQ(hub->Vertical, 0.0f);
    EXPECT_EQ(hub->Horizontal, 0.0f);
}

// Both sources at once, as on a phone with a pad or a keyboard: the keyboard keeps riding with the sticks
// shown, a stick or a button keeps what it holds while the keyboard rebuilds its part every frame, and the
// stronger of the two commands of a field wins.
class EveryInputTest : public MobileControlsTest {
protected:
    void SetUp() override {
        MobileControlsTest::SetUp();
        keys = &hub->gameObject().AddComponent<keyboardControls>();
        Frame();
    }
    void Hold(fw::KeyCode k, bool down) { fw::Input::FeedKey(k, down, fw::Input::kKeyboard); }
    keyboardControls* keys = nullptr;
};

TEST_F(EveryInputTest, KeyboardRidesWhileTheSticksRest) {
    Hold(fw::KeyCode::UpArrow, true);
    Hold(fw::KeyCode::X, true);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(hub->Vertical, 0.8992806f, 1e-6f);
    EXPECT_TRUE(hub->rearBrakeOn);
    Hold(fw::KeyCode::UpArrow, false);
    Hold(fw::KeyCode::X, false);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(hub->Vertical, 0.0f);
    EXPECT_FALSE(hub->rearBrakeOn);
}

TEST_F(EveryInputTest, SticksAndButtonsSurviveTheKeyboardsFrame) {
    Pointer(PointerPhase::Down, 1130, 150, 0);
    Pointer(PointerPhase::Drag, 1130, 300, 0);  // right stick full forward
    Pointer(PointerPhase::Down, 150, 150, 1);
    Pointer(PointerPhase::Drag, 300, 150, 1);  // weight full right
    Pointer(PointerPhase::Down, 440, 40, 2);   // rear brake
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_NEAR(hub->Vertical, 1.0f, 1e-5f);
    EXPECT_NEAR(hub->HorizontalMassShift, 1.0f, 1e-5f);
    EXPECT_TRUE(hub->rearBrakeOn);

    // The keyboard steers while the stick pedals; each field takes the stronger command.
    Hold(fw::KeyCode::LeftArrow, true);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(hub->Vertical, 1.0f, 1e-5f);
    EXPECT_NEAR(hub->Horizontal, -1.0f, 1e-5f);
    EXPECT_NEAR(hub->HorizontalMassShift, 1.0f, 1e-5f);
    Hold(fw::KeyCode::LeftArrow, false);

    // Any finger up ends the on-screen part; the keyboard's own part goes on.
    Hold(fw::KeyCode::F, true);
    Pointer(PointerPhase::Up, 440, 40, 2);
    Frame();
    EXPECT_EQ(hub->Vertical, 0.0f);
    EXPECT_FALSE(hub->rearBrakeOn);
    EXPECT_NEAR(hub->VerticalMassShift, 0.1f, 1e-6f);
}

// A tap on the reverse button is one request, kept until the bicycle takes it: the keyboard's frame does not
// wipe it, and the keyboard's own C asks once per press.
TEST_F(EveryInputTest, ReverseFromEitherSourceIsOneRequest) {
    Pointer(PointerPhase::Down, 740, 40, 1);
    Frame();
    Frame();
    EXPECT_TRUE(hub->reverse);
    hub->reverse = false;  // the bicycle toggled
    Frame();
    EXPECT_FALSE(hub->reverse);
    Pointer(PointerPhase::Up, 740, 40, 1);
    Frame();

    Hold(fw::KeyCode::C, true);
    Frame();
    EXPECT_TRUE(hub->reverse);
    Frame();
    EXPECT_FALSE(hub->reverse);
}

// On a sharper screen the UI is scaled up, and so is the weight-shift stick's band along the bottom: 170
// pixels of the 1280 x 720 layout, 255 pixels on a 2400 x 1080 phone, so the whole stick answers.
TEST_F(MobileControlsTest, TheWeightShiftBandScalesWithTheScreen) {
    fw::RenderSystem::screenSize = {2400, 1080};
    controls->gameObject().GetComponentInParent<fw::Canvas>()->expand = true;  // 1.5 pixels per unit
    Frame();
    // The left stick spans 0..450 x 0..450 pixels now; its top third lies above 170 pixels.
    Pointer(PointerPhase::Down, 225, 225);
    Pointer(PointerPhase::Drag, 225, 250);
    Frame();
    EXPECT_NEAR(hub->VerticalMassShift, (250.0f / 450.0f) * 2.0f - 1.0f, 1e-4f);
    Pointer(PointerPhase::Drag, 225, 260);  // above the band of 255 pixels: ignored
    Frame();
    EXPECT_NEAR(hub->VerticalMassShift, (250.0f / 450.0f) * 2.0f - 1.0f, 1e-4f);
}
