#include <cmath>

#include "UiFixture.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/OnScreenStick.h"
#include "engine/ui/TouchControlsPanel.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

using fw::Input;
using fw::KeyCode;
using fw::PointerPhase;

namespace {

class OnScreenWidgetsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        fw::OnScreenControls::SetForceVisible(true);
        fw::TouchControlsDesc desc;
        desc.stickPosition = {200, 200};  // centre at (200, 200)
        desc.stickSize = 300;
        desc.buttons = {{"Button_P", KeyCode::P, "P", {1, 0}, {100, 100}, 100}};  // centre at (1180, 100)
        controls = &fw::CreateTouchControls(world, root(), desc);
        Frame();
        stick = world.Find("Stick")->GetComponent<fw::OnScreenStick>();
        range = stick->movementRange;
    }
    fw::GameObject* controls = nullptr;
    fw::OnScreenStick* stick = nullptr;
    float range = 0;
};

}  // namespace

// The finger's offset from the centre over the movement range gives the axes; past the rim the offset is cut
// back to length 1, so a diagonal gives about 0.707 each.
TEST_F(OnScreenWidgetsTest, StickOffsetGivesAxisValues) {
    struct Case {
        float dx, dy;  // finger offset in movement ranges
        float h, v;
    } cases[] = {
        {0, 0, 0, 0},
        {0.5f, 0, 0.5f, 0},
        {0, -1, 0, -1},
        {0.3f, 0.4f, 0.3f, 0.4f},
        {3, 3, 0.70710678f, 0.70710678f},
        {-2, 0, -1, 0},
    };
    for (const Case& c : cases) {
        Pointer(PointerPhase::Down, 200, 200);
        Pointer(PointerPhase::Drag, 200 + c.dx * range, 200 + c.dy * range);
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.h, 1e-4f) << c.dx << "," << c.dy;
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.v, 1e-4f) << c.dx << "," << c.dy;
        EXPECT_NEAR(stick->knob->anchoredPosition.x, c.h * range, 1e-2f);
        EXPECT_NEAR(stick->knob->anchoredPosition.y, c.v * range, 1e-2f);
        Pointer(PointerPhase::Up, 0, 0);
        Frame();
        EXPECT_FALSE(stick->held());
        EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
        EXPECT_EQ(stick->knob->anchoredPosition, (fw::Vector2{0, 0}));
    }
}

// The finger that took the stick drives it; another finger going down or up on it changes nothing.
TEST_F(OnScreenWidgetsTest, StickFollowsOnlyItsOwnFinger) {
    Pointer(PointerPhase::Down, 200 + range, 200, 0);
    Pointer(PointerPhase::Down, 200, 200 + range, 1);
    Pointer(PointerPhase::Drag, 200, 200 - range, 1);
    Pointer(PointerPhase::Up, 200, 200, 1);
    Frame();
    EXPECT_TRUE(stick->held());
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-4f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(OnScreenWidgetsTest, ButtonHoldsItsKeyWhilePressed) {
    auto* button = world.Find("Button_P")->GetComponent<fw::OnScreenButton>();
    Pointer(PointerPhase::Down, 1180, 100, 0);
    Frame();  // the press reaches the button in this frame's event pass
    EXPECT_TRUE(button->pressed());
    Frame();  // and the key is held from the next input frame on, like any source's
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    Pointer(PointerPhase::Down, 1190, 110, 1);
    Pointer(PointerPhase::Up, 1190, 110, 1);
    Frame();
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::P));  // the first finger still holds it
    Pointer(PointerPhase::Up, 500, 500, 0);  // released anywhere
    Frame();
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));

    // Switched off while held, the button lets go of its key.
    Pointer(PointerPhase::Down, 1180, 100, 0);
    Frame();
    world.Find("Button_P")->SetActive(false);
    Frame();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::P));
}

// Without a touch screen or the setting, the controls are hidden and the pointer passes through them.
TEST_F(OnScreenWidgetsTest, HiddenControlsTakeNoPointer) {
    fw::OnScreenControls::SetForceVisible(false);
    Frame();
    EXPECT_FALSE(controls->GetComponent<fw::TouchControlsPanel>()->shown());
    Pointer(PointerPhase::Down, 200 + range, 200);
    Pointer(PointerPhase::Down, 1180, 100, 1);
    Frame();
    Frame();
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetKey(KeyCode::P));
    fw::Draw2D::Clear();
    world.GetSystem<fw::UiSystem>().Draw();
    EXPECT_TRUE(fw::Draw2D::Items().quads.empty());
}

// Every round button and stick of one size shows the same picture, made once while any of them is alive.
TEST(DiscTextureTest, OneSizeIsOnePicture) {
    const std::shared_ptr<fw::Texture> a = fw::DiscTexture(128), b = fw::DiscTexture(128);
    EXPECT_EQ(a, b);
    EXPECT_NE(fw::DiscTexture(64), a);
    EXPECT_EQ(fw::DiscTexture(64)->width(), 64);
    // The rim is soft and the corners clear.
    EXPECT_EQ(a->pixels()[3], 0);
    EXPECT_EQ(a->pixels()[(64 * 128 + 64) * 4 + 3], 255);
}
