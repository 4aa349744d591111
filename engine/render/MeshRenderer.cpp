/*
 * Keeps a mesh renderer listed with its world's RenderSystem while it is enabled, and splits off a
 * private material on demand.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace fw {

// ownMaterial_ is left out, so it starts false; copied as true, material() would hand out the
// material still shared with the original.
MeshRenderer::MeshRenderer(const MeshRenderer& o)
    : Behaviour<MeshRenderer>(o),
      mesh(o.mesh),
      sharedMaterial(o.sharedMaterial),
      castShadows(o.castShadows),
      receiveShadows(o.receiveShadows),
      isStatic(o.isStatic),
      coarseCell(o.coarseCell),
      keepMerged(o.keepMerged) {}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        sharedMaterial =
            sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return *sharedMaterial;
}

Bounds MeshRenderer::worldBounds() const {
    // Without a mesh the box shrinks to the object's position.
    if (!mesh) return {transform().position(), {}};
    return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

void MeshRenderer::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Register(this);
}

void MeshRenderer::OnDisable() {
    if (auto* rs = gameObject().world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace fw
