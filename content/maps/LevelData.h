#pragma once
// Level layouts: for each timed level of a map, where the bicycle starts, the chain of checkpoints in riding
// order and the finish. They live in assets/levels/<map>.json (ten levels per map):
//
//   { "map": "mountain",
//     "levels": [ { "name": "Round the square",
//                   "start": { "x": 0, "z": -11, "yaw": 0 },
//                   "checkpoints": [ [0, 20], [0, 50] ],
//                   "finish": [57, 57] } ] }
//
// Points are given on the ground plane (x, z in metres); PlaceOnGround gives them the height of the map's
// surface, so a layout stays right when the terrain is reshaped. Yaw is in degrees, 0 facing +z, 90 facing
// +x.

#include <string>
#include <string_view>
#include <vector>

#include "content/maps/MapPlan.h"
#include "engine/core/Math.h"

namespace content::maps {

/// Where and which way a level's bicycle starts.
struct StartPose {
    /// Metres; y is set by PlaceOnGround.
    fw::Vector3 position{};
    /// Heading, degrees (0 faces +z, 90 faces +x).
    float yaw = 0;
};

/// One level: start, checkpoints in riding order, finish.
struct LevelLayout {
    /// A short description for tools and documents.
    std::string name;
    StartPose start{};
    std::vector<fw::Vector3> checkpoints;
    fw::Vector3 finish{};

    /// The points in riding order: start, every checkpoint, finish.
    std::vector<fw::Vector3> Route() const;
    /// Length of the route measured on the ground plane, metres.
    float RouteLength() const;
};

/// The levels of one map, in level order.
struct LevelSet {
    /// Map name ("mountain", "city", "stunt").
    std::string map;
    std::vector<LevelLayout> levels;
};

/// Result of reading a level file: the set, or an error naming the file, the place and the cause.
struct LevelSetLoad {
    LevelSet set;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Reads a level set from JSON text; `source` names it in errors.
LevelSetLoad ParseLevelSet(std::string_view text, std::string_view source);
/// Reads a level file.
LevelSetLoad LoadLevelSet(const std::string& path);
/// The level file of a map: <assets>/levels/<map>.json.
std::string LevelFilePath(std::string_view map);
/// Reads the map's level file, checks that it is that map's, and puts every point on the map's surface.
LevelSetLoad LoadLevelsFor(const MapPlan& plan);

/// Gives the start, every checkpoint and the finish the height of the map's surface under them.
void PlaceOnGround(LevelLayout& level, const MapPlan& plan);
/// Heading of the route at point `index` of Route() (degrees, 0 faces +z): the start keeps its own yaw, a
/// checkpoint faces halfway between its way in and its way out, the finish faces its way in.
float RouteYawAt(const LevelLayout& level, int index);

}  // namespace content::maps
