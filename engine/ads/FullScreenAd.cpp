/*
 * Hands the loading and showing of full-screen advertisements to a network. The static loads go to
 * the current network, while a show or Destroy goes to the one the advertisement is weakly tied
 * to, which may have gone.
 */
#include "engine/ads/FullScreenAd.h"

#include "engine/ads/AdNetwork.h"
#include "engine/core/Log.h"

namespace fw {

AdNetwork* FullScreenAd::network() const {
    auto p = network_.lock();
    return p ? *p : nullptr;
}

bool FullScreenAd::CanShowAd() const {
    const AdNetwork* n = network();
    if (!n || destroyed_ || shown_ || !showable_) return false;
    // An expiry of 100 allows a show at clock 99.9 but not at 100.
    return expiresAt_ <= 0 || n->clock() < expiresAt_;
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    // Set before Forget, so the network already finds it destroyed; a second call returns above.
    destroyed_ = true;
    if (AdNetwork* n = network()) n->Forget(*this);
}

void FullScreenAd::ShowWith(std::function<void(Reward)> onReward) {
    // CanShowAd is not asked here: the network gets every request, even a repeated one.
    if (AdNetwork* n = network())
        n->Show(*this, std::move(onReward));
    else
        Log::Error(std::string("The ") + AdKindName(kind_) + " ad's network is gone; it cannot be shown");
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    CurrentAdNetwork().LoadInterstitialAd(adUnitId, request, std::move(callback));
}

void InterstitialAd::Show() {
    ShowWith(nullptr);
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    CurrentAdNetwork().LoadRewardedAd(adUnitId, request, std::move(callback));
}

void RewardedAd::Show(std::function<void(Reward)> onUserEarnedReward) {
    ShowWith(std::move(onUserEarnedReward));
}

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     LoadCallback callback) {
    CurrentAdNetwork().LoadAppOpenAd(adUnitId, orientation, request, std::move(callback));
}

void AppOpenAd::Show() {
    ShowWith(nullptr);
}

}  // namespace fw
