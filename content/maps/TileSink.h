#pragma once
// TileSink gathers a map's static geometry into one vertex-coloured mesh per square tile and turns the tiles
// into static renderers. Each tile has its own material, so the renderer merges a tile into one draw and
// culls it as a whole: only the tiles in front of the camera and inside the far clipping distance are drawn.

#include <memory>
#include <string>
#include <vector>

#include "content/maps/MeshKit.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

namespace content::maps {

class TileSink {
public:
    /// Tiles of `tileSize` metres covering [minX, maxX] x [minZ, maxZ]; points outside go to the edge tiles.
    TileSink(float minX, float minZ, float maxX, float maxZ, float tileSize);

    /// The kit that writes into the tile holding world (x, z).
    MeshKit At(float x, float z);
    /// The mesh of tile (tx, tz).
    fw::Mesh& Tile(int tx, int tz);
    /// The ground of tile (tx, tz): a grid seen from above (the terrain), drawn coarser from afar.
    fw::Mesh& Ground(int tx, int tz);
    int tilesX() const { return tilesX_; }
    int tilesZ() const { return tilesZ_; }
    float tileSize() const { return tileSize_; }
    /// World x, z of the corner of tile (tx, tz) with the smallest coordinates.
    fw::Vector2 TileMin(int tx, int tz) const;

    /// Done writing: the tiles' meshes are marked changed and trimmed to their size, ready to be shared by
    /// every scene that emits them. `groundCoarseCell` > 0: the ground is drawn clustered to squares of that
    /// many metres from afar (fw::MeshRenderer::coarseCell).
    void Finish(float groundCoarseCell = 0.0f);

    /// Makes one static renderer per non-empty tile, named "<prefix>_<tx>_<tz>", and one for its ground,
    /// "<prefix>_<tx>_<tz>_Ground", under parent; every tile gets its own copy of `look`, shared with its
    /// ground. The renderers share the finished tiles' meshes and keep their merged squares for the next
    /// scene (fw::MeshRenderer::keepMerged). Returns the number of objects made.
    int Emit(fw::World& world, fw::Transform& parent, const std::string& prefix, const fw::Material& look,
             bool castShadows = true) const;
    /// The tiles as Emit's renderers are merged (one group per tile: its pieces, then its ground), for
    /// fw::RenderSystem::MergeAhead; the parent is taken to stand at the world's origin.
    std::vector<std::vector<fw::RenderSystem::StaticPiece>> Pieces() const;

private:
    float minX_, minZ_, tileSize_;
    int tilesX_, tilesZ_;
    float groundCoarseCell_ = 0.0f;
    std::vector<std::shared_ptr<fw::Mesh>> tiles_, grounds_;
};

}  // namespace content::maps
