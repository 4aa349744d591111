/*
 * Turns the city's plan, TheCity(), into drawn tiles and collision shapes, and places them in a
 * world. BuildCity walks the plan once: each item's visible faces go through a MeshKit taken from
 * the TileSink, while its solid shape goes into a BoxSet, or for the ride pieces other than plain
 * pavement through a second kit over the solids mesh. FinishMap then joins sink, mesh and boxes
 * into one BuiltMap. CityGeometry keeps that result for the life of the program, and
 * CityEnvironment emits it into a world, adding a flat ground box and the colliders.
 */
#include "content/maps/CityEnvironment.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/maps/CityPlan.h"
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
using namespace city;

// Side of one sink tile in world units. BuildStreets cuts the asphalt to this size, whereas other
// items go whole into the kit taken at their centre, even where they reach past a tile's edge.
constexpr float kTile = 50.0f;

const Color kAsphalt = Color::FromHex(0x3E4145), kPaving = Color::FromHex(0x8E877C),
            kKerbStone = Color::FromHex(0x76746F), kPavement = Color::FromHex(0x8C8A85),
            kMarking = Color::FromHex(0xCFCCC2), kYellow = Color::FromHex(0xC29E35),
            kGlass = Color::FromHex(0x26313D), kLitGlass = Color::FromHex(0x55697A),
            kMetal = Color::FromHex(0x3A3E43), kGrass = Color::FromHex(0x5F8E3E),
            kLeaf = Color::FromHex(0x4F8236), kBark = Color::FromHex(0x5B4332),
            kWood = Color::FromHex(0x8A6A48), kConcrete = Color::FromHex(0xB9B5AC);

// Horizontal rectangle facing up. Flat layers share the ground and are kept apart by height alone:
// asphalt at 0, plaza, lane and car park bases at 0.012, flags at 0.016, markings at 0.02. Two
// overlapping layers at one height would flicker, so a new layer needs a height of its own.
void FlatRect(MeshKit& kit, const Rect& r, float y, Color c) {
    kit.Quad({r.x0, y, r.z0}, {r.x0, y, r.z1}, {r.x1, y, r.z1}, {r.x1, y, r.z0}, Vector3::up(), c);
}

void BuildStreets(TileSink& sink) {
    // Asphalt for the whole ground, in tile-sized squares so each tile owns its own.
    for (int tz = 0; tz < sink.tilesZ(); ++tz)
        for (int tx = 0; tx < sink.tilesX(); ++tx) {
            // The plan's two-dimensional vectors hold world z in their y, so lo.y is the tile's
            // lowest z.
            const Vector2 lo = sink.TileMin(tx, tz);
            MeshKit kit(sink.Tile(tx, tz));
            kit.SetSurface(Layer(Surface::Asphalt));
            FlatRect(kit, {lo.x, lo.y, lo.x + sink.tileSize(), lo.y + sink.tileSize()}, 0, kAsphalt);
        }
    // Markings: dashed centre lines between crossings, zebra crossings and stop lines at each end.
    for (int i = 0; i < kLines; ++i) {
        // Each road line is cut into the stretches between neighbouring crossing lines, hence j +
        // 1 < kLines. Axis 0 handles the road along z at x = Line(i), axis 1 the one along x at z
        // = Line(i).
        for (int j = 0; j + 1 < kLines; ++j) {
            for (int axis = 0; axis < 2; ++axis) {
                // The stretch starts and ends at the edges of the crossing roads, so no marking
                // runs into a junction.
                const float fixed = Line(i), from = Line(j) + kRoadHalf, to = Line(j + 1) - kRoadHalf;
                // Lets both axes share the code below: a runs along the road, b across it from the
                // centre line.
                auto rect = [&](float a0, float a1, float b0, float b1) {
                    return axis == 0 ? Rect{fixed + b0, a0, fixed + b1, a1}
                                     : Rect{a0, fixed + b0, a1, fixed + b1};
                };
                const float mid = (from + to) * 0.5f;
                MeshKit kit = axis == 0 ? sink.At(fixed, mid) : sink.At(mid, fixed);
                // Dashes are 2.5 long with gaps of 3. They start 6.5 in, past the zebra (0.6 to
                // 3.6) and the stop line (4.3 to 4.7), and stop at least 6 short of the far end
                // for the same reason.
                for (float s = from + 6.5f; s + 2.5f < to - 6.0f; s += 5.5f)
                    FlatRect(kit, rect(s, s + 2.5f, -0.08f, 0.08f), 0.02f, kYellow);
                for (int end = 0; end < 2; ++end) {
                    const float base = end == 0 ? from + 0.6f : to - 3.6f;
                    // Zebra stripes 0.45 wide with 0.5 between them; a stripe that would reach the
                    // road's edge is left out.
                    for (float b = -kRoadHalf + 0.5f; b + 0.45f < kRoadHalf; b += 0.95f)
                        FlatRect(kit, rect(base, base + 3.0f, b, b + 0.45f), 0.02f, kMarking);
                    const float stop = end == 0 ? from + 4.3f : to - 4.7f;
                    // The stop line covers half the road's width: the negative half at the low end
                    // of the stretch, the positive half at the high end.
                    FlatRect(kit,
                             rect(stop, stop + 0.4f, end == 0 ? -kRoadHalf + 0.3f : 0.0f,
                                  end == 0 ? 0.0f : kRoadHalf - 0.3f),
                             0.02f, kMarking);
                }
            }
        }
    }
}

// Draws a kerb-high slab standing on the street and adds a box of the same size, so what is seen
// and what is ridden on agree. The underside is never visible and gets no faces.
void BuildPavement(MeshKit& kit, fw::BoxSet& blocks, const RidePiece& p) {
    const Rect r{p.center.x - p.halfSize.x, p.center.y - p.halfSize.y, p.center.x + p.halfSize.x,
                 p.center.y + p.halfSize.y};
    kit.SetSurface(Layer(Surface::Pavement));
    kit.Box(Frame{}, {r.cx(), kKerb * 0.5f, r.cz()}, {r.w(), kKerb, r.d()}, kKerbStone, kPavement,
            kFacesNoBottom);
    kit.SetSurface(Layer(Surface::None));
    AddBlock(blocks, Frame{}, {r.cx(), kKerb * 0.5f, r.cz()}, {r.w(), kKerb, r.d()});
}

// Puts glass on the four walls of a building, from height y0 up. Sides 0 and 1 face +z and -z,
// sides 2 and 3 face +x and -x; across runs along the wall. Only the grid of single panes draws
// from rnd, so changing a building's style shifts the random choices of the buildings after it.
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
        // Whole storeys that fit with 1 unit left free at the top, but at least one. With 12 units
        // between y0 and the roof, (12 - 1) / 3.2 = 3.44 gives 3 floors.
        const int floors = std::max(1, static_cast<int>((top - y0 - 1.0f) / storey));
        if (b.style == 1) {
            for (int k = 0; k < floors; ++k) {
                const float y = y0 + storey * (static_cast<float>(k) + 0.55f);
                // Style 1 is one continuous band a floor. Patch takes half extents, so the band is
                // 1.5 high and ends 0.6 short of each corner.
                kit.Patch(f, wall + Vector3{0, y, 0}, across * (span * 0.5f - 0.6f), {0, 0.75f, 0}, normal,
                          kGlass);
            }
        } else if (b.style == 2) {
            // Style 2 has thin lines at the floor levels; <= adds the one closing the top storey.
            for (int k = 0; k <= floors; ++k) {
                const float y = y0 + storey * static_cast<float>(k);
                kit.Patch(f, wall + Vector3{0, y, 0}, across * (span * 0.5f), {0, 0.08f, 0}, normal,
                          kLitGlass);
            }
        } else {
            // Panes are spread evenly over the wall at a spacing of about 2.7. A span of 10 gives
            // 3 columns, centred at -3.33, 0 and 3.33.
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
            // The shop window lies in the plane of the upper wall, 0.1 in front of the ground
            // floor, which BuildBuilding draws slightly narrower.
            kit.Patch(f, wall + Vector3{0, kKerb + 1.5f, 0}, across * (span * 0.5f - 0.8f), {0, 1.2f, 0},
                      normal, kGlass * 1.3f);
            // Awning: a thin slab sticking out over the pavement.
            const Vector3 c = wall + normal * 0.7f + Vector3{0, kKerb + 3.1f, 0};
            // The slab is 1.4 deep and centred 0.7 out, so its back edge meets the wall. It has no
            // collision box.
            const Vector3 size =
                alongX ? Vector3{span - 2.0f, 0.12f, 1.4f} : Vector3{1.4f, 0.12f, span - 2.0f};
            kit.Box(f, c, size, b.awning);
        }
    }
}

// Draws one building and adds a single box over its footprint, from the street up to b.height.
// Awnings, parapet and roof clutter lie outside that box and are not solid.
void BuildBuilding(MeshKit& kit, fw::BoxSet& blocks, const Building& b, MapRandom& rnd) {
    const Rect& r = b.r;
    const Frame f{};
    // Height where the main facade begins: above a 4 unit shop floor, or directly on the pavement.
    const float groundTop = b.shops ? kKerb + 4.0f : kKerb;
    if (b.shops)
        kit.Box(f, {r.cx(), groundTop * 0.5f, r.cz()}, {r.w() - 0.2f, groundTop, r.d() - 0.2f}, b.trim,
                kFaceSides);
    // Reddish facades are brick, the others rendered walls.
    kit.SetSurface(Layer(b.facade.r > b.facade.g + 0.12f ? Surface::Brick : Surface::Wall));
    kit.Box(f, {r.cx(), (groundTop + b.height) * 0.5f, r.cz()}, {r.w(), b.height - groundTop, r.d()},
            b.facade, b.trim, kFacesNoBottom);
    // Back to no surface, or the windows and roof parts would be drawn with the brick or wall
    // layer.
    kit.SetSurface(Layer(Surface::None));
    Windows(kit, b, b.shops ? groundTop : kKerb + 0.8f, rnd);
    // Parapet and roof clutter.
    const float p = 0.3f;
    kit.Box(f, {r.cx(), b.height + 0.35f, r.z0 + p * 0.5f}, {r.w(), 0.7f, p}, b.trim, kFacesNoBottom);
    kit.Box(f, {r.cx(), b.height + 0.35f, r.z1 - p * 0.5f}, {r.w(), 0.7f, p}, b.trim, kFacesNoBottom);
    // These two sides are shorter by both thicknesses, so they fit between the other two and don't
    // overlap them at the corners.
    kit.Box(f, {r.x0 + p * 0.5f, b.height + 0.35f, r.cz()}, {p, 0.7f, r.d() - 2 * p}, b.trim, kFacesNoBottom);
    kit.Box(f, {r.x1 - p * 0.5f, b.height + 0.35f, r.cz()}, {p, 0.7f, r.d() - 2 * p}, b.trim, kFacesNoBottom);
    kit.Box(f, {r.cx() + r.w() * 0.18f, b.height + 0.8f, r.cz() - r.d() * 0.12f}, {2.4f, 1.6f, 1.8f},
            kConcrete, kFacesNoBottom);
    if (b.tank)
        kit.Cylinder({r.cx() - r.w() * 0.2f, b.height, r.cz() + r.d() * 0.15f}, 1.2f, 2.6f, 10, kWood);
    AddBlock(blocks, f, {r.cx(), b.height * 0.5f, r.cz()}, {r.w(), b.height, r.d()});
}

// Takes its own generator from the seed, so a tree looks the same whatever else is built before
// it. The trunk ends inside the crown: with h = 6 and radius = 2 it stops at 4, while the crown
// spans roughly 3 to 6.6. Only a 3 unit high post at the trunk is solid; the crown is not.
void BuildTreeAt(MeshKit& kit, fw::BoxSet& blocks, Vector3 p, uint32_t seed) {
    MapRandom rnd(seed);
    const float h = rnd.Range(5.5f, 7.5f), radius = rnd.Range(1.7f, 2.4f);
    kit.Cylinder(p, 0.16f, h - radius, 5, kBark, false);
    kit.Blob(p + Vector3{0, h - radius * 0.6f, 0}, {radius, radius * 0.9f, radius}, seed,
             rnd.Vary(kLeaf, 0.12f));
    AddBlock(blocks, Frame{}, p + Vector3{0, 1.5f, 0}, {0.4f, 3.0f, 0.4f});
}

void BuildFurniture(MeshKit& kit, fw::BoxSet& blocks, const Furniture& fu) {
    // Boxes, patches and blocks are given in this local frame and turn with yaw. Cylinders and
    // trees take world positions, so they get fu.p directly; being round or upright about it, they
    // need no yaw.
    const Frame f{fu.p, fu.yaw};
    switch (fu.kind) {
        case Furniture::Lamp: {
            kit.Cylinder(fu.p, 0.09f, 5.6f, 6, kMetal, false);
            kit.Box(f, {0, 5.55f, 0.7f}, {0.1f, 0.1f, 1.5f}, kMetal);
            kit.Box(f, {0, 5.45f, 1.35f}, {0.35f, 0.18f, 0.55f}, kMetal, Color::FromHex(0xFFF2C8), kFacesAll);
            // Only the post is solid; the arm and lamp head, above 5 units, are not.
            AddBlock(blocks, f, {0, 2.8f, 0}, {0.25f, 5.6f, 0.25f});
            break;
        }
        case Furniture::TrafficLight: {
            kit.Cylinder(fu.p, 0.08f, 3.6f, 6, kMetal, false);
            kit.Box(f, {0, 3.2f, 0.05f}, {0.34f, 0.95f, 0.3f}, Color::FromHex(0x22262A));
            const Color lamps[3] = {Color::FromHex(0xD8342C), Color::FromHex(0xE2A21F),
                                    Color::FromHex(0x36B34A)};
            // Red, amber and green from top to bottom on the front of the head at z = 0.2. Green
            // is shown lit, the others dimmed.
            for (int i = 0; i < 3; ++i)
                kit.Patch(f, {0, 3.5f - 0.3f * static_cast<float>(i), 0.2f}, {0.1f, 0, 0}, {0, 0.1f, 0},
                          {0, 0, 1}, i == 2 ? lamps[i] : lamps[i] * 0.45f);
            AddBlock(blocks, f, {0, 1.8f, 0}, {0.25f, 3.6f, 0.25f});
            break;
        }
        case Furniture::Bench: {
            kit.Box(f, {0, 0.45f, 0}, {1.8f, 0.07f, 0.5f}, kWood);
            kit.Box(f, {0, 0.78f, -0.24f}, {1.8f, 0.42f, 0.06f}, kWood);
            for (float s : {-0.75f, 0.75f}) kit.Box(f, {s, 0.22f, 0}, {0.07f, 0.45f, 0.46f}, kMetal);
            // One block from the ground to 0.9 covers legs, seat and most of the back, so nothing
            // rolls under the seat.
            AddBlock(blocks, f, {0, 0.45f, 0}, {1.9f, 0.9f, 0.7f});
            break;
        }
        case Furniture::Bin: {
            kit.Cylinder(fu.p, 0.28f, 0.9f, 8, Color::FromHex(0x2F5A3A), true);
            AddBlock(blocks, f, {0, 0.45f, 0}, {0.6f, 0.9f, 0.6f});
            break;
        }
        case Furniture::StreetTree: {
            kit.Box(f, {0, 0.02f, 0}, {1.2f, 0.04f, 1.2f}, Color::FromHex(0x5A4A3A));
            BuildTreeAt(kit, blocks, fu.p, fu.seed);
            break;
        }
        case Furniture::Planter: {
            kit.Box(f, {0, 0.3f, 0}, {2.6f, 0.6f, 2.6f}, kConcrete, Color::FromHex(0x5A4A3A), kFacesNoBottom);
            // The tree stands on the planter's top at 0.6. BuildTreeAt adds the trunk's block and
            // the line below adds the planter's, stacked without a gap.
            BuildTreeAt(kit, blocks, fu.p + Vector3{0, 0.6f, 0}, fu.seed);
            AddBlock(blocks, f, {0, 0.3f, 0}, {2.6f, 0.6f, 2.6f});
            break;
        }
        case Furniture::Bollard: {
            kit.Cylinder(fu.p, 0.12f, 0.9f, 6, kMetal, true);
            AddBlock(blocks, f, {0, 0.45f, 0}, {0.3f, 0.9f, 0.3f});
            break;
        }
        case Furniture::Hedge: {
            kit.Box(f, {0, 0.5f, 0}, {0.8f, 1.0f, 2.0f}, kLeaf * 0.8f, kLeaf, kFacesNoBottom);
            AddBlock(blocks, f, {0, 0.5f, 0}, {0.8f, 1.0f, 2.0f});
            break;
        }
        case Furniture::Car: {
            MapRandom rnd(fu.seed);
            const Color paints[] = {Color::FromHex(0xA8322D), Color::FromHex(0x2D4F8A),
                                    Color::FromHex(0xD8D6D0), Color::FromHex(0x2A2C30),
                                    Color::FromHex(0x6F7378), Color::FromHex(0x3E6B48),
                                    Color::FromHex(0xC9A23A)};
            // The range 0 to 6 indexes the seven paints above and has to change with that list.
            // Paint is drawn before length, so swapping the two would alter the cars a given seed
            // yields.
            const Color paint = rnd.Shade(paints[rnd.Int(0, 6)], 0.06f), tyre = Color::FromHex(0x1C1D1F);
            const float len = rnd.Range(3.9f, 4.5f);
            kit.Box(f, {0, 0.72f, 0}, {1.78f, 0.7f, len}, paint, kFacesNoBottom);
            // The cabin is 0.52 of the length and sits 0.15 behind the middle. For a length of 4
            // it runs from -1.19 to 0.89, where the front and rear glass below are placed with
            // 0.26 of the length.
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
            // A single box up to 1.55 stands for the whole car, so the space above bonnet and boot
            // is solid too.
            AddBlock(blocks, f, {0, 0.8f, 0}, {1.8f, 1.5f, len});
            break;
        }
    }
}

// Basin, water, column, bowl and jet are stacked by height; the water's top at 0.5 stays under the
// 0.6 rim. The solid part is a square box round the basin, 1.6 high, so its corners reach beyond
// the round wall and the bowl and jet above it are not solid.
void BuildFountain(MeshKit& kit, fw::BoxSet& blocks, Vector2 m) {
    const Vector3 base{m.x, 0, m.y};
    kit.Cylinder(base, 3.4f, 0.6f, 20, kConcrete, false);
    kit.Cylinder(base + Vector3{0, 0.45f, 0}, 3.1f, 0.05f, 20, Color::FromHex(0x3F7390), true);
    kit.Cylinder(base, 0.6f, 1.6f, 10, kConcrete, true);
    kit.Cylinder(base + Vector3{0, 1.6f, 0}, 1.2f, 0.25f, 12, kConcrete, true);
    kit.Cylinder(base + Vector3{0, 1.85f, 0}, 0.25f, 0.7f, 8, Color::FromHex(0x8FB8CC), true);
    AddBlock(blocks, Frame{}, base + Vector3{0, 0.8f, 0}, {6.8f, 1.6f, 6.8f});
}

std::shared_ptr<const BuiltMap> BuildCity() {
    const City& c = TheCity();
    TileSink sink(-kHalf, -kHalf, kHalf, kHalf, kTile);
    fw::Mesh solids;
    // Writes into solids, which must outlive this kit and is handed to FinishMap at the end.
    MeshKit solid(solids);
    // Buildings, kerbs, furniture and the fountain's base are solid blocks: a bicycle against a wall meets
    // one box, not the triangles of a mesh. The ride pieces' slopes stay triangles.
    auto blocks = std::make_shared<fw::BoxSet>();
    // One generator serves the plaza flags first and the window panes afterwards. Reordering those
    // loops, or adding a draw between them, changes the look of what follows.
    MapRandom rnd(kSeed ^ 0xFACADE);
    BuildStreets(sink);
    for (const Rect& r : c.plazas) {
        MeshKit kit = sink.At(r.cx(), r.cz());
        kit.SetSurface(Layer(Surface::Pavement));
        FlatRect(kit, r, 0.012f, kPaving * 0.8f);
        // Large flags laid in two tones, and a darker border of setts round the plaza.
        constexpr float kFlag = 2.5f;
        // The 0.01 keeps rounding from dropping the last flag. A side of 21.6 leaves 20 inside the
        // two 0.8 borders, which is exactly 8 flags of 2.5.
        for (float z = r.z0 + 0.8f; z + kFlag <= r.z1 - 0.8f + 0.01f; z += kFlag)
            for (float x = r.x0 + 0.8f; x + kFlag <= r.x1 - 0.8f + 0.01f; x += kFlag) {
                // Checkerboard by column plus row. The 0.8 border puts each quotient about 0.32
                // above a whole number, so truncation isn't upset by rounding.
                const bool dark =
                    (static_cast<int>((x - r.x0) / kFlag) + static_cast<int>((z - r.z0) / kFlag)) % 2;
                // Each flag is drawn 0.06 smaller on every side, leaving joints 0.12 wide where
                // the darker base shows through.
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
        // Blocks of kerb height are plain pavement and become boxes. Other pieces go to
        // AddRidePiece, which gets both the visible kit and the solid one.
        if (p.shape == PieceShape::Block && std::fabs(p.highHeight - kKerb) < 1e-4f) {
            BuildPavement(kit, *blocks, p);
        } else {
            // Skate pieces are painted; the plaza's platform is plain concrete.
            const Color paint[] = {Color::FromHex(0xC0612B), Color::FromHex(0x2F6FA8),
                                   Color::FromHex(0xC49E32), Color::FromHex(0x4A8A52)};
            // Finds the city block holding the piece's centre by counting pitches from the first
            // line: 1.4 pitches along gives block 1.
            const bool skate = BlockKind(static_cast<int>((p.center.x - kFirstLine) / kPitch),
                                         static_cast<int>((p.center.y - kFirstLine) / kPitch)) == 'S';
            // The index advances only for skate pieces, so the four paints follow one another
            // whatever other pieces come between them.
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
                // Bays lie on both sides of each row's spine. On side -1 z1 is below z0, as in 8.8
                // and 4.0 from the centre for row 9, so min and max put them in order.
                const float z0 = r.cz() + row + side * 0.2f, z1 = r.cz() + row + side * 5.0f;
                for (float x = r.x0 + 4.0f; x < r.x1 - 3; x += 2.7f)
                    FlatRect(kit, {x - 0.06f, std::min(z0, z1), x + 0.06f, std::max(z0, z1)}, 0.02f,
                             kMarking);
            }
    }
    for (const Rect& r : c.parks) {
        MeshKit kit = sink.At(r.cx(), r.cz());
        kit.SetSurface(Layer(Surface::Grass));
        // Lies just above kerb height so that it shows over pavement of that height, leaving a 1.5
        // wide margin round the lawn.
        FlatRect(kit, {r.x0 + 1.5f, r.z0 + 1.5f, r.x1 - 1.5f, r.z1 - 1.5f}, kKerb + 0.01f, kGrass);
        kit.SetSurface(Layer(Surface::None));
    }
    for (const Building& b : c.buildings) {
        MeshKit kit = sink.At(b.r.cx(), b.r.cz());
        BuildBuilding(kit, *blocks, b, rnd);
    }
    for (const Furniture& f : c.furniture) {
        MeshKit kit = sink.At(f.p.x, f.p.z);
        BuildFurniture(kit, *blocks, f);
    }
    {
        MeshKit kit = sink.At(c.fountain.x, c.fountain.y);
        BuildFountain(kit, *blocks, c.fountain);
    }
    // Has to come last: the sink and the block set are moved from here, and the kits above write
    // into them.
    return FinishMap(std::move(sink), solids, nullptr, 0.0f, std::move(blocks));
}

}  // namespace

// The city is built on the first call and reused afterwards, so reloading the scene costs no new
// build. The reference stays valid until the program ends; the geometry is shared and const.
const BuiltMap& CityGeometry() {
    static const std::shared_ptr<const BuiltMap> built = BuildCity();
    return *built;
}

// Creates a new set of scene objects under a fresh root in the given world from the shared
// geometry, and returns that root.
fw::GameObject& CityEnvironment(fw::World& world) {
    const BuiltMap& built = CityGeometry();
    fw::GameObject& root = MakeEnvironmentRoot(world, MapKind::City);
    built.sink.Emit(world, root.transform(), "CityTile", fw::Material{.name = "city"});

    // The ground is flat: one box whose top is the street surface.
    auto& ground = world.CreateObject("Ground", &root.transform());
    // Two units thick and centred at -1, which puts the top at y = 0, level with the asphalt.
    ground.AddComponent<fw::BoxCollider>(
        fw::BoxColliderDesc{.size = {2 * kHalf, 2.0f, 2 * kHalf}, .center = {0, -1.0f, 0}});
    fw::GameObject* solidsObj = AddMeshCollider(world, root.transform(), "CitySolids", built.solids);
    // AddMeshCollider can return null; the boxes still need an object to carry them, so one is
    // created under the same name.
    if (!solidsObj) solidsObj = &world.CreateObject("CitySolids", &root.transform());
    solidsObj->AddComponent<fw::BoxSetCollider>(fw::BoxSetColliderDesc{.boxes = built.blocks});
    return root;
}

}  // namespace content::maps
