#pragma once
// The stunt park: a concrete field crossed by a grid of riding lanes with table-tops, high platforms and
// rollers on them, and between the lanes a bowl, a mound, funboxes, a spine, a kicker garden, a gap jump, a
// big-air ramp, ledges and rails; quarter pipes along the edges, a fence, light towers and grassy hills round
// it.

#include "content/maps/MapBuild.h"
#include "content/maps/MapPlan.h"
#include "engine/core/World.h"

namespace content::maps {

/// The stunt park's plan: ground, lanes, ride pieces and obstacles (made once; the same on every call).
const MapPlan& StuntPlan();

/// The stunt park's tiles and collision data, built on the first call and kept for the run.
const BuiltMap& StuntGeometry();

/// Builds the stunt park into the world under a root named "StuntEnvironment", returned switched off.
fw::GameObject& StuntEnvironment(fw::World& world);

}  // namespace content::maps
