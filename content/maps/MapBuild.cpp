#include "content/maps/MapBuild.h"

#include <algorithm>
#include <cmath>

#include "content/maps/Surfaces.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"

namespace content::maps {

fw::GameObject& MakeEnvironmentRoot(fw::World& world, const std::string& name, const SunDesc& sun,
                                    const AtmosphereDesc& look) {
    auto& root = world.CreateObject(name);
    root.SetActive(false);
    auto& atmosphere = root.AddComponent<MapAtmosphere>(look);
    // The maps' surface pictures and the clouds: one set for every map.
    atmosphere.surfaces = SurfaceSet();
    atmosphere.clouds = CloudPicture();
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

void AddTerrainTiles(TileSink& sink, const HeightGrid& grid,
                     const std::function<fw::Color(int, fw::Vector3, fw::Vector3)>& colorAt,
                     const std::function<float(int, fw::Vector3, fw::Vector3)>& surfaceAt) {
    for (int tz = 0; tz < sink.tilesZ(); ++tz) {
        for (int tx = 0; tx < sink.tilesX(); ++tx) {
            const fw::Vector2 lo = sink.TileMin(tx, tz);
            const int ix0 = std::max(0, static_cast<int>(std::lround((lo.x - grid.minX) / grid.cell)));
            const int iz0 = std::max(0, static_cast<int>(std::lround((lo.y - grid.minZ) / grid.cell)));
            const int span = static_cast<int>(std::lround(sink.tileSize() / grid.cell));
            const int ix1 = std::min(grid.countX - 1, ix0 + span),
                      iz1 = std::min(grid.countZ - 1, iz0 + span);
            if (ix1 <= ix0 || iz1 <= iz0) continue;
            fw::Mesh& mesh = sink.Ground(tx, tz);
            MeshKit kit(mesh);
            const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
            const int rowLength = ix1 - ix0 + 1;
            for (int iz = iz0; iz <= iz1; ++iz) {
                for (int ix = ix0; ix <= ix1; ++ix) {
                    const fw::Vector3 p = grid.Point(ix, iz), n = grid.NormalAt(ix, iz);
                    if (surfaceAt) kit.SetSurface(surfaceAt(iz * grid.countX + ix, p, n));
                    kit.Vertex(p, n, colorAt(iz * grid.countX + ix, p, n));
                }
            }
            for (int iz = 0; iz < iz1 - iz0; ++iz) {
                for (int ix = 0; ix < ix1 - ix0; ++ix) {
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

void AddRidePiece(MeshKit& kit, MeshKit& solid, const RidePiece& p, fw::Color top, fw::Color side) {
    const Frame f{{p.center.x, p.baseY, p.center.y}, p.yaw};
    for (MeshKit* k : {&kit, &solid}) {
        switch (p.shape) {
            case PieceShape::Block:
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
                    const float lz = -p.halfSize.y + 2 * p.halfSize.y * static_cast<float>(i) / kSteps;
                    profile.push_back({lz, p.TopAt(lz)});
                }
                k->Profile(f, {0, 0, 0}, 2 * p.halfSize.x, profile, top, side);
                break;
            }
        }
    }
}

fw::GameObject& AddTerrainCollider(fw::World& world, fw::Transform& parent, const HeightGrid& grid) {
    auto field = std::make_shared<fw::HeightField>();
    field->samplesX = grid.countX;
    field->samplesZ = grid.countZ;
    field->cellSizeX = grid.cell;
    field->cellSizeZ = grid.cell;
    field->heights = grid.heights;
    auto& go = world.CreateObject("Terrain", &parent);
    go.transform().SetLocalPosition({grid.minX, 0, grid.minZ});
    go.AddComponent<fw::TerrainCollider>(fw::TerrainColliderDesc{.field = field});
    return go;
}

fw::GameObject* AddMeshCollider(fw::World& world, fw::Transform& parent, const std::string& name,
                                const fw::Mesh& triangles) {
    if (triangles.indices.empty()) return nullptr;
    auto tri = std::make_shared<fw::TriangleMesh>();
    tri->vertices = triangles.positions;
    tri->indices = triangles.indices;
    auto& go = world.CreateObject(name, &parent);
    go.AddComponent<fw::MeshCollider>(fw::MeshColliderDesc{.mesh = tri});
    return &go;
}

}  // namespace content::maps
