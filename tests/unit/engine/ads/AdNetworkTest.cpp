// The ad network's core with the scripted network: loads, shows and rewards, the connection, destruction,
// queued events, banners, initialisation and the current-network switch.
#include <thread>

#include "AdTestSupport.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/MobileAds.h"

namespace fw::adtest {
namespace {

using NetworkTest = AdTest;

// What one load answered.
struct Answer {
    // Tells "not answered yet" apart from the Empty outcome, which answers with neither an ad nor
    // an error and so leaves both other fields as they started.
    bool called = false;
    std::shared_ptr<FullScreenAd> ad;
    std::optional<LoadAdError> error;
};

// Starts a load of the given kind and returns before it is answered. The handler keeps a reference
// to `out`, so `out` must stay alive until the test has pumped the network.
void LoadKind(AdKind kind, Answer& out, const std::string& unit = kUnit) {
    // Generic because the three Load calls hand over different ad types. Each one is stored as its
    // FullScreenAd base, and callers cast back by kind when they need Show.
    auto take = [&out](auto ad, std::optional<LoadAdError> e) {
        out.called = true;
        out.ad = ad;
        out.error = e;
    };
    switch (kind) {
        case AdKind::Interstitial:
            InterstitialAd::Load(unit, {}, take);
            break;
        case AdKind::Rewarded:
            RewardedAd::Load(unit, {}, take);
            break;
        case AdKind::AppOpen:
            AppOpenAd::Load(unit, ScreenOrientation::LandscapeLeft, {}, take);
            break;
        // Banners have no FullScreenAd to put into an Answer. FAIL records a failure and returns
        // from this helper only, so the calling test carries on with `called` still false.
        case AdKind::Banner:
            FAIL() << "banners load through their view";
    }
}

// Show is not reached through the base class, so the ad is cast to the type its kind() names. Only
// a rewarded ad takes a reward handler. It writes to `rewarded` by reference later, when the event
// is raised, so that variable must outlive the pumping. For the other kinds the flag stays as it
// was.
void ShowAd(FullScreenAd& ad, bool& rewarded) {
    switch (ad.kind()) {
        case AdKind::Interstitial:
            static_cast<InterstitialAd&>(ad).Show();
            break;
        case AdKind::AppOpen:
            static_cast<AppOpenAd&>(ad).Show();
            break;
        case AdKind::Rewarded:
            static_cast<RewardedAd&>(ad).Show([&rewarded](Reward) { rewarded = true; });
            break;
        case AdKind::Banner:
            break;
    }
}

TEST_F(NetworkTest, LoadsAnswerWhatIsScriptedForEveryKindAndOnlyOnThePump) {
    // `code` is compared only where `error` is true, so the zeros in the other rows are
    // placeholders. NotShowable and Empty are the rows that need care: the first delivers an ad
    // that refuses to show, the second delivers nothing at all.
    struct Case {
        LoadOutcome outcome;
        bool ad, error;
        int code;
        bool canShow;
    } cases[] = {{LoadOutcome::Fill, true, false, 0, true},
                 {LoadOutcome::NotShowable, true, false, 0, false},
                 {LoadOutcome::Error, false, true, AdErrorCode::kInternal, false},
                 {LoadOutcome::NoFill, false, true, AdErrorCode::kNoFill, false},
                 {LoadOutcome::Empty, false, false, 0, false}};
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(AdKindName(kind)) + " outcome " +
                         std::to_string(static_cast<int>(c.outcome)));
            // Scripted before the load because a load takes the next scripted outcome when it is
            // called.
            net->ScriptLoad(c.outcome);
            Answer a;
            LoadKind(kind, a);
            EXPECT_FALSE(a.called) << "a load never answers inside the call";
            // Advance finishes the load and queues its answer, and RaisePendingEvents then calls
            // the handler. They are called apart here to see the state in between; elsewhere Pump
            // does both.
            net->Advance(0);
            EXPECT_FALSE(a.called) << "answers wait for the main thread's raise";
            net->RaisePendingEvents();
            ASSERT_TRUE(a.called);
            EXPECT_EQ(a.ad != nullptr, c.ad);
            EXPECT_EQ(a.error.has_value(), c.error);
            if (c.error) {
                EXPECT_EQ(a.error->code, c.code);
            }
            // Guards the dereferences for the three outcomes without an ad. The expectation on
            // `a.ad` above has already failed if an ad is absent where one is wanted.
            if (a.ad) {
                EXPECT_EQ(a.ad->kind(), kind);
                EXPECT_EQ(a.ad->adUnitId(), kUnit);
                EXPECT_EQ(a.ad->CanShowAd(), c.canShow);
                ASSERT_TRUE(a.ad->GetResponseInfo());
                EXPECT_EQ(a.ad->GetResponseInfo()->adapterName, "Scripted");
            }
        }
    }
    // Each load used up exactly one scripted outcome: 3 kinds times 5 outcomes makes the 15 loads
    // counted below, with nothing left over to leak into a later load.
    EXPECT_EQ(net->pendingScript(), 0u);
    EXPECT_EQ(net->loads().size(), 15u);
}

TEST_F(NetworkTest, ShowOutcomesGiveTheirEventsInOrderAndTheRewardOnlyWhenEarned) {
    struct Case {
        ShowOutcome outcome;
        std::vector<std::string> events;  // after the ad's time has passed
        // Looked at for rewarded ads only. A plain Close runs the full time and so earns the
        // reward just as Reward does, while Early closes before it is earned.
        bool rewardForRewarded;
    } cases[] = {
        {ShowOutcome::Close, {"opened", "impression", "paid USD", "closed"}, true},
        {ShowOutcome::Reward, {"opened", "impression", "paid USD", "closed"}, true},
        {ShowOutcome::Early, {"opened", "impression", "paid USD", "closed"}, false},
        {ShowOutcome::Fail, {"failed 7"}, false},
    };
    // Both times are longer than the 0.25 s pumped first, so neither a normal nor an early close
    // can have happened at the check in between. The 20 frames of 0.1 s after it bring the total
    // to 2.25 s, past both.
    net->settings.adSeconds = 2.0f;
    net->settings.earlySeconds = 0.5f;
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(AdKindName(kind)) + " show " +
                         std::to_string(static_cast<int>(c.outcome)));
            Answer a;
            LoadKind(kind, a);
            net->Pump(0);
            ASSERT_TRUE(a.ad);
            // `seen` belongs to the fixture and is shared by all the cases, so the previous case's
            // events must go before this ad's handlers are attached.
            seen.clear();
            Record(*a.ad, seen);
            net->ScriptShow(c.outcome);
            bool rewarded = false;
            ShowAd(*a.ad, rewarded);
            EXPECT_FALSE(a.ad->CanShowAd()) << "a full-screen ad shows once";
            // Checked before any pump: the screen is covered from inside Show itself, and a show
            // that fails never covers it.
            EXPECT_EQ(net->CoversScreen(), c.outcome != ShowOutcome::Fail);
            net->Pump(0.25f);
            // Still on screen before its time (unless it failed): no reward, no close yet.
            EXPECT_FALSE(rewarded);
            Frames(20, 0.1f);
            EXPECT_EQ(seen, c.events);
            // Both conditions are needed, since interstitial and app-open ads run through the same
            // outcomes but have no reward to give.
            EXPECT_EQ(rewarded, kind == AdKind::Rewarded && c.rewardForRewarded);
            EXPECT_FALSE(net->CoversScreen());
        }
    }
}

TEST_F(NetworkTest, AHeldShowCoversTheScreenForItsHoldWithItsContentAtTheStart) {
    struct Case {
        ShowOutcome outcome;
        std::vector<std::string> atStart;  // the frame after the show
        std::vector<std::string> atEnd;    // once the hold is over
        bool rewardAtStart;                // for a rewarded ad
    } cases[] = {
        {ShowOutcome::Close, {"opened", "impression", "paid USD"}, {"closed"}, true},
        {ShowOutcome::Reward, {"opened", "impression", "paid USD"}, {"closed"}, true},
        {ShowOutcome::Early, {"opened", "impression", "paid USD"}, {"closed"}, false},
        {ShowOutcome::Fail, {}, {"failed 7"}, false},
    };
    // Much shorter than the 3 s hold, so an ad that still followed its own time would be gone long
    // before the check at 2.9 s.
    net->settings.adSeconds = 0.5f;  // a hold replaces the ad's own time
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(AdKindName(kind)) + " show " +
                         std::to_string(static_cast<int>(c.outcome)));
            Answer a;
            LoadKind(kind, a);
            net->Pump(0);
            ASSERT_TRUE(a.ad);
            seen.clear();
            Record(*a.ad, seen);
            // The hold and the outcome are scripted separately and both apply to the next show.
            // The check of pendingScript after the loops confirms that each was used up.
            net->ScriptHold(3.0f);
            net->ScriptShow(c.outcome);
            bool rewarded = false;
            ShowAd(*a.ad, rewarded);
            net->Pump(0.1f);
            EXPECT_EQ(seen, c.atStart);
            // With a hold, the reward arrives with the opening events in the first frame, not just
            // before the close as in an ordinary show. A failing show is the reverse: it covers
            // the screen in silence and reports its failure only at the end.
            EXPECT_EQ(rewarded, kind == AdKind::Rewarded && c.rewardAtStart);
            Frames(28, 0.1f);  // 2.9 s in
            EXPECT_TRUE(net->CoversScreen()) << "on screen for the whole hold";
            EXPECT_EQ(seen, c.atStart);
            // The first pump and these frames add up to 0.1 + 2.8 + 0.2 = 3.1 s. The second frame
            // leaves room for rounding in the summed 0.1 s steps.
            Frames(2, 0.1f);
            EXPECT_FALSE(net->CoversScreen());
            // `seen` is not cleared in between, so the final list must be the start events
            // followed by the end events, with nothing repeated.
            std::vector<std::string> all = c.atStart;
            all.insert(all.end(), c.atEnd.begin(), c.atEnd.end());
            EXPECT_EQ(seen, all);
            EXPECT_EQ(rewarded, kind == AdKind::Rewarded && c.rewardAtStart);
        }
    }
    EXPECT_EQ(net->pendingScript(), 0u);
}

TEST_F(NetworkTest, TheRewardComesBeforeTheCloseAndAtTheEndOfTheAdsTime) {
    net->settings.adSeconds = 1.0f;
    Answer a;
    LoadKind(AdKind::Rewarded, a);
    net->Pump(0);
    Record(*a.ad, seen);
    // The reward handler writes into the same list as the recorded events, which is what lets the
    // last check compare the order of reward and close.
    std::static_pointer_cast<RewardedAd>(a.ad)->Show(
        [this](Reward r) { seen.push_back("reward " + r.type); });
    // At 0.9 s of the 1 s ad the opening events are in but the reward is not. The next 0.1 s
    // reaches the end and brings both the reward and the close in one pump.
    net->Pump(0.9f);
    EXPECT_EQ(seen.back(), "paid USD");
    net->Pump(0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "impression", "paid USD", "reward coins", "closed"}));
}

TEST_F(NetworkTest, ShowsThatCannotOpenFailWithTheirCause) {
    Answer first, second, notReady;
    LoadKind(AdKind::Interstitial, first);
    LoadKind(AdKind::Interstitial, second);
    // Called after the first two loads have started but before any pump, so only the third load
    // takes this outcome.
    net->ScriptLoad(LoadOutcome::NotShowable);
    LoadKind(AdKind::Interstitial, notReady);
    net->Pump(0);
    std::vector<std::string> s1, s2, s3;
    Record(*first.ad, s1);
    Record(*second.ad, s2);
    Record(*notReady.ad, s3);
    auto& i1 = static_cast<InterstitialAd&>(*first.ad);
    i1.Show();
    static_cast<InterstitialAd&>(*second.ad).Show();  // another ad is on screen
    // Expected to fail as not ready although the first ad is on screen at this moment, so an ad's
    // own readiness is judged before the screen being taken.
    static_cast<InterstitialAd&>(*notReady.ad).Show();
    // Two seconds at 60 frames a second, enough for the first ad to close. The second Show of it
    // must then fail because it was used, not because an ad is showing.
    Frames(120);
    i1.Show();  // shown already
    net->Pump(0);
    EXPECT_EQ(s1, (std::vector<std::string>{"opened", "impression", "paid USD", "closed",
                                            "failed " + std::to_string(AdErrorCode::kAdReused)}));
    EXPECT_EQ(s2, std::vector<std::string>{"failed " + std::to_string(AdErrorCode::kAnotherAdShowing)});
    EXPECT_EQ(s3, std::vector<std::string>{"failed " + std::to_string(AdErrorCode::kNotReady)});
}

TEST_F(NetworkTest, OfflineLoadsAndInitialisationFailWithANetworkError) {
    // Offline when asked.
    SetNetworkOverride(false);
    Answer asked;
    LoadKind(AdKind::Interstitial, asked);
    // Starts with a value so that the empty answer can be seen: had the handler never run, the
    // check for no status would fail.
    std::optional<InitializationStatus> status{InitializationStatus{}};
    MobileAds::Initialize([&status](std::optional<InitializationStatus> s) { status = s; });
    net->Pump(0);
    ASSERT_TRUE(asked.called);
    EXPECT_FALSE(asked.ad);
    ASSERT_TRUE(asked.error);
    EXPECT_EQ(asked.error->code, AdErrorCode::kNetwork);
    EXPECT_FALSE(status);
    EXPECT_TRUE(net->loads().empty()) << "an offline load never reaches the script";

    // The connection drops while the load is under way.
    SetNetworkOverride(true);
    net->settings.loadSeconds = 1.0f;
    Answer during;
    LoadKind(AdKind::Rewarded, during);
    // The load is half done while still online. The connection is then cut and the other half
    // second passes, so the error shows that the connection also matters when the load ends, not
    // only when it starts.
    net->Pump(0.5f);
    SetNetworkOverride(false);
    net->Pump(0.5f);
    ASSERT_TRUE(during.called);
    ASSERT_TRUE(during.error);
    EXPECT_EQ(during.error->code, AdErrorCode::kNetwork);

    // Banners too.
    SetNetworkOverride(false);
    auto view = BannerView::Create(kUnit, AdSize::Banner(), AdPosition::Top);
    int failed = 0;
    // Adds 1 only for a network error, so a failure with another code would leave the count at 0
    // and be noticed.
    view->OnBannerAdLoadFailed +=
        [&failed](const LoadAdError& e) { failed += e.code == AdErrorCode::kNetwork; };
    view->LoadAd({});
    // A pump of no time is enough although loadSeconds is still 1: a load begun offline does not
    // wait out the loading time.
    net->Pump(0);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(view->loaded());
}

TEST_F(NetworkTest, AMalformedAdUnitIsAnInvalidRequest) {
    Answer a;
    LoadKind(AdKind::AppOpen, a, "not-an-ad-unit");
    net->Pump(0);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->code, AdErrorCode::kInvalidRequest);
    EXPECT_NE(a.error->ToString().find("not-an-ad-unit"), std::string::npos);
    EXPECT_TRUE(IsAdUnitId(SampleAdUnits::kRewarded));
    // Each entry breaks the form in one way: numbers that are too short, a dash in place of the
    // slash, a wrong prefix, a letter among the digits, and an empty string.
    for (const char* bad : {"fw-pub-123/1", "fw-pub-1234567890123456-2000000001",
                            "xx-pub-1234567890123456/2000000001", "fw-pub-123456789012345a/2000000001", ""})
        EXPECT_FALSE(IsAdUnitId(bad)) << bad;
}

TEST_F(NetworkTest, DestroyStopsEveryEventEvenQueuedOnesAndTakesAShownAdOffScreen) {
    Answer a;
    LoadKind(AdKind::Rewarded, a);
    net->Pump(0);
    Record(*a.ad, seen);
    bool rewarded = false;
    ShowAd(*a.ad, rewarded);
    // Show has queued its opening events but nothing has been raised yet. This is the state the
    // test needs, since Destroy must drop events already waiting as well as prevent later ones.
    ASSERT_EQ(net->pendingEventCount(), 3u);  // opened, impression, paid
    a.ad->Destroy();
    EXPECT_FALSE(net->CoversScreen());
    EXPECT_FALSE(a.ad->CanShowAd());
    Frames(120);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(rewarded);

    auto view = BannerView::Create(kUnit, AdSize::Banner(), AdPosition::Top);
    int loaded = 0;
    view->OnBannerAdLoaded += [&loaded] { ++loaded; };
    view->LoadAd({});
    net->Advance(0);  // the answer is queued ...
    view->Destroy();  // ... and dropped
    Frames(3);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(net->BannerViews().empty());
}

TEST_F(NetworkTest, QueuedEventsAreRaisedInOrderOnlyByTheThreadThatOwnsTheNetwork) {
    std::vector<int> order;
    std::thread::id raisedOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            net->Post([&order, &raisedOn, i] {
                order.push_back(i);
                raisedOn = std::this_thread::get_id();
            });
    });
    // Joining first means all 100 posts are done and that `order` can be read here without a race.
    // It is still empty because posting from another thread only queues.
    worker.join();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(net->pendingEventCount(), 100u);
    net->RaisePendingEvents();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    // The handlers ran on the thread that called the raise, not on the worker that posted them.
    EXPECT_EQ(raisedOn, std::this_thread::get_id());

    // An event that posts another leaves it for the next raise.
    net->Post([this, &order] { net->Post([&order] { order.push_back(-1); }); });
    // This raise runs the outer event, which queues the inner one, so the last entry is still 99.
    // The second raise delivers -1. Without this rule, an event that keeps posting could hold a
    // single raise for ever.
    net->RaisePendingEvents();
    EXPECT_EQ(order.back(), 99);
    net->RaisePendingEvents();
    EXPECT_EQ(order.back(), -1);
}

TEST_F(NetworkTest, WithoutTheMainThreadOptionEventsAreRaisedWhereTheyHappen) {
    // Undoes what the fixture's SetUp turned on. From here on no RaisePendingEvents or Pump is
    // called, so whatever arrives was raised directly.
    net->SetRaiseAdEventsOnMainThread(false);
    Answer a;
    LoadKind(AdKind::Interstitial, a);
    net->Advance(0);  // the answer comes out of Advance itself
    ASSERT_TRUE(a.ad);
    Record(*a.ad, seen);
    static_cast<InterstitialAd&>(*a.ad).Show();
    EXPECT_EQ(seen, (std::vector<std::string>{"opened", "impression", "paid USD"}));  // inside Show
    EXPECT_EQ(net->pendingEventCount(), 0u);
}

TEST_F(NetworkTest, BannersAreVisibleWhenNewOnScreenOnceLoadedAndHiddenOnRequest) {
    auto top = BannerView::Create(kUnit, AdSize::Banner(), AdPosition::Top);
    auto corner = BannerView::Create(kUnit, AdSize::MediumRectangle(), AdPosition::TopRight);
    EXPECT_TRUE(top->visible());
    EXPECT_FALSE(top->onScreen()) << "nothing to show before a load";
    EXPECT_FALSE(top->GetResponseInfo());
    int loads = 0, impressions = 0;
    std::vector<std::string> paid;
    top->OnBannerAdLoaded += [&] { ++loads; };
    top->OnAdImpressionRecorded += [&] { ++impressions; };
    top->OnAdPaid += [&](const AdValue& v) { paid.push_back(v.currencyCode); };
    // The corner banner is hidden by its loaded handler, as the game does on a first load.
    corner->OnBannerAdLoaded += [&] { corner->Hide(); };
    int cornerImpressions = 0;
    corner->OnAdImpressionRecorded += [&] { ++cornerImpressions; };

    top->LoadAd({});
    corner->LoadAd({});
    // The loaded event comes before the impression. The corner banner's handler therefore hides it
    // in time, and no impression is recorded for it.
    Frames(3);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(top->onScreen());
    EXPECT_TRUE(top->GetResponseInfo());
    EXPECT_FALSE(corner->onScreen());
    EXPECT_EQ(impressions, 1);
    EXPECT_EQ(paid, std::vector<std::string>{"USD"});
    EXPECT_EQ(cornerImpressions, 0) << "a banner hidden in its first loaded event was never seen";

    // Hiding and showing again neither loads nor counts a new impression: after the refresh below
    // both counts are 2, not 3.
    top->Hide();
    EXPECT_FALSE(top->onScreen());
    top->Show();
    EXPECT_TRUE(top->onScreen());

    // A refresh raises loaded again and records a new impression; visibility is left alone.
    corner->OnBannerAdLoaded.Clear();
    // The corner banner's handler was cleared first. Otherwise it would hide the banner again on
    // this refresh, and the check that a refresh leaves visibility alone would prove nothing.
    net->RefreshBanners();
    Frames(3);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(impressions, 2);
    EXPECT_FALSE(corner->onScreen());

    // A failed load leaves a new view without an advertisement.
    auto failing = BannerView::Create(kUnit, AdSize::Banner(), AdPosition::Bottom);
    net->ScriptBannerLoad(LoadOutcome::Error);
    std::optional<LoadAdError> error;
    failing->OnBannerAdLoadFailed += [&](const LoadAdError& e) { error = e; };
    failing->LoadAd({});
    Frames(2);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AdErrorCode::kInternal);
    EXPECT_FALSE(failing->onScreen());
    // A view whose load failed still counts as a live view; only Destroy takes it off the list.
    EXPECT_EQ(net->BannerViews().size(), 3u);
}

TEST_F(NetworkTest, ClickingABannerOnScreenOpensAndClosesItsPage) {
    auto view = BannerView::Create(kUnit, AdSize::Banner(), AdPosition::Top);
    std::vector<std::string> events;
    view->OnAdClicked += [&] { events.push_back("clicked"); };
    view->OnAdFullScreenContentOpened += [&] { events.push_back("opened"); };
    view->OnAdFullScreenContentClosed += [&] { events.push_back("closed"); };
    // Must leave no trace: the final list holds one click only, the one made after the load.
    net->ClickBanner(*view);  // not loaded: nothing to click
    view->LoadAd({});
    Frames(2);
    net->ClickBanner(*view);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "opened", "closed"}));
}

TEST_F(NetworkTest, InitialisationAnswersItsStatusOrNoneAndKeepsTheConfiguration) {
    MobileAds::SetRaiseAdEventsOnMainThread(true);
    MobileAds::SetPauseOnBackground(true);
    // The simulator's id in this list is what makes the desktop a test device, and so makes an
    // ordinary unit such as kUnit serve test ads.
    MobileAds::SetRequestConfiguration({{kSimulatorDeviceId, "0123456789abcdef0123456789abcdef"}});
    EXPECT_TRUE(net->pauseOnBackground());
    EXPECT_EQ(MobileAds::GetRequestConfiguration().testDeviceIds.size(), 2u);
    EXPECT_TRUE(net->IsTestDevice()) << "the desktop runs as the simulator";
    EXPECT_TRUE(net->IsTestAd(kUnit));

    std::vector<std::optional<InitializationStatus>> answers;
    // Applies to the next initialisation only: the first call answers without a status and the
    // second succeeds, in call order and within one pump. Both are counted, the failed one
    // included.
    net->ScriptInitialize(false);
    MobileAds::Initialize([&](std::optional<InitializationStatus> s) { answers.push_back(s); });
    MobileAds::Initialize([&](std::optional<InitializationStatus> s) { answers.push_back(s); });
    net->Pump(0);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0]);
    ASSERT_TRUE(answers[1]);
    const auto& map = answers[1]->adapterStatusMap;
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Scripted").initializationState, AdapterState::Ready);
    EXPECT_STREQ(AdapterStateName(map.at("ScriptedIdle").initializationState), "NotReady");
    EXPECT_EQ(net->initializations(), 2);

    // With the list emptied, kUnit is no longer a test ad, while the sample units remain test ads
    // whatever the configuration.
    MobileAds::SetRequestConfiguration({});
    EXPECT_FALSE(net->IsTestAd(kUnit));
    EXPECT_TRUE(net->IsTestAd(SampleAdUnits::kBanner));
}

TEST_F(NetworkTest, AnAdOutlivesAReplacedNetworkButCannotShowOnceItIsGone) {
    Answer a;
    LoadKind(AdKind::Interstitial, a);
    net->Pump(0);
    ASSERT_TRUE(a.ad);
    SetCurrentAdNetwork(std::make_shared<ScriptedAdNetwork>());
    EXPECT_NE(&CurrentAdNetwork(), net.get());
    EXPECT_TRUE(a.ad->CanShowAd()) << "its own network still exists";
    // The fixture's pointer was the last owner once the current network had been replaced, so this
    // destroys the network. The ad does not keep it alive. TearDown does not use `net`, so leaving
    // it null is fine there.
    net.reset();
    EXPECT_FALSE(a.ad->CanShowAd());
    static_cast<InterstitialAd&>(*a.ad).Show();  // logs, no crash
    EXPECT_TRUE(Log::Contains("network is gone"));
    SetCurrentAdNetwork(nullptr);
    // The pointer form of dynamic_cast gives null for another type, so a wrong default network
    // fails the check and throws nothing.
    EXPECT_NE(dynamic_cast<LocalAdNetwork*>(&CurrentAdNetwork()), nullptr) << "the default network is local";
}

}  // namespace
}  // namespace fw::adtest
