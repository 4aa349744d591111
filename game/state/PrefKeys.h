#pragma once
// Every key of the preference store, spelled exactly as the saved data has them. Values are 32-bit integers;
// a key never written reads 0. Numbered families are the prefix followed by the plain decimal index
// (keys::Numbered("MyPointLevellocked", 0) is "MyPointLevellocked0"). Ownership keys are the names of the
// bicycle and rider objects of the menu's store arrays.

#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace keys {

// Ride choices (written by the menu, read by the gameplay scene).
inline constexpr std::string_view LevelMode = "LevelMode";            // LevelMode (RideChoice.h)
inline constexpr std::string_view checkpointMode = "checkpointMode";  // 0 mountain map, other city map
inline constexpr std::string_view FreeMode = "FreeMode";              // free-ride map: 0 mountain, other city
inline constexpr std::string_view PointLevels = "PointLevels";        // mountain checkpoint level 0..9
inline constexpr std::string_view CityLevels = "CityLevels";          // city checkpoint level 0..9
inline constexpr std::string_view StuntLevels = "StuntLevels";        // stunt level 0..9
inline constexpr std::string_view BikeNumber = "BikeNumber";          // chosen bicycle
inline constexpr std::string_view MyCharcter = "MyCharcter";          // chosen rider 0..7

// Store browsing (menu only).
inline constexpr std::string_view BikeValue = "BikeValue";      // bicycle on show
inline constexpr std::string_view CurrentChar = "CurrentChar";  // rider on show 0..7

// Coins and run counters.
inline constexpr std::string_view TotalCoins = "TotalCoins";
inline constexpr std::string_view CheckPointRemaining = "CheckPointRemaining";

// Settings.
inline constexpr std::string_view MyMusic = "MyMusic";  // 0 sound on, other sound off
inline constexpr std::string_view QualityLevel =
    "QualityLevel";  // picture quality: 0 default, 1 low, 2 medium, 3 high

// Advertising hand-over.
inline constexpr std::string_view InterstialAdType = "InterstialAdType";    // continuation code 0..6
inline constexpr std::string_view RewardedVideoType = "RewardedVideoType";  // reward code 0..4
inline constexpr std::string_view PauseInterAd = "PauseInterAd";            // 1: the next pause shows an ad

// Numbered families: prefix + index.
inline constexpr std::string_view MyPointLevellocked =
    "MyPointLevellocked";                                                   // mountain level lock, 2 unlocked
inline constexpr std::string_view MyCityLevellocked = "MyCityLevellocked";  // city level lock, 2 unlocked
inline constexpr std::string_view MyStuntLevellocked = "MyStuntLevellocked";  // stunt level lock, 2 unlocked
inline constexpr std::string_view ColorLock = "ColorLock";                    // colour lock, 2 unlocked

// Records, ghosts, help and the route map: keys of their own, apart from the catalogue above.
// Best riding time of a timed level in hundredths of a second (0: no record), prefix + level index 0..9.
inline constexpr std::string_view BestTimeMountain = "BestTimeMountain";  // mountain checkpoint levels
inline constexpr std::string_view BestTimeCity = "BestTimeCity";          // city checkpoint levels
inline constexpr std::string_view BestTimeStunt = "BestTimeStunt";        // stunt levels
// 0 the ghost of the best run rides (default), any other value switches ghosts off.
inline constexpr std::string_view GhostRiderOff = "GhostRiderOff";
// 0 the controls card is still to be shown on a ride, 1 once it has been.
inline constexpr std::string_view ControlsCardShown = "ControlsCardShown";
// 0 no route map in free ride (default), any other value shows it there.
inline constexpr std::string_view RouteMapFreeRide = "RouteMapFreeRide";

/// Bicycles and riders of the stores: "BikeNumber" and "BikeValue" index the first, "MyCharcter" and
/// "CurrentChar" the second.
inline constexpr int kBicycleCount = 5;
inline constexpr int kRiderCount = 8;

/// Value of a lock key that means unlocked.
inline constexpr int kUnlocked = 2;
/// Value written to an ownership key.
inline constexpr int kOwned = 1;

/// A numbered key: the prefix followed by the plain decimal index.
inline std::string Numbered(std::string_view prefix, int index) {
    return fw::NumberedKey(prefix, index);
}

}  // namespace keys
