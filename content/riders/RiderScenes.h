#pragma once
// Scenes that show the riders off: "RiderLineup", the eight riders standing side by side;
// "RiderPortraits", one rider at a time on a plain backdrop, the next every half second (the store pictures
// in assets/riders/ are screenshots of it, see assets/riders/portraits.scn); and "RiderSideView", the test
// ground seen from beside the bicycle, so the rider's whole body shows while riding.

#include "content/riders/RiderCatalog.h"
#include "engine/core/Math.h"

namespace fw {
class GameObject;
class World;
}  // namespace fw

namespace content {

/// Scene names.
inline constexpr const char* kRiderLineup = "RiderLineup";
inline constexpr const char* kRiderPortraits = "RiderPortraits";
inline constexpr const char* kRiderSideView = "RiderSideView";
/// Seconds each rider is shown in "RiderPortraits".
inline constexpr float kPortraitSeconds = 0.5f;

/// A copy of a rider's model standing at ease at a world position, turned by yaw degrees (0 faces +z),
/// with its own Animator.
fw::GameObject& PlaceStandingRider(fw::World& world, const RiderModel& model, fw::Vector3 position,
                                   float yaw);
/// Height of a rider standing, from the soles to the top of the helmet, metres.
float StandingHeight(int riderIndex);

/// Registers both scenes. Safe to call more than once.
void RegisterRiderScenes();

}  // namespace content
