#pragma once
// The codes with which the menu and the session tell the advertising manager what follows an advertisement.
// They are stored as plain integers in the preference store, so each value below is fixed.

#include <cstdint>
#include <string>

#include "engine/platform/Lang.h"

/// What runs when an interstitial advertisement closes, fails or cannot be shown ("InterstialAdType").
enum class InterstitialCode : int32_t {
    ExitPanel = 0,          ///< the menu's exit confirmation (MainMenuMannager.ExitAfterAdsShowFun)
    BicycleStore = 1,       ///< the menu's bicycle store (MainMenuMannager.CycleStoreAfterAdsShowFun)
    Ride = 2,               ///< the ride starts from the menu (MainMenuMannager.SuccessfullyWatchAds)
    Pause = 3,              ///< the session's pause panel (MyCanvasMannager.PauseAfterAdsShowFun)
    MainMenuFromPause = 4,  ///< the session back to the menu (MyCanvasMannager.MainMenuPauseBtnFun)
    GameOver = 5,           ///< the session's game-over panel (MyCanvasMannager.GameOverAfterAdShow)
    Complete = 6,           ///< the session's completion panel (MyCanvasMannager.CompleteAfterAdsShowFun)
};
/// The number of interstitial codes (0..6).
inline constexpr int kInterstitialCodes = 7;

/// What a rewarded advertisement grants once the player has earned it ("RewardedVideoType").
enum class RewardCode : int32_t {
    FreeCoins = 0,    ///< +500 coins; the menu's free-coins panel goes
    SkipLevel = 1,    ///< the session goes on to the next level (MyCanvasMannager.NextBtnFunction)
    ExtraTime = 2,    ///< the session's extra time (MyCanvasMannager.ExteraTimeFunction)
    DoubleCoins = 3,  ///< the coin balance doubled; the session's double-coins offer goes
    CoinsThenRide =
        4,  ///< +500 coins, then the ride starts from the menu (MainMenuMannager.SuccessfullyWatchAds)
};
/// The number of reward codes (0..4).
inline constexpr int kRewardCodes = 5;

/// The curtain's line before an interstitial advertisement: where the game goes once it is over.
inline std::string CurtainLine(InterstitialCode code) {
    switch (code) {
        case InterstitialCode::ExitPanel:
            return fw::Tr("curtain.leave_line");
        case InterstitialCode::BicycleStore:
            return fw::Tr("curtain.garage_line");
        case InterstitialCode::Ride:
            return fw::Tr("curtain.ride_begins_line");
        case InterstitialCode::Pause:
            return fw::Tr("curtain.pause_line");
        case InterstitialCode::MainMenuFromPause:
            return fw::Tr("curtain.menu_line");
        case InterstitialCode::GameOver:
            return fw::Tr("curtain.run_result_line");
        case InterstitialCode::Complete:
            return fw::Tr("curtain.level_result_line");
    }
    return fw::Tr("curtain.game_line");
}
/// The curtain's line before a rewarded advertisement: what watching it to the end brings.
inline std::string CurtainLine(RewardCode code) {
    switch (code) {
        case RewardCode::FreeCoins:
            return fw::TrN("curtain.reward_coins", 500);
        case RewardCode::SkipLevel:
            return fw::Tr("curtain.reward_skip");
        case RewardCode::ExtraTime:
            return fw::TrN("curtain.reward_time", 40);
        case RewardCode::DoubleCoins:
            return fw::Tr("curtain.reward_double");
        case RewardCode::CoinsThenRide:
            return fw::TrN("curtain.reward_coins_ride", 500);
    }
    return fw::Tr("curtain.reward_any");
}
