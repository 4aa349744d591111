// The controls card of the on-screen controls tells the truth: every "... stick: ..." line it shows is read
// in the player's words, that stick is found on screen by its corner and driven with a finger, and the
// control hub must move exactly what the words promise. The buttons the card names are on screen.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenControls.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/input/controlHub.h"
#include "game/session/ControlsCard.h"
#include "game/state/MyStaticMannager.h"

namespace {

// Runs the gameplay scene with the on-screen controls forced on and plays a finger on them.
// Pointer feeds one event and runs a frame, so after each call the control hub can be read
// directly. Sticks gives the places to touch.
class TouchCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        fw::Time::Reset();
        // Input state is global, so keys or fingers left by an earlier test are dropped before the
        // scene starts, and again in TearDown.
        fw::Input::Reset();
        fw::OnScreenControls::SetForceVisible(true);
        // A fixed screen size, set before the controls are laid out; the stick test relies on 640
        // being the middle of its width.
        fw::RenderSystem::screenSize = {1280, 720};
        content::RegisterScenes();
        w.MakeCurrent();
        ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
        Frame();
    }
    void TearDown() override {
        w.Clear();
        fw::Input::Reset();
        fw::OnScreenControls::SetForceVisible(false);
        fw::PlayerPrefs::SetStore(nullptr);
        MyStaticMannager::ResetForNewRun();
    }
    void Frame() {
        fw::Input::BeginFrame(1 / 60.0f);
        w.Step(1 / 60.0f);
    }
    // Every event carries the same pointer number 0, so Down, Drag and Up read as one finger.
    void Pointer(fw::PointerPhase phase, fw::Vector2 p) {
        fw::Input::FeedPointer({phase, 0, p});
        Frame();
    }
    // The stick backgrounds ("Stick") of the on-screen controls, by their screen rectangles.
    std::vector<fw::Rect2D> Sticks() {
        std::vector<fw::Rect2D> out;
        fw::GameObject* root = w.Find("MobileControls");
        // Without the controls the list is empty, and the caller's check for two sticks reports
        // it.
        if (!root) return out;
        // Looks at direct children only and keeps their order, which says nothing about left or
        // right; callers tell the sticks apart by position.
        for (int i = 0; i < root->transform().childCount(); ++i) {
            fw::GameObject& g = root->transform().GetChild(i)->gameObject();
            if (g.name == "Stick") out.push_back(g.GetComponent<fw::RectTransform>()->worldRect());
        }
        return out;
    }
    std::unique_ptr<fw::PrefsStore> store = fw::PrefsStore::Open(":memory:");
    fw::World w;
};

// A plain, case-sensitive substring search, so "pedal" is also found in "pedalling".
bool Says(const std::string& words, const char* word) {
    return words.find(word) != std::string::npos;
}

fw::Vector2 Centre(const fw::Rect2D& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// A text reading `label` shown under `t`.
bool Shows(const fw::Transform& t, const std::string& label) {
    // A hidden object ends the search of its whole branch, so a label counts only if everything
    // above it is switched on. The text must equal the label exactly.
    if (!t.gameObject().activeInHierarchy()) return false;
    if (const auto* text = t.gameObject().GetComponent<fw::Text>(); text && text->text == label) return true;
    for (int i = 0; i < t.childCount(); ++i)
        if (Shows(*t.GetChild(i), label)) return true;
    return false;
}

TEST_F(TouchCardTest, EveryStickDoesWhatTheCardSays) {
    ASSERT_NE(ControlsCard::Instance, nullptr);
    ASSERT_TRUE(w.Find("MobileControls")->activeInHierarchy());
    const std::string card = ControlsCard::Instance->cardTexts[ControlsCard::Touch];
    auto* hub = w.Find("gameScenario")->GetComponent<controlHub>();
    ASSERT_NE(hub, nullptr);
    const std::vector<fw::Rect2D> sticks = Sticks();
    ASSERT_EQ(sticks.size(), 2u);

    // Counts the stick lines, so that a reworded card cannot pass by matching none of them.
    int lines = 0;
    std::istringstream in(card);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(" stick: ");
        if (colon == std::string::npos) continue;
        ++lines;
        const bool right = line.rfind("Right", 0) == 0;
        ASSERT_TRUE(right || line.rfind("Left", 0) == 0) << line;
        // " stick: " is 8 characters long. In "Left stick: pedal" it is found at 4, so the words
        // start at 12.
        const std::string words = line.substr(colon + 8);
        // Picks the first stick if it lies on the half the line names, otherwise the second. This
        // needs the two sticks to be on opposite halves of the screen.
        const fw::Rect2D& r = (Centre(sticks[0]).x > 640) == right ? sticks[0] : sticks[1];
        SCOPED_TRACE(line);
        // A finger lands on the stick's centre and pushes it up and to the right for a while.
        const fw::Vector2 c = Centre(r);
        Pointer(fw::PointerPhase::Down, c);
        // Thirty frames are half a second, which gives axes that build up gradually time to pass
        // the thresholds below.
        for (int f = 0; f < 30; ++f)
            Pointer(fw::PointerPhase::Drag, {c.x + r.width * 0.3f, c.y + r.height * 0.4f});
        const bool pedals = Says(words, "pedal"), steers = Says(words, "steer"), leans = Says(words, "lean");
        // Equality checks both directions: a promised movement must happen, and one the words do
        // not mention must not.
        EXPECT_EQ(hub->Vertical > 0.5f, pedals) << "Vertical " << hub->Vertical;
        EXPECT_EQ(hub->Horizontal > 0.3f, steers) << "Horizontal " << hub->Horizontal;
        EXPECT_EQ(hub->VerticalMassShift > 0.5f && hub->HorizontalMassShift > 0.3f, leans)
            << "mass shift " << hub->VerticalMassShift << ", " << hub->HorizontalMassShift;
        Pointer(fw::PointerPhase::Up, {c.x + r.width * 0.3f, c.y + r.height * 0.4f});
        // Letting go must return the axis to exactly zero within the same frame, so the next stick
        // is not judged by this one's push.
        EXPECT_EQ(hub->Vertical, 0.0f);
    }
    EXPECT_EQ(lines, 2) << card;
}

TEST_F(TouchCardTest, TheButtonsTheCardNamesAreOnScreen) {
    const std::string card = ControlsCard::Instance->cardTexts[ControlsCard::Touch];
    for (const char* part : {"Beside the sticks: ", "Right side: "}) {
        const auto at = card.find(part);
        ASSERT_NE(at, std::string::npos) << card;
        std::string names = card.substr(at + std::string(part).size());
        // Keeps the rest of this line only; if the card ends here, find returns npos and substr
        // keeps everything.
        names = names.substr(0, names.find('\n'));
        std::istringstream in(names);
        for (std::string label; std::getline(in, label, ',');) {
            // Splitting at commas leaves the space after each one, so "A, B" gives "A" and " B";
            // the space must go because Shows compares whole texts.
            if (label.front() == ' ') label.erase(0, 1);
            EXPECT_TRUE(Shows(w.Find("GamePlayCanvas")->transform(), label))
                << "no button reads \"" << label << "\"";
        }
    }
}

}  // namespace
