// The reset the test main runs around every test: whatever a test leaves behind, the next one starts as at a
// fresh application start.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/state/LoadScene.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "support/TestGlobals.h"

namespace PlayerPrefs = fw::PlayerPrefs;

// Dirties the preference store, the clock, the ride flags, the ad state and two callbacks, calls
// ResetGlobals once, then checks each for its starting value.
TEST(TestGlobalsTest, WhatATestLeavesBehindIsResetForTheNext) {
    auto store = fw::PrefsStore::Open(":memory:");
    PlayerPrefs::SetStore(store.get());
    PlayerPrefs::SetInt(keys::TotalCoins, 900);
    fw::Time::time = 12.5;
    fw::Time::timeScale = 0.25f;
    MyStaticMannager::GameStart = true;
    MyStaticMannager::Timmer = true;
    MyStaticMannager::MyDistance = 40.0f;
    MyAdmobAds_Manager::_isInitialized = true;
    bool handedOver = false, continued = false;
    LoadScene::handOver = [&] { handedOver = true; };
    MyAdmobAds_Manager::SetInterstitialContinuation(InterstitialCode::Pause, &continued,
                                                    [&] { continued = true; });

    fw::test::ResetGlobals();

    // The local store is still alive, so a different address proves that the reset detached it.
    EXPECT_NE(PlayerPrefs::Store(), store.get());
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::TotalCoins)) << "the next test would start with these coins";
    EXPECT_EQ(fw::Time::time, 0.0);
    EXPECT_EQ(fw::Time::timeScale, 1.0f);
    EXPECT_FALSE(MyStaticMannager::GameStart);
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_EQ(MyStaticMannager::MyDistance, 0.0f);
    // An empty optional is a state of its own: a reset to false would fail here.
    EXPECT_FALSE(MyAdmobAds_Manager::_isInitialized.has_value());
    EXPECT_FALSE(LoadScene::handOver);
    // The continuation is checked by running it, with the ad type saved under the same Pause code
    // it was registered with.
    PlayerPrefs::SetStore(store.get());
    PlayerPrefs::SetInt(keys::InterstialAdType, static_cast<int>(InterstitialCode::Pause));
    MyAdmobAds_Manager::RunInterstitialContinuation();
    EXPECT_FALSE(continued) << "a continuation outlived the test that registered it";
    EXPECT_FALSE(handedOver);
    // PlayerPrefs was given a raw pointer to this local store, so it is detached before the store
    // is destroyed.
    PlayerPrefs::SetStore(nullptr);
}
