/*
 * Forwards settings, motion and forces of a rigid body to its Bullet counterpart through record_,
 * a handle that is null while the component is not simulated. With a record, methods work on the
 * live body; without one, state falls back to the stored fields or the Transform, and forces and
 * torques are dropped. OnEnable asks the scene's physics world to add the body; OnDisable and the
 * destructor have it removed. Getters for centre of mass and inertia call EnsureBody before they
 * read the record, and forces wake the body after they are applied.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace fw {

using namespace detail;

namespace {
// Inertia tensor in world axes times a vector: R diag(I) R^T v.
btVector3 WorldInertiaTimes(const btRigidBody& body, const btVector3& v) {
    const btMatrix3x3& r = body.getCenterOfMassTransform().getBasis();
    btVector3 invLocal = body.getInvInertiaDiagLocal();
    btVector3 local = r.transpose() * v;
    // Bullet stores inverse inertia, so multiplying by the tensor means dividing: an inverse of
    // 0.5 turns 3 into 6. An inverse of 0 stands for an axis that cannot turn and yields 0 instead
    // of a division by zero.
    for (int i = 0; i < 3; ++i) local[i] = invLocal[i] > 0 ? local[i] / invLocal[i] : 0;
    return r * local;
}
}  // namespace

Rigidbody::Rigidbody(const RigidbodyDesc& desc) : RigidbodyDesc(desc) {}

// Velocities go through the getters, so copying a simulated body takes its live values rather than
// the stored fields. record_ is not copied: the new component has no body until its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour<Rigidbody>(other),
      RigidbodyDesc(other),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()),
      centerOfMass_(other.centerOfMass_),
      centerOfMassSet_(other.centerOfMassSet_),
      inertiaTensor_(other.inertiaTensor_),
      inertiaTensorSet_(other.inertiaTensorSet_) {}

Rigidbody::~Rigidbody() {
    if (record_.p) record_.p->impl->RemoveBody(*this);
    // Joints elsewhere that name this body must not keep a pointer to it.
    if (PhysicsWorld* pw = gameObject().world().FindSystem<PhysicsWorld>()) pw->impl().ForgetBody(*this);
}

void Rigidbody::OnEnable() {
    gameObject().world().GetSystem<PhysicsWorld>().impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (record_.p) record_.p->impl->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
    return record_.p ? FromBt(record_.p->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    FW_CONTRACT(v.finite());
    velocity_ = v;
    if (BodyRecord* r = record_.p) {
        // For a kinematic body only the stored field changes; the Bullet body keeps its velocity,
        // and that is what velocity() reads.
        if (r->kinematic) return;
        r->body->setLinearVelocity(ToBt(v));
        // Bullet does not wake a sleeping body when its velocity is set. A zero velocity leaves it
        // asleep.
        if (v.sqrMagnitude() > 0) r->body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    return record_.p ? FromBt(record_.p->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    FW_CONTRACT(w.finite());
    // Applied before storing, so a spin requested while rotation is frozen is discarded, not kept
    // for later.
    if (freezeRotation) w = Vector3{};
    angularVelocity_ = w;
    if (BodyRecord* r = record_.p) {
        if (r->kinematic) return;
        r->body->setAngularVelocity(ToBt(w));
        if (w.sqrMagnitude() > 0) r->body->activate(true);
    }
}

Vector3 Rigidbody::centerOfMass() const {
    if (BodyRecord* r = record_.p) {
        r->impl->EnsureBody(*r);
        return r->com;
    }
    return centerOfMassSet_ ? centerOfMass_ : Vector3{};
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (!local.finite()) {
        // A non-finite marker is a run-time fault: the body keeps its centre and the step reports it.
        if (record_.p) record_.p->rejectedInput = true;
        return;
    }
    // The fields are written even when a record exists, so the chosen centre outlives the record.
    centerOfMass_ = local;
    centerOfMassSet_ = true;
    if (BodyRecord* r = record_.p) r->impl->SetBodyCom(*r, local);
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    if (BodyRecord* r = record_.p) {
        r->impl->EnsureBody(*r);
        r->shapeDirty = true;
        r->impl->EnsureBody(*r);
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (BodyRecord* r = record_.p) {
        r->impl->EnsureBody(*r);
        return FromBt(r->body->getCenterOfMassPosition());
    }
    // Scale is left out because the centre of mass is in the body's frame, which has only position
    // and rotation.
    return transform().position() + transform().rotation() * centerOfMass();
}

Vector3 Rigidbody::inertiaTensor() const {
    if (BodyRecord* r = record_.p) {
        r->impl->EnsureBody(*r);
        return r->inertia;
    }
    // Without a record nothing is computed from the colliders: an unset tensor reads as (1, 1, 1).
    return inertiaTensorSet_ ? inertiaTensor_ : Vector3{1, 1, 1};
}

void Rigidbody::SetInertiaTensor(Vector3 d) {
    if (!d.finite() || !(d.x > 0) || !(d.y > 0) || !(d.z > 0)) {
        if (record_.p) record_.p->rejectedInput = true;
        Log::Error("Rigidbody on '" + gameObject().name +
                   "': inertia tensor must be positive and finite; kept as it was");
        return;
    }
    inertiaTensor_ = d;
    inertiaTensorSet_ = true;
    if (BodyRecord* r = record_.p) {
        r->impl->EnsureBody(*r);
        r->inertia = d;
        r->impl->ApplyMassProps(*r);
    }
}

void Rigidbody::ResetInertiaTensor() {
    inertiaTensorSet_ = false;
    if (BodyRecord* r = record_.p) {
        r->impl->EnsureBody(*r);
        Vector3 c, in;
        // Both centre and inertia are computed, but only the inertia is taken over; the centre of
        // mass stays as it is.
        r->impl->ComputeAutoMassProps(*r, c, in);
        r->inertia = in;
        r->impl->ApplyMassProps(*r);
    }
}

// A Transform moved by hand is where the next step starts from: the physics pose reads it already.
Vector3 Rigidbody::position() const {
    if (BodyRecord* r = record_.p; r && !r->impl->MovedByHand(*r)) {
        Vector3 p;
        Quaternion q;
        r->impl->BodyPose(*r, p, q);
        return p;
    }
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (BodyRecord* r = record_.p; r && !r->impl->MovedByHand(*r)) {
        Vector3 p;
        Quaternion q;
        r->impl->BodyPose(*r, p, q);
        return q;
    }
    return transform().rotation();
}

void Rigidbody::SetPosition(Vector3 p) {
    if (BodyRecord* r = record_.p) {
        // Read before the teleport, so a rotation given to the Transform by hand since the last
        // step is kept.
        Quaternion q = rotation();
        r->impl->Teleport(*r, p, q);
        r->impl->WriteTransform(*r, p, q);
    } else {
        transform().SetPosition(p);
    }
}

void Rigidbody::SetRotation(Quaternion q) {
    if (BodyRecord* r = record_.p) {
        Vector3 p = position();
        r->impl->Teleport(*r, p, q.normalized());
        r->impl->WriteTransform(*r, p, q.normalized());
    } else {
        transform().SetRotation(q);
    }
}

void Rigidbody::MovePosition(Vector3 p) {
    // Only records a target for the next step; a second call before then replaces the first.
    // Position and rotation have separate flags, so either can be requested alone. Without a
    // record the Transform moves at once.
    if (BodyRecord* r = record_.p) {
        r->movePos = true;
        r->moveToPos = p;
    } else {
        transform().SetPosition(p);
    }
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (BodyRecord* r = record_.p) {
        r->moveRot = true;
        r->moveToRot = q.normalized();
    } else {
        transform().SetRotation(q);
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    FW_CONTRACT(force.finite());
    BodyRecord* r = record_.p;
    if (!r || r->kinematic) return;
    btRigidBody& b = *r->body;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass when it integrates, so 2 m/s^2 on a 1500 kg body is passed as
            // 3000 N.
            b.applyCentralForce(f * r->mass);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's force and impulse calls apply the linear factor themselves, but
            // setLinearVelocity does not, so locked axes are masked here.
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Uses the physics rotation, not an interpolated Transform.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    FW_CONTRACT(torque.finite());
    BodyRecord* r = record_.p;
    if (!r || r->kinematic) return;
    btRigidBody& b = *r->body;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Torque is inertia times angular acceleration; Bullet's inverse inertia then cancels
            // the factor, leaving the requested rad/s^2.
            b.applyTorque(WorldInertiaTimes(b, t));
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    FW_CONTRACT(force.finite() && worldPoint.finite());
    BodyRecord* r = record_.p;
    if (!r || r->kinematic) return;
    btRigidBody& b = *r->body;
    // Bullet expects the point as an offset from the centre of mass, in world axes.
    btVector3 rel = ToBt(worldPoint) - b.getCenterOfMassPosition();
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(f * r->mass, rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // The mass factor fixes the change at the centre of mass: 3 m/s on 2 kg becomes an
            // impulse of 6 N s. The spin it causes still depends on the inertia tensor.
            b.applyImpulse(f * r->mass, rel);
            break;
    }
    b.activate(true);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (BodyRecord* r = record_.p) {
        const btRigidBody& b = *r->body;
        return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
    }
    // Same rule as Bullet's, v + w x r: spin (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
    return velocity_ + Vector3::Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::Sleep() {
    BodyRecord* r = record_.p;
    if (!r) return;
    r->body->setLinearVelocity(btVector3(0, 0, 0));
    r->body->setAngularVelocity(btVector3(0, 0, 0));
    r->body->clearForces();
    // Forced because plain setActivationState leaves a body marked DISABLE_DEACTIVATION unchanged.
    // Kinematic bodies are stopped but keep their activation state.
    if (!r->kinematic) r->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    BodyRecord* r = record_.p;
    if (!r) return;
    // Bodies with wheels and kinematic ones get a state in which Bullet never puts them to sleep;
    // others may doze off again once at rest.
    r->body->forceActivationState((r->hasWheels || r->kinematic) ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    r->body->setDeactivationTime(0);
}

bool Rigidbody::IsSleeping() const {
    BodyRecord* r = record_.p;
    return r && r->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace fw
