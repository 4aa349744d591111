#pragma once
// Shared fixture of the ad tests: a scripted network made current, events raised on the main thread, the
// network reachable, and a recorder of what the handlers saw.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/platform/Network.h"

namespace fw::adtest {

inline constexpr const char* kUnit = "fw-pub-1234567890123456/2000000001";

class AdTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        SetNetworkOverride(true);
        net = std::make_shared<ScriptedAdNetwork>();
        net->SetRaiseAdEventsOnMainThread(true);
        SetCurrentAdNetwork(net);
    }
    void TearDown() override {
        SetCurrentAdNetwork(nullptr);
        SetNetworkOverride(std::nullopt);
        Log::SetQuiet(false);
    }
    /// Pumps the network for n frames of dt seconds.
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) net->Pump(dt);
    }

    std::shared_ptr<ScriptedAdNetwork> net;
    std::vector<std::string> seen;
};

/// Attaches handlers that write the event names of a full-screen advertisement into `seen`.
template <class Ad>
void Record(Ad& ad, std::vector<std::string>& seen) {
    ad.OnAdFullScreenContentOpened += [&seen] { seen.push_back("opened"); };
    ad.OnAdImpressionRecorded += [&seen] { seen.push_back("impression"); };
    ad.OnAdPaid += [&seen](const AdValue& v) { seen.push_back("paid " + v.currencyCode); };
    ad.OnAdClicked += [&seen] { seen.push_back("clicked"); };
    ad.OnAdFullScreenContentClosed += [&seen] { seen.push_back("closed"); };
    ad.OnAdFullScreenContentFailed +=
        [&seen](const AdError& e) { seen.push_back("failed " + std::to_string(e.code)); };
}

}  // namespace fw::adtest
