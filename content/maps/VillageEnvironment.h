#pragma once
// The mountain village: a valley of rolling hills ringed by snowy mountains, with a village of houses and a
// church round a square, dirt trails running out to two rings of trails through fields and forest, fences,
// rocks, and a lake whose water carries a trigger tagged "Water".

#include "content/maps/MapBuild.h"
#include "content/maps/MapPlan.h"
#include "engine/core/World.h"

namespace content::maps {

/// The village's plan: terrain, trails, obstacles, the lake (made once; the same on every call).
const MapPlan& VillagePlan();

/// The village's tiles and collision data, built on the first call and kept for the run.
const BuiltMap& VillageGeometry();

/// Builds the village into the world under a root named "VillageEnvironment", returned switched off.
fw::GameObject& VillageEnvironment(fw::World& world);

}  // namespace content::maps
