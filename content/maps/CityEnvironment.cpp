#include "content/maps/CityEnvironment.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/maps/MapBuild.h"
#include "content/maps/MapRandom.h"
#include "content/maps/MeshKit.h"
#include "content/maps/Surfaces.h"
#include "content/maps/TileSink.h"
#include "engine/physics/Collider.h"

namespace content::maps {
namespace {

using fw::Color;
using fw::Vector2;
using fw::Vector3;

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
constexpr float kTile = 50.0f;
constexpr uint64_t kSeed = 0xC17E0002;

float Line(int i) {
    return kFirstLine + kPitch * static_cast<float>(i);
}

// Block kinds, rows from north (bz = 5) to south (bz = 0), columns from west (bx = 0) to east:
// B buildings, Z a lane through the block running north-south, X one running east-west, R the plaza with the
// ramped platform, P the fountain plaza, S the skate corner, K a park, C a car park.
constexpr const char* kBlocks[6] = {"BBZBBK", "CXBBZB", "BBRPBX", "ZBBBSB", "BBXBBB", "BKBZBB"};

char BlockKind(int bx, int bz) {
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
    Color facade, trim;
    bool shops = false;
    Color awning;
    bool tank = false;
};

struct Furniture {
    enum Kind { Lamp, Bench, Bin, StreetTree, TrafficLight, Planter, Bollard, Car, Hedge } kind;
    Vector3 p;
    float yaw = 0;
    uint32_t seed = 0;
};

struct City {
    MapPlan plan;
    std::vector<Building> buildings;
    std::vector<Furniture> furniture;
    std::vector<Rect> plazas, lanes, parks, carParks;
    Vector2 fountain{};
};

Rect BlockRect(int bx, int bz) {
    return {Line(bx) + kRoadHalf, Line(bz) + kRoadHalf, Line(bx + 1) - kRoadHalf, Line(bz + 1) - kRoadHalf};
}

RidePiece Pavement(const Rect& r) {
    return RidePiece{.center = {r.cx(), r.cz()},
                     .halfSize = {r.w() * 0.5f, r.d() * 0.5f},
                     .shape = PieceShape::Block,
                     .highHeight = kKerb};
}

Obstacle BoxObstacle(const Rect& r, float top, ObstacleKind kind = ObstacleKind::Building) {
    return Obstacle{.center = {r.cx(), r.cz()},
                    .halfSize = {r.w() * 0.5f, r.d() * 0.5f},
                    .bottom = 0,
                    .top = top,
                    .kind = kind};
}

// Splits a lot area into one to four buildings of their own height and look.
void FillLots(City& c, const Rect& area, MapRandom& rnd) {
    const Color facades[] = {Color::FromHex(0xB5654A), Color::FromHex(0xC9B79C), Color::FromHex(0x9AA3A8),
                             Color::FromHex(0xD8CBB0), Color::FromHex(0x7C8C9E), Color::FromHex(0xE0D6C8),
                             Color::FromHex(0x8E5B4A), Color::FromHex(0xA7B7A1), Color::FromHex(0xC98E6B)};
    const Color awnings[] = {Color::FromHex(0xA8322D), Color::FromHex(0x2F6B4F), Color::FromHex(0x2D4F8A),
                             Color::FromHex(0xC9A23A), Color::FromHex(0x6E3A6B)};
    std::vector<Rect> lots{area};
    // Cut the longest side while lots are big, keeping each at least 9 m deep.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Rect> next;
        for (const Rect& r : lots) {
            const bool alongX = r.w() >= r.d();
            const float span = alongX ? r.w() : r.d();
            if (span < 20 || rnd.Chance(0.2f)) {
                next.push_back(r);
                continue;
            }
            const float cut = span * rnd.Range(0.38f, 0.62f);
            if (alongX) {
                next.push_back({r.x0, r.z0, r.x0 + cut, r.z1});
                next.push_back({r.x0 + cut, r.z0, r.x1, r.z1});
            } else {
                next.push_back({r.x0, r.z0, r.x1, r.z0 + cut});
                next.push_back({r.x0, r.z0 + cut, r.x1, r.z1});
            }
        }
        lots.swap(next);
    }
    for (const Rect& r : lots) {
        Building b;
        b.r = r;
        const float downtown = 1.0f - std::clamp(Vector2{r.cx(), r.cz()}.magnitude() / 190.0f, 0.0f, 1.0f);
        b.height = 8.0f + rnd.Range(0, 8.0f + 30.0f * downtown * downtown);
        b.style = b.height > 28 ? 2 : (b.height > 16 && rnd.Chance(0.6f) ? 1 : 0);
        b.facade = rnd.Vary(b.style == 2 ? Color::FromHex(0x3E5870) : facades[rnd.Int(0, 8)], 0.05f);
        b.trim = b.facade * 0.8f + Color(0.12f, 0.12f, 0.12f, 0);
        b.shops = rnd.Chance(0.55f);
        b.awning = awnings[rnd.Int(0, 4)];
        b.tank = rnd.Chance(0.3f);
        c.buildings.push_back(b);
    }
}

void AddFurnitureAlong(City& c, Vector2 a, Vector2 b, Vector2 toRoad, MapRandom& rnd) {
    // a-b runs along the kerb line of a pavement; toRoad points from the pavement to the road.
    const float len = (b - a).magnitude();
    const Vector2 dir = (b - a) / len;
    const float yaw = std::atan2(toRoad.x, toRoad.y) * fw::kRad2Deg;
    int n = 0;
    for (float s = 6; s < len - 5; s += 8, ++n) {
        const Vector2 p = a + dir * s - toRoad * 0.7f;
        Furniture f{.kind = (n % 2 == 0) ? Furniture::Lamp : Furniture::StreetTree,
                    .p = {p.x, kKerb, p.y},
                    .yaw = yaw,
                    .seed = static_cast<uint32_t>(rnd.Next())};
        if (f.kind == Furniture::StreetTree && rnd.Chance(0.35f)) {
            f.kind = Furniture::Bench;
            f.p = {p.x - toRoad.x * 0.5f, kKerb, p.y - toRoad.y * 0.5f};
            f.yaw = yaw + 180;  // a bench faces the road, its back to the shops
            c.furniture.push_back(f);
            const Vector2 q = p + dir * 1.6f;
            c.furniture.push_back(Furniture{.kind = Furniture::Bin, .p = {q.x, kKerb, q.y}, .yaw = yaw});
            continue;
        }
        c.furniture.push_back(f);
    }
}

// Which block column (or row) a point lies in, from its x (or z).
int BlockIndex(float v) {
    return static_cast<int>((v - kFirstLine) / kPitch);
}

// The streets: flat ground under the whole city and a way along every street line, both ways.
void LayStreets(MapPlan& plan) {
    plan.ground = HeightGrid::Sample(-kHalf, -kHalf, 2 * kHalf, 2, 2, [](float, float) { return 0.0f; });
    for (int i = 0; i < kLines; ++i) {
        plan.ways.push_back(Way{{Line(i), Line(0)}, {Line(i), Line(kLines - 1)}, kRoadHalf});
        plan.ways.push_back(Way{{Line(0), Line(i)}, {Line(kLines - 1), Line(i)}, kRoadHalf});
    }
}

// A block cut in two by a lane; buildings come right up to the lane, pavements stay on the street sides.
void LaneBlock(City& c, const Rect& r, int bx, int bz, bool northSouth, MapRandom& rnd) {
    MapPlan& plan = c.plan;
    const float mid = northSouth ? r.cx() : r.cz();
    const Rect halves[2] = {
        northSouth ? Rect{r.x0, r.z0, mid - kLaneHalf, r.z1} : Rect{r.x0, r.z0, r.x1, mid - kLaneHalf},
        northSouth ? Rect{mid + kLaneHalf, r.z0, r.x1, r.z1} : Rect{r.x0, mid + kLaneHalf, r.x1, r.z1}};
    for (int h = 0; h < 2; ++h) {
        plan.pieces.push_back(Pavement(halves[h]));
        Rect lot = halves[h];
        if (northSouth) {
            lot.z0 += kWalk;
            lot.z1 -= kWalk;
            if (h == 0)
                lot.x0 += kWalk;
            else
                lot.x1 -= kWalk;
        } else {
            lot.x0 += kWalk;
            lot.x1 -= kWalk;
            if (h == 0)
                lot.z0 += kWalk;
            else
                lot.z1 -= kWalk;
        }
        FillLots(c, lot, rnd);
    }
    const Rect lane = northSouth ? Rect{mid - kLaneHalf, r.z0, mid + kLaneHalf, r.z1}
                                 : Rect{r.x0, mid - kLaneHalf, r.x1, mid + kLaneHalf};
    c.lanes.push_back(lane);
    plan.ways.push_back(northSouth ? Way{{mid, Line(bz)}, {mid, Line(bz + 1)}, kLaneHalf}
                                   : Way{{Line(bx), mid}, {Line(bx + 1), mid}, kLaneHalf});
}

// A car park: two double rows of bays, a hedge round it with a gap to the north and the south.
void CarPark(City& c, const Rect& r, MapRandom& rnd) {
    c.carParks.push_back(r);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            c.furniture.push_back(
                Furniture{.kind = Furniture::Lamp,
                          .p = {r.cx() + sx * (r.w() * 0.5f - 2.0f), 0, r.cz() + sz * (r.d() * 0.5f - 2.0f)},
                          .yaw = std::atan2(-sx, -sz) * fw::kRad2Deg});
    for (float row : {-9.0f, 9.0f})
        for (float side : {-1.0f, 1.0f})
            for (float x = r.x0 + 5.3f; x < r.x1 - 4; x += 2.7f) {
                if (!rnd.Chance(0.7f)) continue;
                const Vector2 q{x, r.cz() + row + side * 2.6f};
                c.furniture.push_back(Furniture{.kind = Furniture::Car,
                                                .p = {q.x, 0, q.y},
                                                .yaw = side > 0 ? 0.0f : 180.0f,
                                                .seed = static_cast<uint32_t>(rnd.Next())});
            }
    for (int k = 0; k < 4; ++k) {
        const bool alongX = k < 2;
        const float edge = k == 0 ? r.z0 + 0.6f : k == 1 ? r.z1 - 0.6f : k == 2 ? r.x0 + 0.6f : r.x1 - 0.6f;
        const float from = alongX ? r.x0 : r.z0, to = alongX ? r.x1 : r.z1;
        for (float t = from + 1.5f; t < to - 1.0f; t += 2.0f) {
            if (alongX && std::fabs(t - (from + to) * 0.5f) < 4) continue;  // the way in
            c.furniture.push_back(Furniture{.kind = Furniture::Hedge,
                                            .p = alongX ? Vector3{t, 0, edge} : Vector3{edge, 0, t},
                                            .yaw = alongX ? 90.0f : 0.0f});
        }
    }
}

// A park: a paved block planted with trees.
void Park(City& c, const Rect& r, MapRandom& rnd) {
    c.plan.pieces.push_back(Pavement(r));
    c.parks.push_back(r);
    for (int i = 0; i < 14; ++i) {
        const Vector2 p{rnd.Range(r.x0 + 4, r.x1 - 4), rnd.Range(r.z0 + 4, r.z1 - 4)};
        c.furniture.push_back(Furniture{.kind = Furniture::StreetTree,
                                        .p = {p.x, kKerb, p.y},
                                        .seed = static_cast<uint32_t>(rnd.Next())});
    }
}

// Lamps, trees and benches along the pavements of building blocks and parks, with a gap where a lane
// comes out.
void PavementFurniture(City& c, const Rect& r, char kind, MapRandom& rnd) {
    const Vector2 sw{r.x0, r.z0}, se{r.x1, r.z0}, nw{r.x0, r.z1}, ne{r.x1, r.z1};
    const bool laneNS = kind == 'Z', laneEW = kind == 'X';
    auto side = [&](Vector2 a, Vector2 b, Vector2 out, bool cut) {
        if (!cut) {
            AddFurnitureAlong(c, a, b, out, rnd);
            return;
        }
        const Vector2 m = (a + b) * 0.5f, dir = (b - a) / (b - a).magnitude();
        AddFurnitureAlong(c, a, m - dir * (kLaneHalf + 1), out, rnd);
        AddFurnitureAlong(c, m + dir * (kLaneHalf + 1), b, out, rnd);
    };
    side(sw, se, {0, -1}, laneNS);
    side(nw, ne, {0, 1}, laneNS);
    side(sw, nw, {-1, 0}, laneEW);
    side(se, ne, {1, 0}, laneEW);
}

// The blocks between the streets, each after its kind in kBlocks, the furniture of its pavements with it
// (the two share the city's random numbers, block by block).
void FillBlocks(City& c, MapRandom& rnd) {
    for (int bz = 0; bz < 6; ++bz) {
        for (int bx = 0; bx < 6; ++bx) {
            const Rect r = BlockRect(bx, bz);
            const char kind = BlockKind(bx, bz);
            if (kind == 'B') {
                c.plan.pieces.push_back(Pavement(r));
                FillLots(c, {r.x0 + kWalk, r.z0 + kWalk, r.x1 - kWalk, r.z1 - kWalk}, rnd);
            } else if (kind == 'Z' || kind == 'X') {
                LaneBlock(c, r, bx, bz, kind == 'Z', rnd);
            } else if (kind == 'C') {
                CarPark(c, r, rnd);
            } else if (kind == 'K') {
                Park(c, r, rnd);
            } else {
                c.plazas.push_back(r);
            }
            if (kind == 'B' || kind == 'K' || kind == 'Z' || kind == 'X') PavementFurniture(c, r, kind, rnd);
        }
    }
}

// The ring of buildings outside the outer streets.
void FillRing(City& c, MapRandom& rnd) {
    const float outer = Line(kLines - 1) + kRoadHalf;
    const Rect ring[4] = {{-kHalf, outer, kHalf, kHalf},
                          {-kHalf, -kHalf, kHalf, -outer},
                          {-kHalf, -outer, -outer, outer},
                          {outer, -outer, kHalf, outer}};
    for (const Rect& r : ring) {
        c.plan.pieces.push_back(Pavement(r));
        const bool alongX = r.w() > r.d();
        const float span = alongX ? r.w() : r.d();
        const int parts = static_cast<int>(span / 26);
        for (int i = 0; i < parts; ++i) {
            const float a = static_cast<float>(i) / parts, b = static_cast<float>(i + 1) / parts;
            Rect lot = alongX ? Rect{r.x0 + r.w() * a, r.z0, r.x0 + r.w() * b, r.z1}
                              : Rect{r.x0, r.z0 + r.d() * a, r.x1, r.z0 + r.d() * b};
            if (alongX) {
                if (r.z0 > 0)
                    lot.z0 += kWalk;
                else
                    lot.z1 -= kWalk;
            } else {
                if (r.x0 > 0)
                    lot.x0 += kWalk;
                else
                    lot.x1 -= kWalk;
            }
            FillLots(c, lot, rnd);
        }
    }
}

// The ramped platform: a raised square reached by a ramp from each side, a planter at each corner.
void RampedPlatform(City& c, Vector2 m, MapRandom& rnd) {
    MapPlan& plan = c.plan;
    plan.ways.push_back(Way{{Line(BlockIndex(m.x)), m.y}, {Line(BlockIndex(m.x) + 1), m.y}, 2.5f});
    plan.ways.push_back(Way{{m.x, Line(BlockIndex(m.y))}, {m.x, Line(BlockIndex(m.y) + 1)}, 2.5f});
    plan.pieces.push_back(
        RidePiece{.center = m, .halfSize = {5, 5}, .shape = PieceShape::Block, .highHeight = 1.0f});
    for (int k = 0; k < 4; ++k) {
        const float yaw = 90.0f * static_cast<float>(k);
        const Vector2 out = Vector2{std::sin(yaw * fw::kDeg2Rad), std::cos(yaw * fw::kDeg2Rad)} * -1.0f;
        plan.pieces.push_back(RidePiece{.center = m + out * 8.0f,
                                        .halfSize = {2.5f, 3.0f},
                                        .yaw = yaw,
                                        .shape = PieceShape::Ramp,
                                        .lowHeight = 0,
                                        .highHeight = 1.0f});
    }
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            c.furniture.push_back(Furniture{.kind = Furniture::Planter,
                                            .p = {m.x + sx * 13, 0, m.y + sz * 13},
                                            .seed = static_cast<uint32_t>(rnd.Next())});
}

// The fountain square: benches round the fountain, planters on the diagonals beyond them.
void FountainSquare(City& c, Vector2 m, MapRandom& rnd) {
    c.fountain = m;
    for (int k = 0; k < 4; ++k) {
        const float yaw = 90.0f * static_cast<float>(k) + 45;
        const Vector2 d{std::sin(yaw * fw::kDeg2Rad), std::cos(yaw * fw::kDeg2Rad)};
        c.furniture.push_back(
            Furniture{.kind = Furniture::Bench, .p = {m.x + d.x * 7.5f, 0, m.y + d.y * 7.5f}, .yaw = yaw});
        c.furniture.push_back(Furniture{.kind = Furniture::Planter,
                                        .p = {m.x + d.x * 15, 0, m.y + d.y * 15},
                                        .seed = static_cast<uint32_t>(rnd.Next())});
    }
}

// Skate corner: a kicker, a table-top, a quarter pipe with its deck along the east edge, a manual pad.
void SkateCorner(MapPlan& plan, const Rect& r, Vector2 m) {
    plan.pieces.push_back(RidePiece{.center = {m.x - 12, m.y - 8},
                                    .halfSize = {1.5f, 1.3f},
                                    .yaw = 90,
                                    .shape = PieceShape::Ramp,
                                    .highHeight = 0.9f});
    plan.pieces.push_back(RidePiece{.center = {m.x, m.y - 7},
                                    .halfSize = {2.0f, 3.0f},
                                    .yaw = 0,
                                    .shape = PieceShape::Ramp,
                                    .highHeight = 0.8f});
    plan.pieces.push_back(RidePiece{
        .center = {m.x, m.y - 2}, .halfSize = {2.0f, 2.0f}, .shape = PieceShape::Block, .highHeight = 0.8f});
    plan.pieces.push_back(RidePiece{.center = {m.x, m.y + 3},
                                    .halfSize = {2.0f, 3.0f},
                                    .yaw = 180,
                                    .shape = PieceShape::Ramp,
                                    .highHeight = 0.8f});
    const float qpLength = 2.8f, qpRadius = 3.2f;
    plan.pieces.push_back(RidePiece{.center = {r.x1 - 1.5f - qpLength * 0.5f, m.y},
                                    .halfSize = {7.0f, qpLength * 0.5f},
                                    .yaw = 90,
                                    .shape = PieceShape::QuarterPipe,
                                    .radius = qpRadius});
    const float qpTop = qpRadius - std::sqrt(qpRadius * qpRadius - qpLength * qpLength);
    plan.pieces.push_back(RidePiece{.center = {r.x1 - 0.75f, m.y},
                                    .halfSize = {7.0f, 0.75f},
                                    .yaw = 90,
                                    .shape = PieceShape::Block,
                                    .highHeight = qpTop});
    plan.pieces.push_back(RidePiece{.center = {m.x - 10, m.y + 9},
                                    .halfSize = {1.2f, 3.5f},
                                    .shape = PieceShape::Block,
                                    .highHeight = 0.3f});
}

// Plazas: the ramped platform (west of the avenue), the fountain square (east of it) and the skate corner,
// each lit by a lamp at every corner.
void BuildPlazas(City& c, MapRandom& rnd) {
    for (const Rect& r : c.plazas) {
        const Vector2 m{r.cx(), r.cz()};
        const char kind = BlockKind(BlockIndex(m.x), BlockIndex(m.y));
        if (kind == 'R')
            RampedPlatform(c, m, rnd);
        else if (kind == 'P')
            FountainSquare(c, m, rnd);
        else if (kind == 'S')
            SkateCorner(c.plan, r, m);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                c.furniture.push_back(
                    Furniture{.kind = Furniture::Lamp,
                              .p = {m.x + sx * (r.w() * 0.5f - 1.5f), 0, m.y + sz * (r.d() * 0.5f - 1.5f)},
                              .yaw = std::atan2(-sx, -sz) * fw::kRad2Deg});
    }
}

// Bollards round the fountain square, with gaps in the middle of each side.
void PlaceBollards(City& c) {
    for (const Rect& r : c.plazas) {
        if (BlockKind(BlockIndex(r.cx()), BlockIndex(r.cz())) != 'P') continue;
        for (float t = 1.5f; t < r.w() - 1.0f; t += 3.0f) {
            if (std::fabs(t - r.w() * 0.5f) < 4) continue;
            for (const Vector2 q : {Vector2{r.x0 + t, r.z0 + 0.5f}, Vector2{r.x0 + t, r.z1 - 0.5f},
                                    Vector2{r.x0 + 0.5f, r.z0 + t}, Vector2{r.x1 - 0.5f, r.z0 + t}})
                c.furniture.push_back(Furniture{.kind = Furniture::Bollard, .p = {q.x, 0, q.y}});
        }
    }
}

// Traffic lights on two corners of every crossing of the middle avenues.
void PlaceTrafficLights(City& c) {
    for (int i = 1; i < kLines - 1; ++i)
        for (int j = 1; j < kLines - 1; ++j) {
            if ((i + j) % 2) continue;
            const float x = Line(i), z = Line(j);
            c.furniture.push_back(Furniture{.kind = Furniture::TrafficLight,
                                            .p = {x + kRoadHalf + 0.6f, kKerb, z + kRoadHalf + 0.6f},
                                            .yaw = 180});
            c.furniture.push_back(Furniture{.kind = Furniture::TrafficLight,
                                            .p = {x - kRoadHalf - 0.6f, kKerb, z - kRoadHalf - 0.6f},
                                            .yaw = 0});
        }
}

// What a piece of furniture keeps a rider from riding through.
Obstacle FurnitureObstacle(const Furniture& f) {
    Obstacle o{.center = {f.p.x, f.p.z}, .bottom = f.p.y, .kind = ObstacleKind::Furniture};
    switch (f.kind) {
        case Furniture::Lamp:
            o.radius = 0.2f;
            o.top = f.p.y + 6;
            break;
        case Furniture::TrafficLight:
            o.radius = 0.2f;
            o.top = f.p.y + 4;
            break;
        case Furniture::Bench:
            o.halfSize = {0.95f, 0.4f};
            o.yaw = f.yaw;
            o.top = f.p.y + 0.9f;
            break;
        case Furniture::Bin:
            o.radius = 0.35f;
            o.top = f.p.y + 1.0f;
            break;
        case Furniture::StreetTree:
            o.radius = 0.3f;
            o.top = f.p.y + 7;
            o.kind = ObstacleKind::Tree;
            break;
        case Furniture::Planter:
            o.radius = 1.4f;
            o.top = f.p.y + 6;
            o.kind = ObstacleKind::Tree;
            break;
        case Furniture::Bollard:
            o.radius = 0.2f;
            o.top = f.p.y + 0.9f;
            break;
        case Furniture::Hedge:
            o.halfSize = {0.45f, 1.05f};
            o.yaw = f.yaw;
            o.top = f.p.y + 1.1f;
            o.kind = ObstacleKind::Tree;
            break;
        case Furniture::Car:
            o.halfSize = {1.0f, 2.25f};
            o.yaw = f.yaw;
            o.top = f.p.y + 1.5f;
            break;
    }
    return o;
}

// The plan's obstacles: every building, the fountain, every piece of furniture.
void ListObstacles(City& c) {
    MapPlan& plan = c.plan;
    for (const Building& b : c.buildings) plan.obstacles.push_back(BoxObstacle(b.r, b.height));
    if (!c.plazas.empty())
        plan.obstacles.push_back(Obstacle{
            .center = c.fountain, .radius = 3.6f, .bottom = 0, .top = 2.5f, .kind = ObstacleKind::Furniture});
    for (const Furniture& f : c.furniture) plan.obstacles.push_back(FurnitureObstacle(f));
}

// The city, step by step; every step that draws random numbers draws them from the one generator, in this
// order, so the city is the same on every run.
City Generate() {
    City c;
    MapRandom rnd(kSeed);
    c.plan.name = "city";
    c.plan.farClip = 50;
    LayStreets(c.plan);
    FillBlocks(c, rnd);
    FillRing(c, rnd);
    BuildPlazas(c, rnd);
    PlaceBollards(c);
    PlaceTrafficLights(c);
    ListObstacles(c);
    return c;
}

const City& TheCity() {
    static const City c = Generate();
    return c;
}

// ---------------------------------------------------------------- meshes

const Color kAsphalt = Color::FromHex(0x3E4145), kPaving = Color::FromHex(0x8E877C),
            kKerbStone = Color::FromHex(0x76746F), kPavement = Color::FromHex(0x8C8A85),
            kMarking = Color::FromHex(0xCFCCC2), kYellow = Color::FromHex(0xC29E35),
            kGlass = Color::FromHex(0x26313D), kLitGlass = Color::FromHex(0x55697A),
            kMetal = Color::FromHex(0x3A3E43), kGrass = Color::FromHex(0x5F8E3E),
            kLeaf = Color::FromHex(0x4F8236), kBark = Color::FromHex(0x5B4332),
            kWood = Color::FromHex(0x8A6A48), kConcrete = Color::FromHex(0xB9B5AC);

void FlatRect(MeshKit& kit, const Rect& r, float y, Color c) {
    kit.Quad({r.x0, y, r.z0}, {r.x0, y, r.z1}, {r.x1, y, r.z1}, {r.x1, y, r.z0}, Vector3::up(), c);
}

void BuildStreets(TileSink& sink) {
    // Asphalt for the whole ground, in tile-sized squares so each tile owns its own.
    for (int tz = 0; tz < sink.tilesZ(); ++tz)
        for (int tx = 0; tx < sink.tilesX(); ++tx) {
            const Vector2 lo = sink.TileMin(tx, tz);
            MeshKit kit(sink.Tile(tx, tz));
            kit.SetSurface(Layer(Surface::Asphalt));
            FlatRect(kit, {lo.x, lo.y, lo.x + sink.tileSize(), lo.y + sink.tileSize()}, 0, kAsphalt);
        }
    // Markings: dashed centre lines between crossings, zebra crossings and stop lines at each end.
    for (int i = 0; i < kLines; ++i) {
        for (int j = 0; j + 1 < kLines; ++j) {
            for (int axis = 0; axis < 2; ++axis) {
                const float fixed = Line(i), from = Line(j) + kRoadHalf, to = Line(j + 1) - kRoadHalf;
                auto rect = [&](float a0, float a1, float b0, float b1) {
                    return axis == 0 ? Rect{fixed + b0, a0, fixed + b1, a1}
                                     : Rect{a0, fixed + b0, a1, fixed + b1};
                };
                const float mid = (from + to) * 0.5f;
                MeshKit kit = axis == 0 ? sink.At(fixed, mid) : sink.At(mid, fixed);
                for (float s = from + 6.5f; s + 2.5f < to - 6.0f; s += 5.5f)
                    FlatRect(kit, rect(s, s + 2.5f, -0.08f, 0.08f), 0.02f, kYellow);
                for (int end = 0; end < 2; ++end) {
                    const float base = end == 0 ? from + 0.6f : to - 3.6f;
                    for (float b = -kRoadHalf + 0.5f; b + 0.45f < kRoadHalf; b += 0.95f)
                        FlatRect(kit, rect(base, base + 3.0f, b, b + 0.45f), 0.02f, kMarking);
                    const float stop = end == 0 ? from + 4.3f : to - 4.7f;
                    FlatRect(kit,
                             rect(stop, stop + 0.4f, end == 0 ? -kRoadHalf + 0.3f : 0.0f,
                                  end == 0 ? 0.0f : kRoadHalf - 0.3f),
                             0.02f, kMarking);
                }
            }
        }
    }
}

void BuildPavement(MeshKit& kit, MeshKit& solid, const RidePiece& p) {
    const Rect r{p.center.x - p.halfSize.x, p.center.y - p.halfSize.y, p.center.x + p.halfSize.x,
                 p.center.y + p.halfSize.y};
    kit.SetSurface(Layer(Surface::Pavement));
    kit.Box(Frame{}, {r.cx(), kKerb * 0.5f, r.cz()}, {r.w(), kKerb, r.d()}, kKerbStone, kPavement,
            kFacesNoBottom);
    kit.SetSurface(Layer(Surface::None));
    solid.Box(Frame{}, {r.cx(), kKerb * 0.5f, r.cz()}, {r.w(), kKerb, r.d()}, Color::white(), kFacesNoBottom);
}

void Windows(MeshKit& kit, const Building& b, float y0, MapRandom& rnd) {
    const Rect& r = b.r;
    const float top = b.height;
    for (int side = 0; side < 4; ++side) {
        const bool alongX = side < 2;
        const float sign = (side % 2 == 0) ? 1.0f : -1.0f;
        const Vector3 normal = alongX ? Vector3{0, 0, sign} : Vector3{sign, 0, 0};
        const Vector3 across = alongX ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
        const float span = alongX ? r.w() : r.d();
        const Vector3 wall =
            alongX ? Vector3{r.cx(), 0, sign > 0 ? r.z1 : r.z0} : Vector3{sign > 0 ? r.x1 : r.x0, 0, r.cz()};
        const Frame f{};
        const float storey = 3.2f;
        const int floors = std::max(1, static_cast<int>((top - y0 - 1.0f) / storey));
        if (b.style == 1) {
            for (int k = 0; k < floors; ++k) {
                const float y = y0 + storey * (static_cast<float>(k) + 0.55f);
                kit.Patch(f, wall + Vector3{0, y, 0}, across * (span * 0.5f - 0.6f), {0, 0.75f, 0}, normal,
                          kGlass);
            }
        } else if (b.style == 2) {
            for (int k = 0; k <= floors; ++k) {
                const float y = y0 + storey * static_cast<float>(k);
                kit.Patch(f, wall + Vector3{0, y, 0}, across * (span * 0.5f), {0, 0.08f, 0}, normal,
                          kLitGlass);
            }
        } else {
            const int cols = std::max(1, static_cast<int>(span / 2.7f));
            for (int k = 0; k < floors; ++k)
                for (int i = 0; i < cols; ++i) {
                    const float s =
                        -span * 0.5f + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(cols);
                    const float y = y0 + storey * (static_cast<float>(k) + 0.55f);
                    kit.Patch(f, wall + across * s + Vector3{0, y, 0}, across * 0.6f, {0, 0.8f, 0}, normal,
                              rnd.Chance(0.12f) ? kLitGlass : kGlass);
                }
        }
        if (b.shops) {
            kit.Patch(f, wall + Vector3{0, kKerb + 1.5f, 0}, across * (span * 0.5f - 0.8f), {0, 1.2f, 0},
                      normal, kGlass * 1.3f);
            // Awning: a thin slab sticking out over the pavement.
            const Vector3 c = wall + normal * 0.7f + Vector3{0, kKerb + 3.1f, 0};
            const Vector3 size =
                alongX ? Vector3{span - 2.0f, 0.12f, 1.4f} : Vector3{1.4f, 0.12f, span - 2.0f};
            kit.Box(f, c, size, b.awning);
        }
    }
}

void BuildBuilding(MeshKit& kit, MeshKit& solid, const Building& b, MapRandom& rnd) {
    const Rect& r = b.r;
    const Frame f{};
    const float groundTop = b.shops ? kKerb + 4.0f : kKerb;
    if (b.shops)
        kit.Box(f, {r.cx(), groundTop * 0.5f, r.cz()}, {r.w() - 0.2f, groundTop, r.d() - 0.2f}, b.trim,
                kFaceSides);
    // Reddish facades are brick, the others rendered walls.
    kit.SetSurface(Layer(b.facade.r > b.facade.g + 0.12f ? Surface::Brick : Surface::Wall));
    kit.Box(f, {r.cx(), (groundTop + b.height) * 0.5f, r.cz()}, {r.w(), b.height - groundTop, r.d()},
            b.facade, b.trim, kFacesNoBottom);
    kit.SetSurface(Layer(Surface::None));
    Windows(kit, b, b.shops ? groundTop : kKerb + 0.8f, rnd);
    // Parapet and roof clutter.
    const float p = 0.3f;
    kit.Box(f, {r.cx(), b.height + 0.35f, r.z0 + p * 0.5f}, {r.w(), 0.7f, p}, b.trim, kFacesNoBottom);
    kit.Box(f, {r.cx(), b.height + 0.35f, r.z1 - p * 0.5f}, {r.w(), 0.7f, p}, b.trim, kFacesNoBottom);
    kit.Box(f, {r.x0 + p * 0.5f, b.height + 0.35f, r.cz()}, {p, 0.7f, r.d() - 2 * p}, b.trim, kFacesNoBottom);
    kit.Box(f, {r.x1 - p * 0.5f, b.height + 0.35f, r.cz()}, {p, 0.7f, r.d() - 2 * p}, b.trim, kFacesNoBottom);
    kit.Box(f, {r.cx() + r.w() * 0.18f, b.height + 0.8f, r.cz() - r.d() * 0.12f}, {2.4f, 1.6f, 1.8f},
            kConcrete, kFacesNoBottom);
    if (b.tank)
        kit.Cylinder({r.cx() - r.w() * 0.2f, b.height, r.cz() + r.d() * 0.15f}, 1.2f, 2.6f, 10, kWood);
    solid.Box(f, {r.cx(), b.height * 0.5f, r.cz()}, {r.w(), b.height, r.d()}, Color::white(), kFacesNoBottom);
}

void BuildTreeAt(MeshKit& kit, MeshKit& solid, Vector3 p, uint32_t seed) {
    MapRandom rnd(seed);
    const float h = rnd.Range(5.5f, 7.5f), radius = rnd.Range(1.7f, 2.4f);
    kit.Cylinder(p, 0.16f, h - radius, 5, kBark, false);
    kit.Blob(p + Vector3{0, h - radius * 0.6f, 0}, {radius, radius * 0.9f, radius}, seed,
             rnd.Vary(kLeaf, 0.12f));
    solid.Box(Frame{}, p + Vector3{0, 1.5f, 0}, {0.4f, 3.0f, 0.4f}, Color::white());
}

void BuildFurniture(MeshKit& kit, MeshKit& solid, const Furniture& fu) {
    const Frame f{fu.p, fu.yaw};
    switch (fu.kind) {
        case Furniture::Lamp: {
            kit.Cylinder(fu.p, 0.09f, 5.6f, 6, kMetal, false);
            kit.Box(f, {0, 5.55f, 0.7f}, {0.1f, 0.1f, 1.5f}, kMetal);
            kit.Box(f, {0, 5.45f, 1.35f}, {0.35f, 0.18f, 0.55f}, kMetal, Color::FromHex(0xFFF2C8), kFacesAll);
            solid.Box(f, {0, 2.8f, 0}, {0.25f, 5.6f, 0.25f}, Color::white());
            break;
        }
        case Furniture::TrafficLight: {
            kit.Cylinder(fu.p, 0.08f, 3.6f, 6, kMetal, false);
            kit.Box(f, {0, 3.2f, 0.05f}, {0.34f, 0.95f, 0.3f}, Color::FromHex(0x22262A));
            const Color lamps[3] = {Color::FromHex(0xD8342C), Color::FromHex(0xE2A21F),
                                    Color::FromHex(0x36B34A)};
            for (int i = 0; i < 3; ++i)
                kit.Patch(f, {0, 3.5f - 0.3f * static_cast<float>(i), 0.2f}, {0.1f, 0, 0}, {0, 0.1f, 0},
                          {0, 0, 1}, i == 2 ? lamps[i] : lamps[i] * 0.45f);
            solid.Box(f, {0, 1.8f, 0}, {0.25f, 3.6f, 0.25f}, Color::white());
            break;
        }
        case Furniture::Bench: {
            kit.Box(f, {0, 0.45f, 0}, {1.8f, 0.07f, 0.5f}, kWood);
            kit.Box(f, {0, 0.78f, -0.24f}, {1.8f, 0.42f, 0.06f}, kWood);
            for (float s : {-0.75f, 0.75f}) kit.Box(f, {s, 0.22f, 0}, {0.07f, 0.45f, 0.46f}, kMetal);
            solid.Box(f, {0, 0.45f, 0}, {1.9f, 0.9f, 0.7f}, Color::white());
            break;
        }
        case Furniture::Bin: {
            kit.Cylinder(fu.p, 0.28f, 0.9f, 8, Color::FromHex(0x2F5A3A), true);
            solid.Box(f, {0, 0.45f, 0}, {0.6f, 0.9f, 0.6f}, Color::white());
            break;
        }
        case Furniture::StreetTree: {
            kit.Box(f, {0, 0.02f, 0}, {1.2f, 0.04f, 1.2f}, Color::FromHex(0x5A4A3A));
            BuildTreeAt(kit, solid, fu.p, fu.seed);
            break;
        }
        case Furniture::Planter: {
            kit.Box(f, {0, 0.3f, 0}, {2.6f, 0.6f, 2.6f}, kConcrete, Color::FromHex(0x5A4A3A), kFacesNoBottom);
            BuildTreeAt(kit, solid, fu.p + Vector3{0, 0.6f, 0}, fu.seed);
            solid.Box(f, {0, 0.3f, 0}, {2.6f, 0.6f, 2.6f}, Color::white());
            break;
        }
        case Furniture::Bollard: {
            kit.Cylinder(fu.p, 0.12f, 0.9f, 6, kMetal, true);
            solid.Box(f, {0, 0.45f, 0}, {0.3f, 0.9f, 0.3f}, Color::white());
            break;
        }
        case Furniture::Hedge: {
            kit.Box(f, {0, 0.5f, 0}, {0.8f, 1.0f, 2.0f}, kLeaf * 0.8f, kLeaf, kFacesNoBottom);
            solid.Box(f, {0, 0.5f, 0}, {0.8f, 1.0f, 2.0f}, Color::white());
            break;
        }
        case Furniture::Car: {
            MapRandom rnd(fu.seed);
            const Color paints[] = {Color::FromHex(0xA8322D), Color::FromHex(0x2D4F8A),
                                    Color::FromHex(0xD8D6D0), Color::FromHex(0x2A2C30),
                                    Color::FromHex(0x6F7378), Color::FromHex(0x3E6B48),
                                    Color::FromHex(0xC9A23A)};
            const Color paint = rnd.Shade(paints[rnd.Int(0, 6)], 0.06f), tyre = Color::FromHex(0x1C1D1F);
            const float len = rnd.Range(3.9f, 4.5f);
            kit.Box(f, {0, 0.72f, 0}, {1.78f, 0.7f, len}, paint, kFacesNoBottom);
            kit.Box(f, {0, 1.33f, -0.15f}, {1.6f, 0.52f, len * 0.52f}, paint * 0.9f, paint, kFacesNoBottom);
            for (float sx : {-1.0f, 1.0f}) {
                kit.Patch(f, {sx * 0.8f, 1.33f, -0.15f}, {0, 0, len * 0.22f}, {0, 0.2f, 0}, {sx, 0, 0},
                          kGlass);
                for (float sz : {-1.0f, 1.0f})
                    kit.Box(f, {sx * 0.78f, 0.33f, sz * len * 0.32f}, {0.26f, 0.66f, 0.66f}, tyre);
            }
            kit.Patch(f, {0, 1.33f, -0.15f + len * 0.26f}, {0.7f, 0, 0}, {0, 0.2f, 0}, {0, 0, 1}, kGlass);
            kit.Patch(f, {0, 1.33f, -0.15f - len * 0.26f}, {0.7f, 0, 0}, {0, 0.2f, 0}, {0, 0, -1}, kGlass);
            for (float sx : {-0.6f, 0.6f}) {
                kit.Patch(f, {sx, 0.8f, len * 0.5f}, {0.18f, 0, 0}, {0, 0.08f, 0}, {0, 0, 1},
                          Color::FromHex(0xF2EEDC));
                kit.Patch(f, {sx, 0.8f, -len * 0.5f}, {0.18f, 0, 0}, {0, 0.08f, 0}, {0, 0, -1},
                          Color::FromHex(0x9A1E1A));
            }
            solid.Box(f, {0, 0.8f, 0}, {1.8f, 1.5f, len}, Color::white());
            break;
        }
    }
}

void BuildFountain(MeshKit& kit, MeshKit& solid, Vector2 m) {
    const Vector3 base{m.x, 0, m.y};
    kit.Cylinder(base, 3.4f, 0.6f, 20, kConcrete, false);
    kit.Cylinder(base + Vector3{0, 0.45f, 0}, 3.1f, 0.05f, 20, Color::FromHex(0x3F7390), true);
    kit.Cylinder(base, 0.6f, 1.6f, 10, kConcrete, true);
    kit.Cylinder(base + Vector3{0, 1.6f, 0}, 1.2f, 0.25f, 12, kConcrete, true);
    kit.Cylinder(base + Vector3{0, 1.85f, 0}, 0.25f, 0.7f, 8, Color::FromHex(0x8FB8CC), true);
    solid.Box(Frame{}, base + Vector3{0, 0.8f, 0}, {6.8f, 1.6f, 6.8f}, Color::white());
}

}  // namespace

const MapPlan& CityPlan() {
    return TheCity().plan;
}

fw::GameObject& CityEnvironment(fw::World& world) {
    const City& c = TheCity();
    AtmosphereDesc look;
    // A hazy sky nearly as pale overhead as at the horizon: with the far clipping distance this short,
    // fogged rooftops against it must not show where the far plane cuts them.
    look.skyTop = Color::FromHex(0xAEBFD1);
    look.skyHorizon = Color::FromHex(0xC6CED6);
    look.skyGround = Color::FromHex(0x707070);
    look.ambientSky = Color::FromHex(0xA3B0C0);
    look.ambientGround = Color::FromHex(0x6A655E);
    look.ambientIntensity = 0.8f;
    look.fogStartFraction = 0.62f;
    look.fogEndFraction = 0.98f;
    fw::GameObject& root = MakeEnvironmentRoot(
        world, "CityEnvironment",
        SunDesc{
            .euler = {52, 28, 0}, .color = Color::FromHex(0xFFF3E2), .intensity = 0.9f, .shadowDistance = 45},
        look);
    TileSink sink(-kHalf, -kHalf, kHalf, kHalf, kTile);
    fw::Mesh solids;
    MeshKit solid(solids);
    MapRandom rnd(kSeed ^ 0xFACADE);
    BuildStreets(sink);
    for (const Rect& r : c.plazas) {
        MeshKit kit = sink.At(r.cx(), r.cz());
        kit.SetSurface(Layer(Surface::Pavement));
        FlatRect(kit, r, 0.012f, kPaving * 0.8f);
        // Large flags laid in two tones, and a darker border of setts round the plaza.
        constexpr float kFlag = 2.5f;
        for (float z = r.z0 + 0.8f; z + kFlag <= r.z1 - 0.8f + 0.01f; z += kFlag)
            for (float x = r.x0 + 0.8f; x + kFlag <= r.x1 - 0.8f + 0.01f; x += kFlag) {
                const bool dark =
                    (static_cast<int>((x - r.x0) / kFlag) + static_cast<int>((z - r.z0) / kFlag)) % 2;
                FlatRect(kit, {x + 0.06f, z + 0.06f, x + kFlag - 0.06f, z + kFlag - 0.06f}, 0.016f,
                         rnd.Shade(dark ? kPaving * 0.9f : kPaving, 0.04f));
            }
        FlatRect(kit, {r.x0, r.z0, r.x1, r.z0 + 0.8f}, 0.016f, kPaving * 0.7f);
        FlatRect(kit, {r.x0, r.z1 - 0.8f, r.x1, r.z1}, 0.016f, kPaving * 0.7f);
        FlatRect(kit, {r.x0, r.z0 + 0.8f, r.x0 + 0.8f, r.z1 - 0.8f}, 0.016f, kPaving * 0.7f);
        FlatRect(kit, {r.x1 - 0.8f, r.z0 + 0.8f, r.x1, r.z1 - 0.8f}, 0.016f, kPaving * 0.7f);
    }
    for (const Rect& r : c.lanes) {
        MeshKit kit = sink.At(r.cx(), r.cz());
        kit.SetSurface(Layer(Surface::Pavement));
        FlatRect(kit, r, 0.012f, Color::FromHex(0x7D756B));
    }
    int pieceIndex = 0;
    for (const RidePiece& p : c.plan.pieces) {
        MeshKit kit = sink.At(p.center.x, p.center.y);
        if (p.shape == PieceShape::Block && std::fabs(p.highHeight - kKerb) < 1e-4f) {
            BuildPavement(kit, solid, p);
        } else {
            // Skate pieces are painted; the plaza's platform is plain concrete.
            const Color paint[] = {Color::FromHex(0xC0612B), Color::FromHex(0x2F6FA8),
                                   Color::FromHex(0xC49E32), Color::FromHex(0x4A8A52)};
            const bool skate = BlockKind(static_cast<int>((p.center.x - kFirstLine) / kPitch),
                                         static_cast<int>((p.center.y - kFirstLine) / kPitch)) == 'S';
            AddRidePiece(kit, solid, p, Color::FromHex(0x8A857C),
                         skate ? paint[(pieceIndex++) % 4] : Color::FromHex(0x6E695F));
        }
    }
    for (const Rect& r : c.carParks) {
        MeshKit kit = sink.At(r.cx(), r.cz());
        kit.SetSurface(Layer(Surface::Asphalt));
        FlatRect(kit, r, 0.012f, kAsphalt * 1.15f);
        kit.SetSurface(Layer(Surface::None));
        // Bay lines between the cars of each row, and the edge of the aisle.
        for (float row : {-9.0f, 9.0f})
            for (float side : {-1.0f, 1.0f}) {
                const float z0 = r.cz() + row + side * 0.2f, z1 = r.cz() + row + side * 5.0f;
                for (float x = r.x0 + 4.0f; x < r.x1 - 3; x += 2.7f)
                    FlatRect(kit, {x - 0.06f, std::min(z0, z1), x + 0.06f, std::max(z0, z1)}, 0.02f,
                             kMarking);
            }
    }
    for (const Rect& r : c.parks) {
        MeshKit kit = sink.At(r.cx(), r.cz());
        kit.SetSurface(Layer(Surface::Grass));
        FlatRect(kit, {r.x0 + 1.5f, r.z0 + 1.5f, r.x1 - 1.5f, r.z1 - 1.5f}, kKerb + 0.01f, kGrass);
        kit.SetSurface(Layer(Surface::None));
    }
    for (const Building& b : c.buildings) {
        MeshKit kit = sink.At(b.r.cx(), b.r.cz());
        BuildBuilding(kit, solid, b, rnd);
    }
    for (const Furniture& f : c.furniture) {
        MeshKit kit = sink.At(f.p.x, f.p.z);
        BuildFurniture(kit, solid, f);
    }
    {
        MeshKit kit = sink.At(c.fountain.x, c.fountain.y);
        BuildFountain(kit, solid, c.fountain);
    }
    sink.Emit(world, root.transform(), "CityTile", fw::Material{.name = "city"});

    // The ground is flat: one box whose top is the street surface.
    auto& ground = world.CreateObject("Ground", &root.transform());
    ground.AddComponent<fw::BoxCollider>(
        fw::BoxColliderDesc{.size = {2 * kHalf, 2.0f, 2 * kHalf}, .center = {0, -1.0f, 0}});
    AddMeshCollider(world, root.transform(), "CitySolids", solids);
    return root;
}

}  // namespace content::maps
