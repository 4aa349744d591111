/*
 * Works out the whole village as data: the height grid, trails, water and collision shapes, plus
 * the lists of houses, trees, fences, rocks and shrubs. The first call to TheVillage runs
 * Generate, and later calls return the same stored result. Trails are graded from the bare hills
 * first, then cut into the height grid, and the placing steps read that finished grid to seat
 * things on it. One Village record and one random generator pass through these steps in turn, so
 * the order of the calls is part of the result. The collision list is made last, from whatever the
 * placing steps accepted.
 */
#include "content/maps/VillagePlan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/maps/MapRandom.h"
#include "content/maps/MeshKit.h"
#include "content/maps/VillageEnvironment.h"

namespace content::maps {
namespace village {
namespace {

using fw::Color;
using fw::Vector2;
using fw::Vector3;

// The trail network: the square at the origin, an inner ring of eight corners and an outer ring of sixteen,
// four trails from the square to the inner ring (north, east, south, west) and four climbs from the inner
// ring to the outer one (north-east, south-east, south-west, north-west).
constexpr float kInnerRadius[8] = {86, 80, 88, 82, 86, 92, 84, 88};
constexpr float kOuterRadius[16] = {140, 136, 142, 138, 144, 140, 136, 142,
                                    138, 144, 140, 136, 142, 138, 140, 144};

// The mask wraps the index, so Inner(8) is Inner(0) and a loop that joins k to k + 1 closes the
// ring. Inner(1) is 80 m out at 45 degrees.
Vector2 Inner(int k) {
    return Polar(45.0f * static_cast<float>(k & 7), kInnerRadius[k & 7]);
}
// Corners are 22.5 degrees apart, half the inner ring's step, so Outer(2 * k) lies on the same
// bearing as Inner(k). The climbs in MakeTrails depend on this.
Vector2 Outer(int k) {
    return Polar(22.5f * static_cast<float>(k & 15), kOuterRadius[k & 15]);
}

// Hills before the trails are cut in: a level shelf for the village, rolling fields rising gently toward the
// outer ring, and steep snowy mountains beyond it.
float BaseHeight(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    const float hills = 2.4f * std::sin(x * 0.026f + 1.3f) * std::sin(z * 0.022f + 0.4f) +
                        2.0f * ValueNoise(x / 64.0f + 3.1f, z / 64.0f + 7.7f, 3) +
                        0.5f * ValueNoise(x / 23.0f, z / 23.0f, 5);
    const float valley = 7.0f * SmoothStep(40, 170, r);
    // The shelf factor is 0 up to 26 m from the origin, which makes the village centre exactly
    // height 0. The church, well and benches are placed with fixed heights that count on that
    // level.
    const float shelf = SmoothStep(26, 56, r);
    // The mountains form a ridge whose crest stays within sight of the outer trails and whose far side drops
    // away behind it, so the edge of the far clipping distance falls behind the crest and is never seen.
    const float rise = SmoothStep(150, 176, r);
    // Past 184 m the main peaks sink to 40% of their height at 200 m, since 1 - 0.6 = 0.4. The
    // smaller 6 m term below is not lowered; it is highest where its noise crosses zero, which
    // gives narrow crests.
    const float fall = SmoothStep(184, 200, r);
    const float peaks = rise * (1.0f - 0.6f * fall) * (22.0f + 10.0f * ValueNoise(x / 38.0f, z / 38.0f, 9)) +
                        rise * 6.0f * (1.0f - std::fabs(ValueNoise(x / 17.0f, z / 17.0f, 13)));
    return (hills + valley) * shelf + peaks;
}

struct TrailProfile {
    Way way;
    std::vector<float> heights;  // every kCell metres along the way, end points included
    // Takes t from 0 to 1 along the way and blends the two nearest heights. The index stops at the
    // last but one, so t = 1 stays in range: with 5 heights f is 4, i is 3 and the fraction 1
    // gives the last height. At least two heights are required.
    float At(float t) const {
        const float f = t * static_cast<float>(heights.size() - 1);
        const int i = std::min(static_cast<int>(f), static_cast<int>(heights.size()) - 2);
        return fw::Mathf::LerpUnclamped(heights[static_cast<std::size_t>(i)],
                                        heights[static_cast<std::size_t>(i) + 1], f - static_cast<float>(i));
    }
};

// Averages the hills at the point and at eight points 5 m round it. The result depends on the
// position alone, so all trails that meet at a corner get the same height there and join without a
// step.
float NodeHeight(Vector2 p) {
    float sum = BaseHeight(p.x, p.y);
    for (int k = 0; k < 8; ++k) {
        const Vector2 q = p + Polar(45.0f * static_cast<float>(k), 5.0f);
        sum += BaseHeight(q.x, q.y);
    }
    return sum / 9.0f;
}

// The trail's own grade: the hillside under it averaged over 10 m each way, bent to meet the corners'
// heights.
TrailProfile MakeProfile(Vector2 a, Vector2 b) {
    TrailProfile p;
    p.way = Way{a, b, 2.5f};
    const float len = Length(b - a);
    // Rounding up keeps the spacing at kCell or less: 85 m gives 43 steps and 44 samples, about
    // 1.98 m apart. The minimum of 2 protects the division by n - 1 and the index clamp in
    // TrailProfile::At.
    const int n = std::max(2, static_cast<int>(std::ceil(len / kCell)) + 1);
    std::vector<float> raw(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Vector2 q = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n - 1));
        raw[static_cast<std::size_t>(i)] = BaseHeight(q.x, q.y);
    }
    constexpr int kWindow = 5;
    p.heights.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        float sum = 0;
        int count = 0;
        // The window is cut short at the ends of the trail, so the sum is divided by the number of
        // samples really taken. On a long trail the first sample averages 6 values and one in the
        // middle averages 11.
        for (int j = std::max(0, i - kWindow); j <= std::min(n - 1, i + kWindow); ++j, ++count)
            sum += raw[static_cast<std::size_t>(j)];
        p.heights[static_cast<std::size_t>(i)] = sum / static_cast<float>(count);
    }
    // Smoothing leaves the ends off the shared corner heights. Each end's error is added back in
    // full at that end and fades evenly to nothing at the other, so an end that is 0.4 m low is
    // raised 0.4 m there and 0.2 m halfway.
    const float fixA = NodeHeight(a) - p.heights.front(), fixB = NodeHeight(b) - p.heights.back();
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        p.heights[static_cast<std::size_t>(i)] += fixA * (1 - t) + fixB * t;
    }
    return p;
}

std::vector<TrailProfile> MakeTrails() {
    std::vector<TrailProfile> trails;
    const Vector2 square{0, 0};
    // Even corners lie at 0, 90, 180 and 270 degrees and take the trails from the square; the odd
    // ones between them take the climbs to the outer ring in the last loop. That makes 4 + 8 + 16
    // + 4 = 32 ways.
    for (int k = 0; k < 8; k += 2) trails.push_back(MakeProfile(square, Inner(k)));
    for (int k = 0; k < 8; ++k) trails.push_back(MakeProfile(Inner(k), Inner(k + 1)));
    for (int k = 0; k < 16; ++k) trails.push_back(MakeProfile(Outer(k), Outer(k + 1)));
    for (int k = 1; k < 8; k += 2) trails.push_back(MakeProfile(Inner(k), Outer(2 * k)));
    return trails;
}

// Measures to the nearest trail's centre line, so callers add the object's own radius and the
// width to be kept free.
float TrailDistance(const std::vector<TrailProfile>& trails, Vector2 p) {
    float best = 1e9f;
    for (const auto& t : trails) best = std::min(best, t.way.DistanceTo(p));
    return best;
}

bool NearLake(const Lake& lake, Vector2 p, float margin) {
    return Length(p - lake.center) < lake.radius + margin;
}

void PlaceHouses(Village& v, const std::vector<TrailProfile>& trails, MapRandom& rnd) {
    const Color walls[] = {Color::FromHex(0xF1ECE1), Color::FromHex(0xE9DDC4), Color::FromHex(0xE6CFA4),
                           Color::FromHex(0xEBD3C9), Color::FromHex(0xDCE2DA), Color::FromHex(0xF4F0E8)};
    const Color roofs[] = {Color::FromHex(0x8E4632), Color::FromHex(0x7A3B2A), Color::FromHex(0x5A4C46),
                           Color::FromHex(0x8E5A3A), Color::FromHex(0x4E5660)};
    const Color shutters[] = {Color::FromHex(0x3F6B45), Color::FromHex(0x8B2F2A), Color::FromHex(0x5B4030),
                              Color::FromHex(0x3D5B7A)};
    const Color timber = Color::FromHex(0x7B5433);
    auto tryHouse = [&](Vector2 c, Vector2 faceToward, float width, float depth) {
        // Half the diagonal is the radius of a circle round the footprint, so the clearance tests
        // hold whatever the yaw. An 8 by 6 m house has a reach of 5 m: it needs 8.5 m to a trail's
        // centre line and 11.5 m to another house of that size.
        const float reach = 0.5f * std::sqrt(width * width + depth * depth);
        if (TrailDistance(trails, c) < reach + 3.5f) return;
        if (NearLake(v.lake, c, reach + 4)) return;
        for (const House& h : v.houses)
            if (Length(h.center - c) < reach + 0.5f * std::sqrt(h.width * h.width + h.depth * h.depth) + 1.5f)
                return;
        House h;
        h.center = c;
        const Vector2 d = faceToward - c;
        // With x first, atan2 gives 0 along +z and 90 along +x, the same convention as Polar. A
        // target due +x of the house gives d = (1, 0) and a yaw of 90.
        h.yaw = std::atan2(d.x, d.y) * fw::kRad2Deg;
        h.width = width;
        h.depth = depth;
        h.floors = rnd.Chance(0.6f) ? 2 : 1;
        // The index ranges are written out by hand to fit the palettes above: six walls, five
        // roofs, four shutters. A palette that loses a colour needs its range lowered too.
        h.wall = rnd.Vary(walls[rnd.Int(0, 5)], 0.04f);
        h.upper = rnd.Chance(0.45f) ? rnd.Vary(timber, 0.1f) : h.wall;
        h.roof = rnd.Vary(roofs[rnd.Int(0, 4)], 0.08f);
        h.trim = Color::FromHex(0x6B4A30);
        h.shutter = shutters[rnd.Int(0, 3)];
        h.shutters = rnd.Chance(0.6f);
        // A house with one floor skips the balcony roll, so it uses one random draw fewer and
        // shifts the draws after it.
        h.balcony = h.floors == 2 && rnd.Chance(0.5f);
        h.chimney = rnd.Chance(0.8f);
        v.houses.push_back(h);
    };
    // Round the square, between the trails.
    for (float q : {45.0f, 135.0f, 225.0f}) {
        // Two houses stand 27 m out, at 15 degrees either side of the diagonal, and a third behind
        // them at 40 m. The 315 degree quarter is left out because the church goes there, and
        // tryHouse does not test against the church.
        for (float off : {-15.0f, 15.0f})
            tryHouse(Polar(q + off, 27), {0, 0}, rnd.Range(7.5f, 9.5f), rnd.Range(6.2f, 7.5f));
        tryHouse(Polar(q, 40), {0, 0}, rnd.Range(7.5f, 9.0f), rnd.Range(6.0f, 7.0f));
    }
    // Along the four trails out of the village, both sides, fronts to the trail.
    for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
        // The side vector is dir turned a quarter clockwise: for the trail at 0 degrees dir is (0,
        // 1) and side is (1, 0), so s = 1 puts the house on the +x side.
        const Vector2 dir = Polar(a, 1), side{dir.y, -dir.x};
        for (float r : {41.0f, 54.0f, 67.0f}) {
            for (float s : {-1.0f, 1.0f}) {
                if (rnd.Chance(0.15f)) continue;
                const Vector2 onTrail = dir * r;
                // Even the largest house here, 9.5 by 7.5 m, has a reach of about 6.05 m and needs
                // 9.55 m, so an offset of 10.5 m or more clears the trail it stands beside. Other
                // trails and houses can still turn it down.
                tryHouse(onTrail + side * (s * rnd.Range(10.5f, 12.0f)), onTrail, rnd.Range(7.0f, 9.5f),
                         rnd.Range(6.0f, 7.5f));
            }
        }
    }
    // Farms out in the fields.
    for (float a : {22.0f, 68.0f, 160.0f, 205.0f, 250.0f, 292.0f, 338.0f}) {
        // This radius lies between the two rings, whose corners are at 80 to 92 m and 136 to 144
        // m. Halving the position gives a point straight toward the origin, so the farm faces the
        // village.
        const Vector2 c = Polar(a, rnd.Range(108, 118));
        tryHouse(c, c * 0.5f, rnd.Range(9.0f, 11.0f), rnd.Range(7.0f, 8.5f));
    }
    for (House& h : v.houses) {
        // The ground is read at the four turned corners. Walls start 0.4 m under the lowest and
        // the floor lies 0.2 m over the highest, so corners at 3.0 and 3.5 m give a footY of 2.6
        // and a floorY of 3.7. This needs ShapeGround to have run.
        float lo = 1e9f, hi = -1e9f;
        const Frame f{{h.center.x, 0, h.center.y}, h.yaw};
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                const Vector3 p = f.Apply({sx * h.width, 0, sz * h.depth});
                const float g = v.plan.ground.HeightAt(p.x, p.z);
                lo = std::min(lo, g);
                hi = std::max(hi, g);
            }
        h.footY = lo - 0.4f;
        h.floorY = hi + 0.2f;
    }
}

void PlaceTrees(Village& v, const std::vector<TrailProfile>& trails, MapRandom& rnd) {
    const Color pine = Color::FromHex(0x2F5A34), fir = Color::FromHex(0x3B6B3A),
                leafy = Color::FromHex(0x4F7F33), autumn = Color::FromHex(0x9A8A32);
    // Coarse occupancy so trees keep their distance from each other.
    constexpr float kOcc = 2.0f;
    constexpr int kOccN = static_cast<int>(2 * kHalf / kOcc);
    std::vector<uint8_t> taken(static_cast<std::size_t>(kOccN * kOccN), 0);
    auto cellOf = [&](Vector2 p) {
        return std::pair<int, int>{std::clamp(static_cast<int>((p.x + kHalf) / kOcc), 0, kOccN - 1),
                                   std::clamp(static_cast<int>((p.y + kHalf) / kOcc), 0, kOccN - 1)};
    };
    // Looks for a marked trunk in the square of cells within reach of the point. A reach of 1
    // covers 3 by 3 cells and leaves trunks more than 2 m apart; a reach of 2 covers 5 by 5 and
    // leaves more than 4 m.
    auto freeAround = [&](Vector2 p, int reach) {
        auto [cx, cz] = cellOf(p);
        for (int z = std::max(0, cz - reach); z <= std::min(kOccN - 1, cz + reach); ++z)
            for (int x = std::max(0, cx - reach); x <= std::min(kOccN - 1, cx + reach); ++x)
                if (taken[static_cast<std::size_t>(z * kOccN + x)]) return false;
        return true;
    };
    // This is a number of tries, not of trees: a spot that fails a test is dropped and not drawn
    // again, so stricter tests thin the woods.
    for (int i = 0; i < 7000; ++i) {
        const Vector2 p{rnd.Range(-kHalf + 6, kHalf - 6), rnd.Range(-kHalf + 6, kHalf - 6)};
        const float pick = rnd.Unit(), kindRoll = rnd.Unit();
        const float r = Length(p);
        const float ground = v.plan.ground.HeightAt(p.x, p.y);
        // Stays 0 on mountain ground at 20 m or higher, and the comparison with pick below then
        // rejects the spot, which leaves the heights bare.
        float chance = 0;
        float coniferShare = 0.1f;
        if (r < 24) continue;
        if (r < 62) {
            chance = 0.05f;
        } else if (r < 152) {
            const float forest = ValueNoise(p.x / 48.0f, p.y / 48.0f, 21);
            // Noise at or below 0 leaves open field with an 8% chance, while a noise value of 0.5
            // gives 0.08 + 0.275 = 35.5%. The noise changes over tens of metres, so trees gather
            // into woods with clearings between them.
            chance = 0.08f + 0.55f * std::max(0.0f, forest);
            // The share of conifers climbs with distance, from 25% at 62 m through 57.5% at 107 m
            // to 90% at 152 m.
            coniferShare = 0.25f + 0.65f * (r - 62) / 90.0f;
        } else if (ground < 20) {
            chance = 0.22f;
            coniferShare = 0.95f;
        }
        if (pick >= chance) continue;
        Tree t;
        t.conifer = kindRoll < coniferShare;
        t.seed = static_cast<uint32_t>(rnd.Next());
        if (t.conifer) {
            t.height = rnd.Range(6.5f, 11.5f);
            t.radius = t.height * rnd.Range(0.2f, 0.26f);
            t.trunk = rnd.Range(0.16f, 0.24f);
            t.leaf = rnd.Vary(rnd.Chance(0.5f) ? pine : fir, 0.1f);
        } else {
            t.height = rnd.Range(5.0f, 8.0f);
            t.radius = rnd.Range(1.9f, 2.8f);
            t.trunk = rnd.Range(0.16f, 0.22f);
            t.leaf = rnd.Vary(rnd.Chance(0.82f) ? leafy : autumn, 0.12f);
        }
        // Every canopy stays well off the trail: a rider swinging wide out of a corner must not reach it.
        const float keep = t.radius + 3.4f;
        if (TrailDistance(trails, p) < keep) continue;
        if (NearLake(v.lake, p, t.radius + 3)) continue;
        bool clear = true;
        for (const House& h : v.houses)
            if (Length(h.center - p) <
                0.5f * std::sqrt(h.width * h.width + h.depth * h.depth) + t.radius + 1.0f) {
                clear = false;
                break;
            }
        // The church and the well are not in v.houses, so they need tests of their own. Both
        // positions must be set by PlaceSquare before this runs.
        if (!clear || Length(p - Vector2{v.well.x, v.well.z}) < 5 || Length(p - v.church.center) < 16)
            continue;
        // Broadleaf trees have wider crowns and ask for the larger reach. The reach is that of the
        // tree being placed, so a conifer may later stand closer to a broadleaf than the broadleaf
        // itself would have accepted.
        if (!freeAround(p, t.conifer ? 1 : 2)) continue;
        auto [cx, cz] = cellOf(p);
        taken[static_cast<std::size_t>(cz * kOccN + cx)] = 1;
        // Sink the trunk so it meets the ground on the downhill side too.
        const float low =
            std::min({v.plan.ground.HeightAt(p.x - 0.4f, p.y), v.plan.ground.HeightAt(p.x + 0.4f, p.y),
                      v.plan.ground.HeightAt(p.x, p.y - 0.4f), v.plan.ground.HeightAt(p.x, p.y + 0.4f)});
        t.base = {p.x, low - 0.2f, p.y};
        v.trees.push_back(t);
    }
}

void PlaceFences(Village& v, const std::vector<TrailProfile>& trails) {
    // Tests both ends and the three quarter points between, 2.25 m apart on a 9 m run. One bad
    // point drops the whole run, which leaves an opening instead of a shortened fence.
    auto tryRun = [&](Vector2 a, Vector2 b) {
        for (int i = 0; i <= 4; ++i) {
            const Vector2 q = a + (b - a) * (static_cast<float>(i) / 4.0f);
            if (TrailDistance(trails, q) < 4.2f) return;
            for (const House& h : v.houses)
                if (Length(h.center - q) < 0.5f * std::sqrt(h.width * h.width + h.depth * h.depth) + 1.0f)
                    return;
            if (NearLake(v.lake, q, 2)) return;
        }
        v.fences.push_back({a, b});
    };
    // Garden fences along the trails out of the village, with gaps for gates.
    for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const Vector2 dir = Polar(a, 1), side{dir.y, -dir.x};
        // The 5.2 m offset clears the 4.2 m limit in tryRun. Runs are 9 m long and start every
        // 11.5 m, at 32, 43.5, 55 and 66.5 m, which leaves gaps of 2.5 m; a run from 78 m would
        // pass the 80 m end.
        for (float s : {-5.2f, 5.2f})
            for (float r = 32; r + 9 <= 80; r += 11.5f) tryRun(dir * r + side * s, dir * (r + 9) + side * s);
    }
    // Pastures beside two farms.
    for (float a : {160.0f, 292.0f}) {
        const Vector2 c = Polar(a, 124), along = Polar(a + 90, 1), out = Polar(a, 1);
        // The pasture is 28 m along the ring and 12 m deep, from 119 to 131 m out, listed corner
        // by corner so that each one joins the next.
        const Vector2 corners[4] = {c - along * 14 - out * 5, c + along * 14 - out * 5,
                                    c + along * 14 + out * 7, c - along * 14 + out * 7};
        for (int k = 0; k < 4; ++k) {
            const Vector2 p = corners[k], q = corners[(k + 1) % 4];
            // A 28 m side is split into 3 parts and a 12 m side into 1. Each part is fenced for
            // 80% of its length, so the long side gets runs of about 7.5 m with gaps of about 1.9
            // m.
            const int parts = std::max(1, static_cast<int>(Length(q - p) / 9));
            for (int j = 0; j < parts; ++j)
                tryRun(p + (q - p) * (static_cast<float>(j) / parts),
                       p + (q - p) * ((static_cast<float>(j) + 0.8f) / parts));
        }
    }
}

void PlaceRocks(Village& v, const std::vector<TrailProfile>& trails, MapRandom& rnd) {
    const Color stone = Color::FromHex(0x85817A);
    // Stops at 140 rocks or after 900 tries, whichever comes first, so the loop ends even when few
    // spots are free.
    for (int i = 0; i < 900 && v.rocks.size() < 140; ++i) {
        const Vector2 p{rnd.Range(-kHalf + 4, kHalf - 4), rnd.Range(-kHalf + 4, kHalf - 4)};
        const float size = rnd.Range(0.5f, 1.9f);
        const float r = Length(p);
        if (r < 70 || TrailDistance(trails, p) < size + 4.0f || NearLake(v.lake, p, size + 2)) continue;
        bool clear = true;
        for (const House& h : v.houses)
            if (Length(h.center - p) < 10) clear = false;
        for (const Tree& t : v.trees)
            if (Length(Vector2{t.base.x, t.base.z} - p) < size + 0.6f) clear = false;
        if (!clear) continue;
        Rock rock;
        const float g = v.plan.ground.HeightAt(p.x, p.y);
        rock.radii = {size * rnd.Range(1.0f, 1.5f), size * rnd.Range(0.6f, 0.9f),
                      size * rnd.Range(0.9f, 1.3f)};
        // The centre sits a quarter of the vertical radius above the ground, which buries the
        // lower part. With a vertical radius of 0.8 m the rock reaches 1.0 m up and 0.6 m down.
        rock.center = {p.x, g + rock.radii.y * 0.25f, p.y};
        rock.color = rnd.Vary(stone, 0.1f);
        rock.seed = static_cast<uint32_t>(rnd.Next());
        v.rocks.push_back(rock);
    }
}

// The ground: the hills with the trails cut in, the square levelled and the lake's basin dug, and how worn
// each sample is (by its distance to the nearest trail); then the lake's water on it.
void ShapeGround(Village& v, const std::vector<TrailProfile>& trails) {
    MapPlan& plan = v.plan;
    const Lake& lake = v.lake;
    // Must have its full size before the sampling below, because the callback writes into it by
    // index.
    v.dirt.assign(static_cast<std::size_t>(kSamples * kSamples), 0.0f);
    plan.ground = HeightGrid::Sample(-kHalf, -kHalf, kCell, kSamples, kSamples, [&](float x, float z) {
        const Vector2 p{x, z};
        float h = BaseHeight(x, z);
        float sumW = 0, sumH = 0, nearest = 1e9f;
        for (const auto& t : trails) {
            float u = 0;
            const float d = t.way.DistanceTo(p, &u);
            nearest = std::min(nearest, d);
            if (d >= kTrailBlend) continue;
            // A trail weighs 1 up to 3 m from its centre line and 0 from 9 m. Where several
            // overlap, their heights are averaged by weight, so a junction blends smoothly
            // whatever the order of the trails.
            const float w = 1.0f - SmoothStep(kTrailFlat, kTrailBlend, d);
            sumW += w;
            sumH += w * t.At(u);
        }
        // The total weight, capped at 1, says how far to move from hill to trail. At 6 m from a
        // single trail the weight is 0.5, so a hill at 2 m and a trail at 4 m give 3 m. The cap
        // stops overlapping trails from overshooting.
        if (sumW > 0) h += (sumH / sumW - h) * std::min(1.0f, sumW);
        // The square is dead level, so its paving lies flat on it.
        h *= SmoothStep(18.5f, 26.0f, Length(p));
        const float dl = Length(p - lake.center);
        if (dl < lake.radius + 14) {
            // Brings the shore to one height, fully at the rim within 19 m of the lake's centre
            // and back to the hillside at 29 m. Without it the water's flat surface would meet a
            // sloping bank.
            h += (lake.rim - h) * (1.0f - SmoothStep(lake.radius + 4, lake.radius + 14, dl));
            // The bed falls 0.22 m per metre inward from the radius and levels out 2.6 m below the
            // rim, about 11.8 m in. It passes under the water surface, 0.25 m below the rim, about
            // 1.1 m inside the radius, so the water's edge lies under the bank.
            h = std::min(h, lake.rim + std::max(0.22f * (dl - lake.radius), -2.6f));
        }
        // The callback is given coordinates, so the indices are worked back from them: x = -196
        // gives 4 / 2 = 2. Rounding keeps a small float error from landing in the neighbouring
        // sample. Rows run along x.
        const int ix = static_cast<int>(std::lround((x + kHalf) / kCell)),
                  iz = static_cast<int>(std::lround((z + kHalf) / kCell));
        v.dirt[static_cast<std::size_t>(iz * kSamples + ix)] = 1.0f - SmoothStep(1.5f, 2.9f, nearest);
        return h;
    });
    plan.water.push_back(WaterArea{lake.center, lake.radius, lake.surface});
    plan.obstacles.push_back(Obstacle{.center = lake.center,
                                      .radius = lake.radius - 1.0f,
                                      .bottom = lake.surface - 3,
                                      .top = lake.surface + 0.5f,
                                      .kind = ObstacleKind::Water});
}

void PlaceSquare(Village& v) {
    // The church on the north-west side of the square, its tower toward the square.
    House& church = v.church;
    // The bearing from here back to the origin is 315 - 180 = 135 degrees, hence the yaw. Moving
    // the church to another angle means changing both.
    church.center = Polar(315, 33);
    church.yaw = 135;
    church.width = 9;
    church.depth = 17;
    church.footY = -0.4f;
    church.floorY = 0.2f;
    church.wall = Color::FromHex(0xF3EFE6);
    church.roof = Color::FromHex(0x4F5560);
    // The well and both benches lie within 18.5 m of the origin, where ShapeGround forces height
    // 0, so y = 0 is ground level. The bench yaws of 180 and 270 turn them toward the middle of
    // the square.
    v.well = {9, 0, -9};
    v.benches = {{{-7.5f, 0, 11.0f}, 180}, {{11.0f, 0, 7.5f}, 270}};
}

// Shrubs in the gardens: by the corners of every house, kept off the trails.
void PlaceShrubs(Village& v, const std::vector<TrailProfile>& trails, MapRandom& rnd) {
    const MapPlan& plan = v.plan;
    const Color shrub = Color::FromHex(0x3F6E2E), flowering = Color::FromHex(0x7E6272);
    for (const House& h : v.houses) {
        const Frame f{{h.center.x, 0, h.center.y}, h.yaw};
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                if (!rnd.Chance(0.7f)) continue;
                // The shrub stands 1.3 m out from the side wall and anywhere from 1.5 m short of
                // the corner to 1 m past it, in the house's own turned frame.
                const Vector3 p = f.Apply(
                    {sx * (h.width * 0.5f + 1.3f), 0, sz * (h.depth * 0.5f + rnd.Range(-1.5f, 1.0f))});
                const float size = rnd.Range(0.55f, 0.95f);
                if (TrailDistance(trails, {p.x, p.z}) < size + 3.5f) continue;
                Rock b;
                b.radii = {size, size * 0.8f, size};
                // The centre is lower than the shrub's vertical radius, so its base is sunk by 0.3
                // of its size: a 0.8 m shrub goes 0.24 m into the ground.
                b.center = {p.x, plan.ground.HeightAt(p.x, p.z) + size * 0.5f, p.z};
                b.color = rnd.Vary(rnd.Chance(0.2f) ? flowering : shrub, 0.12f);
                b.seed = static_cast<uint32_t>(rnd.Next());
                v.bushes.push_back(b);
            }
    }
}

// What a bicycle runs into: the buildings, the well and benches, trunks and canopies, fences, shrubs and rocks.
void ListObstacles(Village& v) {
    MapPlan& plan = v.plan;
    const House& church = v.church;
    for (const House& h : v.houses) {
        // Each floor counts 2.8 m and the roof 0.42 of the depth. With floorY 0.2, two floors and
        // a depth of 7 m the top is 0.2 + 5.6 + 2.94 = 8.74 m.
        const float top = h.floorY + 2.8f * static_cast<float>(h.floors) + h.depth * 0.42f;
        plan.obstacles.push_back(Obstacle{.center = h.center,
                                          .halfSize = {h.width * 0.5f + 0.5f, h.depth * 0.5f + 0.5f},
                                          .yaw = h.yaw,
                                          .bottom = h.footY,
                                          .top = top});
    }
    {
        const Frame f{{church.center.x, 0, church.center.y}, church.yaw};
        // The tower is centred 8.5 + 1.8 = 10.3 m in front of the church's centre, so it needs a
        // box of its own, with a much higher top than the nave's.
        const Vector3 tower = f.Apply({0, 0, church.depth * 0.5f + 1.8f});
        plan.obstacles.push_back(
            Obstacle{.center = church.center,
                     .halfSize = {church.width * 0.5f + 0.5f, church.depth * 0.5f + 0.5f},
                     .yaw = church.yaw,
                     .bottom = church.footY,
                     .top = 11});
        plan.obstacles.push_back(Obstacle{.center = {tower.x, tower.z},
                                          .halfSize = {2.5f, 2.5f},
                                          .yaw = church.yaw,
                                          .bottom = church.footY,
                                          .top = 23});
    }
    plan.obstacles.push_back(Obstacle{.center = {v.well.x, v.well.z},
                                      .radius = 1.4f,
                                      .bottom = 0,
                                      .top = 2.6f,
                                      .kind = ObstacleKind::Furniture});
    for (const auto& [p, yaw] : v.benches)
        plan.obstacles.push_back(Obstacle{.center = {p.x, p.z},
                                          .halfSize = {0.9f, 0.35f},
                                          .yaw = yaw,
                                          .bottom = 0,
                                          .top = 0.9f,
                                          .kind = ObstacleKind::Furniture});
    // Each tree gives two upright shapes: a thin one for the trunk over the full height, and a
    // wide one that starts at the canopy, so there is room to pass under a high crown.
    for (const Tree& t : v.trees) {
        plan.obstacles.push_back(Obstacle{.center = {t.base.x, t.base.z},
                                          .radius = t.trunk + 0.05f,
                                          .bottom = t.base.y,
                                          .top = t.base.y + t.height,
                                          .kind = ObstacleKind::Tree});
        // A conifer's canopy starts 1 m above its base. A broadleaf's crown is 1.6 radii tall, so
        // a tree 6 m high with a radius of 2 m starts its canopy at 2.8 m.
        const float canopyBottom = t.base.y + (t.conifer ? 1.0f : t.height - 2.0f * t.radius * 0.8f);
        plan.obstacles.push_back(Obstacle{.center = {t.base.x, t.base.z},
                                          .radius = t.radius,
                                          .bottom = canopyBottom,
                                          .top = t.base.y + t.height,
                                          .kind = ObstacleKind::Tree});
    }
    for (const auto& [a, b] : v.fences) {
        // The box's second half size runs along the fence, so the yaw is taken from the run's
        // direction. A 9 m run along +x gets a yaw of 90 and a half length of 4.6 m, 0.1 m past
        // each end.
        const Vector2 d = b - a;
        plan.obstacles.push_back(Obstacle{.center = (a + b) * 0.5f,
                                          .halfSize = {0.12f, Length(d) * 0.5f + 0.1f},
                                          .yaw = std::atan2(d.x, d.y) * fw::kRad2Deg,
                                          .bottom = -1,
                                          .top = 2.0f,
                                          .kind = ObstacleKind::Fence});
    }
    for (const Rock& b : v.bushes)
        plan.obstacles.push_back(Obstacle{.center = {b.center.x, b.center.z},
                                          .radius = b.radii.x,
                                          .bottom = b.center.y - b.radii.y,
                                          .top = b.center.y + b.radii.y,
                                          .kind = ObstacleKind::Tree});
    // The circle takes the larger of the two ground radii, so it covers the whole rock whichever
    // way its long side points.
    for (const Rock& r : v.rocks)
        plan.obstacles.push_back(Obstacle{.center = {r.center.x, r.center.z},
                                          .radius = std::max(r.radii.x, r.radii.z),
                                          .bottom = r.center.y - r.radii.y,
                                          .top = r.center.y + r.radii.y,
                                          .kind = ObstacleKind::Rock});
}

Village Generate() {
    Village v;
    // All the random steps draw from this one generator in turn. An extra draw, or two steps
    // swapped, changes everything placed afterwards.
    MapRandom rnd(kSeed);
    MapPlan& plan = v.plan;
    plan.name = "mountain";
    plan.farClip = 100;
    const std::vector<TrailProfile> trails = MakeTrails();
    for (const auto& t : trails) plan.ways.push_back(t.way);

    Lake& lake = v.lake;
    // The rim comes from the bare hills because plan.ground does not exist yet. ShapeGround reads
    // both rim and surface, so they must be set before it is called.
    lake.rim = BaseHeight(lake.center.x, lake.center.y);
    lake.surface = lake.rim - 0.25f;
    ShapeGround(v, trails);
    PlaceSquare(v);
    PlaceHouses(v, trails, rnd);
    PlaceTrees(v, trails, rnd);
    PlaceFences(v, trails);
    PlaceRocks(v, trails, rnd);
    PlaceShrubs(v, trails, rnd);
    // Comes last because it copies positions and sizes out of the finished lists; anything added
    // to them later would have no collision shape.
    ListObstacles(v);
    return v;
}

}  // namespace

const Village& TheVillage() {
    // A local static is initialised once, on the first call, even if several threads arrive
    // together. The reference stays valid for the rest of the run.
    static const Village v = Generate();
    return v;
}

}  // namespace village

const MapPlan& VillagePlan() {
    return village::TheVillage().plan;
}

}  // namespace content::maps
