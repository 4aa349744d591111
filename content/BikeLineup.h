#pragma once
// "BikeLineup": the five bicycles of the ride side by side, seen from their right, as the store and the ride
// build them: for looking at their frames, wheels, tyres, forks and bars together.
//   freewheel --scene BikeLineup --screenshot lineup.png --seconds 0.5

namespace content {

inline constexpr const char* kBikeLineup = "BikeLineup";

/// Registers the scene. Safe to call more than once.
void RegisterBikeLineup();

}  // namespace content
