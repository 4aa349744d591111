/*
 * Hands each set-up call to whatever network CurrentAdNetwork() returns at that moment and keeps
 * no state here, so a setting goes to the network that is current when the call is made.
 */
#include "engine/ads/MobileAds.h"

namespace fw {

void MobileAds::Initialize(AdNetwork::InitCallback onComplete) {
    CurrentAdNetwork().Initialize(std::move(onComplete));
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& config) {
    CurrentAdNetwork().SetRequestConfiguration(config);
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
    return CurrentAdNetwork().requestConfiguration();
}

void MobileAds::SetRaiseAdEventsOnMainThread(bool on) {
    CurrentAdNetwork().SetRaiseAdEventsOnMainThread(on);
}

void MobileAds::SetPauseOnBackground(bool on) {
    CurrentAdNetwork().SetPauseOnBackground(on);
}

}  // namespace fw
