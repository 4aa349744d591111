/*
 * Passes the creation and loading of a banner to its network, while showing, hiding and destroying
 * change only the view's own fields; a destroyed view ignores later calls to load, show or hide.
 */
#include "engine/ads/BannerView.h"

#include "engine/ads/AdNetwork.h"

namespace fw {

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size,
                                               AdPosition position) {
    return CurrentAdNetwork().CreateBannerView(adUnitId, size, position);
}

AdNetwork* BannerView::network() const {
    // Once the network's slot has expired this gives null and LoadAd does nothing.
    auto p = network_.lock();
    return p ? *p : nullptr;
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    if (AdNetwork* n = network()) n->LoadBanner(*this);
}

void BannerView::Show() {
    if (!destroyed_) visible_ = true;
}

void BannerView::Hide() {
    if (!destroyed_) visible_ = false;
}

void BannerView::Destroy() {
    destroyed_ = true;
    visible_ = false;
    ++loadTicket_;  // an answer still under way is dropped
}

}  // namespace fw
