#pragma once
// Helpers the three environment builders share: the inactive root with its sun and atmosphere, terrain tiles
// from a height grid, and the static colliders (one terrain collider, one merged triangle mesh).

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "content/maps/HeightGrid.h"
#include "content/maps/MapPlan.h"
#include "content/maps/TileSink.h"
#include "engine/core/World.h"
#include "engine/physics/BoxSetCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Color.h"
#include "game/scenery/MapAtmosphere.h"

namespace content::maps {

/// The sun of a map: light colour and strength, and where it shines from.
struct SunDesc {
    /// Local Euler angles of the light (degrees); its forward axis is the way the light travels.
    fw::Vector3 euler{50, -30, 0};
    fw::Color color = fw::Color::FromHex(0xFFF4E0);
    float intensity = 1.0f;
    float shadowStrength = 0.7f;
    float shadowDistance = 60.0f;
};

/// The three maps, for the table of their looks.
enum class MapKind { Village, City, StuntPark };

/// A map's look: its environment root's name, its sun and its sky, ambient light and fog.
struct MapLook {
    const char* root;
    SunDesc sun;
    AtmosphereDesc atmosphere;
};
/// The look of each map, from one table.
const MapLook& LookOf(MapKind map);

/// Makes the environment's root object of a map, switched off, with the map's sun and atmosphere under it.
fw::GameObject& MakeEnvironmentRoot(fw::World& world, MapKind map);

/// A map's geometry, built once for the run and shared by every scene that builds the map: its tiles' meshes,
/// its collision triangles and the heights of its ground. Making it is most of the cost of a ride's scene,
/// so the boot makes it behind the splash and it is kept from ride to ride.
struct BuiltMap {
    explicit BuiltMap(TileSink s) : sink(std::move(s)) {}
    TileSink sink;
    /// The solid pieces' triangles in the map's frame; nullptr: none.
    std::shared_ptr<const fw::TriangleMesh> solids;
    /// The ground's heights and its corner with the smallest x and z; nullptr: a flat map without one.
    std::shared_ptr<const fw::HeightField> ground;
    fw::Vector2 groundCorner;
    /// The solid blocks (buildings, kerbs, furniture) in the map's frame; nullptr: none.
    std::shared_ptr<const fw::BoxSet> blocks;
};

/// A built map of the sink's tiles (finished, TileSink::Finish), the solids' triangles and the grid's heights
/// (none: nullptr).
std::shared_ptr<const BuiltMap> FinishMap(TileSink sink, const fw::Mesh& solids, const HeightGrid* ground,
                                          float groundCoarseCell = 0.0f,
                                          std::shared_ptr<const fw::BoxSet> blocks = nullptr);

/// Writes the terrain into the sink's tiles' ground (TileSink::Ground): vertex colours from colorAt(sample
/// index, position, normal), and surface pictures from surfaceAt (a layer of the surface set, Surfaces.h)
/// when given.
void AddTerrainTiles(TileSink& sink, const HeightGrid& grid,
                     const std::function<fw::Color(int index, fw::Vector3 p, fw::Vector3 n)>& colorAt,
                     const std::function<float(int index, fw::Vector3 p, fw::Vector3 n)>& surfaceAt = {});

/// Writes a ride piece into the visible tile and into the collision triangles.
void AddRidePiece(MeshKit& kit, MeshKit& solid, const RidePiece& piece, fw::Color top, fw::Color side);

/// Adds a solid block to a box set: the box MeshKit::Box draws with the same frame, centre and size.
void AddBlock(fw::BoxSet& set, const Frame& f, fw::Vector3 center, fw::Vector3 size);

/// A "Terrain" object under parent with a terrain collider over the built map's ground.
fw::GameObject& AddTerrainCollider(fw::World& world, fw::Transform& parent, const BuiltMap& map);

/// An object under parent with one static mesh collider of the triangles. Nothing is made for none.
fw::GameObject* AddMeshCollider(fw::World& world, fw::Transform& parent, const std::string& name,
                                std::shared_ptr<const fw::TriangleMesh> triangles);

}  // namespace content::maps
