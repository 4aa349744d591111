#pragma once
// Builds a bicycle in the object layout its components expect, and the "gameScenario" object that holds the
// control hub.
//
//   rigid_bike                 Rigidbody, bicycle_code, frame colliders (tagged "Player")
//     coll_front_wheel         WheelCollider
//       meshFrontWheel         first child: the visible wheel (its colour shows the wheel's state)
//       suspensionFront_down   lower, sliding part of the fork
//     coll_rear_wheel          WheelCollider
//       meshRearWheel          first child: the visible wheel
//     CoM                      centre-of-mass marker
//     steeringWheel            handlebar
//     bicycle_pedals           pedalControls; children pedalLeft, pedalRight
//     veloMan                  the rider's pivot (sways with the crank, slides with the steering)
//     frameVisual              tubes and saddle
//     rearPendulumn            (full suspension only) swing arm, child shockMount
//     rearShock                (full suspension only) rear_suspensionAmmo, child ammoSpring

#include "content/bike/BikeSetup.h"
#include "engine/core/World.h"

class bicycle_code;

namespace content {

/// Builds the bicycle "rigid_bike" at a world position, turned by yaw degrees (0 faces +z).
bicycle_code& BuildBicycle(fw::World& world, const BikeSetup& setup, fw::Vector3 position, float yawDegrees);
/// Builds "gameScenario" with the control hub and the keyboard source.
fw::GameObject& BuildGameScenario(fw::World& world);

}  // namespace content
