/*
 * Registers a collider with its world's physics on enable and withdraws it on disable or
 * destruction; a null record_ makes withdrawal a no-op.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsInternal.h"

namespace fw {

Collider::~Collider() {
    if (record_.p) record_.p->impl->RemoveCollider(*this);
}

void Collider::OnEnable() {
    gameObject().world().GetSystem<PhysicsWorld>().impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (record_.p) record_.p->impl->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    detail::ColliderRecord* r = record_.p;
    if (!r) return nullptr;
    // Brings ownership up to date first, as owner may be stale.
    r->impl->EnsureTopology();
    return r->owner ? r->owner->rb : nullptr;
}

}  // namespace fw
