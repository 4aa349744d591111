// The controls card: shown on the first ride only, for the input in hand, gone after the first input or six
// seconds (the input that brought it up does not count), and brought back by the settings' "Controls".
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/session/ControlsCard.h"
#include "game/state/PrefKeys.h"
#include "unit/game/session/SessionFixture.h"

namespace {

namespace PlayerPrefs = fw::PlayerPrefs;

class ControlsCardTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        fw::Input::Reset();
        fw::Input::FeedKey(fw::KeyCode::Return, true, fw::Input::kKeyboard);  // the menu was left by keyboard
        fw::Input::FeedKey(fw::KeyCode::Return, false, fw::Input::kKeyboard);
    }
    void TearDown() override {
        ControlsCard::Instance = nullptr;
        fw::Input::Reset();
        SessionFixture::TearDown();
    }
    ControlsCard& Ride() {
        Build();
        auto& card = w.CreateObject("ControlsCard").AddComponent<ControlsCard>();
        card.ControlsPannel = &Obj("ControlsPannel");
        card.ControlsGroup = &card.ControlsPannel->AddComponent<fw::CanvasGroup>();
        card.ControlsText = &card.ControlsPannel->AddComponent<fw::Text>();
        card.PauseKeysText = &TextObj("PauseKeysText");
        card.cardTexts = {"keyboard card", "touch card", "controller card"};
        card.pauseTexts = {"keyboard keys", "touch keys", "controller keys"};
        Frames(1);
        return card;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            fw::Input::BeginFrame(0.02f);
            w.Step(0.02f);
        }
    }
    bool Shown() { return w.Find("ControlsPannel") != nullptr; }
};

TEST_F(ControlsCardTest, TheFirstRideShowsTheCardOnceAndItGoesAfterSixSeconds) {
    ControlsCard& card = Ride();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(card.ControlsText->text, "keyboard card");
    EXPECT_EQ(card.PauseKeysText->text, "keyboard keys");
    EXPECT_EQ(PlayerPrefs::GetInt(keys::ControlsCardShown), 1);
    Frames(290);  // 5.8 s
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(card.ControlsGroup->alpha, 1.0f);
    Frames(20);
    EXPECT_LT(card.ControlsGroup->alpha, 1.0f) << "fading";
    Frames(30);
    EXPECT_FALSE(Shown());
    // The next ride has no card.
    Ride();
    EXPECT_FALSE(Shown());
    Frames(10);
    EXPECT_FALSE(Shown());
}

// The card of a first ride costs no riding time: the game's time stands still while it is up (the countdown,
// the physics, the recorder's clock), and runs again from the frame the card starts to go.
TEST_F(ControlsCardTest, TheGamesTimeIsHeldWhileTheFirstRideCardIsUp) {
    struct Case {
        const char* name;
        bool press;  // an input takes the card down; else its six seconds run out
    };
    for (const Case& c : {Case{"six seconds", false}, Case{"first input", true}}) {
        SCOPED_TRACE(c.name);
        w.Clear();
        MyCanvasMannager::Instance = nullptr;
        ControlsCard::Instance = nullptr;
        PlayerPrefs::SetInt(keys::ControlsCardShown, 0);
        MyStaticMannager::ResetForNewRun();
        PlayerPrefs::SetInt(keys::LevelMode, 1);
        ControlsCard& card = Ride();
        ASSERT_TRUE(card.showing());
        const double before = fw::Time::time;
        const float seconds = MyStaticMannager::seconds;
        Frames(c.press ? 100 : 295);
        EXPECT_TRUE(fw::Time::held());
        EXPECT_EQ(fw::Time::time, before) << "no game time passes under the card";
        EXPECT_EQ(MyStaticMannager::seconds, seconds);
        if (c.press) {
            fw::Input::FeedKey(fw::KeyCode::UpArrow, true, fw::Input::kKeyboard);
            Frames(1);
            fw::Input::FeedKey(fw::KeyCode::UpArrow, false, fw::Input::kKeyboard);
        }
        Frames(10);
        EXPECT_FALSE(fw::Time::held()) << "the card is going: the ride runs";
        EXPECT_GT(fw::Time::time, before);
    }
    // A card brought back by "Controls" holds nothing (the ride is paused behind its panel anyway), and a
    // card that goes with its scene lets go.
    PlayerPrefs::SetInt(keys::ControlsCardShown, 0);
    Ride();
    ASSERT_TRUE(fw::Time::held());
    w.Clear();
    EXPECT_FALSE(fw::Time::held());
}

TEST_F(ControlsCardTest, ALongFirstFrameDoesNotUseUpTheCardsTime) {
    ControlsCard& card = Ride();
    // The map took four seconds to load in the first frame after the card came up.
    fw::Input::BeginFrame(4.0f);
    w.Step(4.0f);
    Frames(250);  // 5 s more
    EXPECT_TRUE(card.showing());
    Frames(100);
    EXPECT_FALSE(card.showing());
}

TEST_F(ControlsCardTest, TheFirstInputTakesTheCardDown) {
    ControlsCard& card = Ride();
    ASSERT_TRUE(card.showing());
    Frames(30);
    fw::Input::FeedKey(fw::KeyCode::UpArrow, true, fw::Input::kController);
    Frames(1);
    fw::Input::FeedKey(fw::KeyCode::UpArrow, false, fw::Input::kController);
    Frames(30);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(card.PauseKeysText->text, "controller keys") << "the pause panel follows the input in hand";
}

TEST_F(ControlsCardTest, ControlsInTheSettingsBringsTheCardBack) {
    PlayerPrefs::SetInt(keys::ControlsCardShown, 1);
    ControlsCard& card = Ride();
    EXPECT_FALSE(Shown());
    // From the pause panel: at once, for the input in hand, and the press that asked does not take it down.
    fw::Input::FeedKey(fw::KeyCode::Alpha2, true, fw::Input::kController);
    ControlsCard::ShowAgain();
    Frames(1);
    fw::Input::FeedKey(fw::KeyCode::Alpha2, false, fw::Input::kController);
    Frames(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(card.ControlsText->text, "controller card");
    // From the menu, where no ride runs: the next ride shows it.
    w.Clear();
    ControlsCard::Instance = nullptr;
    ControlsCard::ShowAgain();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::ControlsCardShown), 0);
    Ride();
    EXPECT_TRUE(Shown());
}

}  // namespace
