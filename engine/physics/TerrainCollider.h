#pragma once
// A heightfield collider for terrain.

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace fw {

/// A regular grid of heights. Sample (0, 0) is at the object's origin; x runs along the object's +x and z
/// along its +z; heights are along its +y.
struct HeightField {
    /// Samples along x and along z (each >= 2).
    int samplesX = 2;
    int samplesZ = 2;
    /// Distance between samples along x and z, metres.
    float cellSizeX = 1.0f;
    float cellSizeZ = 1.0f;
    /// samplesX * samplesZ heights, metres, row by row: index = iz * samplesX + ix.
    std::vector<float> heights;

    /// Height at a sample.
    float At(int ix, int iz) const { return heights[static_cast<size_t>(iz * samplesX + ix)]; }
    /// Width along x and depth along z, metres.
    float sizeX() const { return cellSizeX * static_cast<float>(samplesX - 1); }
    float sizeZ() const { return cellSizeZ * static_cast<float>(samplesZ - 1); }
};

/// Settings of a terrain collider.
struct TerrainColliderDesc {
    /// The grid (shared, never changed after the collider is made; replace the pointer instead).
    std::shared_ptr<const HeightField> field;
    /// Friction and bounce.
    PhysicsMaterial material{};
};

/// Static terrain from a heightfield (always static, never a trigger). `center` offsets the grid.
class TerrainCollider : public ColliderOf<TerrainCollider> {
public:
    /// The grid; nullptr or malformed gives no shape (with an error line).
    std::shared_ptr<const HeightField> field;

    explicit TerrainCollider(const TerrainColliderDesc& d = {})
        : ColliderOf(false, Vector3{}, d.material), field(d.field) {}
    Kind kind() const override { return Kind::Terrain; }
};

}  // namespace fw
