/*
 * Each physics step turns the body's velocity and spin into the body's own axes, derives a pitch
 * and a yaw target from them and moves a damped spring toward each. The result becomes the local
 * rotation, with roll held at zero.
 */
#include "game/rider/RiderSwayJoint.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

void RiderSwayJoint::FixedUpdate() {
    if (!body) return;
    const float dt = fw::Time::fixedDeltaTime;
    if (dt <= 0.0f) return;
    const fw::Quaternion toBody = fw::Quaternion::Inverse(body->rotation());
    const fw::Vector3 velocity = toBody * body->velocity();
    const fw::Vector3 spin = toBody * body->angularVelocity();
    if (hasLast_) {
        // A landing or a knock jolts the velocity for one step: smooth it over a few steps.
        const float a = (velocity.z - lastVelocity_.z) / dt;
        // A single-step jolt of 40 m/s^2 adds only 10 at first, then fades by a quarter each step.
        acceleration_ += (a - acceleration_) * 0.25f;
    }
    lastVelocity_ = velocity;
    hasLast_ = true;

    // Braking at 4 m/s^2 asks for 4 * 1.5 = 6 degrees forward.
    const float pitchTarget = fw::Mathf::Clamp(-acceleration_ * pitchPerAcceleration, -maxPitch, maxPitch);
    const float yawTarget = fw::Mathf::Clamp(spin.y * yawPerTurnRate, -maxYaw, maxYaw);
    pitchRate += (stiffness * (pitchTarget - pitch) - damping * pitchRate) * dt;
    yawRate += (stiffness * (yawTarget - yaw) - damping * yawRate) * dt;
    pitch = fw::Mathf::Clamp(pitch + pitchRate * dt, -maxPitch, maxPitch);
    yaw = fw::Mathf::Clamp(yaw + yawRate * dt, -maxYaw, maxYaw);
    // One NaN or infinity makes the whole sum non-finite; without this reset it would stay in the
    // state carried from step to step.
    if (!std::isfinite(pitch + yaw + pitchRate + yawRate + acceleration_)) {
        pitch = yaw = pitchRate = yawRate = acceleration_ = 0.0f;
        hasLast_ = false;
    }
    transform().SetLocalRotation(fw::Quaternion::Euler(pitch, yaw, 0.0f));
}

void RiderSwayJoint::RemapReferences(const fw::CloneMap& map) {
    map.Remap(body);
}
