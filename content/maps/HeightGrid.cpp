/*
 * Stores ground heights on a regular grid and answers queries at samples or anywhere between them.
 * Sample calls the height function once per grid point, row by row, and the later lookups read
 * only those stored values. They all go through At, whose clamping lets callers step past an edge
 * without leaving the array.
 */
#include "content/maps/HeightGrid.h"

#include <algorithm>
#include <cmath>

namespace content::maps {

HeightGrid HeightGrid::Sample(float minX, float minZ, float cell, int countX, int countZ,
                              const std::function<float(float, float)>& height) {
    HeightGrid g;
    g.minX = minX;
    g.minZ = minZ;
    g.cell = cell;
    g.countX = countX;
    g.countZ = countZ;
    g.heights.resize(static_cast<std::size_t>(countX) * static_cast<std::size_t>(countZ));
    for (int iz = 0; iz < countZ; ++iz)
        for (int ix = 0; ix < countX; ++ix)
            g.heights[static_cast<std::size_t>(iz * countX + ix)] =
                height(minX + cell * static_cast<float>(ix), minZ + cell * static_cast<float>(iz));
    return g;
}

float HeightGrid::At(int ix, int iz) const {
    ix = std::clamp(ix, 0, countX - 1);
    iz = std::clamp(iz, 0, countZ - 1);
    return heights[static_cast<std::size_t>(iz * countX + ix)];
}

fw::Vector3 HeightGrid::Point(int ix, int iz) const {
    return {minX + cell * static_cast<float>(ix), At(ix, iz), minZ + cell * static_cast<float>(iz)};
}

float HeightGrid::HeightAt(float x, float z) const {
    const float gx = std::clamp((x - minX) / cell, 0.0f, static_cast<float>(countX - 1));
    const float gz = std::clamp((z - minZ) / cell, 0.0f, static_cast<float>(countZ - 1));
    // On the far edge gx equals countX - 1; stopping at countX - 2 keeps a real cell, with fx = 1,
    // instead of one past the last column.
    const int ix = std::min(static_cast<int>(gx), countX - 2);
    const int iz = std::min(static_cast<int>(gz), countZ - 2);
    const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    const float h0 = At(ix, iz), h1 = At(ix + 1, iz), h2 = At(ix, iz + 1), h3 = At(ix + 1, iz + 1);
    if (fx + fz <= 1.0f) return h0 + fx * (h1 - h0) + fz * (h2 - h0);
    // The far triangle is measured back from h3. With h0..h3 = 0, 1, 2, 5 and fx = fz = 0.75 this
    // gives 5 - 0.75 - 1 = 3.25.
    return h3 + (1.0f - fx) * (h2 - h3) + (1.0f - fz) * (h1 - h3);
}

fw::Vector3 HeightGrid::NormalAt(int ix, int iz) const {
    // Two cells inside the grid, one at an edge, where At clamps the missing neighbour to the
    // sample itself. A single column would make this zero.
    const float spanX = cell * static_cast<float>((ix > 0) + (ix < countX - 1));
    const float spanZ = cell * static_cast<float>((iz > 0) + (iz < countZ - 1));
    const float sx = (At(ix + 1, iz) - At(ix - 1, iz)) / spanX;
    const float sz = (At(ix, iz + 1) - At(ix, iz - 1)) / spanZ;
    return fw::Vector3{-sx, 1, -sz}.normalized();
}

}  // namespace content::maps
