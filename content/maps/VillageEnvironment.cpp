#include "content/maps/VillageEnvironment.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/maps/MapBuild.h"
#include "content/maps/MapRandom.h"
#include "content/maps/MeshKit.h"
#include "content/maps/Surfaces.h"
#include "content/maps/TileSink.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/scenery/WaterRipples.h"

namespace content::maps {
namespace {

using fw::Color;
using fw::Vector2;
using fw::Vector3;

// The valley is 400 m across, sampled every 2 m; the routes stay inside the outer trail ring (r < 150) and
// the mountains beyond it close the valley off.
constexpr float kHalf = 200.0f;
constexpr float kCell = 2.0f;
constexpr int kSamples = 201;
constexpr float kTile = 50.0f;
// Across a trail the ground is level within kTrailFlat of the centre line and meets the hillside at
// kTrailBlend.
constexpr float kTrailFlat = 3.0f;
constexpr float kTrailBlend = 9.0f;
constexpr uint64_t kSeed = 0x5EED0001;

// The trail network: the square at the origin, an inner ring of eight corners and an outer ring of sixteen,
// four trails from the square to the inner ring (north, east, south, west) and four climbs from the inner
// ring to the outer one (north-east, south-east, south-west, north-west).
constexpr float kInnerRadius[8] = {86, 80, 88, 82, 86, 92, 84, 88};
constexpr float kOuterRadius[16] = {140, 136, 142, 138, 144, 140, 136, 142,
                                    138, 144, 140, 136, 142, 138, 140, 144};

Vector2 Polar(float deg, float r) {
    return {r * std::sin(deg * fw::kDeg2Rad), r * std::cos(deg * fw::kDeg2Rad)};
}
Vector2 Inner(int k) {
    return Polar(45.0f * static_cast<float>(k & 7), kInnerRadius[k & 7]);
}
Vector2 Outer(int k) {
    return Polar(22.5f * static_cast<float>(k & 15), kOuterRadius[k & 15]);
}

struct Lake {
    Vector2 center = Polar(100, 112);
    float radius = 15;
    float rim = 0;
    float surface = 0;
};

struct House {
    Vector2 center;
    float yaw = 0;
    float width = 8, depth = 7;
    int floors = 1;
    float footY = 0, floorY = 0;
    Color wall, upper, roof, trim, shutter;
    bool shutters = false, balcony = false, chimney = true;
};

struct Tree {
    Vector3 base;
    float height = 6, radius = 2, trunk = 0.2f;
    bool conifer = true;
    Color leaf;
    uint32_t seed = 0;
};

struct Rock {
    Vector3 center;
    Vector3 radii;
    Color color;
    uint32_t seed = 0;
};

struct Village {
    MapPlan plan;
    std::vector<float> dirt;  // per terrain sample: 0 grass .. 1 worn trail
    Lake lake;
    std::vector<House> houses;
    House church;
    std::vector<Tree> trees;
    std::vector<std::pair<Vector2, Vector2>> fences;
    std::vector<Rock> rocks;
    Vector3 well;
    std::vector<std::pair<Vector3, float>> benches;  // position, yaw
    std::vector<Rock> bushes;                        // garden shrubs: lumps like rocks, leafy
};

float Length(Vector2 v) {
    return v.magnitude();
}

// Hills before the trails are cut in: a level shelf for the village, rolling fields rising gently toward the
// outer ring, and steep snowy mountains beyond it.
float BaseHeight(float x, float z) {
    const float r = std::sqrt(x * x + z * z);
    const float hills = 2.4f * std::sin(x * 0.026f + 1.3f) * std::sin(z * 0.022f + 0.4f) +
                        2.0f * ValueNoise(x / 64.0f + 3.1f, z / 64.0f + 7.7f, 3) +
                        0.5f * ValueNoise(x / 23.0f, z / 23.0f, 5);
    const float valley = 7.0f * SmoothStep(40, 170, r);
    const float shelf = SmoothStep(26, 56, r);
    // The mountains form a ridge whose crest stays within sight of the outer trails and whose far side drops
    // away behind it, so the edge of the far clipping distance falls behind the crest and is never seen.
    const float rise = SmoothStep(150, 176, r);
    const float fall = SmoothStep(184, 200, r);
    const float peaks = rise * (1.0f - 0.6f * fall) * (22.0f + 10.0f * ValueNoise(x / 38.0f, z / 38.0f, 9)) +
                        rise * 6.0f * (1.0f - std::fabs(ValueNoise(x / 17.0f, z / 17.0f, 13)));
    return (hills + valley) * shelf + peaks;
}

struct TrailProfile {
    Way way;
    std::vector<float> heights;  // every kCell metres along the way, end points included
    float At(float t) const {
        const float f = t * static_cast<float>(heights.size() - 1);
        const int i = std::min(static_cast<int>(f), static_cast<int>(heights.size()) - 2);
        return fw::Mathf::LerpUnclamped(heights[static_cast<std::size_t>(i)],
                                        heights[static_cast<std::size_t>(i) + 1], f - static_cast<float>(i));
    }
};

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
        for (int j = std::max(0, i - kWindow); j <= std::min(n - 1, i + kWindow); ++j, ++count)
            sum += raw[static_cast<std::size_t>(j)];
        p.heights[static_cast<std::size_t>(i)] = sum / static_cast<float>(count);
    }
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
    for (int k = 0; k < 8; k += 2) trails.push_back(MakeProfile(square, Inner(k)));
    for (int k = 0; k < 8; ++k) trails.push_back(MakeProfile(Inner(k), Inner(k + 1)));
    for (int k = 0; k < 16; ++k) trails.push_back(MakeProfile(Outer(k), Outer(k + 1)));
    for (int k = 1; k < 8; k += 2) trails.push_back(MakeProfile(Inner(k), Outer(2 * k)));
    return trails;
}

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
        const float reach = 0.5f * std::sqrt(width * width + depth * depth);
        if (TrailDistance(trails, c) < reach + 3.5f) return;
        if (NearLake(v.lake, c, reach + 4)) return;
        for (const House& h : v.houses)
            if (Length(h.center - c) < reach + 0.5f * std::sqrt(h.width * h.width + h.depth * h.depth) + 1.5f)
                return;
        House h;
        h.center = c;
        const Vector2 d = faceToward - c;
        h.yaw = std::atan2(d.x, d.y) * fw::kRad2Deg;
        h.width = width;
        h.depth = depth;
        h.floors = rnd.Chance(0.6f) ? 2 : 1;
        h.wall = rnd.Vary(walls[rnd.Int(0, 5)], 0.04f);
        h.upper = rnd.Chance(0.45f) ? rnd.Vary(timber, 0.1f) : h.wall;
        h.roof = rnd.Vary(roofs[rnd.Int(0, 4)], 0.08f);
        h.trim = Color::FromHex(0x6B4A30);
        h.shutter = shutters[rnd.Int(0, 3)];
        h.shutters = rnd.Chance(0.6f);
        h.balcony = h.floors == 2 && rnd.Chance(0.5f);
        h.chimney = rnd.Chance(0.8f);
        v.houses.push_back(h);
    };
    // Round the square, between the trails.
    for (float q : {45.0f, 135.0f, 225.0f}) {
        for (float off : {-15.0f, 15.0f})
            tryHouse(Polar(q + off, 27), {0, 0}, rnd.Range(7.5f, 9.5f), rnd.Range(6.2f, 7.5f));
        tryHouse(Polar(q, 40), {0, 0}, rnd.Range(7.5f, 9.0f), rnd.Range(6.0f, 7.0f));
    }
    // Along the four trails out of the village, both sides, fronts to the trail.
    for (float a : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const Vector2 dir = Polar(a, 1), side{dir.y, -dir.x};
        for (float r : {41.0f, 54.0f, 67.0f}) {
            for (float s : {-1.0f, 1.0f}) {
                if (rnd.Chance(0.15f)) continue;
                const Vector2 onTrail = dir * r;
                tryHouse(onTrail + side * (s * rnd.Range(10.5f, 12.0f)), onTrail, rnd.Range(7.0f, 9.5f),
                         rnd.Range(6.0f, 7.5f));
            }
        }
    }
    // Farms out in the fields.
    for (float a : {22.0f, 68.0f, 160.0f, 205.0f, 250.0f, 292.0f, 338.0f}) {
        const Vector2 c = Polar(a, rnd.Range(108, 118));
        tryHouse(c, c * 0.5f, rnd.Range(9.0f, 11.0f), rnd.Range(7.0f, 8.5f));
    }
    for (House& h : v.houses) {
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
    auto freeAround = [&](Vector2 p, int reach) {
        auto [cx, cz] = cellOf(p);
        for (int z = std::max(0, cz - reach); z <= std::min(kOccN - 1, cz + reach); ++z)
            for (int x = std::max(0, cx - reach); x <= std::min(kOccN - 1, cx + reach); ++x)
                if (taken[static_cast<std::size_t>(z * kOccN + x)]) return false;
        return true;
    };
    for (int i = 0; i < 7000; ++i) {
        const Vector2 p{rnd.Range(-kHalf + 6, kHalf - 6), rnd.Range(-kHalf + 6, kHalf - 6)};
        const float pick = rnd.Unit(), kindRoll = rnd.Unit();
        const float r = Length(p);
        const float ground = v.plan.ground.HeightAt(p.x, p.y);
        float chance = 0;
        float coniferShare = 0.1f;
        if (r < 24) continue;
        if (r < 62) {
            chance = 0.05f;
        } else if (r < 152) {
            const float forest = ValueNoise(p.x / 48.0f, p.y / 48.0f, 21);
            chance = 0.08f + 0.55f * std::max(0.0f, forest);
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
        if (!clear || Length(p - Vector2{v.well.x, v.well.z}) < 5 || Length(p - v.church.center) < 16)
            continue;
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
        for (float s : {-5.2f, 5.2f})
            for (float r = 32; r + 9 <= 80; r += 11.5f) tryRun(dir * r + side * s, dir * (r + 9) + side * s);
    }
    // Pastures beside two farms.
    for (float a : {160.0f, 292.0f}) {
        const Vector2 c = Polar(a, 124), along = Polar(a + 90, 1), out = Polar(a, 1);
        const Vector2 corners[4] = {c - along * 14 - out * 5, c + along * 14 - out * 5,
                                    c + along * 14 + out * 7, c - along * 14 + out * 7};
        for (int k = 0; k < 4; ++k) {
            const Vector2 p = corners[k], q = corners[(k + 1) % 4];
            const int parts = std::max(1, static_cast<int>(Length(q - p) / 9));
            for (int j = 0; j < parts; ++j)
                tryRun(p + (q - p) * (static_cast<float>(j) / parts),
                       p + (q - p) * ((static_cast<float>(j) + 0.8f) / parts));
        }
    }
}

void PlaceRocks(Village& v, const std::vector<TrailProfile>& trails, MapRandom& rnd) {
    const Color stone = Color::FromHex(0x85817A);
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
        rock.center = {p.x, g + rock.radii.y * 0.25f, p.y};
        rock.color = rnd.Vary(stone, 0.1f);
        rock.seed = static_cast<uint32_t>(rnd.Next());
        v.rocks.push_back(rock);
    }
}

Village Generate() {
    Village v;
    MapRandom rnd(kSeed);
    MapPlan& plan = v.plan;
    plan.name = "mountain";
    plan.farClip = 100;
    const std::vector<TrailProfile> trails = MakeTrails();
    for (const auto& t : trails) plan.ways.push_back(t.way);

    Lake& lake = v.lake;
    lake.rim = BaseHeight(lake.center.x, lake.center.y);
    lake.surface = lake.rim - 0.25f;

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
            const float w = 1.0f - SmoothStep(kTrailFlat, kTrailBlend, d);
            sumW += w;
            sumH += w * t.At(u);
        }
        if (sumW > 0) h += (sumH / sumW - h) * std::min(1.0f, sumW);
        // The square is dead level, so its paving lies flat on it.
        h *= SmoothStep(18.5f, 26.0f, Length(p));
        const float dl = Length(p - lake.center);
        if (dl < lake.radius + 14) {
            h += (lake.rim - h) * (1.0f - SmoothStep(lake.radius + 4, lake.radius + 14, dl));
            h = std::min(h, lake.rim + std::max(0.22f * (dl - lake.radius), -2.6f));
        }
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

    // The church on the north-west side of the square, its tower toward the square.
    House& church = v.church;
    church.center = Polar(315, 33);
    church.yaw = 135;
    church.width = 9;
    church.depth = 17;
    church.footY = -0.4f;
    church.floorY = 0.2f;
    church.wall = Color::FromHex(0xF3EFE6);
    church.roof = Color::FromHex(0x4F5560);
    v.well = {9, 0, -9};
    v.benches = {{{-7.5f, 0, 11.0f}, 180}, {{11.0f, 0, 7.5f}, 270}};

    PlaceHouses(v, trails, rnd);
    PlaceTrees(v, trails, rnd);
    PlaceFences(v, trails);
    PlaceRocks(v, trails, rnd);
    // Shrubs in the gardens: by the corners of every house, kept off the trails.
    const Color shrub = Color::FromHex(0x3F6E2E), flowering = Color::FromHex(0x7E6272);
    for (const House& h : v.houses) {
        const Frame f{{h.center.x, 0, h.center.y}, h.yaw};
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                if (!rnd.Chance(0.7f)) continue;
                const Vector3 p = f.Apply(
                    {sx * (h.width * 0.5f + 1.3f), 0, sz * (h.depth * 0.5f + rnd.Range(-1.5f, 1.0f))});
                const float size = rnd.Range(0.55f, 0.95f);
                if (TrailDistance(trails, {p.x, p.z}) < size + 3.5f) continue;
                Rock b;
                b.radii = {size, size * 0.8f, size};
                b.center = {p.x, plan.ground.HeightAt(p.x, p.z) + size * 0.5f, p.z};
                b.color = rnd.Vary(rnd.Chance(0.2f) ? flowering : shrub, 0.12f);
                b.seed = static_cast<uint32_t>(rnd.Next());
                v.bushes.push_back(b);
            }
    }

    for (const House& h : v.houses) {
        const float top = h.floorY + 2.8f * static_cast<float>(h.floors) + h.depth * 0.42f;
        plan.obstacles.push_back(Obstacle{.center = h.center,
                                          .halfSize = {h.width * 0.5f + 0.5f, h.depth * 0.5f + 0.5f},
                                          .yaw = h.yaw,
                                          .bottom = h.footY,
                                          .top = top});
    }
    {
        const Frame f{{church.center.x, 0, church.center.y}, church.yaw};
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
    for (const Tree& t : v.trees) {
        plan.obstacles.push_back(Obstacle{.center = {t.base.x, t.base.z},
                                          .radius = t.trunk + 0.05f,
                                          .bottom = t.base.y,
                                          .top = t.base.y + t.height,
                                          .kind = ObstacleKind::Tree});
        const float canopyBottom = t.base.y + (t.conifer ? 1.0f : t.height - 2.0f * t.radius * 0.8f);
        plan.obstacles.push_back(Obstacle{.center = {t.base.x, t.base.z},
                                          .radius = t.radius,
                                          .bottom = canopyBottom,
                                          .top = t.base.y + t.height,
                                          .kind = ObstacleKind::Tree});
    }
    for (const auto& [a, b] : v.fences) {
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
    for (const Rock& r : v.rocks)
        plan.obstacles.push_back(Obstacle{.center = {r.center.x, r.center.z},
                                          .radius = std::max(r.radii.x, r.radii.z),
                                          .bottom = r.center.y - r.radii.y,
                                          .top = r.center.y + r.radii.y,
                                          .kind = ObstacleKind::Rock});
    return v;
}

const Village& TheVillage() {
    static const Village v = Generate();
    return v;
}

// ---------------------------------------------------------------- meshes

Color TerrainColor(const Village& v, int index, Vector3 p, Vector3 n) {
    const Color grassDark = Color::FromHex(0x4C7A32), grassLight = Color::FromHex(0x7DA24A),
                meadow = Color::FromHex(0x98A850), dirt = Color::FromHex(0x8C7352),
                cobble = Color::FromHex(0x6F685E), rock = Color::FromHex(0x7E7A73),
                snow = Color::FromHex(0xF3F5F8), sand = Color::FromHex(0xB7A57E),
                bed = Color::FromHex(0x56644A);
    const float tone = 0.5f + 0.5f * ValueNoise(p.x / 14.0f, p.z / 14.0f, 31);
    Color c = Color::Lerp(grassDark, grassLight, tone);
    c = Color::Lerp(c, meadow, std::max(0.0f, ValueNoise(p.x / 40.0f, p.z / 40.0f, 37)) * 0.6f);
    const float slope = 1.0f - n.y;
    c = Color::Lerp(c, rock, SmoothStep(0.12f, 0.3f, slope) + SmoothStep(30, 44, p.y) * 0.6f);
    c = Color::Lerp(c, snow,
                    SmoothStep(44, 56, p.y + 6 * ValueNoise(p.x / 20.0f, p.z / 20.0f, 41)) *
                        (1.0f - SmoothStep(0.35f, 0.6f, slope)));
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    const float wear = v.dirt[static_cast<std::size_t>(index)];
    c = Color::Lerp(c, dirt * (0.92f + 0.16f * tone), wear);
    c = Color::Lerp(c, cobble * (0.94f + 0.1f * tone), 1.0f - SmoothStep(14, 19, r));
    const float dl = Length(Vector2{p.x, p.z} - v.lake.center);
    if (dl < v.lake.radius + 4) {
        c = Color::Lerp(c, sand, 1.0f - SmoothStep(v.lake.radius + 1, v.lake.radius + 3.5f, dl));
        if (p.y < v.lake.surface - 0.1f) c = bed;
    }
    return c;
}

// The terrain's surface picture, as its colour is chosen: grass, worn into dirt along the trails, the square
// and the shore, rock on steep or high ground.
float TerrainSurface(const Village& v, int index, Vector3 p, Vector3 n) {
    const float slope = 1.0f - n.y;
    const float rocky = std::min(1.0f, SmoothStep(0.12f, 0.3f, slope) + SmoothStep(30, 44, p.y) * 0.6f);
    if (rocky > 0.5f) return Layer(Surface::Dirt) - rocky;  // toward rock
    float wear = v.dirt[static_cast<std::size_t>(index)];
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    wear = std::max(wear, 1.0f - SmoothStep(14, 19, r));
    if (Length(Vector2{p.x, p.z} - v.lake.center) < v.lake.radius + 3) wear = 1.0f;
    return Layer(Surface::Grass) - std::clamp(wear, 0.0f, 1.0f);  // toward dirt
}

// Paving stones over the square, a little above the level ground so they read as set stones.
void BuildSquare(TileSink& sink) {
    constexpr float kStone = 1.25f, kRadius = 17.5f;
    MapRandom rnd(kSeed ^ 0x5A);
    const Color stone = Color::FromHex(0xA39A8B);
    for (float z = -kRadius; z < kRadius; z += kStone) {
        const float shift = (static_cast<int>(std::lround(z / kStone)) & 1) ? kStone * 0.5f : 0.0f;
        for (float x = -kRadius - shift; x < kRadius; x += kStone) {
            const Vector2 c{x + kStone * 0.5f, z + kStone * 0.5f};
            if (Length(c) > kRadius) continue;
            MeshKit kit = sink.At(c.x, c.y);
            kit.SetSurface(Layer(Surface::Rock));
            const float h = kStone * 0.46f;
            const float y = 0.015f;
            kit.Quad({c.x - h, y, c.y - h}, {c.x - h, y, c.y + h}, {c.x + h, y, c.y + h},
                     {c.x + h, y, c.y - h}, Vector3::up(), rnd.Shade(stone, 0.1f));
        }
    }
}

void BuildHouse(MeshKit& kit, MeshKit& solid, const House& h) {
    const Frame f{{h.center.x, 0, h.center.y}, h.yaw};
    const float hw = h.width * 0.5f, hd = h.depth * 0.5f;
    const float storey = 2.8f, wallTop = h.floorY + storey * static_cast<float>(h.floors);
    const Color stone = Color::FromHex(0x8D877C), glass = Color::FromHex(0x2E3D4C),
                door = Color::FromHex(0x5A3C26);
    kit.SetSurface(Layer(Surface::Rock));
    kit.Box(f, {0, (h.footY + h.floorY) * 0.5f, 0}, {h.width + 0.2f, h.floorY - h.footY, h.depth + 0.2f},
            stone, kFacesNoBottom);
    for (int floor = 0; floor < h.floors; ++floor) {
        const float y0 = h.floorY + storey * static_cast<float>(floor);
        const Color wall = floor == 0 ? h.wall : h.upper;
        kit.SetSurface(Layer(Surface::Wall));
        kit.Box(f, {0, y0 + storey * 0.5f, 0}, {h.width, storey, h.depth}, wall, kFaceSides);
        kit.SetSurface(Layer(Surface::None));
        // Windows on all four walls; the front door takes the middle of the ground floor.
        for (int side = 0; side < 4; ++side) {
            const bool alongX = side < 2;
            const float span = alongX ? h.width : h.depth;
            const float sign = (side % 2 == 0) ? 1.0f : -1.0f;
            const Vector3 normal = alongX ? Vector3{0, 0, sign} : Vector3{sign, 0, 0};
            const Vector3 across = alongX ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
            const float wallOffset = alongX ? hd : hw;
            const int count = std::max(1, static_cast<int>(span / 2.6f));
            for (int i = 0; i < count; ++i) {
                const float s =
                    -span * 0.5f + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
                const Vector3 c = normal * wallOffset + across * s + Vector3{0, y0 + 1.55f, 0};
                if (floor == 0 && side == 0 &&
                    std::fabs(s) < span / (2.0f * static_cast<float>(count)) + 0.1f)
                    continue;
                kit.Patch(f, c, across * 0.45f, {0, 0.6f, 0}, normal, glass);
                if (h.shutters) {
                    kit.Patch(f, c + across * 0.7f, across * 0.22f, {0, 0.62f, 0}, normal, h.shutter);
                    kit.Patch(f, c - across * 0.7f, across * 0.22f, {0, 0.62f, 0}, normal, h.shutter);
                }
            }
        }
        if (floor > 0)
            kit.Box(f, {0, y0 - 0.06f, 0}, {h.width + 0.12f, 0.16f, h.depth + 0.12f}, h.trim, kFaceSides);
    }
    kit.Patch(f, {0, h.floorY + 1.05f, hd}, {0.55f, 0, 0}, {0, 1.05f, 0}, {0, 0, 1}, door);
    if (h.balcony) {
        const float y = h.floorY + storey;
        kit.Box(f, {0, y, hd + 0.6f}, {h.width * 0.6f, 0.14f, 1.2f}, h.trim);
        kit.Box(f, {0, y + 0.5f, hd + 1.15f}, {h.width * 0.6f, 0.9f, 0.08f}, h.trim * 1.2f);
    }
    const float rise = h.depth * 0.42f;
    kit.GableRoof(f, 0, 0, h.width, h.depth, wallTop, rise, 0.55f, h.roof, h.upper);
    kit.SetSurface(Layer(Surface::Brick));
    if (h.chimney)
        kit.Box(f, {hw * 0.55f, wallTop + rise * 0.75f, -hd * 0.3f}, {0.6f, rise * 0.9f + 0.6f, 0.6f},
                Color::FromHex(0x8A6F5E), kFacesNoBottom);
    kit.SetSurface(Layer(Surface::None));
    solid.Box(f, {0, (h.footY + wallTop) * 0.5f, 0}, {h.width + 0.2f, wallTop - h.footY, h.depth + 0.2f},
              Color::white());
}

void BuildChurch(MeshKit& kit, MeshKit& solid, const House& c) {
    const Frame f{{c.center.x, 0, c.center.y}, c.yaw};
    const float wallH = 7.0f, hd = c.depth * 0.5f;
    const Color stone = Color::FromHex(0x8D877C), glass = Color::FromHex(0x3A4A63),
                door = Color::FromHex(0x5A3C26);
    kit.SetSurface(Layer(Surface::Rock));
    kit.Box(f, {0, -0.1f, 0}, {c.width + 0.3f, 0.6f, c.depth + 0.3f}, stone, kFacesNoBottom);
    kit.SetSurface(Layer(Surface::Wall));
    kit.Box(f, {0, 0.2f + wallH * 0.5f, 0}, {c.width, wallH, c.depth}, c.wall, kFaceSides);
    kit.SetSurface(Layer(Surface::None));
    // The nave's roof runs along its length: ridge along local z.
    const Frame along{f.origin, c.yaw + 90};
    kit.GableRoof(along, 0, 0, c.depth, c.width, 0.2f + wallH, 3.6f, 0.5f, c.roof, c.wall);
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 4; ++i) {
            const float z = -hd + c.depth * (static_cast<float>(i) + 0.5f) / 4.0f;
            kit.Patch(f, {side * c.width * 0.5f, 3.6f, z}, {0, 0, 0.55f}, {0, 1.5f, 0}, {side, 0, 0}, glass);
        }
    // Tower at the front (+z), door facing the square.
    const float towerH = 15.0f;
    const Vector3 tower{0, 0, hd + 1.8f};
    kit.SetSurface(Layer(Surface::Wall));
    kit.Box(f, tower + Vector3{0, -0.2f + towerH * 0.5f, 0}, {4.0f, towerH + 0.4f, 4.0f}, c.wall,
            kFacesNoBottom);
    kit.SetSurface(Layer(Surface::None));
    kit.Patch(f, tower + Vector3{0, 1.4f, 2.0f}, {0.8f, 0, 0}, {0, 1.4f, 0}, {0, 0, 1}, door);
    for (int s = 0; s < 4; ++s) {
        const float yaw = 90.0f * static_cast<float>(s);
        const Frame face{f.Apply(tower), c.yaw + yaw};
        kit.Patch(face, {0, towerH - 2.2f, 2.0f}, {0.5f, 0, 0}, {0, 0.9f, 0}, {0, 0, 1},
                  Color::FromHex(0x1E252C));
        kit.Patch(face, {0, towerH - 4.6f, 2.0f}, {0.75f, 0, 0}, {0, 0.75f, 0}, {0, 0, 1},
                  Color::FromHex(0xE9D9A8));
    }
    const Vector3 spire = f.Apply(tower + Vector3{0, towerH, 0});
    kit.Cone(spire, 3.0f, 7.5f, 4, c.roof, c.roof * 1.2f);
    solid.Box(f, {0, 3.3f, 0}, {c.width + 0.3f, 7.4f, c.depth + 0.3f}, Color::white());
    solid.Box(f, tower + Vector3{0, 4.0f, 0}, {4.0f, 8.0f, 4.0f}, Color::white());
}

void BuildTree(MeshKit& kit, MeshKit& solid, const Tree& t) {
    const Color bark = Color::FromHex(0x5B4332);
    if (t.conifer) {
        kit.Cylinder(t.base, t.trunk, 1.6f, 5, bark, false);
        const int tiers = 3;
        for (int i = 0; i < tiers; ++i) {
            const float k = static_cast<float>(i) / tiers;
            const float y = 1.0f + (t.height - 1.0f) * k * 0.62f;
            const float radius = t.radius * (1.0f - k * 0.32f);
            const float height = (t.height - y) * (i == tiers - 1 ? 1.0f : 0.62f);
            kit.Cone(t.base + Vector3{0, y, 0}, radius, height, 8,
                     t.leaf * (0.85f + 0.08f * static_cast<float>(i)), t.leaf * 1.2f);
        }
    } else {
        const float trunkH = t.height - t.radius * 1.2f;
        kit.Cylinder(t.base, t.trunk, trunkH + 0.4f, 5, bark, false);
        const Vector3 c = t.base + Vector3{0, t.height - t.radius * 0.85f, 0};
        kit.Blob(c, {t.radius, t.radius * 0.85f, t.radius}, t.seed, t.leaf);
        kit.Blob(c + Vector3{t.radius * 0.45f, t.radius * 0.35f, -t.radius * 0.2f},
                 {t.radius * 0.62f, t.radius * 0.55f, t.radius * 0.62f}, t.seed + 1, t.leaf * 1.08f);
    }
    solid.Box(Frame{}, t.base + Vector3{0, 1.6f, 0}, {t.trunk * 2 + 0.1f, 3.2f, t.trunk * 2 + 0.1f},
              Color::white());
}

void BuildFence(MeshKit& kit, MeshKit& solid, const MapPlan& plan, Vector2 a, Vector2 b) {
    const Color wood = Color::FromHex(0x8A6A48);
    kit.SetSurface(Layer(Surface::Wood));
    const Vector2 d = b - a;
    const float len = Length(d);
    const float yaw = std::atan2(d.x, d.y) * fw::kRad2Deg;
    const int posts = std::max(2, static_cast<int>(len / 2.4f) + 1);
    for (int i = 0; i < posts; ++i) {
        const Vector2 p = a + d * (static_cast<float>(i) / static_cast<float>(posts - 1));
        const float g = plan.ground.HeightAt(p.x, p.y);
        kit.Box(Frame{{p.x, g, p.y}, yaw}, {0, 0.5f, 0}, {0.12f, 1.2f, 0.12f}, wood, kFacesNoBottom);
    }
    for (int i = 0; i + 1 < posts; ++i) {
        const Vector2 p = a + d * (static_cast<float>(i) / static_cast<float>(posts - 1));
        const Vector2 q = a + d * (static_cast<float>(i + 1) / static_cast<float>(posts - 1));
        const float gp = plan.ground.HeightAt(p.x, p.y), gq = plan.ground.HeightAt(q.x, q.y);
        const Vector2 m = (p + q) * 0.5f;
        const float seg = Length(q - p);
        for (float y : {0.45f, 0.9f}) {
            // Rails follow the ground: a quad pair per rail, slanted between the posts.
            const Vector3 side = Vector3{d.y, 0, -d.x}.normalized() * 0.03f;
            const Vector3 p0{p.x, gp + y, p.y}, q0{q.x, gq + y, q.y};
            const Vector3 up{0, 0.07f, 0};
            kit.Quad(p0 + side - up, p0 + side + up, q0 + side + up, q0 + side - up, side, wood * 1.05f);
            kit.Quad(p0 - side - up, p0 - side + up, q0 - side + up, q0 - side - up, -side, wood * 0.95f);
            kit.Quad(p0 - side + up, p0 + side + up, q0 + side + up, q0 - side + up, Vector3::up(),
                     wood * 1.1f);
        }
        solid.Box(Frame{{m.x, (gp + gq) * 0.5f, m.y}, yaw}, {0, 0.5f, 0}, {0.14f, 1.4f, seg}, Color::white());
    }
}

void BuildWell(MeshKit& kit, MeshKit& solid, Vector3 p) {
    const Color stone = Color::FromHex(0x9A948A), wood = Color::FromHex(0x6E5038),
                roof = Color::FromHex(0x7A3B2A);
    kit.SetSurface(Layer(Surface::Rock));
    kit.Cylinder(p, 1.1f, 0.9f, 12, stone, true);
    kit.SetSurface(Layer(Surface::None));
    kit.Cylinder(p + Vector3{0, 0.88f, 0}, 0.85f, 0.03f, 12, Color::FromHex(0x2F4352), true);
    kit.SetSurface(Layer(Surface::Wood));
    for (float s : {-1.0f, 1.0f}) kit.Box(Frame{p}, {s * 0.95f, 1.35f, 0}, {0.14f, 1.9f, 0.14f}, wood);
    kit.SetSurface(Layer(Surface::None));
    kit.GableRoof(Frame{p}, 0, 0, 2.4f, 1.6f, 2.3f, 0.6f, 0.1f, roof, wood);
    solid.Box(Frame{p}, {0, 0.6f, 0}, {2.2f, 1.2f, 2.2f}, Color::white());
}

void BuildBench(MeshKit& kit, MeshKit& solid, Vector3 p, float yaw) {
    const Color wood = Color::FromHex(0x8A6A48), iron = Color::FromHex(0x33363A);
    const Frame f{p, yaw};
    kit.SetSurface(Layer(Surface::Wood));
    kit.Box(f, {0, 0.45f, 0}, {1.7f, 0.08f, 0.45f}, wood);
    kit.Box(f, {0, 0.75f, -0.22f}, {1.7f, 0.4f, 0.06f}, wood);
    kit.SetSurface(Layer(Surface::None));
    for (float s : {-0.7f, 0.7f}) kit.Box(f, {s, 0.22f, 0}, {0.07f, 0.45f, 0.42f}, iron);
    solid.Box(f, {0, 0.45f, 0}, {1.8f, 0.9f, 0.6f}, Color::white());
}

fw::Mesh LakeSurface(const Lake& lake) {
    fw::Mesh m;
    MeshKit kit(m);
    constexpr int kSegments = 36;
    const Color water = Color::FromHex(0xFFFFFF);
    const uint32_t centre = kit.Vertex({0, 0, 0}, Vector3::up(), water);
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2 * fw::kPi * static_cast<float>(i) / kSegments;
        kit.Vertex({std::sin(a) * (lake.radius + 0.5f), 0, std::cos(a) * (lake.radius + 0.5f)}, Vector3::up(),
                   water);
    }
    // The water's picture repeats every 4 m across the lake.
    for (const Vector3& p : m.positions) m.uvs.push_back({p.x / 4.0f, p.z / 4.0f});
    for (int i = 0; i < kSegments; ++i)
        kit.Triangle(centre, centre + 1 + static_cast<uint32_t>(i),
                     centre + 1 + static_cast<uint32_t>((i + 1) % kSegments));
    m.MarkChanged();
    return m;
}

}  // namespace

const MapPlan& VillagePlan() {
    return TheVillage().plan;
}

fw::GameObject& VillageEnvironment(fw::World& world) {
    const Village& v = TheVillage();
    AtmosphereDesc look;
    // A hazy mountain sky: the top stays close to the horizon, so fogged ridges sit softly against it.
    look.skyTop = Color::FromHex(0x6696D6);
    look.skyHorizon = Color::FromHex(0xD0E0EC);
    look.skyGround = Color::FromHex(0x6E7A62);
    look.ambientSky = Color::FromHex(0x9AB2CE);
    look.ambientGround = Color::FromHex(0x66604C);
    look.ambientIntensity = 0.95f;
    look.fogStartFraction = 0.6f;
    look.fogEndFraction = 0.9f;
    fw::GameObject& root = MakeEnvironmentRoot(world, "VillageEnvironment",
                                               SunDesc{.euler = {46, -35, 0},
                                                       .color = Color::FromHex(0xFFF1DA),
                                                       .intensity = 1.05f,
                                                       .shadowDistance = 60},
                                               look);
    TileSink sink(-kHalf, -kHalf, kHalf, kHalf, kTile);
    AddTerrainTiles(
        sink, v.plan.ground, [&](int index, Vector3 p, Vector3 n) { return TerrainColor(v, index, p, n); },
        [&](int index, Vector3 p, Vector3 n) { return TerrainSurface(v, index, p, n); });
    BuildSquare(sink);
    fw::Mesh solids;
    MeshKit solid(solids);
    for (const House& h : v.houses) {
        MeshKit kit = sink.At(h.center.x, h.center.y);
        BuildHouse(kit, solid, h);
    }
    {
        MeshKit kit = sink.At(v.church.center.x, v.church.center.y);
        BuildChurch(kit, solid, v.church);
        MeshKit wellKit = sink.At(v.well.x, v.well.z);
        BuildWell(wellKit, solid, v.well);
        for (const auto& [p, yaw] : v.benches) {
            MeshKit benchKit = sink.At(p.x, p.z);
            BuildBench(benchKit, solid, p, yaw);
        }
    }
    for (const Tree& t : v.trees) {
        MeshKit kit = sink.At(t.base.x, t.base.z);
        BuildTree(kit, solid, t);
    }
    for (const auto& [a, b] : v.fences) {
        MeshKit kit = sink.At((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        BuildFence(kit, solid, v.plan, a, b);
    }
    for (const Rock& b : v.bushes) {
        MeshKit kit = sink.At(b.center.x, b.center.z);
        kit.Blob(b.center, b.radii, b.seed, b.color);
        solid.Box(Frame{}, b.center, b.radii * 1.4f, Color::white());
    }
    for (const Rock& r : v.rocks) {
        MeshKit kit = sink.At(r.center.x, r.center.z);
        kit.SetSurface(Layer(Surface::Rock));
        kit.Blob(r.center, r.radii, r.seed, r.color);
        solid.Box(Frame{}, r.center, r.radii * 1.4f, Color::white());
    }
    // The ground (in each tile's own ground mesh) is drawn from a copy at twice its grid's spacing beyond the
    // near squares.
    sink.Emit(world, root.transform(), "VillageTile", fw::Material{.name = "village"}, true, 2 * kCell);

    // The lake: a water surface with the trigger that wrecks a bicycle riding in. Its top lies a little under
    // the surface and its corners stay under the banks, so riding along the shore never touches it.
    auto& water = world.CreateObject("Water", &root.transform());
    water.tag = "Water";
    water.layer = fw::Layer::kWater;
    water.transform().SetLocalPosition({v.lake.center.x, v.lake.surface, v.lake.center.y});
    auto& surface = water.AddComponent<fw::MeshRenderer>();
    surface.mesh = std::make_shared<fw::Mesh>(LakeSurface(v.lake));
    surface.sharedMaterial = std::make_shared<fw::Material>(fw::Material{
        .name = "lake", .color = Color::FromHex(0x5893B1), .textureScale = {1, 1}, .specular = 0.6f});
    // The water moves: its picture steps through the loop of frames (a merged surface reads its material's
    // picture every frame).
    auto& ripples = water.AddComponent<WaterRipples>();
    ripples.material = surface.sharedMaterial;
    ripples.frames = WaterFrames();
    surface.isStatic = true;
    surface.castShadows = false;
    const float half = v.lake.radius - 1.0f;
    water.AddComponent<fw::BoxCollider>(
        fw::BoxColliderDesc{.size = {2 * half, 3.0f, 2 * half}, .center = {0, -1.7f, 0}, .isTrigger = true});

    AddTerrainCollider(world, root.transform(), v.plan.ground);
    AddMeshCollider(world, root.transform(), "VillageSolids", solids);
    return root;
}

}  // namespace content::maps
