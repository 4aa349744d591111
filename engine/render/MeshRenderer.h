#pragma once
// MeshRenderer: draws a mesh with a material at its object's pose while the object is active and the
// component enabled.

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fw {

class MeshRenderer : public Behaviour<MeshRenderer> {
public:
    MeshRenderer() = default;
    /// Draws mesh with a material of its own made from `look`.
    MeshRenderer(std::shared_ptr<Mesh> m, const Material& look)
        : mesh(std::move(m)), sharedMaterial(std::make_shared<Material>(look)) {}
    /// Copies (templates) share the original's mesh and shared material, and make their own material on the
    /// first call of material().
    MeshRenderer(const MeshRenderer& o);

    /// The shape drawn (nullptr: nothing drawn).
    std::shared_ptr<Mesh> mesh;
    /// The material shared with other renderers (nullptr: plain white).
    std::shared_ptr<Material> sharedMaterial;
    /// Draws into the sun's shadow map.
    bool castShadows = true;
    /// Darkened where the sun's shadow falls.
    bool receiveShadows = true;
    /// The object never moves after its first frame: it is merged with other static renderers of the same
    /// material into one draw, with the pose it has when first drawn.
    bool isStatic = false;
    /// Static ground only (a grid seen from above, such as terrain): the merged squares farther than
    /// RenderSystem::kCoarseDistance from the camera are drawn from a copy whose vertices are clustered to
    /// squares of this many metres (Mesh::Clustered), so far ground costs a fraction of its triangles;
    /// 0: always full detail.
    float coarseCell = 0.0f;
    /// Static only, for pieces kept for the whole run (a map built once): the squares merged from them outlive
    /// the scene, and the next scene whose static renderers of their material are the same pieces (the same
    /// meshes unchanged, in the same places and order) draws them without merging again.
    bool keepMerged = false;

    /// This renderer's own material: the first call replaces sharedMaterial by a copy that only this renderer
    /// uses (so changing it leaves other renderers as they are), later calls return that copy.
    Material& material();
    /// True once material() made this renderer its own copy.
    bool hasOwnMaterial() const { return ownMaterial_; }
    /// World-space box around the mesh at the object's current pose.
    Bounds worldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool ownMaterial_ = false;
};

}  // namespace fw
