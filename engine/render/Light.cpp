/*
 * Registers the light with the world's RenderSystem while it is enabled; disabling tolerates a
 * missing system, as FindSystem may return null.
 */
#include "engine/render/Light.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace fw {

Vector3 Light::direction() const {
    return transform().forward().normalized();
}

void Light::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Register(this);
}

void Light::OnDisable() {
    if (auto* rs = gameObject().world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace fw
