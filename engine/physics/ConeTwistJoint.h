#pragma once
// A cone-twist joint (shoulders, hips, spine, neck).

#include "engine/physics/Joint.h"

namespace fw {

/// Settings of a cone-twist joint.
struct ConeTwistJointDesc {
    /// The other body (nullptr: the world).
    Rigidbody* connectedBody = nullptr;
    /// Joint point in the own body's frame, metres.
    Vector3 anchor{};
    /// Twist axis in the own body's frame (the bone's length).
    Vector3 axis{0, 1, 0};
    /// A swing axis in the own body's frame, across `axis`.
    Vector3 swingAxis{1, 0, 0};
    /// Swing limit about swingAxis, degrees (0..180).
    float swingSpan1 = 45.0f;
    /// Swing limit about the third axis (axis x swingAxis), degrees (0..180).
    float swingSpan2 = 45.0f;
    /// Twist limit either way about `axis`, degrees (0..180).
    float twistSpan = 20.0f;
    /// Whether the two joined bodies collide with each other.
    bool enableCollision = false;
};

/// A ball joint whose swing stays in a cone and whose twist is limited.
class ConeTwistJoint : public JointOf<ConeTwistJoint> {
public:
    /// Twist axis, own body's frame.
    Vector3 axis{0, 1, 0};
    /// First swing axis, own body's frame.
    Vector3 swingAxis{1, 0, 0};
    /// Swing limit about swingAxis, degrees.
    float swingSpan1 = 45.0f;
    /// Swing limit about the third axis, degrees.
    float swingSpan2 = 45.0f;
    /// Twist limit, degrees.
    float twistSpan = 20.0f;

    explicit ConeTwistJoint(const ConeTwistJointDesc& d = {})
        : JointOf(d.connectedBody, d.anchor, d.enableCollision),
          axis(d.axis),
          swingAxis(d.swingAxis),
          swingSpan1(d.swingSpan1),
          swingSpan2(d.swingSpan2),
          twistSpan(d.twistSpan) {}
    Kind kind() const override { return Kind::ConeTwist; }
};

}  // namespace fw
