#pragma once
// Scenes that show the riders off: "RiderLineup", the eight riders standing side by side;
// "RiderPortraits", one rider at a time on a plain backdrop, the next every half second (the store pictures
// in assets/riders/ are screenshots of it, see assets/riders/portraits.scn); and "RiderSideView", the test
// ground seen from beside the bicycle, so the rider's whole body shows while riding.

namespace content {

/// Scene names.
inline constexpr const char* kRiderLineup = "RiderLineup";
inline constexpr const char* kRiderPortraits = "RiderPortraits";
inline constexpr const char* kRiderSideView = "RiderSideView";
/// Seconds each rider is shown in "RiderPortraits".
inline constexpr float kPortraitSeconds = 0.5f;

/// Registers both scenes. Safe to call more than once.
void RegisterRiderScenes();

}  // namespace content
