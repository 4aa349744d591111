#pragma once
// The bicycles of the game, in store order: the ride, the menu's garage and the lineup all build these.

#include <string>
#include <vector>

namespace content {

/// The bicycles of the gameplay scene, by "BikeNumber": the names of their files in assets/bikes/.
const std::vector<std::string>& GamePlayBikes();

}  // namespace content
