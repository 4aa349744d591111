/*
 * Lays out the whole city as data: ways to ride along, raised pieces, buildings, furniture and
 * obstacles, all appended to one City object that is passed from step to step. The block letters
 * decide what goes between the streets. A ring of buildings follows, then the plazas, which the
 * block pass only notes down as rectangles. One seeded generator is handed through the steps by
 * reference, so adding, dropping or moving a single draw changes every random choice after it.
 * Obstacles are derived last, from the finished lists. The result is made on first request and
 * shared from then on.
 */
#include "content/maps/CityPlan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/maps/CityEnvironment.h"
#include "content/maps/MapRandom.h"
#include "content/maps/MeshKit.h"

namespace content::maps {
namespace city {
namespace {

using fw::Color;
using fw::Vector2;
using fw::Vector3;

// Each side stops at the edge of the road, not at its centre line. Block (0, 0) runs from -150 +
// 4.5 = -145.5 to -100 - 4.5 = -104.5 on both axes, so every block is a 41 m square. bx and bz
// must lie in 0 to 5.
Rect BlockRect(int bx, int bz) {
    return {Line(bx) + kRoadHalf, Line(bz) + kRoadHalf, Line(bx + 1) - kRoadHalf, Line(bz + 1) - kRoadHalf};
}

// A flat slab over the whole rectangle with its top at kerb height. Car parks and plazas get no
// such slab and stay at ground level, which is why their own furniture is placed at y = 0 instead
// of kKerb.
RidePiece Pavement(const Rect& r) {
    return RidePiece{.center = {r.cx(), r.cz()},
                     .halfSize = {r.w() * 0.5f, r.d() * 0.5f},
                     .shape = PieceShape::Block,
                     .highHeight = kKerb};
}

// Turns corners into centre and half size. The box starts at ground level 0 even where the
// building stands on a pavement, so top is measured from the ground, not from the kerb.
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
        // Pieces cut in this pass go into a separate list and wait for the next pass, so one area
        // becomes at most two lots, then four.
        std::vector<Rect> next;
        for (const Rect& r : lots) {
            const bool alongX = r.w() >= r.d();
            const float span = alongX ? r.w() : r.d();
            // For a side under 20 m the test stops before Chance is called, so no random number is
            // used up. Changing the limit therefore shifts every later draw as well as the cuts.
            if (span < 20 || rnd.Chance(0.2f)) {
                next.push_back(r);
                continue;
            }
            // A 35 m side is cut somewhere between 13.3 m and 21.7 m. Both pieces share the cut
            // line, so neighbouring buildings stand wall to wall.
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
        // Falls from 1 at the middle of the city to 0 at 190 m out, and the clamp keeps it at 0
        // beyond that. Squared below, it lets heights reach 8 + 8 + 30 = 46 m in the centre but
        // only 16 m at the rim.
        const float downtown = 1.0f - std::clamp(Vector2{r.cx(), r.cz()}.magnitude() / 190.0f, 0.0f, 1.0f);
        b.height = 8.0f + rnd.Range(0, 8.0f + 30.0f * downtown * downtown);
        // Over 28 m is a glass tower, which the height formula allows only within about 70 m of
        // the centre. From 16 to 28 m the style is drawn at random; lower buildings keep style 0
        // and use no draw.
        b.style = b.height > 28 ? 2 : (b.height > 16 && rnd.Chance(0.6f) ? 1 : 0);
        // Towers share one base colour and skip the palette draw. The bounds 0 and 8 follow the
        // nine facade colours, as 0 and 4 follow the five awnings, so change them together with
        // the arrays.
        b.facade = rnd.Vary(b.style == 2 ? Color::FromHex(0x3E5870) : facades[rnd.Int(0, 8)], 0.05f);
        // Pulls each colour channel towards 0.6, so the trim stands out on both dark and light
        // walls: 0.2 becomes 0.28 and 0.9 becomes 0.84.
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
    // Divides by the length, so a and b must be different points. toRoad must have length 1, since
    // it is scaled by metres below.
    const Vector2 dir = (b - a) / len;
    // Yaw is measured from +z towards +x, hence x comes first: a road to the north gives 0 and one
    // to the east gives 90.
    const float yaw = std::atan2(toRoad.x, toRoad.y) * fw::kRad2Deg;
    int n = 0;
    // Keeps 6 m clear at the start and at least 5 m at the end, for the corners. A full 41 m side
    // gets places at 6, 14, 22 and 30 m, alternating lamp and tree; the 15.5 m stretch beside a
    // lane gets just the lamp at 6 m.
    for (float s = 6; s < len - 5; s += 8, ++n) {
        const Vector2 p = a + dir * s - toRoad * 0.7f;
        Furniture f{.kind = (n % 2 == 0) ? Furniture::Lamp : Furniture::StreetTree,
                    .p = {p.x, kKerb, p.y},
                    .yaw = yaw,
                    .seed = static_cast<uint32_t>(rnd.Next())};
        // About a third of the trees give way to a bench, set half a metre further from the kerb,
        // with a bin 1.6 m along. The bench keeps the seed already drawn, so the seed costs one
        // draw whichever piece wins.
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
    // The cast cuts towards zero, so this holds only for points between the outer streets. The
    // plaza centre x = 25 gives (25 + 150) / 50 = 3.5, so column 3.
    return static_cast<int>((v - kFirstLine) / kPitch);
}

// The streets: flat ground under the whole city and a way along every street line, both ways.
void LayStreets(MapPlan& plan) {
    // Two samples each way, 400 m apart, make one flat cell from -200 to 200, which also reaches
    // under the outer ring.
    plan.ground = HeightGrid::Sample(-kHalf, -kHalf, 2 * kHalf, 2, 2, [](float, float) { return 0.0f; });
    for (int i = 0; i < kLines; ++i) {
        // One pass adds the north-south street at x = Line(i) and the east-west street at z =
        // Line(i). They end on the outermost street lines, not at the edge of the ground.
        plan.ways.push_back(Way{{Line(i), Line(0)}, {Line(i), Line(kLines - 1)}, kRoadHalf});
        plan.ways.push_back(Way{{Line(0), Line(i)}, {Line(kLines - 1), Line(i)}, kRoadHalf});
    }
}

// A block cut in two by a lane; buildings come right up to the lane, pavements stay on the street sides.
void LaneBlock(City& c, const Rect& r, int bx, int bz, bool northSouth, MapRandom& rnd) {
    MapPlan& plan = c.plan;
    // The lane runs through the middle of the block, and each half keeps (41 - 8) / 2 = 16.5 m. No
    // piece covers the lane itself, so it stays at street level between two raised slabs.
    const float mid = northSouth ? r.cx() : r.cz();
    const Rect halves[2] = {
        northSouth ? Rect{r.x0, r.z0, mid - kLaneHalf, r.z1} : Rect{r.x0, r.z0, r.x1, mid - kLaneHalf},
        northSouth ? Rect{mid + kLaneHalf, r.z0, r.x1, r.z1} : Rect{r.x0, mid + kLaneHalf, r.x1, r.z1}};
    for (int h = 0; h < 2; ++h) {
        plan.pieces.push_back(Pavement(halves[h]));
        Rect lot = halves[h];
        // Half 0 is the west or south one and half 1 the east or north one, so the outer side to
        // set back differs between them. The side facing the lane is left alone, which leaves a
        // lot 13.5 m by 35 m.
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
    // The way reaches past the block to the centre lines of the streets at both ends, so that it
    // meets their ways. The lane rectangle above stops at the road edge.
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
    // Cars stand 2.6 m either side of each row line, pointing away from it. With obstacles 4.5 m
    // long and 2 m wide, this leaves 0.7 m between the backs and 0.7 m between neighbours. A 41 m
    // block has 12 bays along x on each side of a row.
    for (float row : {-9.0f, 9.0f})
        for (float side : {-1.0f, 1.0f})
            for (float x = r.x0 + 5.3f; x < r.x1 - 4; x += 2.7f) {
                // An empty bay takes this one draw and no seed, so the fill rate also affects
                // everything random that follows.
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
        // Hedge obstacles are 2.1 m long and set 2 m apart, so they overlap slightly and leave no
        // gap to slip through. Keep the step below the length in FurnitureObstacle.
        for (float t = from + 1.5f; t < to - 1.0f; t += 2.0f) {
            // Only the sides running along x are opened. On a 41 m side the pieces at 17.5 to 23.5
            // m are dropped, which leaves an opening of about 7.9 m.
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
        // Trees keep 4 m from the edge but are not kept apart from each other. The braces make x
        // be drawn before z; function-call parentheses would leave that order to the compiler.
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
    // A north-south lane comes out on the south and north sides, an east-west lane on the west and
    // east sides. A park has neither letter, so its four sides stay whole.
    const bool laneNS = kind == 'Z', laneEW = kind == 'X';
    auto side = [&](Vector2 a, Vector2 b, Vector2 out, bool cut) {
        if (!cut) {
            AddFurnitureAlong(c, a, b, out, rnd);
            return;
        }
        // Stops 5 m short of the lane's middle on both sides, 1 m more than the lane's half width.
        // Each part is furnished as a run of its own, so both start again with a lamp.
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
    // Runs from the south-west block eastwards, then north, and this order decides which random
    // numbers each block receives.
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
                // Takes R, P and S, along with any letter not named above. Only the rectangle is
                // kept; BuildPlazas reads the letter again later.
                c.plazas.push_back(r);
            }
            if (kind == 'B' || kind == 'K' || kind == 'Z' || kind == 'X') PavementFurniture(c, r, kind, rnd);
        }
    }
}

// The ring of buildings outside the outer streets.
void FillRing(City& c, MapRandom& rnd) {
    // The ring starts at the far edge of the outermost street, 150 + 4.5 = 154.5 m. The north and
    // south strips take the full width and the other two fit between them, so the corners are not
    // covered twice.
    const float outer = Line(kLines - 1) + kRoadHalf;
    const Rect ring[4] = {{-kHalf, outer, kHalf, kHalf},
                          {-kHalf, -kHalf, kHalf, -outer},
                          {-kHalf, -outer, -outer, outer},
                          {outer, -outer, kHalf, outer}};
    for (const Rect& r : ring) {
        c.plan.pieces.push_back(Pavement(r));
        const bool alongX = r.w() > r.d();
        const float span = alongX ? r.w() : r.d();
        // Rounding down makes lots at least 26 m wide: 400 m gives 15 lots of about 26.7 m and 309
        // m gives 11 of about 28.1 m. The lots are fractions of the strip, so they fill it with
        // nothing left over.
        const int parts = static_cast<int>(span / 26);
        for (int i = 0; i < parts; ++i) {
            const float a = static_cast<float>(i) / parts, b = static_cast<float>(i + 1) / parts;
            Rect lot = alongX ? Rect{r.x0 + r.w() * a, r.z0, r.x0 + r.w() * b, r.z1}
                              : Rect{r.x0, r.z0 + r.d() * a, r.x1, r.z0 + r.d() * b};
            if (alongX) {
                // Only the side facing the city gets a pavement, and the sign of the strip's near
                // corner tells which side that is. The outer side runs to the edge of the ground.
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
    // Both ways cross the plaza through its centre, from street line to street line, so they run
    // over the platform and its ramps. Their half width of 2.5 m matches that of the ramps.
    plan.ways.push_back(Way{{Line(BlockIndex(m.x)), m.y}, {Line(BlockIndex(m.x) + 1), m.y}, 2.5f});
    plan.ways.push_back(Way{{m.x, Line(BlockIndex(m.y))}, {m.x, Line(BlockIndex(m.y) + 1)}, 2.5f});
    plan.pieces.push_back(
        RidePiece{.center = m, .halfSize = {5, 5}, .shape = PieceShape::Block, .highHeight = 1.0f});
    for (int k = 0; k < 4; ++k) {
        const float yaw = 90.0f * static_cast<float>(k);
        // The ramp lies on the side opposite to its yaw, so that it climbs towards the platform:
        // yaw 0 puts it to the south, rising northwards.
        const Vector2 out = Vector2{std::sin(yaw * fw::kDeg2Rad), std::cos(yaw * fw::kDeg2Rad)} * -1.0f;
        // The centre is 8 m out and the half length 3 m, so the ramp spans 5 to 11 m and its high
        // end meets the edge of the platform. Its high end must also match the platform's height
        // of 1 m, or a step appears.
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
        // The extra 45 degrees puts the four arms on the diagonals, clear of the middle of each
        // side, where PlaceBollards leaves its gaps.
        const float yaw = 90.0f * static_cast<float>(k) + 45;
        const Vector2 d{std::sin(yaw * fw::kDeg2Rad), std::cos(yaw * fw::kDeg2Rad)};
        // The yaw points away from the fountain, just as a pavement bench's yaw points away from
        // the road.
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
    // First of three pieces that join end to end along z: ramp from -10 to -4 m, flat top from -4
    // to 0, ramp down from 0 to 6, measured from the centre. All share the height 0.8 m and the
    // half width 2 m; change one and the others must follow.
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
    // The length must not exceed the radius, or the square root below has no real value. The pipe
    // ends 1.5 m short of the east edge, exactly where the deck begins.
    const float qpLength = 2.8f, qpRadius = 3.2f;
    plan.pieces.push_back(RidePiece{.center = {r.x1 - 1.5f - qpLength * 0.5f, m.y},
                                    .halfSize = {7.0f, qpLength * 0.5f},
                                    .yaw = 90,
                                    .shape = PieceShape::QuarterPipe,
                                    .radius = qpRadius});
    // Height of a circular arc of this radius after running qpLength from its lowest point: 3.2 -
    // sqrt(10.24 - 7.84), about 1.65 m. It sets the deck level with the lip of the pipe.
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
        // A plaza is stored without its letter, so the letter is looked up again from the block
        // its centre lies in.
        const char kind = BlockKind(BlockIndex(m.x), BlockIndex(m.y));
        if (kind == 'R')
            RampedPlatform(c, m, rnd);
        else if (kind == 'P')
            FountainSquare(c, m, rnd);
        else if (kind == 'S')
            SkateCorner(c.plan, r, m);
        // Lamps stand 1.5 m in from both edges at each corner, and their yaw points diagonally
        // back to the centre.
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
        // One offset t places four bollards, one on each side, and only the width is measured, so
        // the plaza must be square.
        for (float t = 1.5f; t < r.w() - 1.0f; t += 3.0f) {
            // On a 41 m side the bollards at 19.5 and 22.5 m are left out. Those at 16.5 and 25.5
            // m stay, so the way in is 9 m between centres.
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
            // Keeps the crossings whose indices add up to an even number, a checkerboard of 13 out
            // of the 25 inside the outer streets.
            if ((i + j) % 2) continue;
            const float x = Line(i), z = Line(j);
            // The pair stands on opposite corners, north-east and south-west, 0.6 m beyond both
            // road edges, with yaws half a turn apart.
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
    // Upright round pieces set a radius; long ones set half sizes and take over the yaw, so that
    // the box turns with them. Tops are added to the base height, because a piece may stand on a
    // kerb. There is no default case, so a new kind needs its own entry here to get a size.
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
        // The long side lies along z at yaw 0, which is why CarPark turns the hedges on its north
        // and south sides by 90 degrees.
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
    // Reads the finished list, so furniture added after this step would have no obstacle.
    for (const Furniture& f : c.furniture) plan.obstacles.push_back(FurnitureObstacle(f));
}

// The city, step by step; every step that draws random numbers draws them from the one generator, in this
// order, so the city is the same on every run.
City Generate() {
    City c;
    MapRandom rnd(kSeed);
    c.plan.name = "city";
    c.plan.farClip = 50;
    // FillBlocks must come before BuildPlazas and PlaceBollards, which read the plazas it
    // collects. Bollards and traffic lights draw no random numbers, so they do not disturb the
    // other steps.
    LayStreets(c.plan);
    FillBlocks(c, rnd);
    FillRing(c, rnd);
    BuildPlazas(c, rnd);
    PlaceBollards(c);
    PlaceTrafficLights(c);
    ListObstacles(c);
    return c;
}

}  // namespace

const City& TheCity() {
    // A local static is built on the first call and only once, even if several threads arrive
    // together. Callers may keep the reference, as the city lasts until the program ends.
    static const City c = Generate();
    return c;
}

}  // namespace city

const MapPlan& CityPlan() {
    // Refers to the plan inside the shared city, so the first call here generates everything,
    // buildings and furniture included.
    return city::TheCity().plan;
}

}  // namespace content::maps
