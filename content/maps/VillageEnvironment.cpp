/*
 * Builds the village's geometry from its plan and places it in a world. BuildVillage colours the
 * terrain, then sends each house, tree, fence and other piece to the tile it stands on, while
 * simplified boxes for collision gather in one separate mesh. VillageGeometry runs that once and
 * keeps the result; VillageEnvironment emits the kept tiles under a new root and adds the lake and
 * the colliders. The drawn shape and the collision box of a piece are written side by side in its
 * Build function, so a change to one usually needs the other changed too.
 */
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
#include "content/maps/VillagePlan.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/scenery/WaterRipples.h"
namespace content::maps {
namespace {

using fw::Color;
using fw::Vector2;
using fw::Vector3;
using namespace village;

// Tile side in metres. Larger tiles mean fewer draws but coarser culling, as a tile is culled as a
// whole.
constexpr float kTile = 50.0f;

// Layers the colours from the most general to the most local, each blend covering part of the one
// before: grass, meadow, rock, snow, trail dirt, the square's cobble, then the lake's shore and
// bed. Moving a step changes which one wins where they overlap.
Color TerrainColor(const Village& v, int index, Vector3 p, Vector3 n) {
    const Color grassDark = Color::FromHex(0x4C7A32), grassLight = Color::FromHex(0x7DA24A),
                meadow = Color::FromHex(0x98A850), dirt = Color::FromHex(0x8C7352),
                cobble = Color::FromHex(0x6F685E), rock = Color::FromHex(0x7E7A73),
                snow = Color::FromHex(0xF3F5F8), sand = Color::FromHex(0xB7A57E),
                bed = Color::FromHex(0x56644A);
    const float tone = 0.5f + 0.5f * ValueNoise(p.x / 14.0f, p.z / 14.0f, 31);
    Color c = Color::Lerp(grassDark, grassLight, tone);
    // Negative noise is cut to zero, so meadow shows in separate patches and takes at most 60% of
    // the colour.
    c = Color::Lerp(c, meadow, std::max(0.0f, ValueNoise(p.x / 40.0f, p.z / 40.0f, 37)) * 0.6f);
    // 0 on level ground and growing with steepness: a 45 degree face has n.y = 0.71 and slope
    // 0.29, almost at the end of the rock blend that runs from 0.12 to 0.3.
    const float slope = 1.0f - n.y;
    c = Color::Lerp(c, rock, SmoothStep(0.12f, 0.3f, slope) + SmoothStep(30, 44, p.y) * 0.6f);
    // Snow needs height and a face that can hold it: full up to slope 0.35 (about 49 degrees),
    // gone at 0.6 (about 66 degrees). The noise shifts the height tested, so the snow line wanders
    // instead of following a contour.
    c = Color::Lerp(c, snow,
                    SmoothStep(44, 56, p.y + 6 * ValueNoise(p.x / 20.0f, p.z / 20.0f, 41)) *
                        (1.0f - SmoothStep(0.35f, 0.6f, slope)));
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    const float wear = v.dirt[static_cast<std::size_t>(index)];
    c = Color::Lerp(c, dirt * (0.92f + 0.16f * tone), wear);
    // Full cobble within 14 m of the origin, none from 19 m; at 16.5 m the blend is half. It lies
    // under the paving stones and shows in their joints.
    c = Color::Lerp(c, cobble * (0.94f + 0.1f * tone), 1.0f - SmoothStep(14, 19, r));
    const float dl = Length(Vector2{p.x, p.z} - v.lake.center);
    // Limited to the lake's surroundings, so low ground elsewhere is not taken for lake bed. Sand
    // is full up to 1 m past the radius and gone at 3.5 m, inside this 4 m limit, so the limit
    // leaves no visible edge.
    if (dl < v.lake.radius + 4) {
        c = Color::Lerp(c, sand, 1.0f - SmoothStep(v.lake.radius + 1, v.lake.radius + 3.5f, dl));
        // Replaces the colour outright, whatever was blended before.
        if (p.y < v.lake.surface - 0.1f) c = bed;
    }
    return c;
}

// The terrain's surface picture, as its colour is chosen: grass, worn into dirt along the trails, the square
// and the shore, rock on steep or high ground.
float TerrainSurface(const Village& v, int index, Vector3 p, Vector3 n) {
    const float slope = 1.0f - n.y;
    // The sum can reach 1.6 on ground both steep and high. The cap at 1 keeps the layer below from
    // going under 0, towards the value that means no surface.
    const float rocky = std::min(1.0f, SmoothStep(0.12f, 0.3f, slope) + SmoothStep(30, 44, p.y) * 0.6f);
    // The layer number is also the blend: rocky 0.8 gives 1 - 0.8 = 0.2, mostly rock with some
    // dirt. Rock is decided first, so wear has no effect on such ground.
    if (rocky > 0.5f) return Layer(Surface::Dirt) - rocky;  // toward rock
    float wear = v.dirt[static_cast<std::size_t>(index)];
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    wear = std::max(wear, 1.0f - SmoothStep(14, 19, r));
    if (Length(Vector2{p.x, p.z} - v.lake.center) < v.lake.radius + 3) wear = 1.0f;
    // Wear 0 gives 2, plain grass; wear 0.25 gives 1.75; wear 1 gives 1, plain dirt. The clamp
    // keeps the result between those two layers.
    return Layer(Surface::Grass) - std::clamp(wear, 0.0f, 1.0f);  // toward dirt
}

// Paving stones over the square, a little above the level ground so they read as set stones.
void BuildSquare(TileSink& sink) {
    constexpr float kStone = 1.25f, kRadius = 17.5f;
    // A fixed seed of its own gives the stones the same shades on each run.
    MapRandom rnd(kSeed ^ 0x5A);
    const Color stone = Color::FromHex(0xA39A8B);
    for (float z = -kRadius; z < kRadius; z += kStone) {
        // Odd rows move half a stone so the joints are staggered. z / kStone runs over whole
        // numbers from -14 to 13; rounding guards against float error, and the lowest bit is also
        // right for negative rows.
        const float shift = (static_cast<int>(std::lround(z / kStone)) & 1) ? kStone * 0.5f : 0.0f;
        // Starting a shifted row half a stone further left keeps it reaching the left rim.
        for (float x = -kRadius - shift; x < kRadius; x += kStone) {
            const Vector2 c{x + kStone * 0.5f, z + kStone * 0.5f};
            // Tested at the stone's centre, so stones are laid whole and the rim is slightly
            // jagged.
            if (Length(c) > kRadius) continue;
            // A kit per stone, because the square may cross tile borders.
            MeshKit kit = sink.At(c.x, c.y);
            kit.SetSurface(Layer(Surface::Rock));
            // Half the stone's side: 0.575 m, so a stone is 1.15 m wide in a 1.25 m step and
            // leaves a 0.1 m joint.
            const float h = kStone * 0.46f;
            const float y = 0.015f;
            kit.Quad({c.x - h, y, c.y - h}, {c.x - h, y, c.y + h}, {c.x + h, y, c.y + h},
                     {c.x + h, y, c.y - h}, Vector3::up(), rnd.Shade(stone, 0.1f));
        }
    }
}

// Works in a frame at the house's centre with its origin at height 0, so footY and floorY are used
// as world heights. The front, with door and balcony, is local +z.
void BuildHouse(MeshKit& kit, MeshKit& solid, const House& h) {
    const Frame f{{h.center.x, 0, h.center.y}, h.yaw};
    const float hw = h.width * 0.5f, hd = h.depth * 0.5f;
    const float storey = 2.8f, wallTop = h.floorY + storey * static_cast<float>(h.floors);
    const Color stone = Color::FromHex(0x8D877C), glass = Color::FromHex(0x2E3D4C),
                door = Color::FromHex(0x5A3C26);
    kit.SetSurface(Layer(Surface::Rock));
    // The foundation fills the height from footY to floorY and stands out 0.1 m on each side.
    kit.Box(f, {0, (h.footY + h.floorY) * 0.5f, 0}, {h.width + 0.2f, h.floorY - h.footY, h.depth + 0.2f},
            stone, kFacesNoBottom);
    for (int floor = 0; floor < h.floors; ++floor) {
        const float y0 = h.floorY + storey * static_cast<float>(floor);
        const Color wall = floor == 0 ? h.wall : h.upper;
        kit.SetSurface(Layer(Surface::Wall));
        // Sides alone: the foundation or the storey below closes the bottom and the roof covers
        // the top.
        kit.Box(f, {0, y0 + storey * 0.5f, 0}, {h.width, storey, h.depth}, wall, kFaceSides);
        // Glass, shutters and trim are plain colours. The surface stays set on the kit until
        // changed, so it is cleared here and set again for the next storey's wall.
        kit.SetSurface(Layer(Surface::None));
        // Windows on all four walls; the front door takes the middle of the ground floor.
        for (int side = 0; side < 4; ++side) {
            // Sides 0 and 1 face +z and -z and spread their windows along x; sides 2 and 3 face +x
            // and -x and spread them along z.
            const bool alongX = side < 2;
            const float span = alongX ? h.width : h.depth;
            const float sign = (side % 2 == 0) ? 1.0f : -1.0f;
            const Vector3 normal = alongX ? Vector3{0, 0, sign} : Vector3{sign, 0, 0};
            const Vector3 across = alongX ? Vector3{1, 0, 0} : Vector3{0, 0, 1};
            const float wallOffset = alongX ? hd : hw;
            // One window per full 2.6 m, at least one. A wall of 8 m gets 3, centred at -2.67, 0
            // and 2.67.
            const int count = std::max(1, static_cast<int>(span / 2.6f));
            for (int i = 0; i < count; ++i) {
                const float s =
                    -span * 0.5f + span * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
                const Vector3 c = normal * wallOffset + across * s + Vector3{0, y0 + 1.55f, 0};
                // Leaves room for the door. With an odd count the middle window goes; with an even
                // count the two beside the middle go, as both centres lie exactly half a step out
                // and the extra 0.1 m takes them in despite rounding.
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
        // A band 0.06 m proud of the wall hides the seam where the two storeys' colours meet.
        if (floor > 0)
            kit.Box(f, {0, y0 - 0.06f, 0}, {h.width + 0.12f, 0.16f, h.depth + 0.12f}, h.trim, kFaceSides);
    }
    kit.Patch(f, {0, h.floorY + 1.05f, hd}, {0.55f, 0, 0}, {0, 1.05f, 0}, {0, 0, 1}, door);
    if (h.balcony) {
        const float y = h.floorY + storey;
        kit.Box(f, {0, y, hd + 0.6f}, {h.width * 0.6f, 0.14f, 1.2f}, h.trim);
        kit.Box(f, {0, y + 0.5f, hd + 1.15f}, {h.width * 0.6f, 0.9f, 0.08f}, h.trim * 1.2f);
    }
    // The rise follows the depth, so houses of different size share one roof pitch: 0.42 over half
    // the depth is about 40 degrees.
    const float rise = h.depth * 0.42f;
    kit.GableRoof(f, 0, 0, h.width, h.depth, wallTop, rise, 0.55f, h.roof, h.upper);
    kit.SetSurface(Layer(Surface::Brick));
    // Starts under the roof's slope and ends above the ridge. For a depth of 8 m the rise is 3.36
    // m, and the chimney runs from 0.71 m to 4.33 m above the wall top.
    if (h.chimney)
        kit.Box(f, {hw * 0.55f, wallTop + rise * 0.75f, -hd * 0.3f}, {0.6f, rise * 0.9f + 0.6f, 0.6f},
                Color::FromHex(0x8A6F5E), kFacesNoBottom);
    kit.SetSurface(Layer(Surface::None));
    // One box from the foot to the wall top, as wide as the foundation. Roof, chimney and balcony
    // have no collision.
    solid.Box(f, {0, (h.footY + wallTop) * 0.5f, 0}, {h.width + 0.2f, wallTop - h.footY, h.depth + 0.2f},
              Color::white());
}

// Unlike BuildHouse, this takes no heights from the plan: the base runs from -0.4 to 0.2 m, so the
// church needs ground close to height 0.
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
    // The frame is turned by 90 degrees, so depth and width trade places in the call.
    kit.GableRoof(along, 0, 0, c.depth, c.width, 0.2f + wallH, 3.6f, 0.5f, c.roof, c.wall);
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 4; ++i) {
            // Centres four windows in equal parts of the wall: for a depth of 16 m at -6, -2, 2
            // and 6.
            const float z = -hd + c.depth * (static_cast<float>(i) + 0.5f) / 4.0f;
            kit.Patch(f, {side * c.width * 0.5f, 3.6f, z}, {0, 0, 0.55f}, {0, 1.5f, 0}, {side, 0, 0}, glass);
        }
    // Tower at the front (+z), door facing the square.
    const float towerH = 15.0f;
    const Vector3 tower{0, 0, hd + 1.8f};
    kit.SetSurface(Layer(Surface::Wall));
    // Runs from -0.4 m, level with the bottom of the base, up to 15 m. The tower is 4 m deep and
    // centred 1.8 m before the front wall, so its back sinks 0.2 m into the nave and leaves no
    // gap.
    kit.Box(f, tower + Vector3{0, -0.2f + towerH * 0.5f, 0}, {4.0f, towerH + 0.4f, 4.0f}, c.wall,
            kFacesNoBottom);
    kit.SetSurface(Layer(Surface::None));
    kit.Patch(f, tower + Vector3{0, 1.4f, 2.0f}, {0.8f, 0, 0}, {0, 1.4f, 0}, {0, 0, 1}, door);
    for (int s = 0; s < 4; ++s) {
        const float yaw = 90.0f * static_cast<float>(s);
        // A frame turned towards each side in turn lets the same local patches at z = 2 serve the
        // tower's four faces.
        const Frame face{f.Apply(tower), c.yaw + yaw};
        kit.Patch(face, {0, towerH - 2.2f, 2.0f}, {0.5f, 0, 0}, {0, 0.9f, 0}, {0, 0, 1},
                  Color::FromHex(0x1E252C));
        kit.Patch(face, {0, towerH - 4.6f, 2.0f}, {0.75f, 0, 0}, {0, 0.75f, 0}, {0, 0, 1},
                  Color::FromHex(0xE9D9A8));
    }
    // Cone takes a world position and no frame, so the tower's top is turned into world space
    // first.
    const Vector3 spire = f.Apply(tower + Vector3{0, towerH, 0});
    kit.Cone(spire, 3.0f, 7.5f, 4, c.roof, c.roof * 1.2f);
    solid.Box(f, {0, 3.3f, 0}, {c.width + 0.3f, 7.4f, c.depth + 0.3f}, Color::white());
    // Collision for the tower ends at 8 m, though it is drawn to 15 m.
    solid.Box(f, tower + Vector3{0, 4.0f, 0}, {4.0f, 8.0f, 4.0f}, Color::white());
}

void BuildTree(MeshKit& kit, MeshKit& solid, const Tree& t) {
    const Color bark = Color::FromHex(0x5B4332);
    if (t.conifer) {
        // The trunk is short because the lowest cone starts 1 m up and hides the rest.
        kit.Cylinder(t.base, t.trunk, 1.6f, 5, bark, false);
        const int tiers = 3;
        for (int i = 0; i < tiers; ++i) {
            const float k = static_cast<float>(i) / tiers;
            // Each cone starts inside the one below. For a height of 10 m they start at 1, 2.86
            // and 4.72 m and end at 6.58, 7.29 and 10 m; the last takes the full remaining height,
            // so the tree ends exactly at t.height.
            const float y = 1.0f + (t.height - 1.0f) * k * 0.62f;
            const float radius = t.radius * (1.0f - k * 0.32f);
            const float height = (t.height - y) * (i == tiers - 1 ? 1.0f : 0.62f);
            kit.Cone(t.base + Vector3{0, y, 0}, radius, height, 8,
                     t.leaf * (0.85f + 0.08f * static_cast<float>(i)), t.leaf * 1.2f);
        }
    } else {
        // Ends the trunk inside the crown: height 6 and radius 2 give a trunk of 3.6 + 0.4 = 4 m,
        // with the crown centred at 4.3 m.
        const float trunkH = t.height - t.radius * 1.2f;
        kit.Cylinder(t.base, t.trunk, trunkH + 0.4f, 5, bark, false);
        const Vector3 c = t.base + Vector3{0, t.height - t.radius * 0.85f, 0};
        kit.Blob(c, {t.radius, t.radius * 0.85f, t.radius}, t.seed, t.leaf);
        // A smaller, lighter blob off to one side breaks the round outline; the next seed keeps it
        // from repeating the first one's shape.
        kit.Blob(c + Vector3{t.radius * 0.45f, t.radius * 0.35f, -t.radius * 0.2f},
                 {t.radius * 0.62f, t.radius * 0.55f, t.radius * 0.62f}, t.seed + 1, t.leaf * 1.08f);
    }
    // Collision covers the trunk up to 3.2 m, with 5 cm to spare on each side. The crown has none.
    solid.Box(Frame{}, t.base + Vector3{0, 1.6f, 0}, {t.trunk * 2 + 0.1f, 3.2f, t.trunk * 2 + 0.1f},
              Color::white());
}

void BuildFence(MeshKit& kit, MeshKit& solid, const MapPlan& plan, Vector2 a, Vector2 b) {
    const Color wood = Color::FromHex(0x8A6A48);
    kit.SetSurface(Layer(Surface::Wood));
    const Vector2 d = b - a;
    const float len = Length(d);
    // The plan's Vector2 holds world z in y. This angle turns local z along the fence, which the
    // collision boxes below rely on for their length.
    const float yaw = std::atan2(d.x, d.y) * fw::kRad2Deg;
    // A fence of 10 m gets 5 posts, 2.5 m apart. The minimum of two gives even a short fence both
    // ends and keeps posts - 1 from being zero in the divisions below.
    const int posts = std::max(2, static_cast<int>(len / 2.4f) + 1);
    for (int i = 0; i < posts; ++i) {
        const Vector2 p = a + d * (static_cast<float>(i) / static_cast<float>(posts - 1));
        const float g = plan.ground.HeightAt(p.x, p.y);
        // Each post stands at its own ground height and is sunk 0.1 m, so no gap shows on a slope.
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
            // Both sides and the top are drawn; the underside and the ends, which meet at the
            // posts, are left out.
            kit.Quad(p0 + side - up, p0 + side + up, q0 + side + up, q0 + side - up, side, wood * 1.05f);
            kit.Quad(p0 - side - up, p0 - side + up, q0 - side + up, q0 - side - up, -side, wood * 0.95f);
            kit.Quad(p0 - side + up, p0 + side + up, q0 + side + up, q0 - side + up, Vector3::up(),
                     wood * 1.1f);
        }
        // The box is level, set at the mean height of the two posts. With ground at 2 and 2.4 m it
        // spans 2.0 to 3.4 m, so it still reaches the lower post's foot; steeper ground would open
        // a gap there.
        solid.Box(Frame{{m.x, (gp + gq) * 0.5f, m.y}, yaw}, {0, 0.5f, 0}, {0.14f, 1.4f, seg}, Color::white());
    }
}

void BuildWell(MeshKit& kit, MeshKit& solid, Vector3 p) {
    const Color stone = Color::FromHex(0x9A948A), wood = Color::FromHex(0x6E5038),
                roof = Color::FromHex(0x7A3B2A);
    kit.SetSurface(Layer(Surface::Rock));
    kit.Cylinder(p, 1.1f, 0.9f, 12, stone, true);
    kit.SetSurface(Layer(Surface::None));
    // The dark disc's top is at 0.91 m, just above the stone's 0.9 m, so the two faces do not
    // flicker against each other.
    kit.Cylinder(p + Vector3{0, 0.88f, 0}, 0.85f, 0.03f, 12, Color::FromHex(0x2F4352), true);
    kit.SetSurface(Layer(Surface::Wood));
    // The posts run from 0.4 m, inside the stone ring, to 2.3 m, where the roof starts.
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
    // The back rest is on local -z, so yaw turns the side one sits facing, +z.
    kit.Box(f, {0, 0.75f, -0.22f}, {1.7f, 0.4f, 0.06f}, wood);
    kit.SetSurface(Layer(Surface::None));
    for (float s : {-0.7f, 0.7f}) kit.Box(f, {s, 0.22f, 0}, {0.07f, 0.45f, 0.42f}, iron);
    solid.Box(f, {0, 0.45f, 0}, {1.8f, 0.9f, 0.6f}, Color::white());
}

// A flat fan round the lake's centre, in local coordinates: the object carrying it must be placed
// at the centre and at the water's height. The rim goes half a metre past the radius so that its
// edge runs into the bank.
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
    // Rim vertex i is centre + 1 + i. The remainder closes the ring: the last triangle, i = 35,
    // joins back to the first rim vertex.
    for (int i = 0; i < kSegments; ++i)
        kit.Triangle(centre, centre + 1 + static_cast<uint32_t>(i),
                     centre + 1 + static_cast<uint32_t>((i + 1) % kSegments));
    m.MarkChanged();
    return m;
}

// Terrain, pieces and collision are written first and FinishMap comes last, since it takes the
// sink over and nothing can be added after that.
std::shared_ptr<const BuiltMap> BuildVillage() {
    const Village& v = TheVillage();
    TileSink sink(-kHalf, -kHalf, kHalf, kHalf, kTile);
    AddTerrainTiles(
        sink, v.plan.ground, [&](int index, Vector3 p, Vector3 n) { return TerrainColor(v, index, p, n); },
        [&](int index, Vector3 p, Vector3 n) { return TerrainSurface(v, index, p, n); });
    BuildSquare(sink);
    // One collision mesh for the whole map, not split by tile. The kit writes straight into it, so
    // it has to live until FinishMap.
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
        // A fence goes whole into the tile under its middle, even where it crosses a border.
        MeshKit kit = sink.At((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        BuildFence(kit, solid, v.plan, a, b);
    }
    for (const Rock& b : v.bushes) {
        MeshKit kit = sink.At(b.center.x, b.center.z);
        kit.Blob(b.center, b.radii, b.seed, b.color);
        // The box is 1.4 radii wide, 0.7 to each side, close to the largest square inside the
        // round outline. A wheel can brush the leaves before it hits anything.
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
    return FinishMap(std::move(sink), solids, &v.plan.ground, 2 * kCell);
}

}  // namespace

const BuiltMap& VillageGeometry() {
    // Built on the first call, which therefore takes the full building time; later calls return
    // the same map.
    static const std::shared_ptr<const BuiltMap> built = BuildVillage();
    return *built;
}

fw::GameObject& VillageEnvironment(fw::World& world) {
    const Village& v = TheVillage();
    const BuiltMap& built = VillageGeometry();
    fw::GameObject& root = MakeEnvironmentRoot(world, MapKind::Village);
    // Makes new objects and materials for this world but shares the kept meshes.
    built.sink.Emit(world, root.transform(), "VillageTile", fw::Material{.name = "village"});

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
    // Both must hold the same material object: a copy would change its picture without the lake
    // showing it.
    ripples.material = surface.sharedMaterial;
    ripples.frames = WaterFrames();
    surface.isStatic = true;
    surface.castShadows = false;
    // For a radius of 20 m the square reaches 19 m along each axis and 26.9 m at its corners. Its
    // height runs from 0.2 m to 3.2 m under the water's surface.
    const float half = v.lake.radius - 1.0f;
    water.AddComponent<fw::BoxCollider>(
        fw::BoxColliderDesc{.size = {2 * half, 3.0f, 2 * half}, .center = {0, -1.7f, 0}, .isTrigger = true});

    AddTerrainCollider(world, root.transform(), built);
    // Covers the buildings and other pieces; the ground has its own collider, added just before.
    AddMeshCollider(world, root.transform(), "VillageSolids", built.solids);
    return root;
}

}  // namespace content::maps
