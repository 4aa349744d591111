#pragma once
// The city's plan as its two halves share it: the plan half (CityPlan.cpp) lays out the streets, blocks,
// buildings, plazas and street furniture once a run; the mesh half (CityEnvironment.cpp) builds them into the
// world. Only these two files include it.

#include <cstdint>
#include <vector>

#include "content/maps/MapPlan.h"
#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace content::maps::city {

// Streets every 50 m from -150 to 150 both ways; a ring of buildings beyond the outer streets closes the
// city.
constexpr float kHalf = 200.0f;
constexpr float kPitch = 50.0f;
constexpr int kLines = 7;
constexpr float kFirstLine = -150.0f;
constexpr float kRoadHalf = 4.5f;
constexpr float kWalk = 3.0f;
constexpr float kKerb = 0.15f;
constexpr float kLaneHalf = 4.0f;
constexpr uint64_t kSeed = 0xC17E0002;

inline float Line(int i) {
    return kFirstLine + kPitch * static_cast<float>(i);
}

// Block kinds, rows from north (bz = 5) to south (bz = 0), columns from west (bx = 0) to east:
// B buildings, Z a lane through the block running north-south, X one running east-west, R the plaza with the
// ramped platform, P the fountain plaza, S the skate corner, K a park, C a car park.
inline constexpr const char* kBlocks[6] = {"BBZBBK", "CXBBZB", "BBRPBX", "ZBBBSB", "BBXBBB", "BKBZBB"};

inline char BlockKind(int bx, int bz) {
    return kBlocks[5 - bz][bx];
}

struct Rect {
    float x0, z0, x1, z1;
    float cx() const { return (x0 + x1) * 0.5f; }
    float cz() const { return (z0 + z1) * 0.5f; }
    float w() const { return x1 - x0; }
    float d() const { return z1 - z0; }
};

struct Building {
    Rect r;
    float height = 10;
    int style = 0;  // 0 rows of windows, 1 window bands, 2 glass tower
    fw::Color facade, trim;
    bool shops = false;
    fw::Color awning;
    bool tank = false;
};

struct Furniture {
    enum Kind { Lamp, Bench, Bin, StreetTree, TrafficLight, Planter, Bollard, Car, Hedge } kind;
    fw::Vector3 p;
    float yaw = 0;
    uint32_t seed = 0;
};

struct City {
    MapPlan plan;
    std::vector<Building> buildings;
    std::vector<Furniture> furniture;
    std::vector<Rect> plazas, lanes, parks, carParks;
    fw::Vector2 fountain{};
};

/// The city, generated on first use (the same on every call).
const City& TheCity();

}  // namespace content::maps::city
