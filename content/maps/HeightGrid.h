#pragma once
// A square-celled grid of ground heights: the terrain of a map. Each cell is split into two triangles along
// the diagonal from its (x + 1, z) corner to its (x, z + 1) corner, the way the terrain mesh and the terrain
// collider are triangulated, so HeightAt is the height of the surface the wheels roll on.

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace content::maps {

struct HeightGrid {
    /// World x of the first column, metres.
    float minX = 0;
    /// World z of the first row, metres.
    float minZ = 0;
    /// Distance between neighbouring samples, metres (> 0).
    float cell = 1;
    /// Samples per row (>= 2).
    int countX = 2;
    /// Rows (>= 2).
    int countZ = 2;
    /// Row-major heights, metres: sample (ix, iz) at index iz * countX + ix.
    std::vector<float> heights = std::vector<float>(4, 0.0f);

    /// A grid covering [minX, minX + cell * (countX - 1)] x [minZ, ...] filled from height(x, z).
    static HeightGrid Sample(float minX, float minZ, float cell, int countX, int countZ,
                             const std::function<float(float x, float z)>& height);

    float maxX() const { return minX + cell * static_cast<float>(countX - 1); }
    float maxZ() const { return minZ + cell * static_cast<float>(countZ - 1); }
    /// Height of sample (ix, iz), clamped to the grid.
    float At(int ix, int iz) const;
    /// World position of sample (ix, iz).
    fw::Vector3 Point(int ix, int iz) const;
    /// Height of the triangulated surface at world (x, z); clamped to the edge outside the grid.
    float HeightAt(float x, float z) const;
    /// Smooth normal at sample (ix, iz) from central differences (one-sided at the edges).
    fw::Vector3 NormalAt(int ix, int iz) const;
};

}  // namespace content::maps
