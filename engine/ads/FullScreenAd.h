#pragma once
// Full-screen advertisements: interstitial, rewarded and app-open. Each kind is loaded with a static Load
// that asks the current ad network (AdNetwork.h) and answers through a callback with the advertisement or
// a load error (or, rarely, neither). A loaded advertisement can be shown once; its events and the
// callbacks are raised on the main thread during the frame once the network's option for that is on.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdEvent.h"
#include "engine/ads/AdTypes.h"

namespace fw {

class AdNetwork;

/// What interstitial, rewarded and app-open advertisements share.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    /// The impression earned money.
    AdEvent<AdValue> OnAdPaid;
    /// The advertisement was seen.
    AdEvent<> OnAdImpressionRecorded;
    /// The player tapped the advertisement.
    AdEvent<> OnAdClicked;
    /// The advertisement covers the screen.
    AdEvent<> OnAdFullScreenContentOpened;
    /// The advertisement left the screen.
    AdEvent<> OnAdFullScreenContentClosed;
    /// The advertisement could not be shown.
    AdEvent<AdError> OnAdFullScreenContentFailed;

    AdKind kind() const { return kind_; }
    const std::string& adUnitId() const { return adUnitId_; }
    /// True when a show would open: not destroyed, not shown before, not expired, its network still there,
    /// and the network served it as showable.
    bool CanShowAd() const;
    /// Releases the advertisement: none of its events is raised from now on (not even queued ones), and a
    /// shown one leaves the screen at once.
    void Destroy();
    bool destroyed() const { return destroyed_; }
    /// True once a show was asked for (a full-screen advertisement shows once).
    bool shown() const { return shown_; }
    /// Which network answered the load; none when the network gave no information.
    std::optional<ResponseInfo> GetResponseInfo() const { return responseInfo_; }
    /// Index of the house advertisement it shows (the network's catalogue).
    int creative() const { return creative_; }

protected:
    FullScreenAd(AdKind kind, std::string adUnitId) : kind_(kind), adUnitId_(std::move(adUnitId)) {}
    /// Asks the network to show it; onReward is kept for rewarded advertisements.
    void ShowWith(std::function<void(Reward)> onReward);

private:
    friend class AdNetwork;
    AdNetwork* network() const;

    std::weak_ptr<AdNetwork*> network_;
    AdKind kind_;
    std::string adUnitId_;
    std::optional<ResponseInfo> responseInfo_;
    bool showable_ = true;
    bool destroyed_ = false;
    bool shown_ = false;
    double expiresAt_ = 0;  // network clock, seconds; 0 = never
    int creative_ = 0;
};

/// A full-screen advertisement between two steps of the game.
class InterstitialAd final : public FullScreenAd {
public:
    /// Receives the advertisement or the load error (neither when the network misbehaves).
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    /// Loads one for an ad unit from the current ad network.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    /// Shows it (once).
    void Show();

private:
    friend class AdNetwork;
    explicit InterstitialAd(std::string adUnitId) : FullScreenAd(AdKind::Interstitial, std::move(adUnitId)) {}
};

/// A full-screen advertisement that rewards the player for watching it to the end.
class RewardedAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    /// Loads one for an ad unit from the current ad network.
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    /// Shows it (once); onUserEarnedReward is called when the player has earned the reward, never otherwise.
    void Show(std::function<void(Reward)> onUserEarnedReward);

private:
    friend class AdNetwork;
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdKind::Rewarded, std::move(adUnitId)) {}
};

/// A full-screen advertisement shown while the app opens.
class AppOpenAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    /// Loads one for an ad unit and screen orientation from the current ad network.
    static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback);
    /// Shows it (once).
    void Show();
    /// The orientation it was loaded for.
    ScreenOrientation orientation() const { return orientation_; }

private:
    friend class AdNetwork;
    AppOpenAd(std::string adUnitId, ScreenOrientation o)
        : FullScreenAd(AdKind::AppOpen, std::move(adUnitId)), orientation_(o) {}
    ScreenOrientation orientation_;
};

}  // namespace fw
