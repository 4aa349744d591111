// The advertising manager on the scripted network: its single life, start-up and initialisation, test mode,
// the curtains and their 1.2 s, the interstitial, app-open and rewarded flows with every way they end, the
// dispatch tables and the coin arithmetic.
#include <algorithm>
#include <cctype>
#include <limits>

#include "AdRunFixture.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/platform/Lang.h"
#include "engine/platform/Screen.h"

namespace {

using fw::LoadOutcome;
using fw::ShowOutcome;

using ManagerTest = AdRunTest;

// Find only tells whether some object has the name; this counts them, which is what shows up a
// duplicate. Objects already marked destroyed are left out, so a copy that has removed itself does
// not count.
int CountNamed(const fw::World& w, const std::string& name) {
    auto all = w.AllObjects();
    return static_cast<int>(std::count_if(
        all.begin(), all.end(), [&](fw::GameObject* o) { return o->name == name && !o->destroyed(); }));
}

TEST_F(ManagerTest, WakesAsTheOneInstanceThatOutlivesScenesAndConfiguresTheSdk) {
    MyAdmobAds_Manager& m = Boot();
    EXPECT_EQ(fw::SleepTimeout(), fw::kSleepNever);
    EXPECT_TRUE(net->pauseOnBackground());
    EXPECT_TRUE(net->raiseAdEventsOnMainThread());
    const auto& devices = net->requestConfiguration().testDeviceIds;
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0], "SIMULATOR");
    EXPECT_EQ(devices[1].size(), 32u);
    EXPECT_TRUE(std::all_of(devices[1].begin(), devices[1].end(), [](char ch) { return std::isxdigit(ch); }));

    // A later scene with a manager of its own: the copy removes itself and the first one stays.
    w.LoadSceneNow("AdsBoot");
    Frames(1);
    EXPECT_EQ(MyAdmobAds_Manager::Instance, &m);
    EXPECT_EQ(CountNamed(w, "MyAdmobAds_Manager"), 1);
    EXPECT_EQ(net->initializations(), 1) << "the copy does nothing more";
    // The menu scene builds no manager, so the one found there must have been carried over from
    // the boot scene.
    w.LoadSceneNow(scenes::kMainMenu);
    EXPECT_EQ(MyAdmobAds_Manager::Instance, &m);
    EXPECT_NE(w.Find("MyAdmobAds_Manager"), nullptr);
}

TEST_F(ManagerTest, AdUnitsAreTheGamesOwnOrInTestModeTheSamplesWithOneBannerUnitForBoth) {
    for (bool test : {false, true}) {
        SCOPED_TRACE(test ? "test mode" : "own units");
        // BuildBoot copies this flag into the manager while the scene loads, so it has to be set
        // before Boot().
        testMode = test;
        // A fresh network starts with an empty list of loads, which lets the second pass use the
        // same indices 0 to 4 as the first.
        net = std::make_shared<fw::ScriptedAdNetwork>();
        fw::SetCurrentAdNetwork(net);
        MyAdmobAds_Manager::ResetForNewRun();
        w.Clear();
        MyAdmobAds_Manager& m = Boot();
        Frames(1);
        // The two banners were loaded during start-up, so these three requests take places 2, 3
        // and 4 in the list of loads, in the order they are made here.
        m.RequestInterstitial();
        m.RequestRewardedVideo();
        m.RequestAppOpenAd();
        Frames(1);
        std::vector<std::pair<fw::AdKind, std::string>> units;
        for (const auto& l : net->loads()) units.emplace_back(l.kind, l.adUnitId);
        ASSERT_EQ(units.size(), 5u);
        for (const auto& [kind, unit] : units) EXPECT_TRUE(fw::IsAdUnitId(unit)) << unit;
        EXPECT_EQ(units[0].first, fw::AdKind::Banner);
        EXPECT_EQ(units[1].first, fw::AdKind::Banner);
        if (test) {
            EXPECT_EQ(units[0].second, fw::SampleAdUnits::kBanner);
            EXPECT_EQ(units[1].second, fw::SampleAdUnits::kBanner);
            EXPECT_EQ(units[2].second, fw::SampleAdUnits::kInterstitial);
            EXPECT_EQ(units[3].second, fw::SampleAdUnits::kRewarded);
            EXPECT_EQ(units[4].second, fw::SampleAdUnits::kAppOpen);
        } else {
            for (const auto& [kind, unit] : units) EXPECT_FALSE(fw::SampleAdUnits::IsSample(unit)) << unit;
            EXPECT_NE(units[0].second, units[1].second) << "each banner has its own unit";
        }
    }
}

TEST_F(ManagerTest, InitialisationLogsItsAdaptersThenLoadsBothBannersHidden) {
    MyAdmobAds_Manager& m = Boot();
    // The flag has three states in these tests: true after a successful start, false after a start
    // without a connection, and empty after the SDK reported a failure.
    EXPECT_EQ(MyAdmobAds_Manager::_isInitialized, std::optional<bool>(true));
    EXPECT_TRUE(Logged("Adapter Scripted is Ready"));
    EXPECT_TRUE(Logged("Adapter ScriptedIdle is NotReady"));
    EXPECT_TRUE(Logged("Creating banner view."));
    EXPECT_TRUE(Logged("Loading banner ad."));
    // Initialisation was answered in Boot()'s frame and started the loads; their answers need one
    // more frame.
    Frames(1);
    ASSERT_TRUE(m.largebannerView && m.gamePlaybannerView);
    EXPECT_EQ(m.largebannerView->position(), fw::AdPosition::TopRight);
    EXPECT_EQ(m.largebannerView->size(), fw::AdSize::MediumRectangle());
    EXPECT_EQ(m.gamePlaybannerView->position(), fw::AdPosition::Top);
    EXPECT_EQ(m.gamePlaybannerView->size(), fw::AdSize::Banner());
    EXPECT_TRUE(m.LargeBannerOnceLoaded && m.GamePlayBannerOnceLoaded);
    EXPECT_TRUE(Logged("Banner view loaded an ad with response : Response ID: "));
    // The first load hides a view: nothing is on screen before a show request.
    EXPECT_FALSE(OnScreen(m.largebannerView));
    EXPECT_FALSE(OnScreen(m.gamePlaybannerView));
    // A repeated call finds the flag already true and must not start the SDK a second time.
    m.InitializeAds();
    Frames(1);
    EXPECT_EQ(net->initializations(), 1) << "initialisation runs once per run";
}

TEST_F(ManagerTest, FailedInitialisationGoesBackToNoneWithoutBanners) {
    net->ScriptInitialize(false);
    MyAdmobAds_Manager& m = Boot();
    EXPECT_TRUE(Logged("Advertising SDK initialization failed."));
    EXPECT_FALSE(MyAdmobAds_Manager::_isInitialized.has_value());
    EXPECT_EQ(m.largebannerView, nullptr);
    // The banner test: none reads false and leaves false, which then reads true.
    EXPECT_FALSE(m.CheckInitialization());
    EXPECT_EQ(MyAdmobAds_Manager::_isInitialized, std::optional<bool>(false));
    EXPECT_TRUE(m.CheckInitialization());
    EXPECT_EQ(MyAdmobAds_Manager::_isInitialized, std::optional<bool>(true));
}

TEST_F(ManagerTest, ARunStartedOfflineNeverShowsABannerButLaterInterstitialsShow) {
    fw::SetNetworkOverride(false);
    MyAdmobAds_Manager& m = Boot();
    EXPECT_EQ(MyAdmobAds_Manager::_isInitialized, std::optional<bool>(false));
    EXPECT_EQ(net->initializations(), 0);
    // The connection is back before the banners are asked for, so what keeps them away is the flag
    // left by the offline start and not the network.
    fw::SetNetworkOverride(true);
    Frames(1);
    m.ShowGamePlayAdmobBanner();
    m.ShowLargeAdmobBanner();
    Frames(1);
    EXPECT_TRUE(net->BannerViews().empty());
    EXPECT_EQ(net->initializations(), 0) << "initialisation is not tried again";
    // The interstitial codes run from 0 to 6, so 9 has no continuation and the scene stays as it
    // is while the ad is looked at.
    SetPref(keys::InterstialAdType, 9);
    m.RequestInterstitial();
    Frames(1);
    // 1.3 s is just past the curtain's 1.2 s and well short of the end of the scripted ad, which
    // runs for 1 s.
    Seconds(1.3f);
    ASSERT_NE(net->shownAd(), nullptr);
    EXPECT_EQ(net->shownAd()->ad->kind(), fw::AdKind::Interstitial);
}

TEST_F(ManagerTest, TheCurtainIsUpForOnePointTwoSecondsBeforeTheAdAndGoneWhenItCloses) {
    MyAdmobAds_Manager& m = Boot();
    w.LoadSceneNow(scenes::kMainMenu);  // the curtain joins whatever scene is current
    SetPref(keys::InterstialAdType, 9);
    m.RequestInterstitial();
    EXPECT_EQ(Curtain(), nullptr);
    Frames(1);  // the load answers
    ASSERT_NE(Curtain(), nullptr);
    EXPECT_EQ(Curtain()->transform().parent(), nullptr) << "a top-level copy";
    EXPECT_EQ(m.AdBreakPanel.get(), Curtain());
    // Counted from the curtain's first frame, 1.1 s is 55 frames, and the 0.15 s below rounds up
    // to 8 more: 1.26 s, just past the 1.2 s. The last 1.1 s brings it to 2.36 s, past the ad's
    // end at about 2.2 s.
    Seconds(1.1f);
    EXPECT_FALSE(net->CoversScreen());
    EXPECT_NE(Curtain(), nullptr);
    Seconds(0.15f);
    EXPECT_TRUE(net->CoversScreen());
    // The curtain stays up under the ad, so the game does not show through between the two.
    EXPECT_NE(Curtain(), nullptr);
    Seconds(1.1f);  // the scripted ad runs 1 s, then closes
    EXPECT_FALSE(net->CoversScreen());
    EXPECT_EQ(Curtain(), nullptr);
    EXPECT_FALSE(m.AdBreakPanel);
    // Logged looks for a substring, so a line that ends in a variable part, such as the response's
    // identifier, is given here only up to that part.
    for (const char* line :
         {"Loading interstitial ad.",
          "Interstitial ad loaded with response : Response ID: ", "Showing interstitial ad.",
          "Interstitial ad full screen content opened.", "Interstitial ad recorded an impression.",
          "Interstitial ad paid 0 USD.", "Interstitial ad full screen content closed."})
        EXPECT_TRUE(Logged(line)) << line;
}

TEST_F(ManagerTest, OnlyOneCurtainIsEverUpAndOneGoneWithItsSceneIsHarmless) {
    MyAdmobAds_Manager& m = Boot();
    m.AdBreakEnable();
    // The second curtain takes the place of the first although it is made from another template,
    // hence the counts of 0 and 1 below.
    m.AdBreakOpenAdEnable();
    Frames(1);
    EXPECT_EQ(CountNamed(w, "AdBreak(Clone)"), 0);
    EXPECT_EQ(CountNamed(w, "AdBreakOpenAd(Clone)"), 1);
    w.LoadSceneNow(scenes::kMainMenu);
    // The curtain belongs to the scene it was put in and went with it; the manager's handle then
    // reads as empty, and the disable call that follows has nothing to remove.
    EXPECT_FALSE(m.AdBreakPanel);
    m.AdBreakOpenAdDisable();
    m.AdBreakEnable();
    Frames(1);
    EXPECT_NE(Curtain(), nullptr) << "the templates came along with the manager";
}

// Every way an interstitial (continuation code 4: back to the menu) or the app-open advertisement ends
// leads to "MainMenu" exactly when it should.
TEST_F(ManagerTest, EveryEndOfAnInterstitialOrAppOpenFlowRunsItsContinuation) {
    struct Path {
        const char* name;
        // Applied only after the start-up, which is online in each row, so "offline" here means a
        // connection lost later. No load is made then, and that row's two outcomes go unused.
        bool online;
        LoadOutcome load;
        ShowOutcome show;
        bool curtain;      // a curtain goes up
        bool atOnce;       // the menu is on its way right after the load answer (or the request)
        const char* line;  // "%" stands for the kind's name
    } paths[] = {
        {"offline", false, LoadOutcome::Fill, ShowOutcome::Close, false, true, nullptr},
        {"load error", true, LoadOutcome::Error, ShowOutcome::Close, false, true,
         "% ad failed to load an ad with error : Code: 0"},
        {"not showable", true, LoadOutcome::NotShowable, ShowOutcome::Close, false, true,
         "% ad is not ready yet."},
        {"fails to open", true, LoadOutcome::Fill, ShowOutcome::Fail, true, false,
         "% ad failed to open full screen content with error : Code: "},
        {"closed", true, LoadOutcome::Fill, ShowOutcome::Close, true, false,
         "% ad full screen content closed."},
    };
    for (bool appOpen : {false, true}) {
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(appOpen ? "app open, " : "interstitial, ") + p.name);
            w.Clear();
            MyAdmobAds_Manager::ResetForNewRun();
            net = std::make_shared<fw::ScriptedAdNetwork>();
            fw::SetCurrentAdNetwork(net);
            fw::SetNetworkOverride(true);
            logStart = fw::Log::LineCount();
            // An interstitial's continuation belongs to the session controller, so that flow needs
            // a ride. The app-open flow goes to the menu without one and is run from the boot
            // scene.
            if (appOpen)
                Boot();
            else
                Ride();
            // Start-up has already loaded the banners, so only loads beyond this number belong to
            // the request under test.
            const std::size_t loadsBefore = net->loads().size();
            net->ScriptLoad(p.load);
            net->ScriptShow(p.show);
            fw::SetNetworkOverride(p.online);
            if (appOpen)
                Ads().RequestAppOpenAd();
            else
                Session().MainMenuBtnFunction();  // interstitial code 4
            // The load is started inside the request itself, before any frame has run; without a
            // connection none is started.
            EXPECT_EQ(net->loads().size(), loadsBefore + (p.online ? 1 : 0));
            Frames(1);
            EXPECT_EQ(Curtain() != nullptr || OpenAdCurtain() != nullptr, p.curtain);
            if (p.atOnce) {
                // One frame is enough both for the load's answer and for the scene change that it,
                // or the offline request, has set off.
                EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
            } else {
                EXPECT_NE(w.sceneName(), scenes::kMainMenu) << "not before the advertisement is over";
                // The curtain's 1.2 s and the ad's 1 s come to 2.2 s, which leaves 0.2 s for the
                // frames between the steps and for the scene load.
                Seconds(2.4f);
                EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
                EXPECT_EQ(Curtain(), nullptr);
                EXPECT_EQ(OpenAdCurtain(), nullptr);
            }
            if (p.line) {
                std::string line = p.line;
                line.replace(line.find('%'), 1, appOpen ? "App open" : "Interstitial");
                EXPECT_TRUE(Logged(line)) << line;
            }
            if (!p.online) {
                EXPECT_FALSE(Logged(appOpen ? "Loading app open ad." : "Loading interstitial ad."));
            }
        }
    }
}

TEST_F(ManagerTest, LoadCallbacksWithNeitherAdNorErrorHaveTheirOwnLines) {
    Ride();
    net->ScriptLoad(LoadOutcome::Empty);
    // Makes this pause one that asks for an advertisement, so that it goes through the load
    // scripted above.
    SetPref(keys::PauseInterAd, 1);
    Session().PauseStep();  // interstitial code 3
    Frames(1);
    EXPECT_TRUE(Logged("Unexpected error: Interstitial load event fired with null ad and null error."));
    EXPECT_TRUE(Shown("PausePannel")) << "the continuation still runs";
    net->ScriptLoad(LoadOutcome::Empty);
    Ads().RequestAppOpenAd();
    Frames(1);
    // The two spaces before "null" belong to the logged text; the search is for the exact
    // characters, so closing the gap here would make the test fail.
    EXPECT_TRUE(Logged("Unexpected error: App open ad load event fired with  null ad and null error."));
    EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
    net->ScriptLoad(LoadOutcome::Empty);
    // The app-open flow has just left the ride for the menu, so this request is made with no
    // session in the scene; the manager handles it alone.
    Ads().RequestRewardedVideo();
    Frames(1);
    EXPECT_TRUE(Logged("Unexpected error: Rewarded load event fired with null ad and null error."));
}

TEST_F(ManagerTest, AnAppOpenAdPastItsFourHoursIsNotShown) {
    // With the clock fixed before the load, the expiry can be checked exactly: four hours are
    // 14,400,000 ms, which gives 1,700,014,400,000.
    fw::SetClockOverride(int64_t{1'700'000'000'000});
    MyAdmobAds_Manager& m = Boot();
    m.RequestAppOpenAd();
    Frames(1);
    EXPECT_EQ(m._expireTime, int64_t{1'700'000'000'000} + 4 * 3600 * 1000);
    EXPECT_NE(w.sceneName(), scenes::kMainMenu);
    // The clock is put exactly on the expiry time, which already counts as too late: an ad may be
    // shown only before it.
    fw::SetClockOverride(m._expireTime);
    // Called directly, without waiting for the curtain to run out, so the age of the ad is what
    // decides.
    m.ShowAppOpenAd();
    EXPECT_TRUE(Logged("App open ad is not ready yet."));
    Frames(1);
    EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
}

TEST_F(ManagerTest, ASecondRequestDestroysTheAdTheFirstOneHeld) {
    Ride();
    SetPref(keys::InterstialAdType, 9);
    SetPref(keys::RewardedVideoType, 9);
    Ads().RequestInterstitial();
    Ads().RequestRewardedVideo();
    Frames(1);
    Seconds(2.5f);
    // These copies let the old ads be questioned and compared after the manager has let go of
    // them.
    auto interstitial = Ads()._interstitialAd;
    auto rewarded = Ads()._rewardedAd;
    ASSERT_TRUE(interstitial && rewarded);
    EXPECT_TRUE(interstitial->shown()) << "a shown ad stays held until the next request";
    Ads().RequestInterstitial();
    Ads().RequestRewardedVideo();
    // No frame has run since the requests: the old ads are destroyed and the member is emptied
    // within the request, before the new load can answer.
    EXPECT_TRUE(interstitial->destroyed());
    EXPECT_TRUE(rewarded->destroyed());
    EXPECT_EQ(Ads()._interstitialAd, nullptr);
    EXPECT_TRUE(Logged("Destroying interstitial ad."));
    EXPECT_TRUE(Logged("Destroying rewarded ad."));
    // The answer to the new load comes with this frame and fills the member again, with a
    // different ad.
    Frames(1);
    EXPECT_NE(Ads()._interstitialAd, interstitial);
    ASSERT_NE(Ads()._interstitialAd, nullptr);
}

TEST_F(ManagerTest, ARequestWhileTheCurtainIsUpReplacesTheAdThatWaitedBehindIt) {
    for (LoadOutcome second : {LoadOutcome::Fill, LoadOutcome::Error}) {
        SCOPED_TRACE(second == LoadOutcome::Fill ? "second fills" : "second fails to load");
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        net = std::make_shared<fw::ScriptedAdNetwork>();
        fw::SetCurrentAdNetwork(net);
        logStart = fw::Log::LineCount();
        Ride();
        SetPref(keys::PauseInterAd, 1);
        Session().PauseStep();  // interstitial code 3
        Frames(1);
        ASSERT_NE(Curtain(), nullptr);
        // The first curtain still has about 0.7 s to go here, so its ad is loaded but has not been
        // shown when the second request destroys it.
        Seconds(0.5f);
        net->ScriptLoad(second);
        Ads().RequestInterstitial();  // a pause pressed on the keyboard behind the curtain
        Frames(1);
        // Long enough for a full curtain and a full ad counted from the second answer, 1.2 s and 1
        // s, whichever of the two flows the time is measured by.
        Seconds(2.4f);
        EXPECT_EQ(Curtain(), nullptr);
        EXPECT_TRUE(Shown("PausePannel"));
        // Two requests lead to a single show when the second load fills, and to none when it
        // fails, since the first ad is already destroyed. The pause panel comes up either way.
        EXPECT_EQ(net->shows().size(), second == LoadOutcome::Fill ? 1u : 0u);
        EXPECT_FALSE(Logged("Interstitial ad failed to open full screen content"));
    }
}

// Double coins (reward code 3) through every way a rewarded advertisement can go.
TEST_F(ManagerTest, ARewardRunsOnlyWhenThePlayerHasEarnedIt) {
    struct Path {
        const char* name;
        bool online;
        LoadOutcome load;
        ShowOutcome show;
        // The curtain goes up only for an ad that has loaded and can be shown, so the first three
        // rows go without it.
        bool curtain;
        bool rewarded;
        const char* line;
    } paths[] = {
        {"offline", false, LoadOutcome::Fill, ShowOutcome::Reward, false, false, nullptr},
        {"load error", true, LoadOutcome::NoFill, ShowOutcome::Reward, false, false,
         "Rewarded ad failed to load an ad with error : Code: 3"},
        {"not showable", true, LoadOutcome::NotShowable, ShowOutcome::Reward, false, false,
         "Rewarded ad is not ready yet."},
        {"fails to open", true, LoadOutcome::Fill, ShowOutcome::Fail, true, false,
         "Rewarded ad failed to open full screen content with error : Code: "},
        {"closed early", true, LoadOutcome::Fill, ShowOutcome::Early, true, false,
         "Rewarded ad full screen content closed."},
        {"watched", true, LoadOutcome::Fill, ShowOutcome::Reward, true, true,
         "Rewarded ad granted a reward: 10 coins"},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        net = std::make_shared<fw::ScriptedAdNetwork>();
        fw::SetCurrentAdNetwork(net);
        fw::SetNetworkOverride(true);
        logStart = fw::Log::LineCount();
        MyCanvasMannager& c = Ride();
        // Doubling gives 2468, a total that neither a fixed bonus of 500 (1734) nor a second
        // doubling (4936) could produce.
        SetPref(keys::TotalCoins, 1234);
        net->ScriptLoad(p.load);
        net->ScriptShow(p.show);
        fw::SetNetworkOverride(p.online);
        c.DoubleYourCoinsBtnFunction();
        // The button is switched off in the request itself, before any answer, so a second press
        // cannot ask for another ad.
        EXPECT_FALSE(c.DoubleCoinsWatchVideoBtn->interactable);
        Frames(1);
        EXPECT_EQ(Curtain() != nullptr, p.curtain);
        Seconds(2.4f);
        EXPECT_EQ(Curtain(), nullptr);
        EXPECT_EQ(Pref(keys::TotalCoins), p.rewarded ? 2468 : 1234);
        // The offer is withdrawn only once it has been paid out; after a failed or abandoned ad it
        // stays on the panel.
        EXPECT_EQ(c.DoubleYourCoinBtn->activeSelf(), !p.rewarded);
        EXPECT_EQ(c.DoubleCoinsWatchVideoBtn->interactable, p.rewarded) << "only the reward enables it again";
        if (p.line) {
            EXPECT_TRUE(Logged(p.line)) << p.line;
        }
        if (!p.online) {
            EXPECT_FALSE(Logged("Loading rewarded ad."));
        }
    }
}

TEST_F(ManagerTest, InterstitialCodesThreeToSixReachTheirSessionContinuation) {
    struct Row {
        int code;
        void (MyCanvasMannager::*ask)();  // the session's step that asks for it; nullptr: the code alone
        const char* panel;                // shown by the continuation, or nullptr
        bool menu;                        // the continuation loads "MainMenu"
    } rows[] = {{3, &MyCanvasMannager::PauseStep, "PausePannel", false},
                {4, &MyCanvasMannager::MainMenuBtnFunction, nullptr, true},
                {5, &MyCanvasMannager::GameoverFunction, "GameOverPannel", false},
                {6, &MyCanvasMannager::CompleteLevelFunction, "CompletePannel", false},
                {7, nullptr, nullptr, false},
                {-1, nullptr, nullptr, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE("code " + std::to_string(r.code));
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        fw::SetNetworkOverride(true);
        Ride();
        // The ride starts online as usual. Cutting the connection afterwards makes the request run
        // its continuation inside the call, so the checks below need no frame in between.
        fw::SetNetworkOverride(false);   // the continuation at once
        SetPref(keys::PauseInterAd, 1);  // this pause is the one with an advertisement
        if (r.ask) {
            (Session().*r.ask)();
        } else {
            // No step of the session uses 7 or -1, so the value is stored by hand; the request
            // must then run nothing and leave the ride alone.
            SetPref(keys::InterstialAdType, r.code);
            Ads().RequestInterstitial();
        }
        EXPECT_EQ(Pref(keys::InterstialAdType), r.code);
        // All three panels are checked for each code, so a continuation that opened a wrong panel
        // as well as the right one would be noticed.
        for (const char* panel : {"PausePannel", "GameOverPannel", "CompletePannel"})
            EXPECT_EQ(Shown(panel), r.panel && std::string(panel) == r.panel) << panel;
        if (r.panel) {
            EXPECT_TRUE(Parameter(r.panel));
        }
        // No frame has run, so the menu is still only pending; an empty name means that no scene
        // change was asked for.
        EXPECT_EQ(w.pendingScene(), r.menu ? scenes::kMainMenu : "");
    }
}

TEST_F(ManagerTest, RewardCodesOneToThreeReachTheSession) {
    struct Row {
        int code;
        void (MyCanvasMannager::*ask)();  // the session's offer; nullptr: the code alone
        int level;                        // "PointLevels" afterwards
        bool reload;                      // "GamePlay" loads
        float seconds;
        int coins;
    } rows[] = {{1, &MyCanvasMannager::SkipLevelBtnFunction, 3, true, 15, 500},
                {2, &MyCanvasMannager::ExteraTimeBtnFunction, 2, false, 40, 500},
                {3, &MyCanvasMannager::DoubleYourCoinsBtnFunction, 2, false, 7, 1000},
                {5, nullptr, 2, false, 7, 500}};
    for (const Row& r : rows) {
        SCOPED_TRACE("code " + std::to_string(r.code));
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        SetPref(keys::LevelMode, 1);
        // These values are stored before the ride loads, so its controller starts from level 2 and
        // 500 coins.
        SetPref(keys::checkpointMode, 0);
        SetPref(keys::PointLevels, 2);
        SetPref(keys::TotalCoins, 500);
        Ride();
        // Set after the ride has loaded, because loading sets the time itself: the skipped level's
        // new ride shows 15. With no Timer in this scene, a 7 at the end means that the reward
        // left the time alone.
        MyStaticMannager::seconds = 7;
        net->ScriptShow(ShowOutcome::Reward);
        if (r.ask) {
            (Session().*r.ask)();
        } else {
            SetPref(keys::RewardedVideoType, r.code);
            Ads().RequestRewardedVideo();
        }
        EXPECT_EQ(Pref(keys::RewardedVideoType), r.code);
        Frames(1);
        Seconds(1.25f);  // the curtain, then the show; the reward comes at the end of the ad's time
        // Taken about 1.26 s after the curtain went up, when the ad is showing but its reward is
        // still to come, so that a reload caused by the reward falls in the 1.1 s that follow.
        const int loads = w.sceneLoadCount();
        Seconds(1.1f);
        EXPECT_EQ(Pref(keys::PointLevels), r.level);
        EXPECT_EQ(w.sceneLoadCount() > loads, r.reload);
        EXPECT_EQ(MyStaticMannager::seconds, r.seconds);
        EXPECT_EQ(Pref(keys::TotalCoins), r.coins);
    }
}

TEST_F(ManagerTest, DoublingAHugeBalanceStopsAtTheMaximum) {
    MyCanvasMannager& c = Ride();
    // Twice this is 4,000,000,000, above the 32-bit maximum of 2,147,483,647. A sum that wrapped
    // would leave -294,967,296 coins, so the balance has to stop at the maximum.
    SetPref(keys::TotalCoins, 2'000'000'000);
    net->ScriptShow(ShowOutcome::Reward);
    c.DoubleYourCoinsBtnFunction();
    Frames(1);
    Seconds(2.4f);
    EXPECT_EQ(Pref(keys::TotalCoins), std::numeric_limits<int32_t>::max());
}

// The curtain's line for every code comes from the catalogue: English as it always read, and German for a
// player who reads German (no line left in English, none missing from the catalogue).
TEST(CurtainLineTest, EveryLineIsInTheLanguageInForce) {
    // This test does not use the fixture and its logStart, so it notes for itself where its own
    // part of the log begins.
    const std::size_t from = fw::Log::LineCount();
    // The position in each list is the numeric value of the code, so a reordered or inserted code
    // needs the same change here. The last entry is the general line.
    const char* const interstitial[] = {"A short advertisement, then you can leave the game.",
                                        "A short advertisement, then the garage opens.",
                                        "A short advertisement, then the ride begins.",
                                        "A short advertisement, then the ride is paused.",
                                        "A short advertisement, then the main menu.",
                                        "A short advertisement, then the run's result.",
                                        "A short advertisement, then the level's result.",
                                        "A short advertisement, then the game goes on."};
    const char* const reward[] = {"Watch to the end for 500 coins.",
                                  "Watch to the end, then the next level.",
                                  "Watch to the end, then 40 more seconds of riding.",
                                  "Watch to the end to double your coins.",
                                  "Watch to the end for 500 coins, then the ride begins.",
                                  "Watch to the end for your reward."};
    // One code past the last stands for a stored value no code has: the general line.
    for (int i = 0; i <= kInterstitialCodes; ++i)
        EXPECT_EQ(CurtainLine(static_cast<InterstitialCode>(i)), interstitial[i]) << i;
    for (int i = 0; i <= kRewardCodes; ++i)
        EXPECT_EQ(CurtainLine(static_cast<RewardCode>(i)), reward[i]) << i;
    // The language is shared by the whole process. The checks after this are all EXPECT, which do
    // not leave the test, so the Reset at the end is reached even when one fails.
    fw::lang::Use("de");
    for (int i = 0; i <= kInterstitialCodes; ++i)
        EXPECT_NE(CurtainLine(static_cast<InterstitialCode>(i)), interstitial[i]) << i;
    for (int i = 0; i <= kRewardCodes; ++i)
        EXPECT_NE(CurtainLine(static_cast<RewardCode>(i)), reward[i]) << i;
    // The loops above prove only that the text is no longer the English one; this line compares
    // one translation word for word.
    EXPECT_EQ(CurtainLine(RewardCode::FreeCoins), "Bis zum Ende ansehen und 500 Münzen erhalten.");
    EXPECT_FALSE(fw::Log::Contains("is in no catalogue", from));
    fw::lang::Reset();
}

}  // namespace

namespace {

// Every advertisement is asked for with its code and what follows it; what runs is what the request handed
// over, kept for its owner until the owner goes.
TEST_F(ManagerTest, ARequestSavesItsCodeAndRunsTheContinuationItHandedOver) {
    Boot();
    fw::SetNetworkOverride(false);  // the continuation at once
    // Only the address of this variable counts: it is the key under which continuations are kept
    // and later cleared.
    int owner = 0;
    std::vector<int> ran;
    for (int code = 0; code < kInterstitialCodes; ++code) {
        SCOPED_TRACE("interstitial code " + std::to_string(code));
        // The lambda holds code by value, so what it records shows which pass handed it over. A
        // continuation left from an earlier pass would record the wrong number.
        MyAdmobAds_Manager::RequestAd(static_cast<InterstitialCode>(code), &owner,
                                      [&ran, code] { ran.push_back(code); }, {{keys::PauseInterAd, code}});
        EXPECT_EQ(Pref(keys::InterstialAdType), code);
        EXPECT_EQ(Pref(keys::PauseInterAd), code) << "saved with the code";
        ASSERT_EQ(ran.size(), 1u);
        EXPECT_EQ(ran[0], code);
        ran.clear();
    }
    // Once the owner has gone, a code it asked for runs nothing (and says so).
    MyAdmobAds_Manager::ClearContinuations(&owner);
    // The last pass of the loop left code 6 stored. With its owner cleared there is nothing to run
    // for it, and the log names that code.
    MyAdmobAds_Manager::RunInterstitialContinuation();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(Logged("no session controller for interstitial code 6"));

    // A reward runs its continuation once earned, after the coins its code brings.
    fw::SetNetworkOverride(true);
    SetPref(keys::TotalCoins, 100);
    // No balance can be read as -1 here, so this value means that the continuation has not run
    // yet.
    int coinsSeen = -1;
    net->ScriptShow(ShowOutcome::Reward);
    MyAdmobAds_Manager::RequestAd(RewardCode::FreeCoins, &owner, [&] { coinsSeen = Pref(keys::TotalCoins); });
    EXPECT_EQ(Pref(keys::RewardedVideoType), 0);
    // This frame brings the load's answer and the curtain, but no ad yet, hence no reward.
    Frames(1);
    EXPECT_EQ(coinsSeen, -1) << "not before the player has earned it";
    Seconds(2.5f);
    // The 500 coins of the code are added to the 100 before the continuation runs, so it already
    // sees 600.
    EXPECT_EQ(coinsSeen, 600);
}

TEST_F(ManagerTest, WithoutAManagerAnInterstitialGoesOnAtOnceAndARewardIsNotGiven) {
    // Boot() is not called, so both requests go through the static function with no manager to
    // load an ad.
    ASSERT_EQ(MyAdmobAds_Manager::Instance, nullptr);
    int owner = 0;
    bool continued = false, rewarded = false;
    MyAdmobAds_Manager::RequestAd(InterstitialCode::BicycleStore, &owner, [&] { continued = true; });
    MyAdmobAds_Manager::RequestAd(RewardCode::ExtraTime, &owner, [&] { rewarded = true; });
    // An interstitial must not block the way to what follows it, so its continuation runs inside
    // the call. A reward has to be earned by watching, so without an ad it is dropped.
    EXPECT_TRUE(continued);
    EXPECT_FALSE(rewarded);
    // The codes are saved even though there is no manager to act on them.
    EXPECT_EQ(Pref(keys::InterstialAdType), 1);
    EXPECT_EQ(Pref(keys::RewardedVideoType), 2);
}

}  // namespace
