/*
 * Sorts a map's geometry into a grid of square tiles, each with two meshes: one for the pieces
 * standing on it and one for its ground. Builders write through At, Tile or Ground, then Finish
 * settles the meshes and stores the ground's coarse cell, and Emit or Pieces reads the result.
 * Finish has to run before those two, since both use the cell size it stores. Emit hands out the
 * same shared meshes on each call, so a write after it would reach scenes already made.
 */
#include "content/maps/TileSink.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"

namespace content::maps {

TileSink::TileSink(float minX, float minZ, float maxX, float maxZ, float tileSize)
    : minX_(minX), minZ_(minZ), tileSize_(tileSize) {
    // Rounding up covers a last partial strip: 120 m at 50 m a tile gives ceil(2.4) = 3 tiles, the
    // third reaching 30 m past maxX. The minimum of one keeps the clamps in Tile and Ground valid
    // for an area of no width.
    tilesX_ = std::max(1, static_cast<int>(std::ceil((maxX - minX) / tileSize)));
    tilesZ_ = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / tileSize)));
    tiles_.resize(static_cast<std::size_t>(tilesX_ * tilesZ_));
    for (auto& t : tiles_) t = std::make_shared<fw::Mesh>();
    grounds_.resize(tiles_.size());
    for (auto& t : grounds_) t = std::make_shared<fw::Mesh>();
}

fw::Mesh& TileSink::Tile(int tx, int tz) {
    // Tiles are stored row by row along x: in a grid 3 wide, tile (1, 2) is index 2 * 3 + 1 = 7.
    tx = std::clamp(tx, 0, tilesX_ - 1);
    tz = std::clamp(tz, 0, tilesZ_ - 1);
    return *tiles_[static_cast<std::size_t>(tz * tilesX_ + tx)];
}

fw::Mesh& TileSink::Ground(int tx, int tz) {
    tx = std::clamp(tx, 0, tilesX_ - 1);
    tz = std::clamp(tz, 0, tilesZ_ - 1);
    return *grounds_[static_cast<std::size_t>(tz * tilesX_ + tx)];
}

MeshKit TileSink::At(float x, float z) {
    return MeshKit(Tile(static_cast<int>(std::floor((x - minX_) / tileSize_)),
                        static_cast<int>(std::floor((z - minZ_) / tileSize_))));
}

fw::Vector2 TileSink::TileMin(int tx, int tz) const {
    return {minX_ + tileSize_ * static_cast<float>(tx), minZ_ + tileSize_ * static_cast<float>(tz)};
}

void TileSink::Finish(float groundCoarseCell) {
    groundCoarseCell_ = groundCoarseCell;
    for (const auto* list : {&tiles_, &grounds_})
        for (const auto& mesh : *list) {
            mesh->MarkChanged();
            mesh->ShrinkToFit();
        }
}

int TileSink::Emit(fw::World& world, fw::Transform& parent, const std::string& prefix,
                   const fw::Material& look, bool castShadows) const {
    int made = 0;
    for (int tz = 0; tz < tilesZ_; ++tz) {
        for (int tx = 0; tx < tilesX_; ++tx) {
            const std::size_t i = static_cast<std::size_t>(tz * tilesX_ + tx);
            const std::string name = prefix + "_" + std::to_string(tx) + "_" + std::to_string(tz);
            // Made at the first non-empty mesh, so an empty tile costs no material and a tile with
            // ground alone still gets one.
            std::shared_ptr<fw::Material> material;
            // The tile's ground shares its material, so the renderer merges both into the same draws.
            for (const auto& [mesh, suffix, coarse] :
                 {std::tuple{tiles_[i], "", 0.0f}, std::tuple{grounds_[i], "_Ground", groundCoarseCell_}}) {
                if (mesh->indices.empty()) continue;
                if (!material) material = std::make_shared<fw::Material>(look);
                auto& go = world.CreateObject(name + suffix, &parent);
                auto& mr = go.AddComponent<fw::MeshRenderer>();
                mr.mesh = mesh;
                mr.sharedMaterial = material;
                mr.isStatic = true;
                mr.castShadows = castShadows;
                mr.coarseCell = coarse;
                mr.keepMerged = true;
                ++made;
            }
        }
    }
    return made;
}

std::vector<std::vector<fw::RenderSystem::StaticPiece>> TileSink::Pieces() const {
    std::vector<std::vector<fw::RenderSystem::StaticPiece>> groups;
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        std::vector<fw::RenderSystem::StaticPiece> group;
        if (!tiles_[i]->indices.empty()) group.push_back({.mesh = tiles_[i]});
        if (!grounds_[i]->indices.empty())
            group.push_back({.mesh = grounds_[i], .coarseCell = groundCoarseCell_});
        // Empty tiles add no group, so a group's place in the result is not its tile's index.
        if (!group.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

}  // namespace content::maps
