/*
 * Assembles the parts the maps have in common. MakeEnvironmentRoot sets up an inactive root with
 * sun and atmosphere from a table of looks. AddTerrainTiles, AddRidePiece and AddBlock write
 * geometry into a sink, meshes and a box set that the caller owns. FinishMap then closes the sink
 * and packs everything into one shared, read-only BuiltMap, so all geometry has to be written
 * before it. AddTerrainCollider and AddMeshCollider attach the packed collision data to a world
 * without copying it.
 */
#include "content/maps/MapBuild.h"

#include <algorithm>
#include <cmath>

#include "content/maps/Surfaces.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"

namespace content::maps {

namespace {

using fw::Color;

// Gives each value its field name, which keeps the table rows short. Five neighbouring parameters
// share one type, so swapped colours compile without a complaint; check the order when editing a
// row.
AtmosphereDesc Atmosphere(uint32_t top, uint32_t horizon, uint32_t ground, uint32_t ambientSky,
                          uint32_t ambientGround, float ambient, float fogStart, float fogEnd) {
    return {.skyTop = Color::FromHex(top),
            .skyHorizon = Color::FromHex(horizon),
            .skyGround = Color::FromHex(ground),
            .ambientSky = Color::FromHex(ambientSky),
            .ambientGround = Color::FromHex(ambientGround),
            .ambientIntensity = ambient,
            .fogStartFraction = fogStart,
            .fogEndFraction = fogEnd};
}

// Sky colours top to ground, ambient sky and ground, ambient strength, fog from and to (fractions of the far
// clipping distance).
const MapLook kLooks[] = {
    // A hazy mountain sky: the top stays close to the horizon, so fogged ridges sit softly against it.
    {"VillageEnvironment",
     {.euler = {46, -35, 0}, .color = Color::FromHex(0xFFF1DA), .intensity = 1.05f, .shadowDistance = 60},
     Atmosphere(0x6696D6, 0xD0E0EC, 0x6E7A62, 0x9AB2CE, 0x66604C, 0.95f, 0.6f, 0.9f)},
    // A hazy sky nearly as pale overhead as at the horizon: with the far clipping distance this short,
    // fogged rooftops against it must not show where the far plane cuts them.
    {"CityEnvironment",
     {.euler = {52, 28, 0}, .color = Color::FromHex(0xFFF3E2), .intensity = 0.9f, .shadowDistance = 45},
     Atmosphere(0xAEBFD1, 0xC6CED6, 0x707070, 0xA3B0C0, 0x6A655E, 0.8f, 0.62f, 0.98f)},
    {"StuntEnvironment",
     {.euler = {55, -60, 0}, .color = Color::FromHex(0xFFF6E6), .intensity = 0.95f, .shadowDistance = 70},
     Atmosphere(0x3C7BD6, 0xBFD8EE, 0x7A8A6A, 0x97B3D4, 0x6A6452, 0.75f, 0.6f, 0.95f)},
};

}  // namespace

// The enum's number is the row in kLooks, so the rows must stay in the order Village, City,
// StuntPark, and a new kind needs its row at the same position.
const MapLook& LookOf(MapKind map) {
    return kLooks[static_cast<int>(map)];
}

fw::GameObject& MakeEnvironmentRoot(fw::World& world, MapKind map) {
    const MapLook& look = LookOf(map);
    const SunDesc& sun = look.sun;
    auto& root = world.CreateObject(look.root);
    // Switched off before anything is added, so the sun and atmosphere are put together under an
    // inactive root. The caller has to activate it.
    root.SetActive(false);
    auto& atmosphere = root.AddComponent<MapAtmosphere>(look.atmosphere);
    // The maps' surface pictures and the clouds: one set for every map.
    atmosphere.surfaces = SurfaceSet();
    atmosphere.clouds = CloudPicture();
    // The sun is a child of the root, so it is switched on and off along with it.
    auto& sunObject = world.CreateObject("Sun", &root.transform());
    sunObject.transform().SetLocalEulerAngles(sun.euler);
    auto& light = sunObject.AddComponent<fw::Light>();
    light.color = sun.color;
    light.intensity = sun.intensity;
    light.shadows = true;
    light.shadowStrength = sun.shadowStrength;
    light.shadowDistance = sun.shadowDistance;
    return root;
}

// Each tile copies its own rectangle of grid samples, both borders included. Neighbouring tiles
// therefore repeat the samples on their shared edge with the same position and normal, and the
// ground shows no gap or shading seam there.
void AddTerrainTiles(TileSink& sink, const HeightGrid& grid,
                     const std::function<fw::Color(int, fw::Vector3, fw::Vector3)>& colorAt,
                     const std::function<float(int, fw::Vector3, fw::Vector3)>& surfaceAt) {
    for (int tz = 0; tz < sink.tilesZ(); ++tz) {
        for (int tx = 0; tx < sink.tilesX(); ++tx) {
            const fw::Vector2 lo = sink.TileMin(tx, tz);
            // Rounded, not truncated: a quotient that comes out as 19.9999 must become sample 20,
            // or the tile would start one cell early. With minX -100, a cell of 2 and a tile of 20
            // m starting at -60, the tile takes samples 20 to 30.
            const int ix0 = std::max(0, static_cast<int>(std::lround((lo.x - grid.minX) / grid.cell)));
            const int iz0 = std::max(0, static_cast<int>(std::lround((lo.y - grid.minZ) / grid.cell)));
            const int span = static_cast<int>(std::lround(sink.tileSize() / grid.cell));
            const int ix1 = std::min(grid.countX - 1, ix0 + span),
                      iz1 = std::min(grid.countZ - 1, iz0 + span);
            // A tile with fewer than two samples along either axis holds no cell, as happens
            // beyond the grid's edge.
            if (ix1 <= ix0 || iz1 <= iz0) continue;
            fw::Mesh& mesh = sink.Ground(tx, tz);
            MeshKit kit(mesh);
            // The tile's ground mesh may already hold vertices, so the indices below count from
            // here and not from 0.
            const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
            const int rowLength = ix1 - ix0 + 1;
            for (int iz = iz0; iz <= iz1; ++iz) {
                for (int ix = ix0; ix <= ix1; ++ix) {
                    const fw::Vector3 p = grid.Point(ix, iz), n = grid.NormalAt(ix, iz);
                    // Must come before Vertex, which stamps the current surface onto the vertex it
                    // adds. The index passed to both callbacks counts through the whole grid row
                    // by row, not through the tile, so an edge sample has the same index in both
                    // tiles.
                    if (surfaceAt) kit.SetSurface(surfaceAt(iz * grid.countX + ix, p, n));
                    kit.Vertex(p, n, colorAt(iz * grid.countX + ix, p, n));
                }
            }
            for (int iz = 0; iz < iz1 - iz0; ++iz) {
                for (int ix = 0; ix < ix1 - ix0; ++ix) {
                    // i0 and i1 lie on this row, i2 and i3 one row further along z. With 11
                    // samples a row and first at 0, cell (2, 1) uses 13, 14, 24 and 25. Both
                    // triangles are wound to face up.
                    const uint32_t i0 = first + static_cast<uint32_t>(iz * rowLength + ix), i1 = i0 + 1;
                    const uint32_t i2 = i0 + static_cast<uint32_t>(rowLength), i3 = i2 + 1;
                    // The same diagonal as HeightGrid::HeightAt: from (x + 1, z) to (x, z + 1).
                    kit.Triangle(i0, i2, i1);
                    kit.Triangle(i1, i2, i3);
                }
            }
        }
    }
}

// Runs the same shape calls on both kits, so what the rider hits matches what is drawn. The
// frame's origin is the centre of the piece's underside, so local heights are measured from baseY.
void AddRidePiece(MeshKit& kit, MeshKit& solid, const RidePiece& p, fw::Color top, fw::Color side) {
    const Frame f{{p.center.x, p.baseY, p.center.y}, p.yaw};
    for (MeshKit* k : {&kit, &solid}) {
        switch (p.shape) {
            case PieceShape::Block:
                // The box is placed by its centre, hence half the height; its bottom rests on
                // baseY. The underside is left out.
                k->Box(f, {0, p.highHeight * 0.5f, 0}, {2 * p.halfSize.x, p.highHeight, 2 * p.halfSize.y},
                       side, top, kFacesNoBottom);
                break;
            case PieceShape::Ramp:
                k->Wedge(f, {0, 0, 0}, 2 * p.halfSize.x, 2 * p.halfSize.y, p.lowHeight, p.highHeight, top,
                         side);
                break;
            case PieceShape::QuarterPipe: {
                std::vector<fw::Vector2> profile;
                constexpr int kSteps = 10;
                for (int i = 0; i <= kSteps; ++i) {
                    // Eleven points from -z to +z give ten flat strips. For a half length of 2
                    // they lie 0.4 m apart. The heights come from TopAt, the plan's own surface
                    // function, so the mesh follows the curve the plan describes.
                    const float lz = -p.halfSize.y + 2 * p.halfSize.y * static_cast<float>(i) / kSteps;
                    profile.push_back({lz, p.TopAt(lz)});
                }
                k->Profile(f, {0, 0, 0}, 2 * p.halfSize.x, profile, top, side);
                break;
            }
        }
    }
}

// The centre is given in the frame's own axes and is turned and moved by it. The size stays in the
// box's own axes, and the rotation turns it.
void AddBlock(fw::BoxSet& set, const Frame& f, fw::Vector3 center, fw::Vector3 size) {
    // The frame turns about +y as Frame::Rotate does: +z onto +x at 90 degrees.
    set.boxes.push_back({.center = f.Apply(center),
                         .size = size,
                         .rotation = fw::Quaternion::AngleAxis(f.yaw, fw::Vector3::up())});
}

// The solids and the ground are copied, so the caller's mesh and grid may be discarded afterwards.
// The sink is taken over.
std::shared_ptr<const BuiltMap> FinishMap(TileSink sink, const fw::Mesh& solids, const HeightGrid* ground,
                                          float groundCoarseCell, std::shared_ptr<const fw::BoxSet> blocks) {
    // Finish has to run before the sink is moved into the built map on the next line.
    sink.Finish(groundCoarseCell);
    auto built = std::make_shared<BuiltMap>(std::move(sink));
    built->blocks = std::move(blocks);
    // Without triangles the pointer stays null, which AddMeshCollider reads as nothing to make.
    if (!solids.indices.empty()) {
        auto tri = std::make_shared<fw::TriangleMesh>();
        tri->vertices = solids.positions;
        tri->indices = solids.indices;
        built->solids = std::move(tri);
    }
    if (ground) {
        auto field = std::make_shared<fw::HeightField>();
        field->samplesX = ground->countX;
        field->samplesZ = ground->countZ;
        field->cellSizeX = ground->cell;
        field->cellSizeZ = ground->cell;
        // Copied without reordering or scaling, so the grid and the height field must agree on the
        // order of samples. The field is given no position; the corner is kept beside it for
        // AddTerrainCollider.
        field->heights = ground->heights;
        built->ground = std::move(field);
        built->groundCorner = {ground->minX, ground->minZ};
    }
    return built;
}

// Moves the object to the grid's corner, because the field's samples start there. y stays 0 since
// the heights are already world heights. Meant for a map that was finished with a ground: the
// field is passed on as it is.
fw::GameObject& AddTerrainCollider(fw::World& world, fw::Transform& parent, const BuiltMap& map) {
    auto& go = world.CreateObject("Terrain", &parent);
    go.transform().SetLocalPosition({map.groundCorner.x, 0, map.groundCorner.y});
    go.AddComponent<fw::TerrainCollider>(fw::TerrainColliderDesc{.field = map.ground});
    return go;
}

fw::GameObject* AddMeshCollider(fw::World& world, fw::Transform& parent, const std::string& name,
                                std::shared_ptr<const fw::TriangleMesh> triangles) {
    // Tested before the object is created, so no empty object is left in the world.
    if (!triangles) return nullptr;
    auto& go = world.CreateObject(name, &parent);
    go.AddComponent<fw::MeshCollider>(fw::MeshColliderDesc{.mesh = std::move(triangles)});
    return &go;
}

}  // namespace content::maps
