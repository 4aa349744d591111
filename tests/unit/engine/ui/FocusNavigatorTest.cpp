#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"

using fw::KeyCode;

namespace {

// A panel with a 3 x 2 grid of buttons (columns at x 100, 500, 900; rows at y 400 and 100), a back button at
// the top left, and a second panel that can come up over the first and dim it.
class FocusNavigatorTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        panel = &Box("Panel", 0, 0, 1280, 720).gameObject();
        panel->GetComponent<fw::Image>()->raycastTarget = false;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                const std::string name = "B" + std::to_string(row) + std::to_string(col);
                grid.push_back(
                    &MakeButton(name, 100.0f + 400 * col, 400.0f - 300 * row, &panel->transform()));
            }
        back = &MakeButton("Back", 0, 620, &panel->transform());
        over = &Box("Over", 0, 0, 1280, 720).gameObject();  // dims and takes the pointer
        overButton = &MakeButton("OverOk", 500, 300, &over->transform());
        over->SetActive(false);
        nav = &canvas->gameObject().AddComponent<fw::FocusNavigator>();
        nav->AddPanel({.panel = panel, .first = {grid[1]}, .back = back});
        nav->AddPanel({.panel = over, .first = {}, .back = nullptr});
        Frame();
    }
    fw::Button& MakeButton(const std::string& name, float x, float y, fw::Transform* parent) {
        auto& b = Box(name.c_str(), x, y, 200, 100, parent).gameObject().AddComponent<fw::Button>();
        b.onClick = [this, name] { clicked.push_back(name); };
        return b;
    }
    void Tap(KeyCode k) {
        fw::Input::FeedKey(k, true, fw::Input::kKeyboard);
        fw::Input::FeedKey(k, false, fw::Input::kKeyboard);
        Frame();
        Frame();  // up for a frame before the next press
    }
    std::string Focused() const { return nav->focused() ? nav->focused()->gameObject().name : "none"; }

    fw::GameObject* panel = nullptr;
    fw::GameObject* over = nullptr;
    std::vector<fw::Button*> grid;
    fw::Button* back = nullptr;
    fw::Button* overButton = nullptr;
    fw::FocusNavigator* nav = nullptr;
    std::vector<std::string> clicked;
};

}  // namespace

// The first press shows the focus on the panel's first button; the arrows then go to the nearest button that
// way and stop at the edge; Return presses the focused button.
TEST_F(FocusNavigatorTest, ArrowsMoveTheFocusAndReturnPresses) {
    EXPECT_EQ(Focused(), "none");
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "B01");
    EXPECT_TRUE(clicked.empty());
    struct Step {
        KeyCode key;
        const char* focus;
    } steps[] = {{KeyCode::RightArrow, "B02"}, {KeyCode::RightArrow, "B02"}, {KeyCode::DownArrow, "B12"},
                 {KeyCode::LeftArrow, "B11"},  {KeyCode::LeftArrow, "B10"},  {KeyCode::UpArrow, "B00"},
                 {KeyCode::UpArrow, "Back"},   {KeyCode::DownArrow, "B00"}};
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_EQ(Focused(), s.focus) << fw::KeyName(s.key);
    }
    Tap(KeyCode::Return);
    EXPECT_EQ(clicked, (std::vector<std::string>{"B00"}));
    // The frame stands around the focused button, over the rest of the canvas.
    fw::GameObject* frame = world.Find("FocusFrame");
    ASSERT_NE(frame, nullptr);
    const fw::Rect2D r = frame->GetComponent<fw::RectTransform>()->worldRect();
    EXPECT_LT(r.x, 100.0f);
    EXPECT_GT(r.x + r.width, 300.0f);
    EXPECT_LT(r.y, 400.0f);
    EXPECT_GT(r.y + r.height, 500.0f);
}

// The controller's d-pad, A and B do what the arrows, Return and Escape do.
TEST_F(FocusNavigatorTest, TheControllerDrivesItToo) {
    auto pad = [this](fw::ControllerButton b) {
        fw::Input::FeedControllerButton(b, true);
        fw::Input::FeedControllerButton(b, false);
        Frame();
        Frame();
    };
    pad(fw::ControllerButton::DpadRight);
    pad(fw::ControllerButton::DpadRight);
    EXPECT_EQ(Focused(), "B02");
    pad(fw::ControllerButton::A);
    pad(fw::ControllerButton::B);
    EXPECT_EQ(clicked, (std::vector<std::string>{"B02", "Back"}));
}

// Buttons that cannot be pressed take no focus: not interactable, inactive, or under a panel that came up
// over them. The panel on top takes the focus, and when it goes the focus comes back to a button below.
TEST_F(FocusNavigatorTest, OnlyButtonsThePointerCouldPressTakeTheFocus) {
    grid[2]->interactable = false;
    grid[4]->gameObject().SetActive(false);
    Tap(KeyCode::RightArrow);  // shows B01
    Tap(KeyCode::RightArrow);  // B02 is not interactable: the next button that way
    EXPECT_EQ(Focused(), "B12");
    Tap(KeyCode::LeftArrow);  // B11 is inactive
    EXPECT_EQ(Focused(), "B10");

    over->SetActive(true);
    Frame();
    EXPECT_EQ(Focused(), "OverOk");
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow, KeyCode::DownArrow}) {
        Tap(k);
        EXPECT_EQ(Focused(), "OverOk") << fw::KeyName(k);
    }
    // The panel on top has no back button, and the one under it is covered: Escape does nothing.
    Tap(KeyCode::Escape);
    EXPECT_TRUE(clicked.empty());
    over->SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "B01");
    Tap(KeyCode::Escape);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Back"}));
}

// A mouse or a finger hides the focus; the next key shows it again where it was, without moving it.
// Return on a panel that has just come up presses its first button at once (a paused ride's Resume with the
// keyboard alone), for the panel under it and for one that comes up over it.
TEST_F(FocusNavigatorTest, ReturnOnAPanelThatJustCameUpPressesItsFirstButton) {
    Tap(KeyCode::Return);
    EXPECT_EQ(clicked, (std::vector<std::string>{"B01"}));
    EXPECT_EQ(Focused(), "B01");
    over->SetActive(true);
    Frame();
    Tap(KeyCode::Return);
    EXPECT_EQ(clicked, (std::vector<std::string>{"B01", "OverOk"}));
}

TEST_F(FocusNavigatorTest, ThePointerHidesTheFocus) {
    Tap(KeyCode::DownArrow);
    Tap(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "B02");
    Pointer(fw::PointerPhase::Down, 1200, 700);
    Pointer(fw::PointerPhase::Up, 1200, 700);
    Frame();
    EXPECT_EQ(Focused(), "none");
    EXPECT_FALSE(world.Find("FocusFrame"));
    Tap(KeyCode::Return);
    EXPECT_EQ(Focused(), "B02");
    EXPECT_TRUE(clicked.empty());
}

// While something in front of the game holds its time (a full-screen advertisement), the keys are its own.
TEST_F(FocusNavigatorTest, KeysWaitWhileSomethingIsInFrontOfTheGame) {
    Tap(KeyCode::DownArrow);
    int ad = 0;
    fw::Time::Hold(&ad, true);
    Tap(KeyCode::RightArrow);
    Tap(KeyCode::Return);
    Tap(KeyCode::Escape);
    fw::Time::Hold(&ad, false);
    EXPECT_EQ(Focused(), "B01");
    EXPECT_TRUE(clicked.empty());
    Tap(KeyCode::Return);
    EXPECT_EQ(clicked, (std::vector<std::string>{"B01"}));
}
