// Pause, game over and completion on the session controller, with the advertising manager and the scripted
// network behind them: the panels, the banners, the codes written, the unlock chain, next and skipped levels,
// extra time, restart and the way back to the menu.
#include "engine/ads/AdNetwork.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/session/FinsihPoint.h"
#include "game/session/Timer.h"
#include "unit/game/ads/AdRunFixture.h"

namespace {

using fw::ShowOutcome;

// Adds the checkpoint race set-up and the banner and load checks to AdRunTest. Most tests here
// start a ride, call a button's function directly, and then step time in pieces around the moment
// the advertisement closes, so that both "not yet" and "now" are checked.
class EndOfRunTest : public AdRunTest {
protected:
    // A checkpoint race on the mountain map (or the city map) at a level.
    MyCanvasMannager& Race(int level, bool city = false) {
        // The mode, map and level go into the store before Ride(), because the session picks its
        // level from these keys while it is set up. Race(4, true) stores 4 under CityLevels and
        // leaves PointLevels alone.
        SetPref(keys::LevelMode, 1);
        SetPref(keys::checkpointMode, city ? 1 : 0);
        SetPref(city ? keys::CityLevels : keys::PointLevels, level);
        return Ride();
    }
    std::size_t Loads(fw::AdKind kind) const {
        std::size_t n = 0;
        // The comparison adds 1 for a load of the wanted kind and 0 for another, so the result
        // counts entries in the network's load list, not advertisements shown.
        for (const auto& l : net->loads()) n += l.kind == kind;
        return n;
    }
    bool GamePlayBannerShown() { return OnScreen(Ads().gamePlaybannerView); }
    bool LargeBannerShown() { return OnScreen(Ads().largebannerView); }
    // Lets a full-screen advertisement that was just requested load, show and close.
    void WatchAd() {
        // One frame brings the advertisement up and 2.4 s see it closed. The main menu test
        // narrows the closing down to between 2.0 s and 2.4 s after that frame.
        Frames(1);
        Seconds(2.4f);
    }
};

// PauseInterAd alternates between 0 and 1. A pause that finds 0 stores 1 and opens the panel
// directly; one that finds 1 stores 0 and puts an interstitial in front.
TEST_F(EndOfRunTest, ThePanelOfAFirstPauseOpensAtOnceAndEverySecondPauseShowsAnAdFirst) {
    SetPref(keys::PauseInterAd, 0);
    MyCanvasMannager& c = Race(0);
    EXPECT_TRUE(GamePlayBannerShown()) << "the session's start shows the gameplay banner";
    ASSERT_TRUE(MyStaticMannager::Timmer);

    // No frames are added after the tap, so the frozen bicycle, the stopped clock and the swapped
    // panels and banners must all be in place by the time Tap() returns.
    Tap(fw::KeyCode::P);
    EXPECT_TRUE(BikeBody().isKinematic);
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_FALSE(Shown("GamePlayPannel"));
    EXPECT_FALSE(Parameter("GamePlayPannel"));
    EXPECT_FALSE(GamePlayBannerShown());
    EXPECT_TRUE(Shown("PausePannel"));
    EXPECT_TRUE(Parameter("PausePannel"));
    EXPECT_TRUE(LargeBannerShown());
    EXPECT_EQ(Pref(keys::PauseInterAd), 1);
    EXPECT_EQ(Loads(fw::AdKind::Interstitial), 0u);

    // Resuming must undo each part of the pause: the bicycle moves, the clock runs, and both
    // panels and both banners change back.
    c.ResumeBtnFunction();
    EXPECT_FALSE(BikeBody().isKinematic);
    EXPECT_TRUE(MyStaticMannager::Timmer);
    EXPECT_TRUE(Shown("GamePlayPannel"));
    EXPECT_TRUE(Parameter("GamePlayPannel"));
    EXPECT_FALSE(Shown("PausePannel"));
    EXPECT_FALSE(Parameter("PausePannel"));
    EXPECT_FALSE(LargeBannerShown());
    EXPECT_TRUE(GamePlayBannerShown());

    // This pause finds the 1 left by the first. It stores 0, writes code 3 for the pause
    // interstitial and requests one load, while the panel is held back.
    Tap(fw::KeyCode::P);
    EXPECT_EQ(Pref(keys::PauseInterAd), 0);
    EXPECT_EQ(Pref(keys::InterstialAdType), 3);
    EXPECT_EQ(Loads(fw::AdKind::Interstitial), 1u);
    EXPECT_FALSE(GamePlayBannerShown()) << "hidden at once, before the advertisement";
    EXPECT_FALSE(Shown("PausePannel"));
    // The curtain is up a frame later and the panel still waits. It opens from the advertisement's
    // continuation, so showing it earlier would put it beneath the advertisement.
    Frames(1);
    EXPECT_NE(Curtain(), nullptr);
    EXPECT_FALSE(Shown("PausePannel"));
    Seconds(2.4f);
    EXPECT_TRUE(Shown("PausePannel"));
    EXPECT_TRUE(LargeBannerShown());
}

TEST_F(EndOfRunTest, TimeOverEndsInTheGameOverPanelAfterItsInterstitialAndExtraTimeRidesOn) {
    MyCanvasMannager& c = Race(0);
    // The Timer is what counts the static clock down and writes it to timertext, so the test adds
    // one to have the time run out by itself.
    auto& timer = w.CreateObject("Timer").AddComponent<Timer>();
    timer.timertext = &w.CreateObject("timertext").AddComponent<fw::Text>();
    c.ExteraTimePannel->SetActive(true);
    MyStaticMannager::minutes = 0;
    MyStaticMannager::seconds = 0;
    // With 0:00 and one hundredth left, a single frame is enough to use up the clock. That clears
    // Timmer and schedules GameoverFunction by name.
    MyStaticMannager::miliSec = 1;
    Frames(1);  // the last hundredth runs out: time over, game over 1 s later
    ASSERT_FALSE(MyStaticMannager::Timmer);
    EXPECT_TRUE(c.IsInvoking("GameoverFunction"));
    // 0.96 s stays short of the one second delay and the next 0.06 s makes 1.02 s, so the load
    // count must go from 0 to 1 between the two checks.
    Seconds(0.96f);
    EXPECT_EQ(Loads(fw::AdKind::Interstitial), 0u);
    Seconds(0.06f);
    EXPECT_EQ(Pref(keys::InterstialAdType), 5);
    EXPECT_EQ(Loads(fw::AdKind::Interstitial), 1u);
    EXPECT_FALSE(GamePlayBannerShown());
    EXPECT_FALSE(Parameter("GamePlayPannel"));
    EXPECT_FALSE(Shown("GameOverPannel"));
    WatchAd();
    EXPECT_TRUE(Shown("GameOverPannel"));
    EXPECT_TRUE(Parameter("GameOverPannel"));
    EXPECT_TRUE(LargeBannerShown());
    EXPECT_TRUE(Shown("ExteraTimmerBtn"));

    // The outcome is scripted before the button is pressed, so that it is in place when the
    // rewarded video runs. The button stays disabled until the reward enables it again.
    net->ScriptShow(ShowOutcome::Reward);
    c.ExteraTimeBtnFunction();
    EXPECT_FALSE(c.ExteraTimeWatchVideoBtn->interactable);
    EXPECT_EQ(Pref(keys::RewardedVideoType), 2);
    // Stepping frame by frame stops as soon as the reward restarts the clock, so the 40 seconds
    // checked below have not begun to run down. The limit of 200 frames makes a missing reward
    // fail the checks instead of looping forever.
    for (int i = 0; i < 200 && !MyStaticMannager::Timmer; ++i) Frames(1);  // until the reward
    EXPECT_TRUE(c.ExteraTimeWatchVideoBtn->interactable);
    EXPECT_EQ(MyStaticMannager::minutes, 0.0f);
    EXPECT_TRUE(MyStaticMannager::Timmer);
    EXPECT_FALSE(Shown("ExteraTimmerBtn"));
    EXPECT_FALSE(Shown("ExteraTimePannel"));
    EXPECT_TRUE(Shown("GamePlayPannel"));
    EXPECT_TRUE(Parameter("GamePlayPannel"));
    EXPECT_FALSE(Shown("GameOverPannel"));
    EXPECT_FALSE(Parameter("GameOverPannel"));
    EXPECT_FALSE(LargeBannerShown());
    EXPECT_TRUE(GamePlayBannerShown());
    EXPECT_FALSE(BikeBody().isKinematic) << "the bicycle was never frozen";
    // The clock restarted at 0:40 with the hundredths at or below 0: its first second is under way, and
    // the time left shows rounded up, 00:40.
    EXPECT_LE(MyStaticMannager::miliSec, 0.0f);
    EXPECT_EQ(MyStaticMannager::seconds, 40.0f);
    // The text is only written when the Timer updates, so it needs one more frame after the
    // restart.
    Frames(1);
    EXPECT_EQ(timer.timertext->text, "00:40");
}

TEST_F(EndOfRunTest, GameOverRunsByNameThreeSecondsAfterACrashWithoutTheRiderComponent) {
    MyCanvasMannager& c = Race(2);
    // The network goes away only after the ride has started, so just the game over step meets the
    // offline case.
    fw::SetNetworkOverride(false);
    // The call goes through the name, as a delayed call does, so renaming GameoverFunction or
    // dropping its registration would break this. The checks at 2.9 s and 3.1 s stand on either
    // side of the delay.
    c.Invoke("GameoverFunction", 3.0f);
    Seconds(2.9f);
    EXPECT_FALSE(Shown("GameOverPannel"));
    Seconds(0.2f);
    EXPECT_TRUE(Shown("GameOverPannel")) << "offline the continuation comes at once";
    // The code is written even though no advertisement can be shown.
    EXPECT_EQ(Pref(keys::InterstialAdType), 5);
}

TEST_F(EndOfRunTest, CompletionShowsItsPanelAfterTheInterstitialAndUnlocksTheNextLevelOfTheMap) {
    MyCanvasMannager& c = Race(4);
    // The finish camera is found by its tag, not its name. The main camera is switched off as
    // well, so the test can see completion remove the one and turn on the other.
    auto& finishCam = w.CreateObject("CompeleteCamera(Clone)");
    finishCam.tag = "CompleteCam";
    c.MainCamera->SetActive(false);
    c.CompleteLevelFunction();
    EXPECT_EQ(Pref(keys::InterstialAdType), 6);
    EXPECT_FALSE(GamePlayBannerShown());
    EXPECT_TRUE(c.MainCamera->activeSelf());
    EXPECT_FALSE(Parameter("GamePlayPannel"));
    // The finish camera is gone after a frame, but the panel and the lock key for level 5 still
    // wait. Unlocking belongs to the continuation after the interstitial, not to the call itself.
    Frames(1);
    EXPECT_EQ(w.FindWithTag("CompleteCam"), nullptr);
    EXPECT_FALSE(Shown("CompletePannel"));
    EXPECT_FALSE(fw::PlayerPrefs::HasKey("MyPointLevellocked5"));
    Seconds(2.4f);
    EXPECT_TRUE(Shown("CompletePannel"));
    EXPECT_TRUE(Parameter("CompletePannel"));
    EXPECT_TRUE(LargeBannerShown());
    EXPECT_EQ(Pref("MyPointLevellocked5"), keys::kUnlocked);
}

TEST_F(EndOfRunTest, CompletionUnlocksTheLevelAfterTheOneCompletedOnItsOwnMapOnly) {
    // Mode 1 takes its map from city, mode 2 uses the stunt levels and mode 0 unlocks nothing.
    // Completing level 8 writes key 9, while level 9 is the last and writes no key.
    struct Row {
        int mode, city;
        std::string_view levelKey;
        int level;
        const char* written;  // the lock key written, or nullptr
    } rows[] = {
        {1, 0, keys::PointLevels, 8, "MyPointLevellocked9"},
        {1, 0, keys::PointLevels, 9, nullptr},
        {1, 1, keys::CityLevels, 0, "MyCityLevellocked1"},
        {1, 1, keys::CityLevels, 9, nullptr},
        {2, 0, keys::StuntLevels, 5, "MyStuntLevellocked6"},
        {2, 1, keys::StuntLevels, 9, nullptr},
        {0, 0, keys::PointLevels, 3, nullptr},
    };
    const char* prefixes[] = {"MyPointLevellocked", "MyCityLevellocked", "MyStuntLevellocked"};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.levelKey) + " " + std::to_string(r.level) + " mode " +
                     std::to_string(r.mode));
        // Each row gets an empty store. Otherwise the MyPointLevellocked9 written by the first row
        // would be counted in the second, which expects no key at all.
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        fw::SetNetworkOverride(false);
        SetPref(keys::LevelMode, r.mode);
        SetPref(keys::checkpointMode, r.city);
        SetPref(r.levelKey, r.level);
        // Being offline, completion goes straight on to its panel and the unlocking, so no frames
        // are needed before the checks.
        Ride().CompleteLevelFunction();
        EXPECT_TRUE(Shown("CompletePannel"));
        int written = 0;
        // All 33 keys are tried, 0 to 10 under three prefixes. Index 10 would show a key written
        // past the last level, and the other prefixes a key written for the wrong map.
        for (const char* prefix : prefixes)
            for (int i = 0; i <= 10; ++i) {
                const std::string key = keys::Numbered(prefix, i);
                if (!fw::PlayerPrefs::HasKey(key)) continue;
                ++written;
                // The pointer is tested first because comparing a std::string with a null pointer
                // is undefined; a row without a key fails here on any key found.
                EXPECT_TRUE(r.written && key == r.written) << key;
                EXPECT_EQ(Pref(key), keys::kUnlocked);
            }
        EXPECT_EQ(written, r.written ? 1 : 0);
    }
}

TEST_F(EndOfRunTest, NextLoadsTheNextLevelOrAfterTheLastGoesToTheMenuThroughAnInterstitial) {
    struct Row {
        int mode, city;
        std::string_view levelKey;
        int level;
        bool last;
    } rows[] = {{1, 0, keys::PointLevels, 3, false}, {1, 1, keys::CityLevels, 8, false},
                {2, 0, keys::StuntLevels, 0, false}, {1, 0, keys::PointLevels, 9, true},
                {1, 1, keys::CityLevels, 9, true},   {2, 1, keys::StuntLevels, 9, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.levelKey) + " " + std::to_string(r.level));
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        fw::SetNetworkOverride(true);
        SetPref(keys::LevelMode, r.mode);
        SetPref(keys::checkpointMode, r.city);
        SetPref(r.levelKey, r.level);
        MyCanvasMannager& c = Ride();
        // The button is disabled and the large banner shown beforehand, so that the checks prove
        // Next enables the one and, after a last level, hides the other.
        c.SkipLevelWatchVideoBtn->interactable = false;
        Ads().ShowLargeAdmobBanner();
        const int loads = w.sceneLoadCount();
        c.NextBtnFunction();
        EXPECT_TRUE(c.SkipLevelWatchVideoBtn->interactable);
        if (!r.last) {
            // The new level is stored before the scene is loaded, as the reloaded scene reads it:
            // 3 becomes 4. The load itself is only pending until the next frame.
            EXPECT_EQ(Pref(r.levelKey), r.level + 1);
            EXPECT_EQ(w.pendingScene(), scenes::kGamePlay) << "at once, without an advertisement";
            Frames(1);
            EXPECT_EQ(w.sceneLoadCount(), loads + 1);
            EXPECT_EQ(Loads(fw::AdKind::Interstitial), 0u);
            for (std::string_view prefix :
                 {keys::MyPointLevellocked, keys::MyCityLevellocked, keys::MyStuntLevellocked})
                EXPECT_FALSE(fw::PlayerPrefs::HasKey(keys::Numbered(prefix, r.level + 1))) << "no lock key";
            continue;
        }
        // After the last level the stored value stays 9 instead of moving on to a level 10 that
        // does not exist, and the way out is the menu, with the same code 4 as the main menu
        // button.
        EXPECT_EQ(Pref(r.levelKey), 9);
        EXPECT_TRUE(Shown("LoadingPannel"));
        EXPECT_EQ(Pref(keys::InterstialAdType), 4);
        EXPECT_FALSE(LargeBannerShown());
        Frames(1);
        EXPECT_EQ(w.sceneName(), scenes::kGamePlay) << "the menu waits for the advertisement";
        Seconds(2.4f);
        EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
    }
}

TEST_F(EndOfRunTest, SkippingLevelThreeLoadsLevelFourWithoutUnlockingIt) {
    MyCanvasMannager& c = Race(3);
    const int loads = w.sceneLoadCount();
    c.SkipLevelBtn->SetActive(true);  // what the crash shows
    net->ScriptShow(ShowOutcome::Reward);
    c.SkipLevelBtnFunction();
    EXPECT_FALSE(c.SkipLevelWatchVideoBtn->interactable);
    EXPECT_EQ(Pref(keys::RewardedVideoType), 1);
    WatchAd();
    // The reward stores 4 and reloads the gameplay scene, which raises the load count by one.
    EXPECT_EQ(Pref(keys::PointLevels), 4);
    EXPECT_EQ(w.sceneLoadCount(), loads + 1);
    EXPECT_TRUE(w.Find("MountainLevel4")) << "the gameplay scene was loaded again at level 4";
    // The reload brought a new controller, so it is fetched again; c belonged to the scene that
    // was replaced.
    MyCanvasMannager& next = Session();
    EXPECT_FALSE(fw::PlayerPrefs::HasKey("MyPointLevellocked4"));
    // Offline, the completion of level 4 finishes within the call. It writes the key for 5 and
    // must not fill in the skipped one for 4.
    fw::SetNetworkOverride(false);
    next.CompleteLevelFunction();
    EXPECT_EQ(Pref("MyPointLevellocked5"), keys::kUnlocked);
    EXPECT_FALSE(fw::PlayerPrefs::HasKey("MyPointLevellocked4"))
        << "level 4 stays locked until 3 is completed";
}

TEST_F(EndOfRunTest, RestartReloadsTheLevelAtOnceAndKeepsTheCoins) {
    MyCanvasMannager& c = Race(5);
    SetPref(keys::TotalCoins, 70);
    const int loads = w.sceneLoadCount();
    c.RestartBtnFunction();
    // The reload takes effect on the next frame, with the same stored level 5 and no interstitial
    // requested.
    Frames(1);
    EXPECT_EQ(w.sceneLoadCount(), loads + 1);
    EXPECT_EQ(w.sceneName(), scenes::kGamePlay);
    EXPECT_TRUE(w.Find("MountainLevel5"));
    EXPECT_EQ(Loads(fw::AdKind::Interstitial), 0u);
    EXPECT_EQ(Pref(keys::TotalCoins), 70);
}

TEST_F(EndOfRunTest, TheMainMenuButtonLeavesOnlyAfterItsInterstitialCloses) {
    MyCanvasMannager& c = Race(1);
    // PauseStep() brings up the large banner within the call, which gives the main menu button a
    // banner to hide.
    c.PauseStep();
    ASSERT_TRUE(LargeBannerShown());
    c.MainMenuBtnFunction();
    EXPECT_FALSE(LargeBannerShown());
    EXPECT_EQ(Pref(keys::InterstialAdType), 4);
    EXPECT_TRUE(Shown("LoadingPannel"));
    Frames(1);
    // At 2.0 s the advertisement is still open and the scene must not have changed; 0.4 s later it
    // has closed and the menu is loaded.
    Seconds(2.0f);
    EXPECT_EQ(w.sceneName(), scenes::kGamePlay);
    Seconds(0.4f);
    EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
}

TEST_F(EndOfRunTest, OfflineAWatchButtonOnlyDisablesItself) {
    MyCanvasMannager& c = Race(2);
    SetPref(keys::TotalCoins, 300);
    fw::SetNetworkOverride(false);
    const int loads = w.sceneLoadCount();
    struct Offer {
        // Each offer pairs a member function with the button it disables and the code it writes to
        // RewardedVideoType, so one loop covers all three.
        void (MyCanvasMannager::*press)();
        fw::Button* button;
        int code;
    } offers[] = {{&MyCanvasMannager::SkipLevelBtnFunction, c.SkipLevelWatchVideoBtn, 1},
                  {&MyCanvasMannager::ExteraTimeBtnFunction, c.ExteraTimeWatchVideoBtn, 2},
                  {&MyCanvasMannager::DoubleYourCoinsBtnFunction, c.DoubleCoinsWatchVideoBtn, 3}};
    for (const Offer& o : offers) {
        (c.*o.press)();
        EXPECT_FALSE(o.button->interactable);
        EXPECT_EQ(Pref(keys::RewardedVideoType), o.code);
        // This is as long as a whole advertisement takes online, so a reward given by mistake
        // would have arrived and changed the coins, the level or the load count checked below.
        Seconds(2.4f);
        EXPECT_FALSE(o.button->interactable) << "no reward, so it stays disabled";
    }
    EXPECT_EQ(Pref(keys::TotalCoins), 300);
    EXPECT_EQ(Pref(keys::PointLevels), 2);
    EXPECT_EQ(w.sceneLoadCount(), loads);
    EXPECT_EQ(Loads(fw::AdKind::Rewarded), 0u);
}

TEST_F(EndOfRunTest, ARideStartedBeforeTheGameplayBannersFirstLoadKeepsItHiddenUntilTheNextShow) {
    // The banner needs 0.5 s to load and the ride starts at once after Boot(), so the session's
    // show comes too early. By 0.6 s the load is done, yet the banner stays hidden.
    net->settings.loadSeconds = 0.5f;
    SetPref(keys::LevelMode, 1);
    Boot();
    MyCanvasMannager& c = Reload();  // shows the banner before it has loaded
    Seconds(0.6f);
    ASSERT_TRUE(Ads().GamePlayBannerOnceLoaded);
    EXPECT_FALSE(GamePlayBannerShown());
    SetPref(keys::PauseInterAd, 0);
    // Resuming asks for the gameplay banner again, and this time it is loaded, so it appears.
    c.PauseStep();
    c.ResumeBtnFunction();
    EXPECT_TRUE(GamePlayBannerShown());
}

// An edited store holds a level the map does not have: the set-up rides level 0, and everything after it
// (the finish, the completion, next level) goes on from level 0 instead of building keys of no level.
TEST_F(EndOfRunTest, AStoredLevelOutsideTheMapIsRiddenAsLevelZeroThroughToCompletionAndNext) {
    // The values lie just outside 0 to 9, further out, and at both ends of int. With INT32_MAX,
    // adding one to the stored value instead of to the level ridden would overflow.
    for (int stored : {-3, -1, 10, 12, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE("PointLevels " + std::to_string(stored));
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        fw::SetNetworkOverride(false);
        MyCanvasMannager& c = Race(stored);
        ASSERT_TRUE(w.Find("MountainLevel0")) << "the set-up falls back to level 0";

        // A finish in the level the set-up switched on, entered by the bicycle.
        auto& finishObject = w.CreateObject("FinishPoint", &w.Find("MountainLevel0")->transform());
        // The trigger handler is called directly below, so the test does not depend on the physics
        // moving the bicycle into the box.
        finishObject.AddComponent<fw::BoxCollider>().isTrigger = true;
        FinsihPoint* finish = &finishObject.AddComponent<FinsihPoint>();
        fw::GameObject& bikeObject = *c.MyPlayerCycle[0];
        bikeObject.tag = "Player";
        fw::Collider* bike = &bikeObject.AddComponent<fw::BoxCollider>();
        Frames(1);
        const int coins = Pref(keys::TotalCoins);
        finish->OnTriggerEnter(*bike);
        // The finish pays its 100 coins and unlocks level 1 at once, before the completion panel.
        // The same key is checked again after the panel to show that both steps agree on level 0.
        EXPECT_EQ(Pref(keys::TotalCoins), coins + 100);
        EXPECT_EQ(Pref("MyPointLevellocked1"), keys::kUnlocked);
        Seconds(5.1f);
        EXPECT_TRUE(Shown("CompletePannel"));
        EXPECT_EQ(Pref("MyPointLevellocked1"), keys::kUnlocked);
        // No further lock key may exist; a stored 10 carried on unchanged would have led to a key
        // for level 11.
        for (int i = 2; i <= 10; ++i)
            EXPECT_FALSE(fw::PlayerPrefs::HasKey(keys::Numbered("MyPointLevellocked", i)));

        // Next must store 0 + 1, whatever the store held before: with 12 stored, the result is 1
        // and not 13.
        c.NextBtnFunction();
        EXPECT_EQ(Pref(keys::PointLevels), 1) << "the level after the one ridden";
        Frames(1);
        EXPECT_TRUE(w.Find("MountainLevel1"));
    }
}

}  // namespace
