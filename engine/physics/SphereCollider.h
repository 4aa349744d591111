#pragma once
// A sphere collider.

#include "engine/physics/Collider.h"

namespace fw {

/// Settings of a sphere collider.
struct SphereColliderDesc {
    /// Radius, metres (scaled by the largest of the object's scale components).
    float radius = 0.5f;
    /// Centre in the object's local frame, metres.
    Vector3 center{};
    /// Reports overlaps instead of colliding.
    bool isTrigger = false;
    /// Friction and bounce.
    PhysicsMaterial material{};
};

/// A sphere of `radius` around `center`.
class SphereCollider : public ColliderOf<SphereCollider> {
public:
    /// Radius, metres (> 0).
    float radius = 0.5f;

    explicit SphereCollider(const SphereColliderDesc& d = {})
        : ColliderOf(d.isTrigger, d.center, d.material), radius(d.radius) {}
    Kind kind() const override { return Kind::Sphere; }
};

}  // namespace fw
