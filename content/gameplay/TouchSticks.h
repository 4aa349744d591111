#pragma once
// The on-screen sticks of the gameplay scene for touch screens: pedal-and-steer on the right, weight shift on the
// left, and the brake, restart, full-restart and reverse buttons, all driven by mobileControls.

#include "engine/core/World.h"

namespace content {

/// Builds "MobileControls" under the canvas. On a touch screen (or with the on-screen controls asked for) the
/// sticks are the rider's input and the keyboard source of "gameScenario" is switched off; otherwise the
/// sticks are switched off and the keyboard drives the hub.
fw::GameObject& BuildTouchSticks(fw::World& world, fw::Transform& canvas);

}  // namespace content
