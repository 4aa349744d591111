#pragma once
// A capsule collider.

#include "engine/physics/Collider.h"

namespace fw {

/// Settings of a capsule collider.
struct CapsuleColliderDesc {
    /// Radius of the rounded ends and the middle, metres.
    float radius = 0.5f;
    /// Total length end to end, metres (at least 2 * radius; shorter makes a sphere).
    float height = 2.0f;
    /// Long axis in the object's frame: 0 = x, 1 = y, 2 = z.
    int direction = 1;
    /// Centre in the object's local frame, metres.
    Vector3 center{};
    /// Reports overlaps instead of colliding.
    bool isTrigger = false;
    /// Friction and bounce.
    PhysicsMaterial material{};
};

/// A capsule along one of the object's axes.
class CapsuleCollider : public ColliderOf<CapsuleCollider> {
public:
    /// Radius, metres (> 0).
    float radius = 0.5f;
    /// Total length including both rounded ends, metres.
    float height = 2.0f;
    /// Long axis: 0 = x, 1 = y, 2 = z.
    int direction = 1;

    explicit CapsuleCollider(const CapsuleColliderDesc& d = {})
        : ColliderOf(d.isTrigger, d.center, d.material),
          radius(d.radius),
          height(d.height),
          direction(d.direction) {}
    Kind kind() const override { return Kind::Capsule; }
};

}  // namespace fw
