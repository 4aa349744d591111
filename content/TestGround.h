#pragma once
// The test ground "TestGround": a bicycle near the origin facing +z with long flat ground ahead, and off that
// line a 15 degree ramp, a kicker, a drop and a pool. Used by tests, scenarios and for trying the bicycle
// out.

#include "engine/core/Math.h"

namespace fw {
class World;
}

namespace content {

/// Scene name of the test ground.
inline constexpr const char* kTestGround = "TestGround";

/// Where the test ground's features are (world metres; every approach runs along +z).
namespace testground {
/// The bicycle's start position (on its wheels, facing +z).
inline constexpr fw::Vector3 kStart{0.0f, 0.65f, 0.0f};
/// Foot of the 15 degree ramp, centre of its lower edge; it climbs 8 m along z to a flat top.
inline constexpr fw::Vector3 kRampFoot{-20.0f, 0.0f, 20.0f};
/// Foot of the kicker, centre of its lower edge; a circular lip rising to 30 degrees. It stands at the far
/// end of a deck (a run-up ramp climbs to it from 20 m before the foot), so the landing is on the ground
/// below.
inline constexpr fw::Vector3 kKickerFoot{20.0f, 1.5f, 30.0f};
inline constexpr float kKickerHeight = 1.6f;
/// Edge of the drop: the platform top (this height) ends here and the ground is 1 m below.
inline constexpr fw::Vector3 kDropEdge{-40.0f, 1.0f, 30.0f};
/// Centre of the pool's water (8 m square, tagged "Water").
inline constexpr fw::Vector3 kPool{40.0f, 0.0f, 20.0f};
}  // namespace testground

/// Registers "TestGround" and the bicycle's scenario commands. Safe to call more than once.
void RegisterTestGround();
/// Builds the test ground into the world (the registered builder).
void BuildTestGround(fw::World& world);
/// Registers `expect bike`, `bike place` and `bike tip`.
void RegisterBikeScenarioCommands();

}  // namespace content
