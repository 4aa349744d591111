#pragma once
// Many boxes as one collider, for the static world (a city's buildings): one object in the physics world
// whatever the number of boxes, each box colliding and meeting rays as a BoxCollider of its size would.

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace fw {

/// Boxes in the object's local frame.
struct BoxSet {
    /// One box of the set.
    struct Box {
        /// Centre, metres.
        Vector3 center{};
        /// Full edge lengths along the box's own axes, metres (each > 0).
        Vector3 size{1, 1, 1};
        /// Turn of the box's axes from the object's.
        Quaternion rotation{};
    };
    /// The boxes.
    std::vector<Box> boxes;
};

/// Settings of a box-set collider.
struct BoxSetColliderDesc {
    /// The boxes (shared, never changed after the collider is made; replace the pointer instead).
    std::shared_ptr<const BoxSet> boxes;
    /// Friction and bounce.
    PhysicsMaterial material{};
};

/// A set of boxes for the static world, never a trigger. The object's scale scales each box along its own
/// axes; `center` offsets them all. On a Rigidbody it is part of the body's shape, with the inertia of its
/// bounds.
class BoxSetCollider : public ColliderOf<BoxSetCollider> {
public:
    /// The boxes; nullptr, an empty set or a box without a positive finite size gives no shape (with an
    /// error line).
    std::shared_ptr<const BoxSet> boxes;

    explicit BoxSetCollider(const BoxSetColliderDesc& d = {})
        : ColliderOf(false, Vector3{}, d.material), boxes(d.boxes) {}
    Kind kind() const override { return Kind::BoxSet; }
};

}  // namespace fw
