#pragma once
// A rider standing at ease: the menu's rider store and the rider showcase scenes place their riders so.

#include "content/riders/RiderCatalog.h"
#include "engine/core/Math.h"

namespace fw {
class GameObject;
class World;
}  // namespace fw

namespace content {

/// A copy of a rider's model standing at ease at a world position, turned by yaw degrees (0 faces +z),
/// with its own Animator.
fw::GameObject& PlaceStandingRider(fw::World& world, const RiderModel& model, fw::Vector3 position,
                                   float yaw);
/// Height of a rider standing, from the soles to the top of the helmet, metres.
float StandingHeight(int riderIndex);

}  // namespace content
