#pragma once
// The advertising manager: the one object that outlives every scene. It owns every call into the advertising
// SDK: start-up and initialisation, the two banners, the interstitial, app-open and rewarded advertisements,
// the curtains put up 1.2 s before a full-screen advertisement, and what follows each advertisement.
//
// Every advertisement is asked for through RequestAd, with its code and what follows it, and the caller
// never continues on its own. For an interstitial the code is saved under "InterstialAdType" and what
// follows runs when the advertisement closes, fails, or cannot be shown (at once without a connection);
// for a rewarded advertisement the code is saved under "RewardedVideoType" and the reward runs only when
// the player has earned it.
//
// clang-format off
//   interstitial code (InterstitialCode)             reward code (RewardCode)
//   0  MainMenuMannager.ExitAfterAdsShowFun          0  +500 coins, free-coins panel off
//   1  MainMenuMannager.CycleStoreAfterAdsShowFun    1  session NextBtnFunction
//   2  MainMenuMannager.SuccessfullyWatchAds         2  session ExteraTimeFunction
//   3  MyCanvasMannager.PauseAfterAdsShowFun         3  coins doubled, offer off
//   4  MyCanvasMannager.MainMenuPauseBtnFun          4  +500 coins, then the ride
//   5  MyCanvasMannager.GameOverAfterAdShow
//   6  MyCanvasMannager.CompleteAfterAdsShowFun
// clang-format on
//
// The menu and the session hand over what follows when they ask (and clear it when they go); the manager
// itself knows neither controller.
//
// The SDK raises its events on the main thread during the frame (turned on at start), so every handler here
// touches scene objects and the preference store without locks.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdTypes.h"
#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/AdCodes.h"

namespace fw {
class BannerView;
class FullScreenAd;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;
}  // namespace fw

class MyAdmobAds_Manager : public fw::Behaviour<MyAdmobAds_Manager> {
public:
    MyAdmobAds_Manager();

    /// The single manager; set by the first one to wake, cleared only when that one is destroyed.
    static inline MyAdmobAds_Manager* Instance = nullptr;

    // The game's own ad units, one per advertisement.
    std::string bannerID = "fw-pub-4417829360158273/6203918475";
    std::string rectangleBannerID = "fw-pub-4417829360158273/6203918476";
    std::string interstitialID = "fw-pub-4417829360158273/8315027461";
    std::string rewardedVideoID = "fw-pub-4417829360158273/9526130847";
    std::string AppOpenADID = "fw-pub-4417829360158273/7104283956";

    /// The gameplay banner: 320 x 50 at the top of the screen.
    fw::AdPosition bannerGamePlayPosition = fw::AdPosition::Top;
    std::shared_ptr<fw::BannerView> gamePlaybannerView;
    /// The gameplay banner has loaded an advertisement at least once.
    bool GamePlayBannerOnceLoaded = false;
    /// The large banner: a 300 x 250 rectangle at the top right.
    fw::AdPosition bannerLargePosition = fw::AdPosition::TopRight;
    std::shared_ptr<fw::BannerView> largebannerView;
    bool LargeBannerOnceLoaded = false;

    std::shared_ptr<fw::InterstitialAd> _interstitialAd;
    std::shared_ptr<fw::RewardedAd> _rewardedAd;
    /// How long a loaded app-open advertisement may be shown.
    const std::chrono::milliseconds TIMEOUT = std::chrono::hours(4);
    /// When the loaded app-open advertisement expires: device clock, milliseconds since 1970.
    int64_t _expireTime = 0;
    std::shared_ptr<fw::AppOpenAd> _appOpenAd;

    /// Test mode: every ad unit is replaced by the SDK's sample unit of its kind at start.
    bool enableTestMode = false;
    /// Result of the last network check.
    bool isInternet = false;
    /// Initialisation: none (not started, or failed), false (started, or skipped offline), true (done).
    static inline std::optional<bool> _isInitialized;
    /// Devices that get test advertisements; handed to the SDK at start in every build.
    static inline std::vector<std::string> TestDeviceIds = {"SIMULATOR", "5E3B0C9A71D24F68A9C1B7E2D04F3A66"};

    /// Curtain templates: before interstitial and rewarded advertisements, and before the app-open one.
    fw::GameObject* AdBreak = nullptr;
    fw::GameObject* AdBreakOpenAd = nullptr;
    /// The curtain on screen (a copy in the current scene); empty once taken down or gone with its scene.
    fw::WeakRef<fw::GameObject> AdBreakPanel;

    void Awake() override;
    /// The start-up configuration.
    void Start() override;
    /// Holds the game's time while a full-screen advertisement or its curtain is in front of it.
    void LateUpdate() override;
    void OnDestroy() override;
    /// Destroys both banner views.
    void OnApplicationQuit() override;

    // ---- life cycle ----
    /// Asks the platform for the network reachability (again when the first answer is "not reachable").
    bool IsInternetConnection();
    /// Starts the SDK's initialisation, once per run.
    void InitializeAds();
    /// The initialisation test of the banner operations.
    bool CheckInitialization();

    // ---- interstitial and app-open advertisements ----
    void RequestInterstitial();
    void ShowInterstitial();
    void Intersitiol_admob();
    void DestroyAdInterstitial();
    void RegisterEventHandlersInterstitial(const std::shared_ptr<fw::InterstitialAd>& ad);
    /// Runs the continuation named by "InterstialAdType".
    void GiveInterstialAds();
    void RequestAppOpenAd();
    void ShowAppOpenAd();
    void AppOpen_admob();
    void DestroyAppOpenAd();
    void RegisterEventHandlersOpenAd(const std::shared_ptr<fw::AppOpenAd>& ad);
    /// The end of the app-open flow: loads "MainMenu".
    void GiveOpenAds();
    void AdBreakEnable();
    void AdBreakDisable();
    void AdBreakOpenAdEnable();
    void AdBreakOpenAdDisable();

    // ---- rewarded advertisements ----
    void RequestRewardedVideo();
    void ShowRewardBasedVideo();
    void Rewarded_admob();
    void RewardBasedDestroyAd();
    void RegisterEventHandlersRewarded(const std::shared_ptr<fw::RewardedAd>& ad);
    /// Grants the reward named by "RewardedVideoType".
    void GiveReward();

    // ---- banners ----
    void CreateGamePlayBannerView();
    void ListenToAdEventsGamePlayBanner();
    void RequestGamePlayBanner();
    void ShowGamePlayAdmobBanner();
    void HideGamePlayAdmobBanner();
    void DestroyGamePlayBanner();
    void CreateLargeBannerView();
    void ListenToAdEventsLargeAdmobBanner();
    void RequestLargeBanner();
    void ShowLargeAdmobBanner();
    void HideLargeAdmobBanner();
    void DestroyLargeBanner();

    /// True while a curtain or a full-screen advertisement covers the game. The game's time stands still
    /// meanwhile (from the curtain until the close or the failure); the advertising flow runs on real time.
    bool FullScreenAdInFront() const;
    /// True from an interstitial request until its continuation has run, and while a full-screen
    /// advertisement or its curtain is in front: nothing that asks for an advertisement of its own (a
    /// pause) may start then, or the flow under way would lose its continuation.
    bool AdFlowUnderWay() const;

    /// The continuation of the stored "InterstialAdType" (what GiveInterstialAds runs); callers in a scene
    /// started without the boot scene, where no manager exists, go on through it.
    static void RunInterstitialContinuation();

    /// Asks for an interstitial advertisement and says what follows it: `code` is saved under
    /// "InterstialAdType" in one transaction with `with`, `then` becomes the continuation of `code` (kept for
    /// `owner`, who clears it when it goes), and the manager asks for the advertisement. In a scene started
    /// without the boot scene there is no manager: `then` runs at once, as it would without a connection.
    static void RequestAd(InterstitialCode code, const void* owner, std::function<void()> then,
                          std::initializer_list<fw::PrefWrite> with = {});
    /// Asks for a rewarded advertisement: `code` is saved under "RewardedVideoType", `then` becomes what the
    /// reward runs once the player has earned it (after the coins the code brings), and the manager asks
    /// for the advertisement. Without a manager nothing is shown and nothing is granted.
    static void RequestAd(RewardCode code, const void* owner, std::function<void()> then);

    /// The continuations by code, as RequestAd sets them (kept for `owner`). An interstitial code without a
    /// continuation is logged and nothing runs; a reward without one grants its coins only.
    static void SetInterstitialContinuation(InterstitialCode code, const void* owner,
                                            std::function<void()> run);
    static void SetRewardContinuation(RewardCode code, const void* owner, std::function<void()> run);
    /// Removes every continuation `owner` registered.
    static void ClearContinuations(const void* owner);
    /// Removes every continuation of every owner (tests only; the game never calls it).
    static void ForgetContinuations();
    /// Back to the statics of a fresh application start (tests only; the game never calls it).
    static void ResetForNewRun();

private:
    struct Continuation {
        const void* owner;  // static storage and Continuation{} start it as nullptr
        std::function<void()> run;
    };
    static inline std::array<Continuation, kInterstitialCodes> interstitialContinuations_;
    static inline std::array<Continuation, kRewardCodes> rewardContinuations_;
    static void RunRewardContinuation(RewardCode code);

    /// A curtain copied from `curtain` into the current scene; a curtain still up is taken down first.
    void PutUpCurtain(fw::GameObject* curtain);
    /// The curtain on screen says where the game goes after the advertisement.
    void CurtainSays(const std::string& line);
    /// Cancels the delayed show of an ad that is being destroyed, and its curtain.
    void CancelPendingShow(const char* show);
    void ListenToBanner(fw::BannerView& view, bool MyAdmobAds_Manager::*onceLoaded);
    void RequestBanner(std::shared_ptr<fw::BannerView>& view, void (MyAdmobAds_Manager::*create)());
    void ShowOrHideBanner(fw::BannerView* view, bool onceLoaded, bool show);
    void DestroyBanner(std::shared_ptr<fw::BannerView>& view);

    /// Takes the curtain down when the advertisement being destroyed is the one on screen (its closed event
    /// will never come).
    void ForgetShown(const fw::FullScreenAd* ad);
    /// Holds or releases the game's time as FullScreenAdInFront says.
    void RefreshTimeHold();

    bool duplicate_ = false;  // a later copy that removes itself on waking
    /// From AdBreakEnable until AdBreakDisable, even once the curtain has gone with its scene.
    bool curtainUp_ = false;
    bool interstitialUnderWay_ = false;
};
