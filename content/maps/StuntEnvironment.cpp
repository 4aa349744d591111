/*
 * Builds the stunt park in two stages. Generate lays out a plan (ground heights, lanes, ride
 * pieces, obstacles) plus decoration lists, and BuildPark turns that same Park into tiled visual
 * meshes and a separate collision mesh. Both results sit in function-local statics, so StuntPlan
 * and StuntGeometry can be called in either order, share one layout, and do the work once.
 * StuntEnvironment then places the cached geometry, with its terrain and mesh colliders, under a
 * new root in the given world. Positions held as Vector2 are (x, z), so their y member is world z.
 */
#include "content/maps/StuntEnvironment.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/maps/MapBuild.h"
#include "content/maps/MapRandom.h"
#include "content/maps/MeshKit.h"
#include "content/maps/Surfaces.h"
#include "content/maps/TileSink.h"

namespace content::maps {
namespace {

using fw::Color;
using fw::Vector2;
using fw::Vector3;

// A 244 m concrete field inside grassy hills; riding lanes every 50 m from -100 to 100 both ways.
constexpr float kHalf = 200.0f;
// Must agree with kHalf and kSamples: 201 samples have 200 gaps of 2 m between them, which is 400
// m, exactly -200 to 200.
constexpr float kCell = 2.0f;
constexpr int kSamples = 201;
constexpr float kField = 122.0f;
// Divides the 400 m side into five whole tiles.
constexpr float kTile = 80.0f;
// Serves both as the positions of the lanes and, through its first and last entries, as their
// ends. All values are even, which the slab joints in LaneLines rely on to miss the centre lines.
constexpr float kLanes[5] = {-100, -50, 0, 50, 100};
constexpr uint64_t kSeed = 0x57A7E003;

// What stands on each stretch of lane between two crossings: T table-top, H high platform, R rollers, . flat.
// East-west lanes, south (z = -100) to north; each row west to east.
constexpr const char* kAlongX[5] = {"T.HR", "RT.T", "HRT.", ".TRH", "TH.T"};
// North-south lanes, west (x = -100) to east; each row south to north.
constexpr const char* kAlongZ[5] = {"RT.H", "T.HR", "H.TR", ".RTH", "THR."};

constexpr Vector2 kBowl{-75, 75};
// The floor is level out to 7 m from the centre at 3 m down, and the wall eases up to field level
// at 18 m. With the mound's 13 m radius and 50 m between the centres, the two shapes do not
// overlap.
constexpr float kBowlRadius = 18, kBowlFloor = 7, kBowlDepth = 3;
constexpr Vector2 kMound{-75, 25};
constexpr float kMoundRadius = 13, kMoundHeight = 2.5f;

// The plan together with the decoration that only the mesh stage needs in detail. Props, towers,
// fences and trees are each listed once here, and both the plan's obstacles and the meshes are
// derived from these lists, so the two stay in step.
struct Park {
    MapPlan plan;
    struct Tree {
        Vector3 base;
        float height, radius;
        bool conifer;
        Color leaf;
        uint32_t seed;
    };
    std::vector<Tree> trees;
    std::vector<std::pair<Vector2, Vector2>> fences;
    std::vector<Vector2> towers;
    // Axis-aligned, with full sizes; center.y is the middle of the box, so a box standing on the
    // field has center.y at half its height.
    struct Box {
        Vector3 center, size;
        Color color;
    };
    std::vector<Box> props;  // containers, bleachers, rails: solid decoration
};

// Offset of s metres in the direction yaw, as (x, z): yaw 0 gives +z and yaw 90 gives +x, the same
// turn as Frame. A negative s steps backwards.
Vector2 Along(float yaw, float s) {
    return {s * std::sin(yaw * fw::kDeg2Rad), s * std::cos(yaw * fw::kDeg2Rad)};
}

// The ramp climbs from 0 at its back end to height at the end that yaw points to. A landing is
// therefore the same piece turned by 180 degrees.
void AddRamp(MapPlan& plan, Vector2 c, float yaw, float halfWidth, float halfLength, float height) {
    plan.pieces.push_back(RidePiece{.center = c,
                                    .halfSize = {halfWidth, halfLength},
                                    .yaw = yaw,
                                    .shape = PieceShape::Ramp,
                                    .lowHeight = 0,
                                    .highHeight = height});
}

void AddDeck(MapPlan& plan, Vector2 c, float yaw, float halfWidth, float halfLength, float height) {
    plan.pieces.push_back(RidePiece{.center = c,
                                    .halfSize = {halfWidth, halfLength},
                                    .yaw = yaw,
                                    .shape = PieceShape::Block,
                                    .highHeight = height});
}

// A lane feature centred on mid, running along yaw; every ramp on a lane climbs at most 9.5 degrees.
void AddLaneFeature(MapPlan& plan, char type, Vector2 mid, float yaw) {
    // Half width, so each feature is 5 m wide; the dashes in LaneLines at 2.9 m from the centre
    // line stay just outside it.
    const float w = 2.5f;
    switch (type) {
        case 'T':
            // The offsets make the parts meet end to end: up-ramp from -8 to -2, deck from -2 to
            // 2, down-ramp from 2 to 8. Changing a half length means moving the neighbours'
            // centres too. The slope is 1 m in 6 m, about 9.5 degrees.
            AddRamp(plan, mid + Along(yaw, -5), yaw, w, 3, 1.0f);
            AddDeck(plan, mid, yaw, w, 2, 1.0f);
            AddRamp(plan, mid + Along(yaw, 5), yaw + 180, w, 3, 1.0f);
            break;
        case 'H':
            // Same scheme, longer: ramps from -13 to -4 and from 4 to 13 round an 8 m deck.
            // Stretches are 50 m long, so 12 m stay flat before the crossing at either end.
            AddRamp(plan, mid + Along(yaw, -8.5f), yaw, w, 4.5f, 1.5f);
            AddDeck(plan, mid, yaw, w, 4, 1.5f);
            AddRamp(plan, mid + Along(yaw, 8.5f), yaw + 180, w, 4.5f, 1.5f);
            break;
        case 'R':
            // Three bumps, each made of two 2.4 m ramps meeting at a 0.4 m crest at s. A bump
            // covers s - 2.4 to s + 2.4, which leaves 1.2 m flat between neighbours.
            for (float s : {-6.0f, 0.0f, 6.0f}) {
                AddRamp(plan, mid + Along(yaw, s - 1.2f), yaw, w, 1.2f, 0.4f);
                AddRamp(plan, mid + Along(yaw, s + 1.2f), yaw + 180, w, 1.2f, 0.4f);
            }
            break;
        default:
            break;
    }
}

void AddFunbox(MapPlan& plan, Vector2 c, float half, float height, float rampLength) {
    AddDeck(plan, c, 0, half, half, height);
    for (int k = 0; k < 4; ++k) {
        const float yaw = 90.0f * static_cast<float>(k);
        // Each ramp sits on the side opposite to its yaw, so it climbs toward the deck. With half
        // 3 and rampLength 6 its centre is 6 m out and it spans 3 to 9 m, its high end touching
        // the deck edge. The corners between ramps stay empty.
        AddRamp(plan, c - Along(yaw, half + rampLength * 0.5f), yaw, half, rampLength * 0.5f, height);
    }
}

// The height comes from the arc, not from an argument: for radius 3 and length 2.4 the lip is at 3
// - sqrt(9 - 5.76) = 1.2 m. Length must not exceed radius, or the root is taken of a negative
// number and the deck height becomes NaN.
void AddQuarterPipe(MapPlan& plan, Vector2 lip, float yaw, float halfWidth, float length, float radius,
                    float deck) {
    // lip: the top edge; the transition rises toward yaw and the deck lies behind the lip.
    const float top = radius - std::sqrt(radius * radius - length * length);
    plan.pieces.push_back(RidePiece{.center = lip - Along(yaw, length * 0.5f),
                                    .halfSize = {halfWidth, length * 0.5f},
                                    .yaw = yaw,
                                    .shape = PieceShape::QuarterPipe,
                                    .radius = radius});
    // Uses the computed lip height so that the deck continues the transition without a step.
    AddDeck(plan, lip + Along(yaw, deck * 0.5f), yaw, halfWidth, deck * 0.5f, top);
}

// The one definition of ground height: Generate samples it into the grid and LaneLines asks it
// where the field is level. It is zero on the field apart from the bowl and the mound.
float ParkGround(float x, float z) {
    // The larger of the two coordinates, so the field and the foot of the hills are square rather
    // than round.
    const float edge = std::max(std::fabs(x), std::fabs(z));
    float h = 0;
    if (edge > kField) {
        const float t = edge - kField;
        // Three layers by distance t beyond the field: a 7 m bank over the first 22 m, hills from
        // 30 m that reach full strength at 78 m, the map's border, and small bumps. The bumps fade
        // in from 2 m on, so they leave the seam with the field undisturbed.
        h = 7.0f * SmoothStep(0, 22, t) +
            22.0f * SmoothStep(30, 78, t) * (0.6f + 0.4f * ValueNoise(x / 30.0f, z / 30.0f, 51)) +
            2.5f * ValueNoise(x / 13.0f, z / 13.0f, 53) * SmoothStep(2, 12, t);
    }
    const float db = (Vector2{x, z} - kBowl).magnitude();
    if (db < kBowlRadius) h -= kBowlDepth * (1.0f - SmoothStep(kBowlFloor, kBowlRadius, db));
    const float dm = (Vector2{x, z} - kMound).magnitude();
    // A raised cosine: 2.5 m at the centre, 1.25 m at half the radius and 0 at the rim, level at
    // both ends so there is no crease.
    if (dm < kMoundRadius) h += kMoundHeight * 0.5f * (1.0f + std::cos(fw::kPi * dm / kMoundRadius));
    return h;
}

Park Generate() {
    Park p;
    // Only the tree loop draws from this generator, so the hand-placed layout does not depend on
    // the seed. Adding, dropping or reordering a draw there changes the trees that follow.
    MapRandom rnd(kSeed);
    MapPlan& plan = p.plan;
    plan.name = "stunt";
    plan.farClip = 250;
    plan.ground = HeightGrid::Sample(-kHalf, -kHalf, kCell, kSamples, kSamples, ParkGround);
    for (float l : kLanes) {
        plan.ways.push_back(Way{{kLanes[0], l}, {kLanes[4], l}, 2.5f});
        plan.ways.push_back(Way{{l, kLanes[0]}, {l, kLanes[4]}, 2.5f});
    }
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 4; ++i) {
            // Stretch i lies between crossings i and i + 1. For example j = 0, i = 0 puts the T of
            // the first row at (-75, -100), facing east.
            const float mid = (kLanes[i] + kLanes[i + 1]) * 0.5f;
            AddLaneFeature(plan, kAlongX[j][i], {mid, kLanes[j]}, 90);
            AddLaneFeature(plan, kAlongZ[j][i], {kLanes[j], mid}, 0);
        }
    // Between the lanes.
    AddFunbox(plan, {-25, 75}, 3, 1.0f, 6);
    AddFunbox(plan, {-25, 25}, 3, 1.0f, 6);
    AddFunbox(plan, {75, -25}, 2.5f, 0.8f, 3);
    // Spine: two quarter pipes back to back.
    AddQuarterPipe(plan, {24.75f, 75}, 90, 6, 2.4f, 3, 0.25f);
    // The lips are at x = 24.75 and 25.25 and each deck is 0.25 m deep, so the decks meet at x =
    // 25 and form a top half a metre wide, 1.2 m up.
    AddQuarterPipe(plan, {25.25f, 75}, -90, 6, 2.4f, 3, 0.25f);
    // Mini ramp: two quarter pipes facing each other over a flat bottom.
    AddQuarterPipe(plan, {19, 25}, -90, 4, 2, 2.5f, 1.5f);
    // With lips at x = 19 and 31 and transitions 2 m long, the flat bottom runs from 21 to 29. The
    // lips are 1 m high.
    AddQuarterPipe(plan, {31, 25}, 90, 4, 2, 2.5f, 1.5f);
    // Kicker garden: three kickers with their landings.
    AddRamp(plan, {62, 66}, 0, 1.5f, 1.25f, 1.0f);
    // The landing's high end faces the kicker: take-off at z = 67.25 and landing edge at z = 72.25
    // leave 5 m of air. The two pairs below leave 6 m and 4 m.
    AddRamp(plan, {62, 74.75f}, 180, 1.5f, 2.5f, 1.0f);
    AddRamp(plan, {88, 62}, 0, 1.5f, 1.0f, 1.2f);
    AddRamp(plan, {88, 72}, 180, 1.5f, 3.0f, 1.2f);
    AddRamp(plan, {72, 88}, 90, 1.5f, 1.5f, 0.8f);
    AddRamp(plan, {80.5f, 88}, 270, 1.5f, 3.0f, 0.8f);
    // Gap jump along x: launch, deck, a 3 m gap, deck, landing.
    AddRamp(plan, {-84.5f, -75}, 90, 2.5f, 4, 1.5f);
    AddDeck(plan, {-78.5f, -75}, 90, 2.5f, 2, 1.5f);
    AddDeck(plan, {-71.5f, -75}, 90, 2.5f, 2, 1.5f);
    AddRamp(plan, {-65.5f, -75}, 270, 2.5f, 4, 1.5f);
    // Big air: a steep two-metre kicker and a long landing.
    AddRamp(plan, {-25, -88}, 0, 2.0f, 1.75f, 2.0f);
    // Take-off is at z = -86.25 after climbing 2 m in 3.5 m, about 30 degrees. The landing starts
    // 8.25 m further on, is 2 m wider and falls at about 14 degrees.
    AddRamp(plan, {-25, -74}, 180, 3.0f, 4.0f, 2.0f);
    // Bank along the west lane's cell.
    AddRamp(plan, {-68, -25}, 90, 8, 2.5f, 1.8f);
    AddDeck(plan, {-64.5f, -25}, 90, 8, 1.0f, 1.8f);
    // Ledges and a manual pad.
    AddDeck(plan, {65, -65}, 0, 0.5f, 3, 0.45f);
    AddDeck(plan, {85, -80}, 90, 0.5f, 3, 0.45f);
    AddDeck(plan, {70, -86}, 0, 2, 3, 0.25f);
    // Quarter pipes along the edges of the field, facing in.
    for (float s : {-75.0f, -25.0f, 25.0f, 75.0f}) {
        // The transition covers 107 to 109.8 m from the centre and the deck ends at 111.3 m, still
        // on the level field. Yaw points outward on each side, so the curve faces the park.
        AddQuarterPipe(plan, {s, 109.8f}, 0, 7, 2.8f, 3.2f, 1.5f);
        AddQuarterPipe(plan, {s, -109.8f}, 180, 7, 2.8f, 3.2f, 1.5f);
        AddQuarterPipe(plan, {109.8f, s}, 90, 7, 2.8f, 3.2f, 1.5f);
        AddQuarterPipe(plan, {-109.8f, s}, 270, 7, 2.8f, 3.2f, 1.5f);
    }

    // Solid decoration: rails, containers, bleachers facing the start lane.
    const Color containers[] = {Color::FromHex(0xB2412E), Color::FromHex(0x2F5F8A), Color::FromHex(0x3E7A45),
                                Color::FromHex(0xC98B2A)};
    p.props.push_back({{85, 0.25f, -62}, {0.08f, 0.08f, 8}, Color::FromHex(0xC8CCD0)});
    p.props.push_back({{80, 0.25f, -92}, {8, 0.08f, 0.08f}, Color::FromHex(0xC8CCD0)});
    for (int i = 0; i < 3; ++i) {
        // Containers are 6 m long at 6.5 m spacing, leaving half a metre between them. The upper
        // two are centred over those gaps, and their centre height of 3.9 puts their undersides at
        // 2.6, the top of the lower layer.
        p.props.push_back(
            {{-42, 1.3f, -70 + 6.5f * static_cast<float>(i)}, {2.4f, 2.6f, 6.0f}, containers[i]});
        if (i < 2)
            p.props.push_back(
                {{-42, 3.9f, -66.75f + 6.5f * static_cast<float>(i)}, {2.4f, 2.6f, 6.0f}, containers[i + 1]});
    }
    p.props.push_back({{20, 1.3f, -75}, {6.0f, 2.6f, 2.4f}, containers[3]});
    // Each row is a solid block from the ground up, its height twice its centre height: tops at
    // 0.8, 1.6, 2.4 and 3.2 m, stepping up toward +x.
    for (int row = 0; row < 4; ++row)
        p.props.push_back(
            {{35.0f + 1.6f * static_cast<float>(row), 0.4f + 0.4f * static_cast<float>(row), -25},
             {1.6f, 0.8f + 0.8f * static_cast<float>(row), 24},
             Color::FromHex(0x8C929A)});
    p.towers = {{-116, -116}, {116, -116}, {-116, 116}, {116, 116}};
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 12; ++k) {
            // Twelve 20 m segments a side, from -120 to 120, set 1 m outside the field where the
            // ground has hardly begun to rise. Short segments also let each one go into the mesh
            // tile it stands in.
            const float a = -120 + 20.0f * static_cast<float>(k), b = a + 20;
            const float e = 123;
            switch (side) {
                case 0:
                    p.fences.push_back({{a, e}, {b, e}});
                    break;
                case 1:
                    p.fences.push_back({{a, -e}, {b, -e}});
                    break;
                case 2:
                    p.fences.push_back({{e, a}, {e, b}});
                    break;
                default:
                    p.fences.push_back({{-e, a}, {-e, b}});
                    break;
            }
        }
    // Trees on the hills round the park.
    for (int i = 0; i < 2600 && p.trees.size() < 420; ++i) {
        // Rejection sampling: at most 2600 candidates for at most 420 trees, so the loop ends even
        // when the spacing rule leaves little room. Candidates keep 5 m inside the map border.
        const Vector2 q{rnd.Range(-kHalf + 5, kHalf - 5), rnd.Range(-kHalf + 5, kHalf - 5)};
        const float edge = std::max(std::fabs(q.x), std::fabs(q.y));
        // The edge test comes first and skips the random draw for points on or near the field. The
        // noise raises the chance in patches, which gives groves and clearings.
        if (edge < 128 ||
            !rnd.Chance(0.25f + 0.5f * std::max(0.0f, ValueNoise(q.x / 40.0f, q.y / 40.0f, 57))))
            continue;
        bool clear = true;
        for (const auto& t : p.trees)
            if ((Vector2{t.base.x, t.base.z} - q).magnitude() < 4.5f) {
                clear = false;
                break;
            }
        if (!clear) continue;
        Park::Tree t;
        t.conifer = rnd.Chance(0.6f);
        t.height = t.conifer ? rnd.Range(7, 12) : rnd.Range(5, 8);
        t.radius = t.conifer ? t.height * 0.23f : rnd.Range(2, 3);
        t.leaf = rnd.Vary(t.conifer ? Color::FromHex(0x335E36) : Color::FromHex(0x5E8E3C), 0.12f);
        t.seed = static_cast<uint32_t>(rnd.Next());
        // Sunk 0.3 m below the sampled ground so that the trunk's foot does not show on the
        // downhill side of a slope.
        t.base = {q.x, plan.ground.HeightAt(q.x, q.y) - 0.3f, q.y};
        p.trees.push_back(t);
    }

    // Obstacles are derived last, once the lists are complete. Each prop gets a 10 cm margin all
    // round and reaches from the ground to its top, so an upper container also blocks the space
    // beneath it.
    for (const auto& b : p.props)
        plan.obstacles.push_back(Obstacle{.center = {b.center.x, b.center.z},
                                          .halfSize = {b.size.x * 0.5f + 0.1f, b.size.z * 0.5f + 0.1f},
                                          .bottom = 0,
                                          .top = b.center.y + b.size.y * 0.5f,
                                          .kind = ObstacleKind::Wall});
    for (Vector2 t : p.towers)
        plan.obstacles.push_back(
            Obstacle{.center = t, .radius = 0.6f, .bottom = 0, .top = 16, .kind = ObstacleKind::Furniture});
    for (const auto& [a, b] : p.fences) {
        const Vector2 d = b - a;
        // The long half size is on local z, so yaw must turn +z onto the segment: for d = (20, 0),
        // atan2(20, 0) is 90 degrees, which points along +x.
        plan.obstacles.push_back(Obstacle{.center = (a + b) * 0.5f,
                                          .halfSize = {0.1f, d.magnitude() * 0.5f},
                                          .yaw = std::atan2(d.x, d.y) * fw::kRad2Deg,
                                          .bottom = 0,
                                          .top = 1.6f,
                                          .kind = ObstacleKind::Fence});
    }
    // The footprint is the canopy's radius, wider than the half-metre trunk box that BuildPark
    // puts into the collision mesh.
    for (const auto& t : p.trees)
        plan.obstacles.push_back(Obstacle{.center = {t.base.x, t.base.z},
                                          .radius = t.radius,
                                          .bottom = t.base.y,
                                          .top = t.base.y + t.height,
                                          .kind = ObstacleKind::Tree});
    return p;
}

// Generated on the first call and kept for the life of the program, so references into it stay
// valid.
const Park& ThePark() {
    static const Park p = Generate();
    return p;
}

// ---------------------------------------------------------------- meshes

Color GroundColor(Vector3 pos, Vector3 n) {
    const float edge = std::max(std::fabs(pos.x), std::fabs(pos.z));
    const float tone = ValueNoise(pos.x / 9.0f, pos.z / 9.0f, 61);
    Color concrete = Color::Lerp(Color::FromHex(0x73726D), Color::FromHex(0x85837C), 0.5f + 0.5f * tone);
    const float db = (Vector2{pos.x, pos.z} - kBowl).magnitude();
    // The tint reaches 1 m past the rim, where the blend has returned to plain concrete, so no
    // edge shows where this test stops applying. The mound below works the same way.
    if (db < kBowlRadius + 1)
        concrete =
            Color::Lerp(Color::FromHex(0x8D7F70), concrete, SmoothStep(kBowlRadius - 2, kBowlRadius + 1, db));
    const float dm = (Vector2{pos.x, pos.z} - kMound).magnitude();
    if (dm < kMoundRadius + 1)
        concrete = Color::Lerp(Color::FromHex(0x7E6246), concrete,
                               SmoothStep(kMoundRadius - 3, kMoundRadius + 1, dm));
    const Color grass = Color::Lerp(Color::FromHex(0x46702F), Color::FromHex(0x648A3C),
                                    0.5f + 0.5f * ValueNoise(pos.x / 16.0f, pos.z / 16.0f, 63));
    const Color rock = Color::FromHex(0x7E7A73);
    Color c = Color::Lerp(concrete, grass, SmoothStep(kField - 1, kField + 1.5f, edge));
    // Applied last so that rock wins over grass and concrete on steep ground. The blend runs from
    // n.y = 0.75, about 41 degrees, to n.y = 0.55, about 57 degrees.
    return Color::Lerp(c, rock, SmoothStep(0.25f, 0.45f, 1.0f - n.y));
}

// The ground's surface picture: the concrete field, the grass round it, rock on the steep banks.
float GroundSurface(Vector3 pos, Vector3 n) {
    // The middle of the rock blend in GroundColor, about 49 degrees. A layer cannot be mixed as a
    // colour can, so the picture switches where the colours are half way; keep the two in step.
    if (1.0f - n.y > 0.35f) return Layer(Surface::Rock);
    const float edge = std::max(std::fabs(pos.x), std::fabs(pos.z));
    return Layer(edge < kField ? Surface::Asphalt : Surface::Grass);
}

// Side paint cycles with the piece's position in the plan, so inserting a piece shifts the colours
// of those after it. Tops share one grey.
Color PieceColor(int index, bool top) {
    const Color paint[] = {Color::FromHex(0xD9702E), Color::FromHex(0x2F78B8), Color::FromHex(0xD9B23A),
                           Color::FromHex(0x4E9A5A), Color::FromHex(0xB8423C)};
    if (top) return Color::FromHex(0x8F8B82);
    return paint[index % 5];
}

void BuildPiece(MeshKit& kit, MeshKit& solid, const RidePiece& p, Color top, Color side) {
    AddRidePiece(kit, solid, p, top, side);
    const Frame f{{p.center.x, p.baseY, p.center.y}, p.yaw};
    // Coping: a metal edge on the top of every deck and lip.
    if (p.shape == PieceShape::Block && p.highHeight > 0.5f) {
        // One strip at either end of the deck along its yaw, outer face flush with the end and
        // sunk 5 mm into the top. The height test leaves out the ledges and the manual pad. The
        // strips go into the visual mesh only, so they add no bump to the collision.
        for (float s : {-1.0f, 1.0f})
            kit.Box(f, {0, p.highHeight + 0.02f, s * (p.halfSize.y - 0.05f)}, {2 * p.halfSize.x, 0.05f, 0.1f},
                    Color::FromHex(0xC8CCD0));
    }
}

void LaneLines(TileSink& sink) {
    const Color paint = Color::FromHex(0xD8D5CC);
    for (float l : kLanes)
        for (float s = kLanes[0] - 4; s < kLanes[4] + 4; s += 4) {
            // Dashes 2 m long with 2 m gaps, one line on each side of the lane. The same numbers
            // with x and z swapped draw the lane running the other way.
            for (float off : {-2.9f, 2.9f}) {
                MeshKit kx = sink.At(s, l + off);
                kx.Quad({s, 0.012f, l + off - 0.08f}, {s, 0.012f, l + off + 0.08f},
                        {s + 2, 0.012f, l + off + 0.08f}, {s + 2, 0.012f, l + off - 0.08f}, Vector3::up(),
                        paint);
                MeshKit kz = sink.At(l + off, s);
                kz.Quad({l + off - 0.08f, 0.012f, s}, {l + off - 0.08f, 0.012f, s + 2},
                        {l + off + 0.08f, 0.012f, s + 2}, {l + off + 0.08f, 0.012f, s}, Vector3::up(), paint);
            }
        }
    // Joints between the concrete slabs every 8 m, off the lanes' centre lines; under the pieces they are
    // hidden inside them.
    const Color joint = Color::FromHex(0x5E5D59);
    // The first joint is at -119 and the steps are 8, so every position is odd and none falls on a
    // lane. The last strips end at 121, inside the field.
    for (float a = -kField + 3; a < kField - 1; a += 8) {
        for (float b = -kField + 3; b < kField - 3; b += 8) {
            // Only on the level field: the bowl and the mound have no slabs.
            auto level = [](float x, float z) { return std::fabs(ParkGround(x, z)) < 0.002f; };
            // Tests both ends and the middle of the two strips this step would draw, and drops
            // both if one point is off level. A flat strip over the bowl would hang in the air,
            // and over the mound it would be buried.
            if (!level(b, a) || !level(b + 4, a) || !level(b + 8, a) || !level(a, b) || !level(a, b + 4) ||
                !level(a, b + 8))
                continue;
            MeshKit kx = sink.At(b + 4, a);
            kx.Quad({b, 0.008f, a - 0.04f}, {b, 0.008f, a + 0.04f}, {b + 8, 0.008f, a + 0.04f},
                    {b + 8, 0.008f, a - 0.04f}, Vector3::up(), joint);
            MeshKit kz = sink.At(a, b + 4);
            kz.Quad({a - 0.04f, 0.008f, b}, {a - 0.04f, 0.008f, b + 8}, {a + 0.04f, 0.008f, b + 8},
                    {a + 0.04f, 0.008f, b}, Vector3::up(), joint);
        }
    }
    // The start box round the centre crossing.
    MeshKit kit = sink.At(0, 0);
    const Color red = Color::FromHex(0xB8423C);
    for (int k = 0; k < 4; ++k) {
        const Frame f{{0, 0.014f, 0}, 90.0f * static_cast<float>(k)};
        // Patch lifts by 3 cm, so the -0.03 cancels that and the strip lies at 0.014 m, above the
        // lane dashes at 0.012 and the joints at 0.008. Distinct heights keep overlapping markings
        // from flickering. The four turns form a square about 12 m across.
        kit.Patch(f, {0, -0.03f, 6}, {6, 0, 0}, {0, 0, 0.2f}, Vector3::up(), red);
    }
}

}  // namespace

const MapPlan& StuntPlan() {
    return ThePark().plan;
}

namespace {

std::shared_ptr<const BuiltMap> BuildPark() {
    const Park& park = ThePark();
    TileSink sink(-kHalf, -kHalf, kHalf, kHalf, kTile);
    AddTerrainTiles(
        sink, park.plan.ground, [](int, Vector3 p, Vector3 n) { return GroundColor(p, n); },
        [](int, Vector3 p, Vector3 n) { return GroundSurface(p, n); });
    // Collision geometry is gathered in one mesh apart from the tiles, with simpler shapes than
    // the visible ones.
    fw::Mesh solids;
    MeshKit solid(solids);
    int index = 0;
    for (const RidePiece& p : park.plan.pieces) {
        MeshKit kit = sink.At(p.center.x, p.center.y);
        BuildPiece(kit, solid, p, PieceColor(index, true), PieceColor(index, false));
        ++index;
    }
    LaneLines(sink);
    for (const auto& b : park.props) {
        MeshKit kit = sink.At(b.center.x, b.center.z);
        kit.Box(Frame{}, b.center, b.size, b.color, b.color * 1.1f, kFacesNoBottom);
        solid.Box(Frame{}, b.center, b.size, Color::white(), kFacesNoBottom);
    }
    const Color metal = Color::FromHex(0x5C6168);
    for (Vector2 t : park.towers) {
        MeshKit kit = sink.At(t.x, t.y);
        kit.Cylinder({t.x, 0, t.y}, 0.35f, 15, 8, metal, false);
        // The yaw turns the lamp box's local +z toward the park's centre. The box starts 0.2 m
        // below the pole's top and hides it, so the cylinder needs no cap.
        kit.Box(Frame{{t.x, 15, t.y}, std::atan2(-t.x, -t.y) * fw::kRad2Deg}, {0, 0.6f, 0},
                {3.2f, 1.6f, 0.6f}, metal, Color::FromHex(0xFFF4D0), kFacesAll);
        solid.Box(Frame{}, {t.x, 7.5f, t.y}, {0.8f, 15, 0.8f}, Color::white());
    }
    for (const auto& [a, b] : park.fences) {
        MeshKit kit = sink.At((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        const Vector2 d = b - a;
        const float yaw = std::atan2(d.x, d.y) * fw::kRad2Deg, len = d.magnitude();
        const Frame f{{(a.x + b.x) * 0.5f, 0, (a.y + b.y) * 0.5f}, yaw};
        // Nine posts on a 20 m segment, -10 to 10 in steps of 2.5; the extra centimetre keeps
        // rounding from dropping the last one.
        for (float s = -len * 0.5f; s <= len * 0.5f + 0.01f; s += 2.5f)
            kit.Box(f, {0, 0.8f, s}, {0.1f, 1.6f, 0.1f}, metal);
        for (float y : {0.5f, 1.0f, 1.5f}) kit.Box(f, {0, y, 0}, {0.05f, 0.06f, len}, metal);
        // One slab stands in for posts and rails, so nothing can pass or catch between them.
        solid.Box(f, {0, 0.8f, 0}, {0.15f, 1.6f, len}, Color::white());
    }
    const Color bark = Color::FromHex(0x5B4332);
    for (const auto& t : park.trees) {
        MeshKit kit = sink.At(t.base.x, t.base.z);
        if (t.conifer) {
            kit.Cylinder(t.base, 0.2f, 1.6f, 5, bark, false);
            for (int i = 0; i < 3; ++i) {
                // Three overlapping cones, each starting higher and narrower. For a 10 m tree they
                // start at 1, 2.86 and 4.72 m; the lower two are cut to 0.62 of the remaining
                // height, while the last takes all of it so that its tip lands exactly on the
                // tree's height.
                const float k = static_cast<float>(i) / 3.0f, y = 1.0f + (t.height - 1) * k * 0.62f;
                kit.Cone(t.base + Vector3{0, y, 0}, t.radius * (1 - k * 0.32f),
                         (t.height - y) * (i == 2 ? 1.0f : 0.62f), 8,
                         t.leaf * (0.85f + 0.08f * static_cast<float>(i)), t.leaf * 1.2f);
            }
        } else {
            // The trunk ends inside the canopy, so it needs no cap: with height 6 and radius 2 it
            // stops at 4 m, while the canopy spans roughly 2.7 to 6.1 m.
            kit.Cylinder(t.base, 0.18f, t.height - t.radius, 5, bark, false);
            kit.Blob(t.base + Vector3{0, t.height - t.radius * 0.8f, 0},
                     {t.radius, t.radius * 0.85f, t.radius}, t.seed, t.leaf);
        }
        solid.Box(Frame{}, t.base + Vector3{0, 1.5f, 0}, {0.5f, 3, 0.5f}, Color::white());
    }
    // The ground (in each tile's own ground mesh) is drawn from a copy at twice its grid's spacing beyond the
    // near squares.
    return FinishMap(std::move(sink), solids, &park.plan.ground, 2 * kCell);
}

}  // namespace

// Built once and shared by every world that asks for the park; the static pointer keeps the
// returned reference valid.
const BuiltMap& StuntGeometry() {
    static const std::shared_ptr<const BuiltMap> built = BuildPark();
    return *built;
}

// Adds a new root with its own tiles and colliders on each call; only the geometry behind them is
// reused.
fw::GameObject& StuntEnvironment(fw::World& world) {
    const BuiltMap& built = StuntGeometry();
    fw::GameObject& root = MakeEnvironmentRoot(world, MapKind::StuntPark);
    built.sink.Emit(world, root.transform(), "StuntTile", fw::Material{.name = "stunt"});
    AddTerrainCollider(world, root.transform(), built);
    AddMeshCollider(world, root.transform(), "StuntSolids", built.solids);
    return root;
}

}  // namespace content::maps
