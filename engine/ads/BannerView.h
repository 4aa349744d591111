#pragma once
// A banner view: a rectangle of a fixed size at a screen position that shows an advertisement over the game.
// A new view is visible; it appears on screen once it has loaded an advertisement and while it is visible.
// The network may load a view again on its own (a refresh), raising another loaded event.

#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdEvent.h"
#include "engine/ads/AdTypes.h"

namespace fw {

class AdNetwork;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    /// Creates a view on the current ad network.
    static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, AdPosition position);

    /// An advertisement was loaded into the view.
    AdEvent<> OnBannerAdLoaded;
    /// A load failed.
    AdEvent<LoadAdError> OnBannerAdLoadFailed;
    /// The impression earned money.
    AdEvent<AdValue> OnAdPaid;
    /// The advertisement was seen.
    AdEvent<> OnAdImpressionRecorded;
    /// The player tapped the advertisement.
    AdEvent<> OnAdClicked;
    /// The advertisement's page covers the screen (after a tap).
    AdEvent<> OnAdFullScreenContentOpened;
    /// The advertisement's page left the screen.
    AdEvent<> OnAdFullScreenContentClosed;

    /// Loads an advertisement into the view (a load still under way is replaced).
    void LoadAd(const AdRequest& request);
    /// Makes the view visible.
    void Show();
    /// Makes the view invisible.
    void Hide();
    /// Removes the view: no event of it is raised from now on (not even queued ones).
    void Destroy();
    /// Which network answered the last load; none before a load or when the network gave no information.
    std::optional<ResponseInfo> GetResponseInfo() const { return responseInfo_; }

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    /// Shown or hidden (a new view is shown).
    bool visible() const { return visible_; }
    /// Has an advertisement.
    bool loaded() const { return loaded_; }
    bool destroyed() const { return destroyed_; }
    /// On screen: loaded, visible and not destroyed.
    bool onScreen() const { return loaded_ && visible_ && !destroyed_; }
    /// Index of the house advertisement it shows (the network's catalogue).
    int creative() const { return creative_; }

private:
    friend class AdNetwork;
    BannerView(std::string adUnitId, AdSize size, AdPosition position)
        : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}
    AdNetwork* network() const;

    std::weak_ptr<AdNetwork*> network_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    std::optional<ResponseInfo> responseInfo_;
    bool visible_ = true;
    bool loaded_ = false;
    bool destroyed_ = false;
    bool impressionDue_ = false;  // an impression is recorded the first time a load is on screen
    int loadTicket_ = 0;          // the load under way; older answers are dropped
    int creative_ = 0;
};

}  // namespace fw
