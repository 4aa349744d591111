#pragma once
// The SDK's set-up calls, on the current ad network (AdNetwork.h): initialisation, the request configuration
// with its test devices, and the two options the game turns on at start.

#include <optional>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdTypes.h"

namespace fw {

class MobileAds {
public:
    /// Starts the network; onComplete gets the status (none on failure) on the main thread once events are
    /// raised there.
    static void Initialize(AdNetwork::InitCallback onComplete);
    /// Sets the configuration of every later request.
    static void SetRequestConfiguration(const RequestConfiguration& config);
    static RequestConfiguration GetRequestConfiguration();
    /// Raises advertisement events on the main thread during the frame (off: where they happen).
    static void SetRaiseAdEventsOnMainThread(bool on);
    /// Pauses the app while an advertisement is up (other platform's phones only; kept, no effect here).
    static void SetPauseOnBackground(bool on);
};

}  // namespace fw
