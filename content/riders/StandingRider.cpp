/*
 * Places a copy of a rider's model with its own Animator set to the standing controller, and works
 * out a rider's standing height from the body measures.
 */
#include "content/riders/StandingRider.h"

#include "content/riders/RiderAnimation.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace content {

fw::GameObject& PlaceStandingRider(fw::World& world, const RiderModel& model, fw::Vector3 position,
                                   float yaw) {
    fw::GameObject& copy =
        world.Instantiate(*model.character, position, fw::Quaternion::Euler(0.0f, yaw, 0.0f));
    auto& animator = copy.AddComponent<fw::Animator>();
    animator.SetController(StandingController());
    animator.SetAvatar(model.standingAvatar);
    return copy;
}

float StandingHeight(int riderIndex) {
    // An index of kRiderCount or more wraps round to the first riders; it must not be negative.
    const fw::HumanoidDesc& d = RiderLooks()[static_cast<std::size_t>(riderIndex % kRiderCount)].body;
    return d.ankleHeight + d.lowerLeg + d.upperLeg + 0.06f + d.pelvisHeight + d.spineLength + d.chestLength +
           d.neckLength + d.headSize * 1.18f;
}

}  // namespace content
