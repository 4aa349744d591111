#pragma once
// A rigid body: the object (and the colliders on it and its children) moves under forces, gravity and
// contacts.
//
// Style: settings are public fields (those of RigidbodyDesc) that the physics world reads at every step and
// whenever a method needs them: `rb.drag = 0.5f; rb.isKinematic = true;`. The simulation's state and actions
// are methods: `rb.velocity()`, `rb.SetVelocity(v)`, `rb.SetCenterOfMass(p)`, `rb.AddForce(f)`. Values set
// while the component is not simulated (before the scene starts, disabled) are kept and used when it joins
// the simulation.
//
// Frames: the body's own frame is its Transform's position and rotation (scale excluded). "Local" values
// (centre of mass, inertia tensor, relative forces) are in that frame.
// Moving the Transform by hand (SetPosition, SetRotation, a parent moved) teleports the body at the next
// step, keeping its velocities. With interpolation on, the Transform shows a pose between the last two
// physics steps; position()/rotation() give the physics pose.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsHandle.h"

namespace fw {

/// How AddForce-like calls act.
enum class ForceMode {
    Force,           ///< newtons (or newton-metres), acting through the next step
    Acceleration,    ///< m/s^2 (or rad/s^2) whatever the mass, through the next step
    Impulse,         ///< newton-seconds, at once
    VelocityChange,  ///< m/s (or rad/s) whatever the mass, at once
};

/// Whether the Transform shows the physics pose or a pose between the last two steps.
enum class RigidbodyInterpolation { None, Interpolate };

/// Settings of a rigid body (also its public fields).
struct RigidbodyDesc {
    /// Mass, kg (> 0).
    float mass = 1.0f;
    /// Linear drag, 1/s: every step v <- v / (1 + dt * drag).
    float drag = 0.0f;
    /// Angular drag, 1/s: every step w <- w / (1 + dt * angularDrag).
    float angularDrag = 0.05f;
    /// Gravity acts on the body.
    bool useGravity = true;
    /// Moved only by its Transform, MovePosition and MoveRotation; pushes others, is not pushed.
    bool isKinematic = false;
    /// Forces and contacts do not rotate the body.
    bool freezeRotation = false;
    /// Rendered pose smoothing between steps.
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    /// Angular speed limit, rad/s, applied in every step before the pose moves.
    float maxAngularVelocity = 7.0f;
};

/// A simulated rigid body. Colliders on its object and on children (down to another Rigidbody) are its shape.
class Rigidbody : public Behaviour<Rigidbody>, public RigidbodyDesc {
public:
    /// A body with the given settings.
    explicit Rigidbody(const RigidbodyDesc& desc = {});
    /// A copy (templates): same settings and state, simulated once enabled.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // Velocities, forces, torques and points handed to a body must be finite: a non-finite one asserts, and
    // a release build puts the body back to its last finite state at the next step (one error line).

    /// Velocity of the centre of mass, m/s, world axes.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    /// Angular velocity, rad/s, world axes.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    /// Centre of mass in the body's frame, metres. Computed from the colliders until set.
    Vector3 centerOfMass() const;
    /// Moves the centre of mass without moving the body; the material point there keeps its velocity.
    /// An inertia tensor set by SetInertiaTensor is kept; an automatic one is recomputed about the new point.
    void SetCenterOfMass(Vector3 local);
    /// Back to the centre of mass computed from the colliders.
    void ResetCenterOfMass();
    /// Centre of mass in world space, metres.
    Vector3 worldCenterOfMass() const;

    /// Diagonal inertia tensor about the centre of mass in the body's axes, kg m^2. Computed from the
    /// colliders and the mass until set.
    Vector3 inertiaTensor() const;
    /// Sets the inertia tensor (each component > 0); it then stays as set when mass or centre of mass change.
    void SetInertiaTensor(Vector3 diagonal);
    /// Back to the inertia computed from the colliders.
    void ResetInertiaTensor();

    /// Physics pose: position of the body's frame, metres, and its rotation (a Transform moved by hand since
    /// the last step reads as the pose the next step starts from).
    Vector3 position() const;
    Quaternion rotation() const;
    /// Teleports the body (and its Transform) now, keeping velocities.
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    /// Moves the body to this pose during the next step; a kinematic body pushes what it sweeps through.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    /// Adds a force (world axes) through the centre of mass.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Adds a force given in the body's axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// Adds a torque about the centre of mass (world axes), N m.
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// Adds a torque given in the body's axes.
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    /// Adds a force (world axes) at a world point: a force plus the torque about the centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    /// Velocity of the body's material point at a world position, m/s.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    /// Stops the body and lets it rest until something wakes it (a force, a contact, WakeUp).
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    /// Joins the scene's physics world.
    void OnEnable() override;
    /// Leaves it, keeping velocities for the next OnEnable.
    void OnDisable() override;

private:
    friend struct detail::PhysicsAccess;
    // Kept here while the body is not simulated; the physics world is the owner of the live values.
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    Vector3 centerOfMass_{};
    bool centerOfMassSet_ = false;
    Vector3 inertiaTensor_{1, 1, 1};
    bool inertiaTensorSet_ = false;
    detail::PhysicsHandle<detail::BodyRecord> record_;
};

}  // namespace fw
