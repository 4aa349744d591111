/*
 * Passes a joint's enabling, removal and rebuilding to the physics world through its record;
 * without a record, removal and rebuilding do nothing.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsInternal.h"

namespace fw {

Joint::~Joint() {
    if (record_.p) record_.p->impl->RemoveJoint(*this);
}

void Joint::RemapReferences(const CloneMap& map) {
    map.Remap(connectedBody);
}

void Joint::OnEnable() {
    gameObject().world().GetSystem<PhysicsWorld>().impl().AddJoint(*this);
}

void Joint::OnDisable() {
    if (record_.p) record_.p->impl->RemoveJoint(*this);
}

Rigidbody* Joint::body() const {
    return gameObject().GetComponent<Rigidbody>();
}

void Joint::Rebuild() {
    detail::JointRecord* r = record_.p;
    if (!r) return;
    r->impl->DestroyConstraint(*r);
    // Forgets the old rest pose, so the remade joint takes a new one from the bodies' current
    // poses.
    r->haveRest = false;
    r->broken = false;
    r->dirty = true;
    r->impl->topologyDirty = true;
}

bool Joint::isActive() const {
    return record_.p && record_.p->constraint;
}

float HingeJoint::angle() const {
    // The cast is only needed because Record takes a mutable reference; nothing is modified.
    detail::JointRecord* r = detail::PhysicsAccess::Record(const_cast<HingeJoint&>(*this));
    if (!r || !r->constraint) return 0.0f;
    // Bullet gives radians: pi/2 becomes 90 degrees.
    return static_cast<btHingeConstraint*>(r->constraint.get())->getHingeAngle() * kRad2Deg;
}

}  // namespace fw
