#pragma once
// The "GamePlay" scene: everything for every choice of the menu at once, all of it switched off, and the
// session controller that switches on the chosen bicycle, rider, map and level when the scene loads.

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace content {

/// Builds the scene into the world.
void BuildGamePlayScene(fw::World& world);

}  // namespace content
