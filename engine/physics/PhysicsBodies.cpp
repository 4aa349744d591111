/*
 * Turns colliders, wheels and joints into Bullet bodies, with their ownership, compound shapes,
 * mass properties and place in the dynamics world. Dirty flags drive the work: EnsureTopology
 * reassigns owners, then rebuilds the bodies marked shapeDirty, then syncs joints, because a
 * rebuild destroys the constraints of its body. Bullet puts a body's origin at its centre of mass
 * while the engine uses the object's origin, so ComTransform and BodyPose convert between the two
 * through b.com. Code that changes b.com must therefore read the pose first and afterwards move
 * the shapes, velocity and transforms along with it.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace fw {

using namespace detail;

namespace {

// Diagonal of R * diag(d) * R^T.
Vector3 RotatedDiagonal(const btMatrix3x3& r, const btVector3& d) {
    // Only the diagonal survives; off-diagonal terms are dropped. A 90 degree turn about z makes
    // (1, 2, 3) into (2, 1, 3).
    btVector3 out;
    for (int i = 0; i < 3; ++i) {
        btScalar s = 0;
        for (int k = 0; k < 3; ++k) s += r[i][k] * r[i][k] * d[k];
        out[i] = s;
    }
    return FromBt(out);
}

// The search starts at the object itself and the nearest body wins. A Rigidbody without a record
// is passed over, so an ancestor's body can still become the owner; nullptr means static.
BodyRecord* FindOwner(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (BodyRecord* r = PhysicsAccess::Record(*rb)) return r;
    return nullptr;
}
}  // namespace

// ====================================================================================================
// Bodies and mass: which body owns what, compounds, centre of mass and inertia
// ====================================================================================================

void PhysicsWorld::Impl::EnsureTopology() {
    if (topologyDirty) {
        topologyDirty = false;
        for (auto& b : bodies) {
            b->triggers.clear();
            b->wheels.clear();
            b->joints.clear();
        }
        for (auto& cp : colliders) {
            ColliderRecord& c = *cp;
            BodyRecord* found = FindOwner(c.collider->gameObject());
            // A collider without a shape enters here even if its owner stays nullptr, since a new
            // static one still has to be built and added. Old and new owner are both marked, one
            // to lose the shape and the other to gain it.
            if (found != c.owner || !c.shape) {
                if (c.owner) c.owner->shapeDirty = true;
                RemoveOwnObject(c);
                c.owner = found;
                c.childIndex = -1;
                if (!c.shape) BuildShape(c);
                if (found)
                    found->shapeDirty = true;
                else
                    AddOwnObject(c);
            }
        }
        for (auto& w : wheels) {
            w->owner = FindOwner(w->wheel->gameObject());
            if (w->owner) w->owner->wheels.push_back(w.get());
        }
        for (auto& jp : joints) {
            JointRecord& j = *jp;
            Rigidbody* own = j.joint->body();
            BodyRecord* a = own ? PhysicsAccess::Record(*own) : nullptr;
            BodyRecord* b = j.joint->connectedBody ? PhysicsAccess::Record(*j.joint->connectedBody) : nullptr;
            // A constraint is dropped only when one of its ends changed, so unaffected joints keep
            // theirs.
            if (a != j.a || b != j.b) {
                DestroyConstraint(j);
                j.a = a;
                j.b = b;
                j.dirty = true;
            }
            // The joint is listed on both bodies, so that rebuilding either one remakes it.
            if (a) a->joints.push_back(&j);
            if (b) b->joints.push_back(&j);
        }
        for (auto& b : bodies) {
            bool wheeled = !b->wheels.empty();
            if (wheeled != b->hasWheels) {
                b->hasWheels = wheeled;
                // A body on wheels never falls asleep by itself: its wheels keep working on it.
                if (b->body->getActivationState() != ISLAND_SLEEPING)
                    b->body->forceActivationState(wheeled ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            }
        }
    }
    // Runs even when the topology is unchanged, because a body's shape can be marked dirty on its
    // own.
    for (auto& b : bodies)
        if (b->shapeDirty) RebuildBody(*b);
    SyncJoints();
}

void PhysicsWorld::Impl::EnsureBody(BodyRecord& b) {
    EnsureTopology();
    if (b.shapeDirty) RebuildBody(b);
}

btTransform PhysicsWorld::Impl::ComTransform(Vector3 pos, Quaternion rot, Vector3 com) const {
    btTransform xf = MakeTransform(pos, rot);
    // The centre is turned and moved with the object: pos (10, 0, 0), a 90 degree turn about z and
    // com (0, 1, 0) give the origin (9, 0, 0).
    xf.setOrigin(xf(ToBt(com)));
    return xf;
}

void PhysicsWorld::Impl::BodyPose(const BodyRecord& b, Vector3& pos, Quaternion& rot) const {
    const btTransform& xf = b.body->getCenterOfMassTransform();
    btQuaternion q = xf.getRotation();
    rot = FromBt(q);
    // Inverse of ComTransform, valid only while b.com is the centre the Bullet transform was
    // written with.
    pos = FromBt(xf.getOrigin() - quatRotate(q, ToBt(b.com)));
}

void PhysicsWorld::Impl::ComputeAutoMassProps(const BodyRecord& b, Vector3& com, Vector3& inertia) const {
    // Mass spread over the solid colliders by volume.
    float total = 0;
    Vector3 c{};
    for (ColliderRecord* r : b.solids) {
        total += r->volume;
        c += FromBt((r->inBody * r->shapeOffset).getOrigin()) * r->volume;
    }
    if (total <= 0) {
        com = PhysicsAccess::ComSet(*b.rb) ? PhysicsAccess::StoredCom(*b.rb) : Vector3{};
        float i = b.mass / 6.0f;  // a unit cube of the same mass
        inertia = {i, i, i};
        return;
    }
    com = PhysicsAccess::ComSet(*b.rb) ? PhysicsAccess::StoredCom(*b.rb) : c / total;
    Vector3 in{};
    for (ColliderRecord* r : b.solids) {
        // Each solid takes its share of the mass by volume: 8 kg over volumes 1 and 3 gives 2 and
        // 6 kg. With centres at x = 0 and x = 4 the centre of mass is x = 3, and the parallel-axis
        // terms add 2 * 9 + 6 * 1 = 24 to y and z.
        float m = b.mass * r->volume / total;
        btVector3 local;
        r->shape->calculateLocalInertia(m, local);
        btTransform t = r->inBody * r->shapeOffset;
        in += RotatedDiagonal(t.getBasis(), local);
        Vector3 d = FromBt(t.getOrigin()) - com;
        in += Vector3{d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y} * m;
    }
    // Bullet treats a zero inertia component as an axis that cannot turn, so each component gets a
    // small minimum; for 70 kg it is 0.007.
    const float floor = b.mass * 1e-4f;
    inertia = {std::max(in.x, floor), std::max(in.y, floor), std::max(in.z, floor)};
}

void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    b.shapeDirty = false;
    Vector3 pos;
    Quaternion rot;
    // Must come before b.com changes, as the pose is derived from the old centre.
    BodyPose(b, pos, rot);
    if (b.inWorld) RemoveFromWorld(b);
    for (ColliderRecord* t : b.triggers) RemoveOwnObject(*t);
    b.solids.clear();
    b.triggers.clear();
    // Collider poses relative to the body come from the Transforms, which move together.
    Vector3 bp;
    Quaternion bq;
    WorldPose(b.rb->transform(), bp, bq);
    Quaternion bqInv = Quaternion::Inverse(bq);
    for (auto& cp : colliders) {
        ColliderRecord& c = *cp;
        if (c.owner != &b) continue;
        if (!c.shape) BuildShape(c);
        if (!c.valid) continue;
        Vector3 cpos;
        Quaternion crot;
        WorldPose(c.collider->transform(), cpos, crot);
        // Example: a body at (2, 0, 0) turned 90 degrees about z and a collider at (2, 3, 0) give
        // the local position (3, 0, 0).
        c.inBody = MakeTransform(bqInv * (cpos - bp), bqInv * crot);
        // Triggers stay out of the compound and the mass; AddToWorld adds them as objects of their
        // own.
        if (c.key.isTrigger) {
            b.triggers.push_back(&c);
            continue;
        }
        if (c.shape->isConcave()) {
            if (!c.reportedInvalid)
                Log::Error("Physics: " + std::string(c.collider->TypeName()) + " on '" +
                           c.collider->gameObject().name +
                           "' is concave and cannot move with a body; it is skipped (make it convex)");
            c.reportedInvalid = true;
            continue;
        }
        b.solids.push_back(&c);
    }
    // Centre of mass and inertia from the new shape unless they were set.
    Vector3 autoCom, autoInertia;
    ComputeAutoMassProps(b, autoCom, autoInertia);
    Vector3 newCom = PhysicsAccess::ComSet(*b.rb) ? PhysicsAccess::StoredCom(*b.rb) : autoCom;
    if (!PhysicsAccess::InertiaSet(*b.rb)) b.inertia = autoInertia;
    if (b.solids.empty()) {
        b.compound.reset();
        b.body->setCollisionShape(EmptyShape());
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRecord& c = *b.solids[i];
            // The child index equals the position in solids, an order SetBodyCom relies on when it
            // moves the children.
            c.childIndex = static_cast<int>(i);
            btTransform child = c.inBody * c.shapeOffset;
            // Children are placed relative to the centre of mass, which is the compound's origin.
            child.setOrigin(child.getOrigin() - ToBt(newCom));
            compound->addChildShape(child, c.shape.get());
        }
        // The body gets the new compound before the assignment below frees the old one.
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
    }
    // Keep the body where it is and its material points' velocities.
    btVector3 w = b.body->getAngularVelocity();
    // The velocity of the new centre is v + w x shift: a spin of 2 rad/s about z and a shift of
    // (1, 0, 0) add (0, 2, 0).
    btVector3 shift = quatRotate(ToBt(rot), ToBt(newCom - b.com));
    b.body->setLinearVelocity(b.body->getLinearVelocity() + w.cross(shift));
    b.com = newCom;
    btTransform xf = ComTransform(pos, rot, b.com);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    ApplyMassProps(b);
    // Constraint frames are relative to the centres of mass, so they are stale once the centre
    // moves; SyncJoints handles the joints marked dirty.
    for (JointRecord* j : b.joints) {
        DestroyConstraint(*j);
        j->dirty = true;
    }
    // Comes last because Bullet reads the shape, mass and flags when a body is added.
    AddToWorld(b);
}

void PhysicsWorld::Impl::ApplyMassProps(BodyRecord& b) {
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags();
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        if (!b.motion) b.motion = std::make_unique<btDefaultMotionState>(body.getCenterOfMassTransform());
        // setMotionState copies the state's pose into the body, so the state must hold the current
        // pose first.
        b.motion->setWorldTransform(body.getCenterOfMassTransform());
        body.setMotionState(b.motion.get());
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The body lets go of the motion state before it is freed.
        body.setMotionState(nullptr);
        b.motion.reset();
        body.setMassProps(b.mass, ToBt(b.inertia));
        // A body that was kinematic or has lost its wheels may fall asleep again.
        if (body.getActivationState() == DISABLE_DEACTIVATION && !b.hasWheels)
            body.forceActivationState(ACTIVE_TAG);
        if (b.hasWheels && body.getActivationState() != ISLAND_SLEEPING)
            body.forceActivationState(DISABLE_DEACTIVATION);
    }
    body.setAngularFactor(b.freeze ? 0.0f : 1.0f);
    if (b.gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(gravity);
    } else {
        // Without this flag Bullet would give the body the world's gravity again when it is added.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Refreshes the world-space inverse inertia, which depends on the mass properties just set and
    // the current rotation.
    body.updateInertiaTensor();
}

void PhysicsWorld::Impl::SetBodyCom(BodyRecord& b, Vector3 com) {
    // Brings the compound, solids and b.com up to date before they are compared and shifted.
    EnsureBody(b);
    if (com == b.com) return;
    Vector3 pos;
    Quaternion rot;
    BodyPose(b, pos, rot);
    btVector3 w = b.body->getAngularVelocity();
    // The material point at the new centre keeps its velocity.
    btVector3 shift = quatRotate(ToBt(rot), ToBt(com - b.com));
    b.body->setLinearVelocity(b.body->getLinearVelocity() + w.cross(shift));
    if (b.compound) {
        btVector3 delta = ToBt(com - b.com);
        for (size_t i = 0; i < b.solids.size(); ++i) {
            btTransform child = b.compound->getChildTransform(static_cast<int>(i));
            // Moving the children against the centre keeps the geometry still in the world:
            // lowering the centre by 0.5 raises each child by 0.5.
            child.setOrigin(child.getOrigin() - delta);
            // Only the last child triggers the recalculation of the compound's bounds.
            b.compound->updateChildTransform(static_cast<int>(i), child, i + 1 == b.solids.size());
        }
    }
    b.com = com;
    btTransform xf = ComTransform(pos, rot, com);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    if (b.motion) b.motion->setWorldTransform(xf);
    if (!PhysicsAccess::InertiaSet(*b.rb)) {
        Vector3 c, in;
        // The inertia is taken about the stored centre, or the automatic one if none is set, not
        // about the com argument; the two must agree.
        ComputeAutoMassProps(b, c, in);
        b.inertia = in;
    }
    ApplyMassProps(b);
    // The body stays in the world here, so its broadphase box has to be refreshed by hand.
    if (b.inWorld) dyn->updateSingleAabb(b.body.get());
    b.goodTransform = xf;
    for (JointRecord* j : b.joints) {
        DestroyConstraint(*j);
        j->dirty = true;
    }
}

void PhysicsWorld::Impl::AddToWorld(BodyRecord& b) {
    if (b.inWorld) return;
    // Kinematic bodies pair only with dynamic bodies and triggers; dynamic ones accept every
    // group.
    if (b.kinematic)
        dyn->addRigidBody(b.body.get(), kGroupKinematic, kGroupDynamic | kGroupTrigger);
    else
        dyn->addRigidBody(b.body.get(), kGroupDynamic, -1);
    b.inWorld = true;
    for (ColliderRecord* t : b.triggers) AddOwnObject(*t);
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& b) {
    // Done before the inWorld test, so triggers are taken out even if the body itself is not in
    // the world.
    for (ColliderRecord* t : b.triggers) RemoveOwnObject(*t);
    if (!b.inWorld) return;
    dyn->removeRigidBody(b.body.get());
    b.inWorld = false;
}

}  // namespace fw
