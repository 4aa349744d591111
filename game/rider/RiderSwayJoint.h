#pragma once
// The rider's fake physics joint ("fakeCharPhysJoint"): a pivot under the rider's seat that a spring and a
// damper swing in pitch and yaw after the bicycle's motion: braking pitches the body forward and
// accelerating back, turning swings it into the turn. The rider component copies its pitch and yaw onto
// the rider every frame.

#include "engine/core/Object.h"

namespace fw {
class Rigidbody;
}

class RiderSwayJoint : public fw::Behaviour<RiderSwayJoint> {
public:
    /// The bicycle's rigid body whose motion swings the joint.
    fw::Rigidbody* body = nullptr;
    /// Spring rate, 1/s^2 (higher: a stiffer, quicker body).
    float stiffness = 70.0f;
    /// Damping rate, 1/s.
    float damping = 12.0f;
    /// Forward pitch per m/s^2 of deceleration, degrees.
    float pitchPerAcceleration = 1.5f;
    /// Yaw into the turn per rad/s of the bicycle's yaw rate, degrees.
    float yawPerTurnRate = 9.0f;
    /// Largest swing either way, degrees.
    float maxPitch = 14.0f;
    float maxYaw = 10.0f;

    /// Current swing, degrees, and its rate, degrees per second.
    float pitch = 0.0f, yaw = 0.0f;
    float pitchRate = 0.0f, yawRate = 0.0f;

    void FixedUpdate() override;

private:
    void RemapReferences(const fw::CloneMap& map) override;

    fw::Vector3 lastVelocity_{};
    float acceleration_ = 0.0f;  // smoothed fore-and-aft acceleration, m/s^2
    bool hasLast_ = false;
};
