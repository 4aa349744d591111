#pragma once
// A fixed joint.

#include "engine/physics/Joint.h"

namespace fw {

/// Settings of a fixed joint.
struct FixedJointDesc {
    /// The other body (nullptr: the world).
    Rigidbody* connectedBody = nullptr;
    /// Whether the two joined bodies collide with each other.
    bool enableCollision = false;
};

/// Holds the two bodies in their relative pose.
class FixedJoint : public JointOf<FixedJoint> {
public:
    explicit FixedJoint(const FixedJointDesc& d = {})
        : JointOf(d.connectedBody, Vector3{}, d.enableCollision) {}
    Kind kind() const override { return Kind::Fixed; }
};

}  // namespace fw
