#pragma once
// MapPlan: what a map is made of, as plain data the builders turn into meshes and colliders and the level
// checks read: the terrain, the rideable pieces standing on it (platforms, ramps, quarter pipes, raised
// pavements) and the obstacles a rider cannot pass (buildings, trees, fences, water). Each map generates its
// plan once, from a fixed seed, so every load of a map is the same place.

#include <string>
#include <vector>

#include "content/maps/HeightGrid.h"
#include "engine/core/Math.h"

namespace content::maps {

/// What kind of thing blocks the way (for messages and for the water trigger).
enum class ObstacleKind { Building, Tree, Fence, Rock, Water, Furniture, Wall };

/// Name of a kind for messages ("building", "tree", ...).
const char* KindName(ObstacleKind kind);

/// Something a rider cannot ride through: an upright box or cylinder over a footprint on the ground.
struct Obstacle {
    /// Footprint centre, world x and z (metres).
    fw::Vector2 center{};
    /// Half sizes of a box footprint along its own x and z (metres); unused for round ones.
    fw::Vector2 halfSize{0.5f, 0.5f};
    /// Turn of a box footprint, degrees (90 turns its z onto world +x).
    float yaw = 0;
    /// Radius of a round footprint (metres); 0 for a box.
    float radius = 0;
    /// World heights the obstacle fills (metres).
    float bottom = 0;
    float top = 3;
    ObstacleKind kind = ObstacleKind::Building;
};

/// The cross-section of a rideable piece along its own z.
enum class PieceShape {
    Block,        ///< flat top at highHeight
    Ramp,         ///< straight rise from lowHeight at -z to highHeight at +z
    QuarterPipe,  ///< circular transition of `radius` rising from 0 at -z, steepening toward +z
};

/// A rideable solid standing on the ground: platform, ramp, quarter pipe or raised pavement.
struct RidePiece {
    /// Footprint centre, world x and z (metres).
    fw::Vector2 center{};
    /// Half width (own x) and half length (own z), metres.
    fw::Vector2 halfSize{1, 1};
    /// Turn, degrees (90 turns its z onto world +x).
    float yaw = 0;
    /// World height of its underside (metres).
    float baseY = 0;
    PieceShape shape = PieceShape::Block;
    /// Ramp height at its -z end above baseY (metres).
    float lowHeight = 0;
    /// Block top, ramp height at its +z end (metres above baseY); quarter pipes derive theirs from radius.
    float highHeight = 1;
    /// Transition radius of a quarter pipe (metres, >= its length).
    float radius = 3;

    /// Height of the top above baseY at own z in [-halfSize.z, halfSize.z].
    float TopAt(float localZ) const;
    /// True when (x, z) is on the footprint; localZ receives the own z there.
    bool Covers(fw::Vector2 p, float* localZ = nullptr) const;
};

/// A round lake or pool: its water surface and the trigger around it.
struct WaterArea {
    fw::Vector2 center{};
    /// Radius of the water surface (metres).
    float radius = 10;
    /// World height of the surface (metres).
    float surfaceY = 0;
};

/// A stretch of trail or street: a straight centre line the map keeps clear and smooth.
struct Way {
    fw::Vector2 a{}, b{};
    /// Half of the kept-clear width (metres).
    float halfWidth = 2.5f;

    /// Distance from p to the centre line (metres); t receives the position along it, 0..1.
    float DistanceTo(fw::Vector2 p, float* t = nullptr) const;
};

/// What riding straight from one point to another meets.
struct SegmentProfile {
    /// Length on the ground plane (metres).
    float length = 0;
    /// Steepest climb over any metre, degrees (0 on a flat or falling segment).
    float maxUphillDeg = 0;
    /// Steepest fall over any metre, degrees.
    float maxDownhillDeg = 0;
    /// Largest height jump between surface samples 10 cm apart (metres): a kerb or a ledge.
    float maxStep = 0;
    /// Highest and lowest surface along the way (metres).
    float minY = 0, maxY = 0;
    /// The first obstacle closer than the clearance, or nullptr.
    const Obstacle* blocker = nullptr;
};

class MapPlan {
public:
    /// Map name as the level files use it ("mountain", "city", "stunt").
    std::string name;
    /// Camera far clipping distance on this map (metres).
    float farClip = 100;
    /// The terrain.
    HeightGrid ground;
    std::vector<RidePiece> pieces;
    std::vector<Obstacle> obstacles;
    std::vector<WaterArea> water;
    /// Trails and streets.
    std::vector<Way> ways;

    /// Height of the terrain alone at world (x, z).
    float GroundHeight(float x, float z) const { return ground.HeightAt(x, z); }
    /// Height of the highest rideable surface at world (x, z): the terrain or a piece standing on it.
    float SurfaceHeight(float x, float z) const;
    /// The first obstacle (in list order) that a rider riding straight from a to b passes closer than
    /// `clearance` metres to; obstacles whose bottom is more than `headroom` above the surface are passed
    /// under. nullptr when the way is clear.
    const Obstacle* Blocking(fw::Vector2 a, fw::Vector2 b, float clearance, float headroom = 2.4f) const;
    /// Slopes, steps and obstacles of the straight ride from a to b.
    SegmentProfile Profile(fw::Vector2 a, fw::Vector2 b, float clearance, float headroom = 2.4f) const;
};

}  // namespace content::maps
