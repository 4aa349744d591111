#pragma once
// A wheel collider: a ray-cast wheel with a suspension spring, a spinning wheel and a tyre, carrying the body
// it belongs to (a Rigidbody on its object or on an ancestor; the usual place is a child object of the body).
//
// Every physics step, for each enabled wheel on a simulated, non-kinematic body:
//   - a ray from the wheel's centre down the object's -up axis, suspensionDistance + radius long, finds
//     ground (default ray-cast layers and groundMask, not triggers, never the wheel's own body);
//   - the suspension pushes the body off the ground along the ground's normal, spring * (compression -
//     rest) + damper * compression speed, never pulling (compression is measured along the wheel's up
//     axis); at full compression the wheel stops the body like a solid stop;
//   - the wheel's spin follows motorTorque, brakeTorque (holding it still, up to brakeTorque), rolling
//     resistance (rollingResistance * load * radius, acting like a brake), the tyre's road reaction and
//     wheelDampingRate; rpm reports it;
//   - the tyre force: forward slip (wheel surface speed against ground speed) and sideways slip (slip angle)
//     give a grip through their friction curves times stiffness times the wheel's load, limited by a friction
//     ellipse; it never exceeds what stops the slip within the step, which keeps slow and parked wheels
//     steady (no creep on slopes within the grip, no jitter);
//   - suspension and tyre forces act at the contact point lifted by forceAppPointDistance along up.
// Compression is measured from full extension: 0 .. suspensionDistance.
//
// Style: settings are public fields (WheelColliderDesc), read at every step; results are methods.

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsHandle.h"

namespace fw {

class Collider;
class Rigidbody;

/// Grip by slip: a cubic Hermite rise from (0, 0) to the extremum (slope 0 there), a Hermite fall to the
/// asymptote (slope 0 there), constant beyond; the result is multiplied by stiffness.
struct WheelFrictionCurve {
    /// Slip at the peak of grip (forward: slip ratio; sideways: slip angle, radians).
    float extremumSlip = 0.4f;
    /// Grip at the peak, force per newton of load.
    float extremumValue = 1.0f;
    /// Slip where the grip settles.
    float asymptoteSlip = 0.8f;
    /// Grip once sliding, force per newton of load.
    float asymptoteValue = 0.5f;
    /// Multiplier of the whole curve, >= 0 (0 = no grip).
    float stiffness = 1.0f;

    /// Grip at |slip| before stiffness, force per newton of load.
    float Shape(float slip) const;
    /// Shape(slip) * stiffness.
    float Evaluate(float slip) const { return Shape(slip) * stiffness; }
    bool operator==(const WheelFrictionCurve&) const = default;
};

/// Suspension spring.
struct JointSpring {
    /// Spring rate, N/m (>= 0).
    float spring = 35000.0f;
    /// Damper rate, N s/m (>= 0).
    float damper = 4500.0f;
    /// Where along the travel the spring is relaxed, 0..1: 1 = at full extension, 0 = at full compression.
    float targetPosition = 0.5f;
    bool operator==(const JointSpring&) const = default;
};

/// A wheel's ground contact.
struct WheelHit {
    /// Contact point on the ground, world, metres.
    Vector3 point{};
    /// Ground normal at the contact, unit.
    Vector3 normal{};
    /// The tyre's rolling direction along the ground, unit.
    Vector3 forwardDir{};
    /// The tyre's sideways direction along the ground (to the wheel's right), unit.
    Vector3 sidewaysDir{};
    /// Suspension force pushing the body, newtons (the wheel's load).
    float force = 0.0f;
    /// Forward slip ratio: (wheel surface speed - ground speed) / ground speed (regularised at low speed);
    /// positive when the wheel spins faster than it rolls (driving), negative when braking.
    float forwardSlip = 0.0f;
    /// Slip angle, radians: positive when the contact slides to the wheel's right.
    float sidewaysSlip = 0.0f;
    /// The ground collider.
    Collider* collider = nullptr;
};

/// Settings of a wheel collider (also its public fields).
struct WheelColliderDesc {
    /// Wheel centre in the object's local frame, metres (scaled by the object's scale).
    Vector3 center{};
    /// Wheel radius, metres (> 0).
    float radius = 0.35f;
    /// Suspension travel, metres (>= 0).
    float suspensionDistance = 0.3f;
    /// Suspension spring and damper.
    JointSpring suspensionSpring{};
    /// Height of the force point above the contact, metres (0 = at the contact).
    float forceAppPointDistance = 0.0f;
    /// Wheel mass, kg (> 0): its spin inertia is mass * radius^2 / 2.
    float mass = 20.0f;
    /// Damping of the free spin, N m s/rad (>= 0).
    float wheelDampingRate = 0.25f;
    /// Rolling resistance: the tyre resists rolling with this share of its load (0 = none; a road tyre on
    /// asphalt 0.004..0.008). It acts on the spin like a small brake, so it also holds a parked wheel against
    /// a pull below that share of the load.
    float rollingResistance = 0.005f;
    /// Tyre grip along the rolling direction.
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    /// Tyre grip across the rolling direction.
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    // motorTorque, brakeTorque and steerAngle must be finite (a non-finite one asserts at the next step).
    /// Drive torque on the wheel, N m (positive rolls forward).
    float motorTorque = 0.0f;
    /// Brake torque, N m (>= 0): holds the spin still up to this torque.
    float brakeTorque = 0.0f;
    /// Steering angle about the wheel's up axis, degrees (positive turns right, seen from above).
    float steerAngle = 0.0f;
    /// Layers the ground ray hits (also limited to every layer but "Ignore Raycast").
    LayerMask groundMask = LayerMask::DefaultRaycast();
};

/// A ray-cast wheel (see the file comment).
class WheelCollider : public Behaviour<WheelCollider>, public WheelColliderDesc {
public:
    /// A wheel with the given settings.
    explicit WheelCollider(const WheelColliderDesc& desc = {});
    /// A copy (templates): same settings and spin.
    WheelCollider(const WheelCollider& other);
    ~WheelCollider() override;

    /// Spin, revolutions per minute (positive rolling forward).
    float rpm() const;
    /// The ground ray found ground at the last step.
    bool isGrounded() const;
    /// Fills hit with the last step's contact; false (hit untouched) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    /// World pose of the wheel's visual: hub moved along the suspension, steered, spun by its rotation so
    /// far.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    /// Current compression from full extension, metres, 0 .. suspensionDistance.
    float compression() const;
    /// Share of the body's weight this wheel carried at the last step, kg (load / gravity).
    float sprungMass() const;
    /// The body this wheel carries, or nullptr.
    Rigidbody* attachedRigidbody() const;

    /// Starts working on the body above it.
    void OnEnable() override;
    /// Stops; the wheel then reports no ground.
    void OnDisable() override;

private:
    friend struct detail::PhysicsAccess;
    // Results of the last step (kept with the component so a disabled wheel still reports its last state).
    float spin_ = 0.0f;         // rad/s
    float spinAngle_ = 0.0f;    // degrees, 0..360
    float compression_ = 0.0f;  // metres
    float sprungMass_ = 0.0f;   // kg
    bool grounded_ = false;
    WheelHit hit_{};
    detail::PhysicsHandle<detail::WheelRecord> record_;
};

}  // namespace fw
