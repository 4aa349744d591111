#pragma once
// The riders' animation controller, shared by every rider on every bicycle. Its clips are made here from
// poses in the rider's frame (x right, y up, z forward, origin at the hips), so one controller fits all
// eight builds; the IK goals then put hands and feet exactly on the grips and pedals.
//
//   parameters  "lean", "moveAlong", "reverseSpeed" (floats); "bunnyHop", "manual", "backflip360",
//               "rightflip180" (triggers)
//   layer 0     "Riding": a 2D blend by "lean" (x) and "moveAlong" (y) of five riding poses; IK pass
//   layer 1     "Stunts": one-shots fired by the four triggers, back to an empty state when done
//   layer 2     "Reverse": pedalling backwards (weight set by the rider component)
//   layer 3     "Standstill": the right foot on the ground (weight set by the rider component)

#include <memory>

#include "engine/anim/AnimatorController.h"

namespace content {

/// Seconds of one crank turn of the backwards-pedalling loop at playback speed 1.
inline constexpr float kReversePedalPeriod = 0.8f;

/// Lengths of the stunt clips, seconds.
struct StuntClipLengths {
    float bunnyHop = 0.6f;
    float manual = 1.0f;
    float backflip = 1.7f;
    float turn = 1.2f;
};

/// The controller (made once, then shared).
std::shared_ptr<const fw::AnimatorController> RiderController();

/// A controller for a rider standing at ease (the store, the line-up): arms down, breathing. Use it with the
/// rider's standing rig description (RiderModel::standingAvatar).
std::shared_ptr<const fw::AnimatorController> StandingController();

}  // namespace content
