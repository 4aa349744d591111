/*
 * Loads and shows full-screen advertisements and banners, and lets the game go on afterwards. A
 * caller leaves a continuation and a code in the preference store; a loaded ad puts up a curtain,
 * is shown 1.2 s later by a call by name, and its close or failure event takes the curtain down.
 * An interstitial then runs the continuation, an app open ad leads to the main menu, and a
 * rewarded ad pays only through its reward callback. Game time is held while a curtain or an ad
 * covers the screen. Banners are created, loaded hidden and shown on request, apart from that
 * flow.
 */
#include "game/ads/MyAdmobAds_Manager.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/MobileAds.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Network.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/state/Coins.h"
#include "game/state/LoadScene.h"
#include "game/state/PrefKeys.h"
#include "game/state/SceneNames.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;
using fw::Log::Error;
using fw::Log::Info;

namespace {

// Rewarded codes 0 and 4: free coins.
constexpr int kFreeCoins = 500;

// The text of a response, or nothing when the network gave none.
template <class Ad>
std::string ResponseText(const Ad& ad) {
    auto info = ad.GetResponseInfo();
    return info ? info->ToString() : std::string();
}

std::string PaidText(const fw::AdValue& v) {
    return std::to_string(v.value) + " " + v.currencyCode;
}

// A reward amount as a plain number ("10", "2.5").
std::string AmountText(double amount) {
    // %g drops trailing zeros and keeps six significant digits, so 10.0 gives "10" and 2.5 gives
    // "2.5", while 1000000 would read "1e+06". The longest such text fits well within 32
    // characters.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", amount);
    return buf;
}

// The full-screen events every kind logs the same way; `what` is "Interstitial ad", "App open ad" or
// "Rewarded ad".
template <class Ad>
void LogCommonEvents(Ad& ad, const std::string& what) {
    // The handlers hold their own copy of the label, because they run long after this function has
    // returned. Closing and failing are not handled here, since each kind of ad goes on
    // differently after them.
    ad.OnAdPaid += [what](const fw::AdValue& v) { Info(what + " paid " + PaidText(v) + "."); };
    ad.OnAdImpressionRecorded += [what] { Info(what + " recorded an impression."); };
    ad.OnAdClicked += [what] { Info(what + " was clicked."); };
    ad.OnAdFullScreenContentOpened += [what] { Info(what + " full screen content opened."); };
}

}  // namespace

// The strings registered here must match those given to InvokeRealtime and CancelPendingShow
// exactly. Renaming a method means changing its string in all three places, and the compiler will
// not notice one that was missed.
MyAdmobAds_Manager::MyAdmobAds_Manager() {
    // The 1.2 s delayed shows are calls by name.
    RegisterMethod("Intersitiol_admob", &MyAdmobAds_Manager::Intersitiol_admob);
    RegisterMethod("AppOpen_admob", &MyAdmobAds_Manager::AppOpen_admob);
    RegisterMethod("Rewarded_admob", &MyAdmobAds_Manager::Rewarded_admob);
}

// ---------------- life cycle ----------------

void MyAdmobAds_Manager::Awake() {
    fw::SetSleepTimeout(fw::kSleepNever);
    // The first manager stays and a later copy, such as one brought by loading its scene again,
    // removes itself. The duplicate_ flag makes that copy's other life-cycle methods return early,
    // so it neither initializes the SDK nor holds game time.
    if (Instance && Instance != this) {
        duplicate_ = true;
        gameObject().world().Destroy(gameObject());
        return;
    }
    Instance = this;
    // Whatever calls handOver starts the app open ad. That path ends in GiveOpenAds, which loads
    // the main menu whether the ad was shown, failed or could not be requested. Only the surviving
    // manager gets here, so a copy never takes the hook over.
    LoadScene::handOver = [this] { RequestAppOpenAd(); };
    fw::World& w = gameObject().world();
    w.DontDestroyOnLoad(gameObject());
    // The curtain templates are copied in whatever scene is current, so they stay with the manager.
    for (fw::GameObject* t : {AdBreak, AdBreakOpenAd})
        if (t) w.DontDestroyOnLoad(*t);
}

void MyAdmobAds_Manager::Start() {
    if (duplicate_) return;
    fw::MobileAds::SetPauseOnBackground(true);
    // The ad handlers in this code touch scene objects, curtains and the game's continuations, so
    // their events have to arrive on the main thread. These settings are made before InitializeAds
    // starts the SDK.
    fw::MobileAds::SetRaiseAdEventsOnMainThread(true);
    fw::MobileAds::SetRequestConfiguration(fw::RequestConfiguration{.testDeviceIds = TestDeviceIds});
    // Test mode overwrites the configured unit ids before anything is requested. Both banner kinds
    // get the same sample unit; their sizes still differ, because the size is chosen when the view
    // is created.
    if (enableTestMode) {
        bannerID = fw::SampleAdUnits::kBanner;
        rectangleBannerID = fw::SampleAdUnits::kBanner;
        interstitialID = fw::SampleAdUnits::kInterstitial;
        rewardedVideoID = fw::SampleAdUnits::kRewarded;
        AppOpenADID = fw::SampleAdUnits::kAppOpen;
    }
    LargeBannerOnceLoaded = false;
    GamePlayBannerOnceLoaded = false;
    if (IsInternetConnection())
        InitializeAds();
    else
        _isInitialized = false;  // never tried again in this run
}

void MyAdmobAds_Manager::LateUpdate() {
    // After the frame's advertisement events: a show that ended this frame lets the game run the next one.
    RefreshTimeHold();
}

void MyAdmobAds_Manager::OnDestroy() {
    // The hold is registered under this object, so it must be released here or the game would stay
    // stopped for an owner that no longer exists.
    fw::Time::Hold(this, false);
    // A duplicate that is being destroyed must not clear the pointer and the hook that belong to
    // the surviving manager.
    if (Instance == this) {
        Instance = nullptr;
        LoadScene::handOver = nullptr;
    }
}

// The curtain covers the wait before the show and the network reports the ad's own screen. Both
// are needed, since either can be up without the other.
bool MyAdmobAds_Manager::FullScreenAdInFront() const {
    return curtainUp_ || fw::CurrentAdNetwork().CoversScreen();
}

// Wider than FullScreenAdInFront: it is already true while an interstitial is still loading and
// nothing covers the game yet. The loading of a rewarded or app open ad does not count; those show
// up here only from their curtain on.
bool MyAdmobAds_Manager::AdFlowUnderWay() const {
    return interstitialUnderWay_ || FullScreenAdInFront();
}

void MyAdmobAds_Manager::RefreshTimeHold() {
    // A phone stops the game while an advertisement's own screen is in front of it: the ride under it loses
    // no time, and a reward that arrives meanwhile is seen when the game goes on.
    if (duplicate_) return;
    // The hold is set from the present state rather than counted, so calling this repeatedly does
    // no harm. It is called when a curtain goes up or down and again from LateUpdate, which
    // catches changes that only the network knows of.
    fw::Time::Hold(this, FullScreenAdInFront());
}

// Serves the stage after CancelPendingShow: the ad is already the one the network shows, so no
// delayed call is left to cancel, but its curtain still has to go. It compares ad pointers and
// must therefore run before the ad is destroyed and released. A null ad, or one that is not in
// front, changes nothing.
void MyAdmobAds_Manager::ForgetShown(const fw::FullScreenAd* ad) {
    const auto* shown = fw::CurrentAdNetwork().shownAd();
    if (ad && shown && shown->ad.get() == ad) AdBreakDisable();
}

void MyAdmobAds_Manager::OnApplicationQuit() {
    if (duplicate_) return;
    DestroyGamePlayBanner();
    DestroyLargeBanner();
}

bool MyAdmobAds_Manager::IsInternetConnection() {
    using fw::NetworkReachability;
    NetworkReachability r = fw::InternetReachability();
    // One "not reachable" answer is not trusted; the state is read a second time before the game
    // is treated as offline. The result is also kept in isInternet, so each call refreshes that
    // field.
    if (r == NetworkReachability::NotReachable) r = fw::InternetReachability();
    isInternet = r == NetworkReachability::ReachableViaCarrierDataNetwork ||
                 r == NetworkReachability::ReachableViaLocalAreaNetwork;
    return isInternet;
}

void MyAdmobAds_Manager::InitializeAds() {
    // _isInitialized has three states. Empty means not started, and only then does this go on;
    // false is set at once, so a second call while the SDK is starting returns here; true is set
    // on success. A failure empties it again, which lets a later call try once more.
    if (_isInitialized.has_value()) return;
    _isInitialized = false;  // under way
    Info("Initializing the advertising SDK.");
    // The SDK may answer after the manager has gone, so the callback reaches it through a weak
    // reference. _isInitialized is written without the object and is updated even then; only the
    // banner requests need a living manager.
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    fw::MobileAds::Initialize([self](std::optional<fw::InitializationStatus> status) {
        if (!status) {
            Error("Advertising SDK initialization failed.");
            _isInitialized.reset();
            return;
        }
        for (const auto& [name, adapter] : status->adapterStatusMap)
            Info("Adapter " + name + " is " + fw::AdapterStateName(adapter.initializationState));
        Info("Advertising SDK initialization complete.");
        if (MyAdmobAds_Manager* m = self.get()) {
            m->RequestLargeBanner();
            m->RequestGamePlayBanner();
        }
        _isInitialized = true;
    });
}

bool MyAdmobAds_Manager::CheckInitialization() {
    if (_isInitialized.has_value()) {
        _isInitialized = true;
        return true;
    }
    _isInitialized = false;
    return false;
}

// Emptying the state lets the next InitializeAds pass its guard, which otherwise stops any second
// start.
void MyAdmobAds_Manager::ResetForNewRun() {
    _isInitialized.reset();
}

// ---------------- curtains ----------------

void MyAdmobAds_Manager::PutUpCurtain(fw::GameObject* curtain) {
    // Only one curtain is ever up: one left by an advertisement that never showed would otherwise stay
    // over the game, since AdBreakPanel only remembers the last.
    AdBreakDisable();
    // Set even when no template is assigned: the game is then held during the delay before the
    // show just the same, only without a picture. RefreshTimeHold must come after it, because it
    // reads this flag.
    curtainUp_ = true;
    if (curtain) AdBreakPanel = &gameObject().world().Instantiate(*curtain);
    RefreshTimeHold();
}

void MyAdmobAds_Manager::CancelPendingShow(const char* show) {
    // An ad destroyed while its curtain is up will never close: its delayed show would put up the next ad
    // of its kind early (which then fails its own show and continues twice), and its curtain would stay.
    if (!IsInvoking(show)) return;
    CancelInvoke(show);
    AdBreakDisable();
}

void MyAdmobAds_Manager::AdBreakEnable() {
    PutUpCurtain(AdBreak);
}

// Writes into the curtain now on screen, so it has to follow AdBreakEnable. The text object is
// looked up under the template's name plus "Text": a template named "Curtain" needs a child
// "CurtainText". If the panel, the child or its text component is missing, the curtain simply
// keeps its own wording.
void MyAdmobAds_Manager::CurtainSays(const std::string& line) {
    fw::GameObject* panel = AdBreakPanel.get();
    if (!panel || !AdBreak) return;
    if (fw::Transform* t = panel->transform().Find(AdBreak->name + "Text"))
        if (auto* text = t->gameObject().GetComponent<fw::Text>()) text->text = line;
}

void MyAdmobAds_Manager::AdBreakOpenAdEnable() {
    PutUpCurtain(AdBreakOpenAd);
}

void MyAdmobAds_Manager::AdBreakDisable() {
    // A curtain that went with its scene is already gone.
    if (fw::GameObject* panel = AdBreakPanel.get()) panel->world().Destroy(*panel);
    AdBreakPanel = {};
    curtainUp_ = false;
    // With the flag cleared, time goes on only if the network no longer covers the screen;
    // otherwise the hold stays until a later refresh finds the screen free.
    RefreshTimeHold();
}

void MyAdmobAds_Manager::AdBreakOpenAdDisable() {
    AdBreakDisable();
}

// ---------------- interstitial ----------------

void MyAdmobAds_Manager::RequestInterstitial() {
    // Stays true until GiveInterstialAds clears it. Each way out of loading and showing, including
    // offline and failure, has to end there, or AdFlowUnderWay would keep reporting a flow and the
    // player would never reach the panel or scene that was asked for.
    interstitialUnderWay_ = true;
    if (!IsInternetConnection()) {
        GiveInterstialAds();
        return;
    }
    // A previous ad is destroyed first, together with its pending show and curtain, so that its
    // delayed call cannot fire on the ad about to be loaded.
    if (_interstitialAd) DestroyAdInterstitial();
    Info("Loading interstitial ad.");
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    fw::InterstitialAd::Load(
        interstitialID, fw::AdRequest{},
        [self](std::shared_ptr<fw::InterstitialAd> ad, std::optional<fw::LoadAdError> error) {
            // The load can finish after the manager is gone; then there is nobody to show the ad
            // and the result is dropped.
            MyAdmobAds_Manager* m = self.get();
            if (!m) return;
            if (error) {
                Error("Interstitial ad failed to load an ad with error : " + error->ToString());
                m->GiveInterstialAds();
                return;
            }
            if (!ad) {
                Error(
                    "Unexpected error: Interstitial load event fired with null ad and "
                    "null error.");
                m->GiveInterstialAds();
                return;
            }
            Info("Interstitial ad loaded with response : " + ResponseText(*ad));
            m->_interstitialAd = ad;
            // Showing before registering the handlers works because ShowInterstitial only
            // schedules the real show 1.2 s ahead. If that show is ever made immediate, the
            // handlers must be attached first, or a close or failure could pass unheard and the
            // continuation would not run.
            m->ShowInterstitial();
            m->RegisterEventHandlersInterstitial(ad);
        });
}

void MyAdmobAds_Manager::ShowInterstitial() {
    if (!IsInternetConnection()) {
        GiveInterstialAds();
        return;
    }
    if (_interstitialAd && _interstitialAd->CanShowAd()) {
        Info("Showing interstitial ad.");
        AdBreakEnable();
        CurtainSays(CurtainLine(static_cast<InterstitialCode>(stored::Read(keys::InterstialAdType))));
        // The delay runs on real time because the curtain has just stopped game time; a delay in
        // game time would not run out while the hold lasts.
        InvokeRealtime("Intersitiol_admob", 1.2f);
    } else {
        GiveInterstialAds();
        Error("Interstitial ad is not ready yet.");
    }
}

void MyAdmobAds_Manager::Intersitiol_admob() {
    if (_interstitialAd) _interstitialAd->Show();
}

void MyAdmobAds_Manager::DestroyAdInterstitial() {
    Info("Destroying interstitial ad.");
    // The order matters: the first two steps deal with an ad waiting behind its curtain and with
    // one already in front, and both need the ad still to be held. Only then is it destroyed and
    // released.
    CancelPendingShow("Intersitiol_admob");
    ForgetShown(_interstitialAd.get());
    if (_interstitialAd) _interstitialAd->Destroy();
    _interstitialAd = nullptr;
}

void MyAdmobAds_Manager::RegisterEventHandlersInterstitial(const std::shared_ptr<fw::InterstitialAd>& ad) {
    LogCommonEvents(*ad, "Interstitial ad");
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    ad->OnAdFullScreenContentClosed += [self] {
        Info("Interstitial ad full screen content closed.");
        if (MyAdmobAds_Manager* m = self.get()) {
            // The curtain goes before the continuation runs. The continuation may start another ad
            // flow, and taking the curtain down afterwards could remove the new one.
            m->AdBreakDisable();
            m->GiveInterstialAds();
        }
    };
    // An ad that fails to open continues exactly as one that was closed, so a failure never costs
    // the player the next step.
    ad->OnAdFullScreenContentFailed += [self](const fw::AdError& e) {
        Error("Interstitial ad failed to open full screen content with error : " + e.ToString());
        if (MyAdmobAds_Manager* m = self.get()) {
            m->AdBreakDisable();
            m->GiveInterstialAds();
        }
    };
}

void MyAdmobAds_Manager::GiveInterstialAds() {
    interstitialUnderWay_ = false;  // before the continuation, which may ask for the next one
    RunInterstitialContinuation();
}

void MyAdmobAds_Manager::RunInterstitialContinuation() {
    // The code is read back from the store, not passed along, so it is the last one written that
    // decides. Values outside 0 to 6 are ignored without a message. Code 5, for example, picks
    // slot 5, the game-over continuation; if nobody has registered it, the log names the session
    // as the side at fault.
    const int code = stored::Read(keys::InterstialAdType);
    if (code < 0 || code >= kInterstitialCodes) return;
    const Continuation& next = interstitialContinuations_[static_cast<std::size_t>(code)];
    if (!next.run) {
        // Codes 0 to 2 belong to the menu, 3 to 6 to the session.
        const char* who = code <= static_cast<int>(InterstitialCode::Ride) ? "menu" : "session";
        Error(std::string("MyAdmobAds_Manager: no ") + who + " controller for interstitial code " +
              std::to_string(code));
        return;
    }
    next.run();
}

// The continuation and the stored code must both be in place before the request: when offline,
// RequestInterstitial runs the continuation inside this very call. The caller's own values and the
// code go to the store in one write. Without a manager the continuation runs straight away, as if
// the ad had been over.
void MyAdmobAds_Manager::RequestAd(InterstitialCode code, const void* owner, std::function<void()> then,
                                   std::initializer_list<fw::PrefWrite> with) {
    SetInterstitialContinuation(code, owner, std::move(then));
    std::vector<fw::PrefWrite> writes(with);
    writes.push_back({keys::InterstialAdType, static_cast<int32_t>(code)});
    PlayerPrefs::Store()->SetInts(writes);
    if (Instance)
        Instance->RequestInterstitial();
    else
        RunInterstitialContinuation();
}

// Unlike an interstitial, a reward has to be earned: without a manager, without a connection or
// after a failed load, the continuation does not run and nothing is granted.
void MyAdmobAds_Manager::RequestAd(RewardCode code, const void* owner, std::function<void()> then) {
    SetRewardContinuation(code, owner, std::move(then));
    PlayerPrefs::SetInt(keys::RewardedVideoType, static_cast<int32_t>(code));
    if (Instance) Instance->RequestRewardedVideo();
}

void MyAdmobAds_Manager::SetInterstitialContinuation(InterstitialCode code, const void* owner,
                                                     std::function<void()> run) {
    // One slot per code, so registering again replaces the earlier owner and function. The enum
    // value is the index, which is why the codes must stay gapless from 0.
    interstitialContinuations_[static_cast<std::size_t>(code)] = {owner, std::move(run)};
}

void MyAdmobAds_Manager::SetRewardContinuation(RewardCode code, const void* owner,
                                               std::function<void()> run) {
    rewardContinuations_[static_cast<std::size_t>(code)] = {owner, std::move(run)};
}

// An owner that is going away calls this so that a late ad event cannot run a function that refers
// to it. The pointer is only compared, never followed, and slots already taken over by another
// owner are left alone.
void MyAdmobAds_Manager::ClearContinuations(const void* owner) {
    for (Continuation& c : interstitialContinuations_)
        if (c.owner == owner) c = Continuation{};
    for (Continuation& c : rewardContinuations_)
        if (c.owner == owner) c = Continuation{};
}

void MyAdmobAds_Manager::ForgetContinuations() {
    interstitialContinuations_ = {};
    rewardContinuations_ = {};
}

void MyAdmobAds_Manager::RunRewardContinuation(RewardCode code) {
    const Continuation& next = rewardContinuations_[static_cast<std::size_t>(code)];
    // An empty slot is passed over silently: the coins, if the code brings any, have already been
    // added by GiveReward.
    if (next.run) next.run();
}

// ---------------- app open ----------------

void MyAdmobAds_Manager::RequestAppOpenAd() {
    if (!IsInternetConnection()) {
        GiveOpenAds();
        return;
    }
    if (_appOpenAd) DestroyAppOpenAd();
    Info("Loading app open ad.");
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    fw::AppOpenAd::Load(AppOpenADID, fw::ScreenOrientation::LandscapeLeft, fw::AdRequest{},
                        [self](std::shared_ptr<fw::AppOpenAd> ad, std::optional<fw::LoadAdError> error) {
                            MyAdmobAds_Manager* m = self.get();
                            if (!m) return;
                            if (error) {
                                Error("App open ad failed to load an ad with error : " + error->ToString());
                                m->GiveOpenAds();
                                return;
                            }
                            if (!ad) {
                                Error(
                                    "Unexpected error: App open ad load event fired with  null ad and null "
                                    "error.");
                                m->GiveOpenAds();
                                return;
                            }
                            Info("App open ad loaded with response : " + ResponseText(*ad));
                            m->_appOpenAd = ad;
                            // The expiry is an absolute time in Unix milliseconds, counted from
                            // the moment of loading. It is set before ShowAppOpenAd, which refuses
                            // an ad once the clock has reached that value.
                            m->_expireTime = fw::UnixMillis() + m->TIMEOUT.count();
                            m->RegisterEventHandlersOpenAd(ad);
                            m->ShowAppOpenAd();
                        });
}

void MyAdmobAds_Manager::ShowAppOpenAd() {
    if (!IsInternetConnection()) {
        GiveOpenAds();
        return;
    }
    if (_appOpenAd && _appOpenAd->CanShowAd() && fw::UnixMillis() < _expireTime) {
        Info("Showing app open ad.");
        AdBreakOpenAdEnable();
        InvokeRealtime("AppOpen_admob", 1.2f);
    } else {
        GiveOpenAds();
        Error("App open ad is not ready yet.");
    }
}

void MyAdmobAds_Manager::AppOpen_admob() {
    if (_appOpenAd) _appOpenAd->Show();
}

void MyAdmobAds_Manager::DestroyAppOpenAd() {
    Info("Destroying app open ad.");
    // Same order as for the interstitial: cancel the delayed show, drop the curtain of an ad in
    // front, and only then destroy and release it.
    CancelPendingShow("AppOpen_admob");
    ForgetShown(_appOpenAd.get());
    if (_appOpenAd) _appOpenAd->Destroy();
    _appOpenAd = nullptr;
}

void MyAdmobAds_Manager::RegisterEventHandlersOpenAd(const std::shared_ptr<fw::AppOpenAd>& ad) {
    LogCommonEvents(*ad, "App open ad");
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    ad->OnAdFullScreenContentClosed += [self] {
        Info("App open ad full screen content closed.");
        if (MyAdmobAds_Manager* m = self.get()) {
            m->AdBreakOpenAdDisable();
            m->GiveOpenAds();
        }
    };
    ad->OnAdFullScreenContentFailed += [self](const fw::AdError& e) {
        Error("App open ad failed to open full screen content with error : " + e.ToString());
        if (MyAdmobAds_Manager* m = self.get()) {
            m->AdBreakOpenAdDisable();
            m->GiveOpenAds();
        }
    };
}

// The single exit of the app open flow. Offline, load failure, expiry, show failure and closing
// all come here, so the main menu is loaded in each case.
void MyAdmobAds_Manager::GiveOpenAds() {
    gameObject().world().LoadScene(scenes::kMainMenu);
}

// ---------------- rewarded ----------------

void MyAdmobAds_Manager::RequestRewardedVideo() {
    // Being offline ends the request quietly; there is no continuation to run, because nothing was
    // earned.
    if (!IsInternetConnection()) return;
    if (_rewardedAd) RewardBasedDestroyAd();
    Info("Loading rewarded ad.");
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    fw::RewardedAd::Load(
        rewardedVideoID, fw::AdRequest{},
        [self](std::shared_ptr<fw::RewardedAd> ad, std::optional<fw::LoadAdError> error) {
            MyAdmobAds_Manager* m = self.get();
            if (!m) return;
            if (error) {
                Error("Rewarded ad failed to load an ad with error : " + error->ToString());
                return;
            }
            if (!ad) {
                Error("Unexpected error: Rewarded load event fired with null ad and null error.");
                return;
            }
            Info("Rewarded ad loaded with response : " + ResponseText(*ad));
            m->_rewardedAd = ad;
            // The handlers are attached before the show is scheduled, so a close or a failure to
            // open always finds the code that takes the curtain down.
            m->RegisterEventHandlersRewarded(ad);
            m->ShowRewardBasedVideo();
        });
}

void MyAdmobAds_Manager::ShowRewardBasedVideo() {
    if (!IsInternetConnection()) return;
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        AdBreakEnable();
        CurtainSays(CurtainLine(static_cast<RewardCode>(stored::Read(keys::RewardedVideoType))));
        Info("Showing rewarded ad.");
        InvokeRealtime("Rewarded_admob", 1.2f);
    } else {
        Error("Rewarded ad is not ready yet.");
    }
}

void MyAdmobAds_Manager::Rewarded_admob() {
    if (!_rewardedAd) return;
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    // This callback is the only place that grants the reward. The close event merely removes the
    // curtain, so closing the ad early brings nothing.
    _rewardedAd->Show([self](fw::Reward reward) {
        if (MyAdmobAds_Manager* m = self.get()) m->GiveReward();
        Info("Rewarded ad granted a reward: " + AmountText(reward.amount) + " " + reward.type);
    });
}

void MyAdmobAds_Manager::RewardBasedDestroyAd() {
    Info("Destroying rewarded ad.");
    CancelPendingShow("Rewarded_admob");
    ForgetShown(_rewardedAd.get());
    if (_rewardedAd) _rewardedAd->Destroy();
    _rewardedAd = nullptr;
}

void MyAdmobAds_Manager::RegisterEventHandlersRewarded(const std::shared_ptr<fw::RewardedAd>& ad) {
    LogCommonEvents(*ad, "Rewarded ad");
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    ad->OnAdFullScreenContentClosed += [self] {
        Info("Rewarded ad full screen content closed.");
        if (MyAdmobAds_Manager* m = self.get()) m->AdBreakDisable();
    };
    ad->OnAdFullScreenContentFailed += [self](const fw::AdError& e) {
        Error("Rewarded ad failed to open full screen content with error : " + e.ToString());
        if (MyAdmobAds_Manager* m = self.get()) m->AdBreakDisable();
    };
}

// The stored code chosen at request time decides the reward, not the amount the network reports,
// which is only logged. Coins are booked before the continuation, so whatever it shows or starts
// already sees the new balance: with 200 coins, code 0 or 4 makes 700 and code 3 makes 400. An
// unknown code grants nothing.
void MyAdmobAds_Manager::GiveReward() {
    const int code = stored::Read(keys::RewardedVideoType);
    switch (code) {
        case static_cast<int>(RewardCode::FreeCoins):
            coins::Add(kFreeCoins);
            RunRewardContinuation(RewardCode::FreeCoins);
            break;
        case static_cast<int>(RewardCode::SkipLevel):
            RunRewardContinuation(RewardCode::SkipLevel);
            break;
        case static_cast<int>(RewardCode::ExtraTime):
            RunRewardContinuation(RewardCode::ExtraTime);
            break;
        case static_cast<int>(RewardCode::DoubleCoins): {
            // The whole balance again; a negative balance (an edited store) is left as it is, not doubled.
            coins::Double();
            RunRewardContinuation(RewardCode::DoubleCoins);
            break;
        }
        case static_cast<int>(RewardCode::CoinsThenRide):
            coins::Add(kFreeCoins);
            RunRewardContinuation(RewardCode::CoinsThenRide);
            break;
        default:
            break;
    }
}

// ---------------- banners ----------------

void MyAdmobAds_Manager::ListenToBanner(fw::BannerView& view, bool MyAdmobAds_Manager::*onceLoaded) {
    fw::WeakRef<MyAdmobAds_Manager> self(this);
    fw::BannerView* v = &view;  // the view raising an event is alive
    view.OnBannerAdLoaded += [self, v, onceLoaded] {
        auto info = v->GetResponseInfo();
        Info("Banner view loaded an ad with response : " + (info ? info->ToString() : std::string()));
        MyAdmobAds_Manager* m = self.get();
        if (!m) return;
        // A banner is never on screen before a show request that follows its first load.
        if (!(m->*onceLoaded)) v->Hide();
        // On the first load the flag is false, so the view is hidden and the flag set. A later
        // load finds it true and leaves the banner shown or hidden as it was.
        m->*onceLoaded = true;
    };
    view.OnBannerAdLoadFailed += [](const fw::LoadAdError& e) {
        Error("Banner view failed to load an ad with error : " + e.ToString());
    };
    view.OnAdPaid += [](const fw::AdValue& value) { Info("Banner view paid " + PaidText(value) + "."); };
    view.OnAdImpressionRecorded += [] { Info("Banner view recorded an impression."); };
    view.OnAdClicked += [] { Info("Banner view was clicked."); };
    view.OnAdFullScreenContentOpened += [] { Info("Banner view full screen content opened."); };
    view.OnAdFullScreenContentClosed += [] { Info("Banner view full screen content closed."); };
}

void MyAdmobAds_Manager::CreateGamePlayBannerView() {
    Info("Creating banner view.");
    if (gamePlaybannerView) gamePlaybannerView->Destroy();
    gamePlaybannerView = fw::BannerView::Create(bannerID, fw::AdSize::Banner(), bannerGamePlayPosition);
    // The listeners are attached as part of creation, so they are in place when RequestBanner
    // calls LoadAd; otherwise the first load could pass without hiding the banner.
    ListenToAdEventsGamePlayBanner();
    Info("Banner view created.");
}

void MyAdmobAds_Manager::CreateLargeBannerView() {
    Info("Creating banner view.");
    if (largebannerView) largebannerView->Destroy();
    largebannerView =
        fw::BannerView::Create(rectangleBannerID, fw::AdSize::MediumRectangle(), bannerLargePosition);
    ListenToAdEventsLargeAdmobBanner();
    Info("Banner view created.");
}

void MyAdmobAds_Manager::ListenToAdEventsGamePlayBanner() {
    if (gamePlaybannerView)
        ListenToBanner(*gamePlaybannerView, &MyAdmobAds_Manager::GamePlayBannerOnceLoaded);
}

void MyAdmobAds_Manager::ListenToAdEventsLargeAdmobBanner() {
    if (largebannerView) ListenToBanner(*largebannerView, &MyAdmobAds_Manager::LargeBannerOnceLoaded);
}

// The view is taken by reference to the manager's own pointer, and create must fill that same
// member, since it is used right after the call. An existing view is kept and only loads a new ad.
void MyAdmobAds_Manager::RequestBanner(std::shared_ptr<fw::BannerView>& view,
                                       void (MyAdmobAds_Manager::*create)()) {
    if (!IsInternetConnection()) return;
    if (!view) (this->*create)();
    Info("Loading banner ad.");
    view->LoadAd(fw::AdRequest{});
}

void MyAdmobAds_Manager::RequestGamePlayBanner() {
    RequestBanner(gamePlaybannerView, &MyAdmobAds_Manager::CreateGamePlayBannerView);
}

void MyAdmobAds_Manager::RequestLargeBanner() {
    RequestBanner(largebannerView, &MyAdmobAds_Manager::CreateLargeBannerView);
}

// A request that fails one of the tests is dropped, not remembered: a show asked for before the
// first load has no effect later, and the caller has to ask again. Hiding before the first load
// needs no action, as the load listener hides the view itself.
void MyAdmobAds_Manager::ShowOrHideBanner(fw::BannerView* view, bool onceLoaded, bool show) {
    // In this order: the connection, the initialisation test, the first load, the view.
    if (!IsInternetConnection() || !CheckInitialization() || !onceLoaded || !view) return;
    if (show)
        view->Show();
    else
        view->Hide();
}

void MyAdmobAds_Manager::ShowGamePlayAdmobBanner() {
    ShowOrHideBanner(gamePlaybannerView.get(), GamePlayBannerOnceLoaded, true);
}

void MyAdmobAds_Manager::HideGamePlayAdmobBanner() {
    ShowOrHideBanner(gamePlaybannerView.get(), GamePlayBannerOnceLoaded, false);
}

void MyAdmobAds_Manager::ShowLargeAdmobBanner() {
    ShowOrHideBanner(largebannerView.get(), LargeBannerOnceLoaded, true);
}

void MyAdmobAds_Manager::HideLargeAdmobBanner() {
    ShowOrHideBanner(largebannerView.get(), LargeBannerOnceLoaded, false);
}

void MyAdmobAds_Manager::DestroyBanner(std::shared_ptr<fw::BannerView>& view) {
    if (!IsInternetConnection() || !CheckInitialization()) return;
    if (view) {
        view->Destroy();
        // Clearing the member makes the next RequestBanner create a fresh view instead of loading
        // into a destroyed one.
        view = nullptr;
    }
}

void MyAdmobAds_Manager::DestroyGamePlayBanner() {
    DestroyBanner(gamePlaybannerView);
}

void MyAdmobAds_Manager::DestroyLargeBanner() {
    DestroyBanner(largebannerView);
}
