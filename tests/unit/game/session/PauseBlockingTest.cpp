// The pause keys (P, which a game controller's Start also presses, and Escape, which a phone's Back button
// presses) pause a ride, but never while an advertisement flow is under way, the loading picture is up or
// the run is over: every flow then ends as it would without them.
#include "engine/ads/AdNetwork.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/session/FinsihPoint.h"
#include "game/session/Timer.h"
#include "unit/game/ads/AdRunFixture.h"

namespace {

using fw::KeyCode;
using fw::ShowOutcome;

class PauseBlockingTest : public AdRunTest {
protected:
    MyCanvasMannager& Race(int level) {
        SetPref(keys::LevelMode, 1);
        SetPref(keys::checkpointMode, 0);
        SetPref(keys::PointLevels, level);
        return Ride();
    }
    // Every pause key, one after the other.
    void PressPauseKeys() {
        Tap(KeyCode::P);
        Tap(KeyCode::Escape);
    }
    std::size_t InterstitialLoads() const {
        std::size_t n = 0;
        for (const auto& l : net->loads()) n += l.kind == fw::AdKind::Interstitial;
        return n;
    }
    // Presses the pause keys while the interstitial just asked for loads, under its curtain and while it is
    // on screen, then lets it close.
    void PressThroughAnInterstitial() {
        PressPauseKeys();
        for (int i = 0; i < 200 && !Curtain(); ++i) Frames(1);
        ASSERT_NE(Curtain(), nullptr);
        PressPauseKeys();
        for (int i = 0; i < 200 && !net->shownAd(); ++i) Frames(1);
        ASSERT_NE(net->shownAd(), nullptr);
        PressPauseKeys();
        for (int i = 0; i < 400 && net->shownAd(); ++i) Frames(1);
        ASSERT_EQ(net->shownAd(), nullptr);
        Frames(1);
    }
    // A new run: nothing of the last one left.
    void Fresh() {
        w.Clear();
        fw::Time::Reset();
        fw::Input::Reset();
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        MyAdmobAds_Manager::ResetForNewRun();
        net = std::make_shared<fw::ScriptedAdNetwork>();
        fw::SetCurrentAdNetwork(net);
    }
};

TEST_F(PauseBlockingTest, PAndEscapeEachPauseARide) {
    for (KeyCode key : {KeyCode::P, KeyCode::Escape}) {
        SCOPED_TRACE(fw::KeyName(key));
        Fresh();
        SetPref(keys::PauseInterAd, 0);
        MyCanvasMannager& c = Race(0);
        EXPECT_TRUE(c.CanPause());
        Tap(key);
        EXPECT_TRUE(Shown("PausePannel"));
        EXPECT_FALSE(MyStaticMannager::Timmer);
        EXPECT_TRUE(BikeBody().isKinematic);
        c.ResumeBtnFunction();
        Tap(key);  // the second pause comes with its interstitial
        EXPECT_EQ(Pref(keys::InterstialAdType), 3);
        EXPECT_EQ(InterstitialLoads(), 1u);
        EXPECT_FALSE(c.CanPause());
        PressThroughAnInterstitial();
        EXPECT_TRUE(Shown("PausePannel"));
        EXPECT_EQ(InterstitialLoads(), 1u) << "the keys under it asked for nothing";
        EXPECT_EQ(Pref(keys::PauseInterAd), 0);
        EXPECT_TRUE(c.CanPause()) << "paused, P pauses again as it always has";
    }
}

TEST_F(PauseBlockingTest, TheWayBackToTheMenuEndsInTheMenuWhateverPauseKeysArePressed) {
    SetPref(keys::PauseInterAd, 0);
    MyCanvasMannager& c = Race(1);
    c.PauseStep();  // the first pause opens its panel at once; the next one would ask for an ad
    ASSERT_EQ(Pref(keys::PauseInterAd), 1);
    net->ScriptHold(3.0f);
    c.MainMenuBtnFunction();
    EXPECT_FALSE(c.CanPause()) << "the loading picture is up";
    PressThroughAnInterstitial();
    for (int i = 0; i < 10 && w.sceneName() != scenes::kMainMenu; ++i) Frames(1);
    EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
    EXPECT_EQ(InterstitialLoads(), 1u) << "no pause asked for an ad of its own";
    EXPECT_EQ(Pref(keys::PauseInterAd), 1);
}

TEST_F(PauseBlockingTest, TheCompletionPanelAndItsUnlockComeWhateverPauseKeysArePressed) {
    for (int pauseAd : {0, 1}) {
        SCOPED_TRACE("PauseInterAd " + std::to_string(pauseAd));
        Fresh();
        SetPref(keys::PauseInterAd, pauseAd);
        MyCanvasMannager& c = Race(4);
        net->ScriptHold(3.0f);
        c.CompleteLevelFunction();
        EXPECT_FALSE(c.CanPause());
        PressThroughAnInterstitial();
        EXPECT_TRUE(Shown("CompletePannel"));
        EXPECT_FALSE(Shown("PausePannel"));
        EXPECT_EQ(Pref("MyPointLevellocked5"), keys::kUnlocked);
        EXPECT_EQ(Pref(keys::PauseInterAd), pauseAd);
        EXPECT_EQ(InterstitialLoads(), 1u);
        PressPauseKeys();
        EXPECT_FALSE(Shown("PausePannel")) << "nor on the completion panel";
    }
}

TEST_F(PauseBlockingTest, AfterTimeOverThePauseKeysGiveNoFreeMinute) {
    SetPref(keys::PauseInterAd, 0);
    MyCanvasMannager& c = Race(0);
    auto& t = w.CreateObject("Timer").AddComponent<Timer>();
    t.timertext = &w.CreateObject("timertext").AddComponent<fw::Text>();
    MyStaticMannager::minutes = 0;
    MyStaticMannager::seconds = 0;
    MyStaticMannager::miliSec = 1;
    Frames(1);  // time over; game over 1 s later
    ASSERT_TRUE(c.IsInvoking("GameoverFunction"));
    EXPECT_FALSE(c.CanPause());
    PressPauseKeys();
    EXPECT_FALSE(Shown("PausePannel"));
    for (int i = 0; i < 100 && InterstitialLoads() == 0; ++i) Frames(1);
    PressThroughAnInterstitial();
    EXPECT_TRUE(Shown("GameOverPannel"));
    EXPECT_FALSE(Shown("PausePannel"));
    EXPECT_FALSE(MyStaticMannager::Timmer);
    PressPauseKeys();
    if (Shown("PausePannel")) c.ResumeBtnFunction();  // as a player would
    Seconds(1.0f);
    EXPECT_FALSE(Shown("PausePannel"));
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_EQ(t.timertext->text, "00:00") << "the clock stays at the end";
    EXPECT_EQ(Pref(keys::PauseInterAd), 0);

    // Extra time puts the run back on the road, and the pause keys work again.
    net->ScriptShow(ShowOutcome::Reward);
    c.ExteraTimeBtnFunction();
    for (int i = 0; i < 300 && !MyStaticMannager::Timmer; ++i) Frames(1);
    EXPECT_TRUE(c.CanPause());
    Tap(KeyCode::P);
    EXPECT_TRUE(Shown("PausePannel"));
}

TEST_F(PauseBlockingTest, TheFinishViewAndTheWaitAfterACrashCannotBePaused) {
    SetPref(keys::PauseInterAd, 0);
    MyCanvasMannager& c = Race(2);
    fw::GameObject& bike = *c.MyPlayerCycle[0];
    bike.tag = "Player";
    auto& bikeCollider = bike.AddComponent<fw::BoxCollider>();
    auto& finish = w.CreateObject("finish");
    finish.transform().SetPosition({500, 0, 0});  // entered only by the call below
    finish.AddComponent<fw::BoxCollider>().isTrigger = true;
    auto& point = finish.AddComponent<FinsihPoint>();
    Frames(1);
    point.OnTriggerEnter(bikeCollider);
    ASSERT_TRUE(c.IsInvoking("CompleteLevelFunction"));
    EXPECT_FALSE(c.CanPause());
    PressPauseKeys();
    EXPECT_FALSE(Shown("PausePannel"));
    if (Shown("PausePannel")) c.ResumeBtnFunction();  // as a player would
    EXPECT_TRUE(BikeBody().isKinematic);
    EXPECT_FALSE(MyStaticMannager::Timmer);
    Seconds(5.0f);
    PressThroughAnInterstitial();
    EXPECT_TRUE(Shown("CompletePannel"));
    EXPECT_EQ(Pref("MyPointLevellocked3"), keys::kUnlocked);

    // A crash: game over comes 3 s later, and nothing pauses the wait.
    w.LoadSceneNow(scenes::kGamePlay);
    Frames(1);
    MyCanvasMannager& again = Session();
    again.GamePlayPannel->SetActive(false);
    again.Invoke("GameoverFunction", 3.0f);
    EXPECT_FALSE(again.CanPause());
    PressPauseKeys();
    EXPECT_FALSE(Shown("PausePannel"));
    EXPECT_FALSE(BikeBody().isKinematic) << "the pause step never ran";
}

}  // namespace
