#pragma once
// A hinge joint (elbows, knees).

#include "engine/physics/Joint.h"

namespace fw {

/// Settings of a hinge joint.
struct HingeJointDesc {
    /// The other body (nullptr: the world).
    Rigidbody* connectedBody = nullptr;
    /// Joint point in the own body's frame, metres.
    Vector3 anchor{};
    /// Hinge axis in the own body's frame.
    Vector3 axis{1, 0, 0};
    /// Whether the angle is limited to minAngle..maxAngle.
    bool useLimits = true;
    /// Lower angle limit from the rest pose, degrees (-180..180).
    float minAngle = -45.0f;
    /// Upper angle limit from the rest pose, degrees (-180..180, >= minAngle).
    float maxAngle = 45.0f;
    /// Whether the two joined bodies collide with each other.
    bool enableCollision = false;
};

/// A one-axis hinge, optionally limited.
class HingeJoint : public JointOf<HingeJoint> {
public:
    /// Hinge axis, own body's frame.
    Vector3 axis{1, 0, 0};
    /// Whether the angle is limited.
    bool useLimits = true;
    /// Lower limit, degrees from the rest pose.
    float minAngle = -45.0f;
    /// Upper limit, degrees from the rest pose.
    float maxAngle = 45.0f;

    explicit HingeJoint(const HingeJointDesc& d = {})
        : JointOf(d.connectedBody, d.anchor, d.enableCollision),
          axis(d.axis),
          useLimits(d.useLimits),
          minAngle(d.minAngle),
          maxAngle(d.maxAngle) {}
    Kind kind() const override { return Kind::Hinge; }
    /// Current angle from the rest pose about the axis, degrees (0 while not active).
    float angle() const;
};

}  // namespace fw
