// The local network in a running world: load latency and countdowns over frame time, the player's close
// control and taps, every setting's path, banner refreshes, and reading the settings from JSON.
#include <gtest/gtest.h>

#include "AdTestSupport.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace fw::adtest {
namespace {

// At 0.1 s a frame, the frame counts in these tests read as tenths of a second: Frames(50) is five
// seconds.
constexpr float kDt = 0.1f;

// Each test gets a fresh world with one scene and a network on default settings. A test that needs
// other settings calls Use() again before it loads anything, because Use() replaces the current
// network.
class LocalTest : public ::testing::Test {
protected:
    // Much of what is set here is process-wide (quiet log, network override, Time, Input, current
    // network), so it must be put into a known state before each test. The world is made current
    // before its scene is loaded.
    void SetUp() override {
        Log::SetQuiet(true);
        SetNetworkOverride(true);
        Time::Reset();
        Input::Reset();
        World::RegisterScene("AdsLocal", [](World& w) { w.CreateObject("thing"); });
        world.MakeCurrent();
        world.LoadSceneNow("AdsLocal");
        AdSystem::EnsureIn(world);
        Use(LocalAdSettings{});
    }
    // Runs before the fixture's members are destroyed, so the global network pointer is cleared
    // while world still exists. The clock is reset too, since one test sets timeScale to 0.
    void TearDown() override {
        Time::Reset();
        SetCurrentAdNetwork(nullptr);
        SetNetworkOverride(std::nullopt);
        Log::SetQuiet(false);
    }
    // Events are routed to the main thread before the network becomes current. The tests therefore
    // run at least one frame between an action and the check of its callbacks.
    void Use(LocalAdSettings s) {
        local = std::make_shared<LocalAdNetwork>(std::move(s));
        local->SetRaiseAdEventsOnMainThread(true);
        SetCurrentAdNetwork(local);
    }
    // Runs frames of kDt real seconds; `release` is a pointer released in the first of them.
    void Frames(int n, std::optional<Vector2> release = std::nullopt) {
        for (int i = 0; i < n; ++i) {
            // The release is fed before BeginFrame so that this same frame sees it. An Up event
            // without a Down is enough for a tap here.
            if (release && i == 0) Input::FeedPointer({PointerPhase::Up, 0, *release});
            Input::BeginFrame(kDt);
            world.Step(kDt);
            Draw2D::Clear();  // no renderer takes the 2D layer here
        }
    }
    // Runs frames until pred() holds; returns the frames it took (-1 when it never did within max).
    int FramesUntil(const std::function<bool()>& pred, int max = 1000) {
        // The predicate is tested after each frame, so the smallest answer is 1, even for a
        // condition that already held. The default limit covers 100 simulated seconds.
        for (int i = 1; i <= max; ++i) {
            Frames(1);
            if (pred()) return i;
        }
        return -1;
    }
    // Turns the callback style of Load into a plain return value by running frames until the ad
    // arrives. A failed load also leaves the result null, so it runs out the limit and returns
    // null; callers assert on the pointer first.
    template <class Ad>
    std::shared_ptr<Ad> LoadNow() {
        std::shared_ptr<Ad> out;
        auto take = [&out](std::shared_ptr<Ad> ad, std::optional<LoadAdError>) { out = ad; };
        // AppOpenAd::Load takes an extra orientation argument. With an ordinary if, both calls
        // would have to compile for each ad type.
        if constexpr (std::is_same_v<Ad, AppOpenAd>)
            Ad::Load(kUnit, ScreenOrientation::LandscapeLeft, {}, take);
        else
            Ad::Load(kUnit, {}, take);
        FramesUntil([&out] { return out != nullptr; });
        return out;
    }
    // Asks the overlay for the rectangle instead of fixing coordinates, so a layout change does
    // not break the taps.
    Vector2 CloseCentre() const {
        Rect2D r = AdOverlay::CloseRect(local->screenSize());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    World world;
    std::shared_ptr<LocalAdNetwork> local;
    // Event names in order of arrival, filled through Record().
    std::vector<std::string> seen;
};

TEST_F(LocalTest, LoadLatencyIsCountedInRealFrameTimeEvenWhenTheGameIsFrozen) {
    LocalAdSettings s;
    s.loadSeconds = 1.0f;
    Use(s);
    Time::timeScale = 0;  // the game's time stands still; the network's does not
    bool answered = false;
    InterstitialAd::Load(kUnit, {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
        // Set only for a real ad, so a failed load would run to the limit and give -1 instead of
        // 10.
        answered = ad != nullptr;
    });
    // 1.0 s at 0.1 s a frame is 10 frames. The exact count catches an early answer as well as a
    // late one.
    EXPECT_EQ(FramesUntil([&] { return answered; }), 10);
}

TEST_F(LocalTest, AnInterstitialOffersItsCloseControlOnlyAfterItsCountdown) {
    auto ad = LoadNow<InterstitialAd>();
    ASSERT_TRUE(ad);
    // Subscribed before Show(), so that "opened" cannot be missed.
    Record(*ad, seen);
    ad->Show();
    Frames(1);
    ASSERT_NE(local->shownAd(), nullptr);
    EXPECT_EQ(AdOverlay::CountdownText(*local->shownAd()), "Close in 5");
    EXPECT_EQ(AdOverlay::CloseText(*local->shownAd()), "");

    Frames(1, CloseCentre());  // the control is not there yet
    // Press and release are both fed ahead of a single BeginFrame, so one frame receives the whole
    // key stroke. Before the countdown ends, Escape must not close the ad either.
    Input::FeedKey(KeyCode::Escape, true);
    Input::FeedKey(KeyCode::Escape, false);
    Input::BeginFrame(kDt);
    world.Step(kDt);
    EXPECT_TRUE(local->CoversScreen());

    Frames(1, Vector2{400, 300});  // a tap on the picture
    EXPECT_EQ(seen.back(), "clicked");
    // Four frames have already run since Show(), so this reaches 5.4 s, past the five-second
    // countdown.
    Frames(50);
    EXPECT_TRUE(local->CoversScreen()) << "it waits for the player after its countdown";
    EXPECT_EQ(AdOverlay::CloseText(*local->shownAd()), "Close");
    Frames(1, CloseCentre());
    Frames(1);
    EXPECT_FALSE(local->CoversScreen());
    // "clicked" appears once, so the early tap where the close control would later be counted
    // neither as a close nor as a click on the ad.
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "impression", "paid USD", "clicked", "closed"}));
}

TEST_F(LocalTest, ARewardedAdRewardsAtTheEndOfItsCountdownAndASkipBeforeGivesNothing) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "watched");
        auto ad = LoadNow<RewardedAd>();
        ASSERT_TRUE(ad);
        // A counter and not a flag, so a reward given twice would fail the test.
        int rewards = 0;
        ad->Show([&rewards](Reward) { ++rewards; });
        Frames(50);  // half of its ten seconds
        EXPECT_EQ(AdOverlay::CountdownText(*local->shownAd()), "Reward in 5");
        EXPECT_EQ(AdOverlay::CloseText(*local->shownAd()), "Skip");
        if (skip) {
            Frames(1, CloseCentre());
            // Takes the clock to about 15 s, well past the ten-second mark, so a reward that still
            // came after the skip would be noticed.
            Frames(100);
            EXPECT_EQ(rewards, 0);
        } else {
            // One frame more than the remaining five seconds, which leaves room for rounding in
            // the summed 0.1 s steps.
            Frames(51);
            EXPECT_EQ(rewards, 1);
            EXPECT_EQ(AdOverlay::CountdownText(*local->shownAd()), "Reward earned");
            EXPECT_EQ(AdOverlay::CloseText(*local->shownAd()), "Close");
            Frames(1, CloseCentre());
            Frames(1);
        }
        // Must hold before the next pass, which loads and shows a second ad on the same network.
        EXPECT_FALSE(local->CoversScreen());
    }
}

TEST_F(LocalTest, SettingsReachEveryPathOfALoadAndAShow) {
    struct Case {
        const char* name;
        LocalAdSettings settings;
        bool loads, canShow, opens;
        // With the 3 s countdown set below, an auto close of 1 s counts from the countdown's end:
        // 3 + 1 = 4 s.
        float closesAfter;  // seconds after the show; < 0 never by itself
        bool rewarded;
    };
    // Starts each row from an instant load and a 3 s countdown, then applies the row's own change,
    // so a row states only what differs.
    auto with = [](auto change) {
        LocalAdSettings s;
        s.loadSeconds = 0;
        s.rewardedSeconds = 3;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"fill, waits for the player", with([](auto&) {}), true, true, true, -1, true},
        {"auto close", with([](auto& s) { s.autoCloseSeconds = 1; }), true, true, true, 4.0f, true},
        {"early close", with([](auto& s) {
             // Closing at 2 s comes one second before the reward is due at 3 s, hence no reward in
             // this row.
             s.closeEarly = true;
             s.earlySeconds = 2;
         }),
         true, true, true, 2.0f, false},
        {"fails to open", with([](auto& s) { s.failToOpen = true; }), true, true, false, -1, false},
        {"not showable", with([](auto& s) { s.load = LoadOutcome::NotShowable; }), true, false, false, -1,
         false},
        {"no fill", with([](auto& s) { s.load = LoadOutcome::NoFill; }), false, false, false, -1, false},
        {"empty", with([](auto& s) { s.load = LoadOutcome::Empty; }), false, false, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.settings);
        bool answered = false;
        std::shared_ptr<RewardedAd> ad;
        RewardedAd::Load(kUnit, {}, [&](std::shared_ptr<RewardedAd> a, std::optional<LoadAdError>) {
            answered = true;
            ad = a;
        });
        Frames(1);
        // Separates "answered without an ad" from "never answered"; a null pointer alone would
        // look the same in both cases.
        ASSERT_TRUE(answered);
        ASSERT_EQ(ad != nullptr, c.loads);
        if (!ad) continue;
        EXPECT_EQ(ad->CanShowAd(), c.canShow);
        bool failed = false, closed = false;
        int rewards = 0;
        ad->OnAdFullScreenContentFailed += [&](const AdError&) { failed = true; };
        ad->OnAdFullScreenContentClosed += [&] { closed = true; };
        // Called even when CanShowAd() is false: the "not showable" row expects the refusal to
        // arrive through the failed event, just as for an ad that fails to open.
        ad->Show([&](Reward) { ++rewards; });
        // 100 frames are 10 s, far beyond the longest expected close at 4 s, so -1 means the ad
        // stays up until the player acts.
        const int frames = FramesUntil([&] { return failed || closed; }, 100);
        EXPECT_EQ(failed, !c.opens);
        // A timed close may be one frame off either way; the factor 1.01 absorbs float rounding.
        // For 4 s that accepts 39 to 41 frames.
        if (c.opens) {
            if (c.closesAfter < 0)
                EXPECT_EQ(frames, -1);
            else
                EXPECT_NEAR(frames * kDt, c.closesAfter, kDt * 1.01f);
        }
        EXPECT_EQ(rewards > 0, c.rewarded);
    }
}

TEST_F(LocalTest, ALoadedAdPastItsLifetimeCannotBeShown) {
    LocalAdSettings s;
    s.loadSeconds = 0;
    s.adLifetimeSeconds = 1;
    Use(s);
    auto ad = LoadNow<AppOpenAd>();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->orientation(), ScreenOrientation::LandscapeLeft);
    // The two checks lie on either side of the 1 s lifetime: about 0.9 s after the load here, 1.1
    // s after the next two frames.
    Frames(9);
    EXPECT_TRUE(ad->CanShowAd());
    Frames(2);
    EXPECT_FALSE(ad->CanShowAd());
    std::optional<AdError> error;
    ad->OnAdFullScreenContentFailed += [&](const AdError& e) { error = e; };
    ad->Show();
    Frames(1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AdErrorCode::kNotReady);
    EXPECT_FALSE(local->CoversScreen());
}

TEST_F(LocalTest, InitialisationTakesItsTimeAndCanBeMadeToFail) {
    for (bool fails : {false, true}) {
        LocalAdSettings s;
        s.initializeSeconds = 0.5f;
        s.initializeFails = fails;
        Use(s);
        bool answered = false;
        std::optional<InitializationStatus> status;
        // Failure is reported as an empty status, so the separate flag is needed to tell it from
        // no answer. Both outcomes take the same 0.5 s, or five frames.
        local->Initialize([&](std::optional<InitializationStatus> st) {
            answered = true;
            status = st;
        });
        EXPECT_EQ(FramesUntil([&] { return answered; }), 5);
        EXPECT_EQ(status.has_value(), !fails);
        if (status) {
            EXPECT_EQ(status->adapterStatusMap.at("HouseAds").initializationState, AdapterState::Ready);
        }
    }
}

TEST_F(LocalTest, BannersRefreshOnTheirOwnAndATapOnOneIsAClick) {
    LocalAdSettings s;
    s.loadSeconds = 0.5f;
    s.bannerRefreshSeconds = 3;
    Use(s);
    auto view = BannerView::Create(kUnit, AdSize::MediumRectangle(), AdPosition::TopRight);
    int loads = 0, clicks = 0;
    view->OnBannerAdLoaded += [&] { ++loads; };
    view->OnAdClicked += [&] { ++clicks; };
    view->LoadAd({});
    Frames(5);
    EXPECT_EQ(loads, 1);
    Frames(25);  // the refresh is asked for at 3 s and answers half a second later
    EXPECT_EQ(loads, 1);
    // Brings the total to 3.6 s. The second load has arrived by then, so the interval runs from
    // the first request; counted from the first answer it would come at 0.5 + 3 + 0.5 = 4 s.
    Frames(6);
    EXPECT_EQ(loads, 2);
    Rect2D r = AdOverlay::BannerRect(view->size(), view->position(), local->screenSize());
    Frames(1, Vector2{r.x + 5, r.y + 5});
    Frames(1, Vector2{r.x - 5, r.y + 5});  // beside it
    view->Hide();
    Frames(1, Vector2{r.x + 5, r.y + 5});  // hidden: not there to tap
    // Gives a late click event one more frame to arrive before the count is checked. Of the three
    // taps only the first may count.
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST(LocalSettingsTest, ReadsEveryKeyFromJson) {
    auto r = ParseLocalAdSettings(R"({
        "loadSeconds": 2.5, "initializeSeconds": 0, "initializeFails": true, "load": "nofill",
        "bannerLoad": "error", "failToOpen": true, "closeEarly": true, "earlySeconds": 1.5,
        "interstitialSeconds": 4, "rewardedSeconds": 12, "appOpenSeconds": 2, "autoCloseSeconds": 0.5,
        "bannerRefreshSeconds": 0, "adLifetimeSeconds": 60, "responseInfo": false, "deviceId": "phone-1",
        "houseAds": [{"headline": "Night Ride", "tagline": "Lights on", "skyTop": "#010203", "accent": "#FFaa00"}]
    })");
    ASSERT_TRUE(r.ok()) << r.error;
    const LocalAdSettings& s = r.settings;
    EXPECT_FLOAT_EQ(s.loadSeconds, 2.5f);
    EXPECT_TRUE(s.initializeFails);
    EXPECT_EQ(s.load, LoadOutcome::NoFill);
    EXPECT_EQ(s.bannerLoad, LoadOutcome::Error);
    EXPECT_TRUE(s.failToOpen && s.closeEarly);
    EXPECT_FLOAT_EQ(s.earlySeconds, 1.5f);
    EXPECT_FLOAT_EQ(s.rewardedSeconds, 12);
    EXPECT_FLOAT_EQ(s.autoCloseSeconds, 0.5f);
    EXPECT_FLOAT_EQ(s.adLifetimeSeconds, 60);
    EXPECT_FALSE(s.responseInfo);
    EXPECT_EQ(s.deviceId, "phone-1");
    ASSERT_EQ(s.houseAds.size(), 1u);
    EXPECT_EQ(s.houseAds[0].headline, "Night Ride");
    EXPECT_EQ(s.houseAds[0].skyTop, 0x010203u);
    EXPECT_EQ(s.houseAds[0].accent, 0xFFAA00u);
    EXPECT_EQ(s.houseAds[0].ground, HouseAd{}.ground) << "missing colours keep their defaults";

    // An empty object is valid, and its ad list falls back to the built-in ads instead of staying
    // empty.
    auto empty = ParseLocalAdSettings("{}");
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.settings.houseAds.size(), DefaultHouseAds().size());
}

TEST(LocalSettingsTest, BadFilesSayWhatIsWrong) {
    // Each error is a fragment of the expected message. Unknown keys are errors, so a misspelt
    // setting is reported and not ignored, and house ads are numbered from 1 in messages.
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "must be an object"},
        {R"({"loadSecs": 1})", "unknown key \"loadSecs\""},
        {R"({"loadSeconds": -1})", "\"loadSeconds\" must be a number of seconds"},
        {R"({"loadSeconds": "1"})", "\"loadSeconds\" must be a number of seconds"},
        {R"({"failToOpen": 1})", "\"failToOpen\" must be true or false"},
        {R"({"load": "maybe"})", "\"load\" must be one of"},
        {R"({"houseAds": []})", "non-empty array"},
        {R"({"houseAds": [{"skyTop": "#12345"}]})", "house ad 1: \"skyTop\" must be a colour"},
        {R"({"houseAds": [{"headline": "A"}, {"title": "B"}]})", "house ad 2: unknown key \"title\""},
    };
    for (const Case& c : cases) {
        auto r = ParseLocalAdSettings(c.json, "ads.json");
        EXPECT_FALSE(r.ok()) << c.json;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.json << " gave: " << r.error;
        // rfind with position 0 tries only the start of the string, so this checks that the
        // message begins with the given file name.
        EXPECT_EQ(r.error.rfind("ads.json", 0), 0u) << r.error;
    }
    auto missing = LoadLocalAdSettings("/nonexistent/ads.json");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("/nonexistent/ads.json: no such file"), std::string::npos);
}

}  // namespace
}  // namespace fw::adtest
