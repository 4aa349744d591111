#pragma once
// The test ground's screen: a speedometer, a line of key help, and the on-screen stick and buttons that touch
// screens (or --touch-controls) show.

#include "engine/core/World.h"

class bicycle_code;

namespace content {

/// Builds the test ground's canvas for the bicycle.
void BuildTestGroundUi(fw::World& world, bicycle_code& bike);

}  // namespace content
