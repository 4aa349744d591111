#pragma once
// The codes with which the menu and the session tell the advertising manager what follows an advertisement.
// They are stored as plain integers in the preference store, so each value below is fixed.

#include <cstdint>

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
inline const char* CurtainLine(InterstitialCode code) {
    switch (code) {
        case InterstitialCode::ExitPanel: return "A short advertisement, then you can leave the game.";
        case InterstitialCode::BicycleStore: return "A short advertisement, then the garage opens.";
        case InterstitialCode::Ride: return "A short advertisement, then the ride begins.";
        case InterstitialCode::Pause: return "A short advertisement, then the ride is paused.";
        case InterstitialCode::MainMenuFromPause: return "A short advertisement, then the main menu.";
        case InterstitialCode::GameOver: return "A short advertisement, then the run's result.";
        case InterstitialCode::Complete: return "A short advertisement, then the level's result.";
    }
    return "A short advertisement, then the game goes on.";
}
/// The curtain's line before a rewarded advertisement: what watching it to the end brings.
inline const char* CurtainLine(RewardCode code) {
    switch (code) {
        case RewardCode::FreeCoins: return "Watch to the end for 500 coins.";
        case RewardCode::SkipLevel: return "Watch to the end, then the next level.";
        case RewardCode::ExtraTime: return "Watch to the end, then 40 more seconds of riding.";
        case RewardCode::DoubleCoins: return "Watch to the end to double your coins.";
        case RewardCode::CoinsThenRide: return "Watch to the end for 500 coins, then the ride begins.";
    }
    return "Watch to the end for your reward.";
}
