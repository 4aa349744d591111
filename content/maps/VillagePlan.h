#pragma once
// The village's plan as its two halves share it: the plan half (VillagePlan.cpp) lays out the terrain, the
// trails, the houses, trees, fences, rocks and the lake once a run; the mesh half (VillageEnvironment.cpp)
// builds them into the world. Only these two files include it.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "content/maps/MapPlan.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace content::maps::village {

// The valley is 400 m across, sampled every 2 m; the routes stay inside the outer trail ring (r < 150) and
// the mountains beyond it close the valley off.
constexpr float kHalf = 200.0f;
constexpr float kCell = 2.0f;
constexpr int kSamples = 201;
// Across a trail the ground is level within kTrailFlat of the centre line and meets the hillside at
// kTrailBlend.
constexpr float kTrailFlat = 3.0f;
constexpr float kTrailBlend = 9.0f;
constexpr uint64_t kSeed = 0x5EED0001;

/// Where a point is from the polar angle (degrees, 0 along +z, 90 along +x) and radius (metres).
inline fw::Vector2 Polar(float deg, float r) {
    return {r * std::sin(deg * fw::kDeg2Rad), r * std::cos(deg * fw::kDeg2Rad)};
}

struct Lake {
    fw::Vector2 center = Polar(100, 112);
    float radius = 15;
    float rim = 0;
    float surface = 0;
};

struct House {
    fw::Vector2 center;
    float yaw = 0;
    float width = 8, depth = 7;
    int floors = 1;
    float footY = 0, floorY = 0;
    fw::Color wall, upper, roof, trim, shutter;
    bool shutters = false, balcony = false, chimney = true;
};

struct Tree {
    fw::Vector3 base;
    float height = 6, radius = 2, trunk = 0.2f;
    bool conifer = true;
    fw::Color leaf;
    uint32_t seed = 0;
};

struct Rock {
    fw::Vector3 center;
    fw::Vector3 radii;
    fw::Color color;
    uint32_t seed = 0;
};

struct Village {
    MapPlan plan;
    std::vector<float> dirt;  // per terrain sample: 0 grass .. 1 worn trail
    Lake lake;
    std::vector<House> houses;
    House church;
    std::vector<Tree> trees;
    std::vector<std::pair<fw::Vector2, fw::Vector2>> fences;
    std::vector<Rock> rocks;
    fw::Vector3 well;
    std::vector<std::pair<fw::Vector3, float>> benches;  // position, yaw
    std::vector<Rock> bushes;                            // garden shrubs: lumps like rocks, leafy
};

inline float Length(fw::Vector2 v) {
    return v.magnitude();
}

/// The village, generated on first use (the same on every call).
const Village& TheVillage();

}  // namespace content::maps::village
