#pragma once
// The city: a grid of two-lane streets with kerbs and raised pavements, blocks of buildings of varied heights
// and colours with shop fronts and rows of windows, narrow lanes cut through some blocks, plazas with
// fountains and a ramped platform, a skate corner, and street furniture (lamps, benches, bins, street trees).

#include "content/maps/MapBuild.h"
#include "content/maps/MapPlan.h"
#include "engine/core/World.h"

namespace content::maps {

/// The city's plan: streets, pavements, ramps, buildings and furniture (made once; the same on every call).
const MapPlan& CityPlan();

/// The city's tiles and collision data, built on the first call and kept for the run.
const BuiltMap& CityGeometry();

/// Builds the city into the world under a root named "CityEnvironment", returned switched off.
fw::GameObject& CityEnvironment(fw::World& world);

}  // namespace content::maps
