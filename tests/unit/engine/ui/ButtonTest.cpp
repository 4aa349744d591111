/*
 * Sends pointer events to buttons and toggles placed on the fixture's canvas and checks which
 * handlers fire and how the picture changes. Events go in through Pointer, and Frame then lets the
 * UI react before handlers and tints are read. A button shows its state through the image's tint,
 * a toggle through its sprite and colour.
 */
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"

using fw::PointerPhase;

namespace {

class ButtonTest : public UiFixture {
protected:
    fw::Button& MakeButton(const char* name, float x, float y, int* clicks) {
        auto& img = Box(name, x, y, 200, 100);
        auto& b = img.gameObject().AddComponent<fw::Button>();
        // The handler keeps the pointer to the caller's counter, so the counter has to live as
        // long as the button can be clicked.
        b.onClick = [clicks] { ++*clicks; };
        return b;
    }
};

}  // namespace

// A click is a down and an up on the same button, wherever the finger went in between.
TEST_F(ButtonTest, ClickOnlyWhenDownAndUpOnTheSameButton) {
    struct Step {
        PointerPhase phase;
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        // A spans x from 0 to 200 and B from 300 to 500, so 100, 110 and 150 hit A, 400 hits B,
        // and (900, 600) hits neither.
        int a, b;
    } cases[] = {
        {"down and up on A", {{PointerPhase::Down, 100, 50}, {PointerPhase::Up, 110, 60}}, 1, 0},
        {"down on A, up on B", {{PointerPhase::Down, 100, 50}, {PointerPhase::Up, 400, 50}}, 0, 0},
        {"down on A, up outside", {{PointerPhase::Down, 100, 50}, {PointerPhase::Up, 900, 600}}, 0, 0},
        {"away and back before the up",
         {{PointerPhase::Down, 100, 50},
          {PointerPhase::Drag, 900, 600},
          {PointerPhase::Drag, 150, 50},
          {PointerPhase::Up, 150, 50}},
         1,
         0},
        {"down outside, up on B", {{PointerPhase::Down, 900, 600}, {PointerPhase::Up, 400, 50}}, 0, 0},
    };
    for (const Case& c : cases) {
        int a = 0, b = 0;
        MakeButton("A", 0, 0, &a);
        MakeButton("B", 300, 0, &b);
        // The steps of a case are sent without a frame between them, so a quick down and up must
        // count as a click even when both come before the next Frame.
        for (const Step& s : c.steps) Pointer(s.phase, s.x, s.y);
        Frame();
        EXPECT_EQ(a, c.a) << c.what;
        EXPECT_EQ(b, c.b) << c.what;
        // Both names and places are used again by the next case. The old buttons must be gone by
        // then, or Find and the pointer could reach them, and their handlers would write to
        // counters that no longer exist.
        world.Destroy(*world.Find("A"));
        world.Destroy(*world.Find("B"));
        Frame();
    }
}

TEST_F(ButtonTest, NonInteractableButtonsIgnoreClicksAndShowIt) {
    int clicks = 0;
    fw::Button& b = MakeButton("SkipLevelWatchVideoBtn", 0, 0, &clicks);
    auto* img = b.gameObject().GetComponent<fw::Image>();
    auto click = [&] {
        Pointer(PointerPhase::Down, 50, 50);
        Pointer(PointerPhase::Up, 50, 50);
        Frame();
    };
    // A frame has to pass before the tint is compared, here as after each change of state below.
    Frame();
    EXPECT_EQ(img->tint, b.normalColor);

    // Down and up are split over two frames here, unlike in the helper, so that the pressed state
    // can be seen in between.
    Pointer(PointerPhase::Down, 50, 50);
    Frame();
    EXPECT_TRUE(b.pressed());
    EXPECT_EQ(img->tint, b.pressedColor);
    Pointer(PointerPhase::Up, 50, 50);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->tint, b.normalColor);

    b.interactable = false;
    click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->tint, b.disabledColor);
    // Calling Click from code obeys the flag as well, so disabled buttons cannot be triggered past
    // the pointer.
    b.Click();
    EXPECT_EQ(clicks, 1);

    // A locked canvas group above locks the button the same way; the button keeps blocking the pointer.
    b.interactable = true;
    auto& group = root().gameObject().AddComponent<fw::CanvasGroup>();
    // The button's own flag stays true; IsInteractable also takes the groups above into account,
    // and unlocking the group is enough to make clicks work again.
    group.interactable = false;
    click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b.IsInteractable());
    group.interactable = true;
    click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, HandlerWithAnIntegerArgument) {
    std::vector<int> got;
    int plain = 0;
    fw::Button& b = MakeButton("BackForAllBtn_3", 0, 0, &plain);
    // The number is stored with the handler and passed on a click. The handler is added next to
    // onClick and does not replace it, so one click reaches both.
    b.SetOnClick([&](int n) { got.push_back(n); }, 3);
    Pointer(PointerPhase::Down, 50, 50);
    Pointer(PointerPhase::Up, 50, 50);
    Frame();
    EXPECT_EQ(got, (std::vector<int>{3}));
    EXPECT_EQ(plain, 1);
}

TEST_F(ButtonTest, PictureToggleFlipsOnClick) {
    auto on = fw::Texture::FromPixels(1, 1, {255, 255, 255, 255});
    auto off = fw::Texture::FromPixels(1, 1, {0, 0, 0, 255});
    auto& img = Box("MusicBtn", 0, 0, 100, 100);
    auto& t = img.gameObject().AddComponent<fw::Toggle>();
    t.onSprite = on;
    t.offSprite = off;
    t.offColor = fw::Color::gray();
    std::vector<bool> changes;
    t.onValueChanged = [&](bool v) { changes.push_back(v); };
    // Applies the sprites and colour just assigned without waiting for a click or a frame. The
    // toggle starts switched off, hence the off picture.
    t.ApplyPicture();
    EXPECT_EQ(img.sprite, off);
    EXPECT_EQ(img.color, fw::Color::gray());

    auto click = [&] {
        Pointer(PointerPhase::Down, 50, 50);
        Pointer(PointerPhase::Up, 50, 50);
        Frame();
    };
    click();
    EXPECT_TRUE(t.isOn);
    EXPECT_EQ(img.sprite, on);
    EXPECT_EQ(img.color, fw::Color::white());
    click();
    EXPECT_FALSE(t.isOn);
    t.interactable = false;
    click();
    EXPECT_FALSE(t.isOn);
    // Two entries for three clicks: the one made while not interactable changed nothing and told
    // nobody.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Works although the toggle is still not interactable, since that flag blocks clicks and not
    // code. The picture follows at once, without a Frame.
    t.SetIsOn(true, false);  // set from code without telling the handler
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(img.sprite, on);
}
