#pragma once
// A box collider.

#include "engine/physics/Collider.h"

namespace fw {

/// Settings of a box collider.
struct BoxColliderDesc {
    /// Full edge lengths along the object's local axes, metres.
    Vector3 size{1, 1, 1};
    /// Centre of the box in the object's local frame, metres.
    Vector3 center{};
    /// Reports overlaps instead of colliding.
    bool isTrigger = false;
    /// Friction and bounce.
    PhysicsMaterial material{};
};

/// A box, centred on `center`, edges `size` along the object's axes.
class BoxCollider : public ColliderOf<BoxCollider> {
public:
    /// Full edge lengths, metres (each > 0).
    Vector3 size{1, 1, 1};

    explicit BoxCollider(const BoxColliderDesc& d = {})
        : ColliderOf(d.isTrigger, d.center, d.material), size(d.size) {}
    Kind kind() const override { return Kind::Box; }
};

}  // namespace fw
