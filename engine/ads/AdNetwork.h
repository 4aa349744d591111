#pragma once
// The ad network behind the SDK calls (MobileAds, the full-screen advertisements, BannerView). It keeps the
// loads under way, the advertisement on screen, the banner views and the queue of events; a network kind
// (LocalAdNetwork for the game, ScriptedAdNetwork for tests and scenarios) only decides what initialisation,
// each load and each show do and how long they take.
//
// Events. Every event and load callback goes through Emit. With the main-thread option on (the game turns it
// on at start) they are queued and raised, in the order they happened, by RaisePendingEvents on the main
// thread; with it off they are raised at once where they happen. Post queues from any thread.
//
// Time. The network keeps its own clock, moved by Advance with real frame seconds (the time scale does not
// slow an advertisement). In a running game AdSystem does both once per frame, after Update, routines and
// delayed calls and before LateUpdate (see AdSystem.h); tests call Pump or Advance/RaisePendingEvents.
//
// Connection. Loads and initialisation fail when fw::InternetReachability() says not reachable, checked when
// they are asked for and again when their answer is due.
//
// One network is the current one (SetCurrentAdNetwork); the static SDK calls go to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdTypes.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/HouseAd.h"
#include "engine/core/Math.h"

namespace fw {

class AdNetwork {
public:
    /// Receives the initialisation status, or none when initialisation failed.
    using InitCallback = std::function<void(std::optional<InitializationStatus>)>;

    AdNetwork();
    virtual ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // ---- the SDK's calls (the static forms in MobileAds.h and the ad classes forward here) ----
    /// Starts the network; onComplete gets the status after the initialisation time.
    void Initialize(InitCallback onComplete);
    /// Sets the configuration of every later request (the test devices).
    void SetRequestConfiguration(RequestConfiguration config) { requestConfiguration_ = std::move(config); }
    const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
    /// On: events are queued and raised on the main thread by RaisePendingEvents. Off (the default): raised
    /// at once where they happen.
    void SetRaiseAdEventsOnMainThread(bool on) { raiseOnMainThread_ = on; }
    bool raiseAdEventsOnMainThread() const { return raiseOnMainThread_; }
    /// Pausing the app while an advertisement is up; phones of the other platform only, so here it is kept
    /// and reported, nothing more.
    void SetPauseOnBackground(bool on) { pauseOnBackground_ = on; }
    bool pauseOnBackground() const { return pauseOnBackground_; }
    void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                            InterstitialAd::LoadCallback callback);
    void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                        RewardedAd::LoadCallback callback);
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                       AppOpenAd::LoadCallback callback);
    /// A new, visible, empty banner view.
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position);

    // ---- the frame (main thread, except Post) ----
    /// Advance then RaisePendingEvents.
    void Pump(float seconds);
    /// Moves the network's clock by real seconds (>= 0): answers loads that are due, runs the shown
    /// advertisement's time, records banner impressions, and lets the network kind look at the player's
    /// input.
    void Advance(float seconds);
    /// Raises the events queued before this call, oldest first; events they cause wait for the next call.
    void RaisePendingEvents();
    /// Queues an event to be raised by RaisePendingEvents (any thread).
    void Post(std::function<void()> event);
    /// Events waiting to be raised.
    std::size_t pendingEventCount() const;
    /// The network's clock, seconds.
    double clock() const { return clock_; }

    // ---- what is on screen ----
    /// The full-screen advertisement on screen.
    struct ShownAd {
        std::shared_ptr<FullScreenAd> ad;
        /// Seconds since it opened.
        float elapsed = 0;
        /// Its countdown: seconds until a rewarded one earns its reward, or until an interstitial or app-open
        /// one offers its close control.
        float seconds = 0;
        bool rewardEarned = false;
        std::function<void(Reward)> onReward;
        std::optional<float> earlyAt;  ///< closes itself then, before its time (no reward)
        std::optional<float> failAt;   ///< fails then, having covered the screen until that moment
        std::optional<float> closeAt;  ///< closes itself then; none: waits for the player
        /// Seconds left on the countdown (0 when over).
        float secondsLeft() const { return elapsed >= seconds ? 0.0f : seconds - elapsed; }
        /// The close control works: the countdown is over, or (rewarded) a skip that gives up the reward.
        bool closeAvailable() const;
    };
    /// The full-screen advertisement on screen; nullptr when none.
    const ShownAd* shownAd() const { return shown_ ? &*shown_ : nullptr; }
    /// True while a full-screen advertisement covers the game (the UI should not take pointer input then).
    bool CoversScreen() const { return shown_.has_value(); }
    /// Banner views not destroyed (and still held by someone), in creation order.
    std::vector<std::shared_ptr<BannerView>> BannerViews() const;
    /// The house advertisements this network serves.
    const std::vector<HouseAd>& houseAds() const { return houseAds_; }
    /// Painted (or loaded) picture of a house advertisement, made once and kept.
    std::shared_ptr<Texture> HouseAdPicture(int creative);
    /// True when this device is one of the request configuration's test devices.
    bool IsTestDevice() const;
    /// True when an advertisement of this ad unit is a test one (a sample unit or a test device).
    bool IsTestAd(const std::string& adUnitId) const;
    /// Drawable size in pixels the controls are laid out on (AdSystem keeps it current).
    void SetScreenSize(Vector2 size) { screenSize_ = size; }
    Vector2 screenSize() const { return screenSize_; }

    // ---- the player ----
    /// Presses the close control of the shown advertisement. A rewarded one closed before its reward gives
    /// none. False when there is nothing to close or the countdown is still running.
    bool PressClose();
    /// Taps the shown advertisement.
    void ClickShownAd();
    /// Taps a banner on screen: clicked, then its page opens and closes.
    void ClickBanner(BannerView& view);
    /// Loads every loaded banner view again, as a network refreshes them on its own.
    void RefreshBanners();

protected:
    /// How initialisation goes.
    struct InitPlan {
        std::optional<InitializationStatus> status;  ///< none: it fails
        float seconds = 0;
    };
    /// How one load goes.
    struct LoadPlan {
        LoadOutcome outcome = LoadOutcome::Fill;
        float seconds = 0;
    };
    /// How one show goes.
    struct ShowPlan {
        ShowOutcome outcome = ShowOutcome::Close;
        /// The countdown, seconds.
        float seconds = 5;
        /// Early: it closes itself after this many seconds (kept below the countdown).
        float earlySeconds = 1;
        /// Close and Reward: it closes itself this many seconds after the countdown; none: waits for the
        /// player.
        std::optional<float> closeAfter = 0.0f;
        /// Set: it stays on screen this many seconds, then closes (Close, Reward, Early) or fails (Fail).
        /// Its content comes at the start: its countdown is over at once, so a rewarded one earns its
        /// reward as soon as it is up (Close and Reward); an Early one never earns it; a Fail one opens
        /// nothing. seconds, earlySeconds and closeAfter are then not used.
        std::optional<float> holdSeconds;
    };
    virtual InitPlan PlanInitialize() = 0;
    virtual LoadPlan PlanLoad(AdKind kind, const std::string& adUnitId) = 0;
    virtual ShowPlan PlanShow(AdKind kind) = 0;
    /// Called at the end of Advance: the network kind's own work (input, refreshes).
    virtual void OnAdvance(float seconds) {}
    /// Adapter name in response information.
    virtual std::string AdapterName() const = 0;

    /// Raises an event now or queues it, as the main-thread option says.
    void Emit(std::function<void()> event);
    /// Runs act after seconds of the network's clock (in Advance).
    void After(float seconds, std::function<void()> act);

    std::vector<HouseAd> houseAds_ = DefaultHouseAds();
    /// A loaded full-screen advertisement can be shown for this long, seconds (0 = always).
    double adLifetimeSeconds_ = 3600;
    /// What every impression reports as paid.
    AdValue impressionValue_{0, "USD"};
    /// What a rewarded advertisement reports when earned.
    Reward reward_{10, "coins"};
    /// Loads answer with response information.
    bool giveResponseInfo_ = true;
    /// Name of this device, matched against the test devices.
    std::string deviceId_ = kSimulatorDeviceId;

private:
    friend class FullScreenAd;
    friend class BannerView;
    using Deliver = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadAdError>)>;
    struct Timed {
        double due;
        uint64_t seq;
        std::function<void()> act;
    };

    void RequestFullScreen(AdKind kind, const std::string& adUnitId, ScreenOrientation orientation,
                           Deliver deliver);
    void Show(FullScreenAd& ad, std::function<void(Reward)> onReward);
    void Forget(FullScreenAd& ad);
    void LoadBanner(BannerView& view);
    void Finish();
    /// The shown advertisement fails to open after having covered the screen (a held Fail).
    void FailShown();
    ResponseInfo MakeResponseInfo(const std::string& adUnitId);
    /// The error a load answers before consulting the plan: bad ad unit or no connection.
    std::optional<LoadAdError> RefuseLoad(const std::string& adUnitId) const;
    template <class Obj, class Fn>
    void EmitFor(const std::shared_ptr<Obj>& obj, Fn fn);

    std::shared_ptr<AdNetwork*> self_;
    std::thread::id mainThread_;
    RequestConfiguration requestConfiguration_;
    bool raiseOnMainThread_ = false;
    bool pauseOnBackground_ = false;
    double clock_ = 0;
    uint64_t seq_ = 0;
    uint64_t responses_ = 0;
    int nextCreative_ = 0;
    std::vector<Timed> timed_;
    std::optional<ShownAd> shown_;
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::vector<std::shared_ptr<Texture>> pictures_;
    Vector2 screenSize_{1280, 720};
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

/// The network the SDK calls go to; a LocalAdNetwork with default settings until one is set.
AdNetwork& CurrentAdNetwork();
/// The same, shared (keeps it alive across a change).
std::shared_ptr<AdNetwork> CurrentAdNetworkShared();
/// Makes a network the current one (nullptr: back to a fresh default LocalAdNetwork on next use).
void SetCurrentAdNetwork(std::shared_ptr<AdNetwork> network);

}  // namespace fw
