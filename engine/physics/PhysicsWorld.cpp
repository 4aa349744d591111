/*
 * Keeps the Bullet world in step with the engine's components and runs the fixed simulation step.
 * Adding or removing a component only makes or drops a record and raises topologyDirty; Step and
 * the queries call EnsureTopology before they rely on the result. Step then copies changed
 * settings and poses into Bullet, guards against non-finite values, simulates, and keeps the
 * previous and current pose of each body. WritePoses carries these back to the Transforms, and
 * remembers what it wrote so that a later difference can be read as a move by hand.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsInternal.h"

namespace fw {

using namespace detail;

namespace detail {

bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool Finite(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    return Finite(t.getOrigin()) && Finite(b[0]) && Finite(b[1]) && Finite(b[2]);
}

// Walks from the object up to the root, applying scale, rotation and offset of each parent in
// turn. A child at x = 1 under an unrotated parent at x = 5 with scale 2 lands at 1 * 2 + 5 = 7.
// Scales are multiplied per axis, so skew from a rotated child under an uneven scale is not
// represented.
void WorldPoseScale(const Transform& t, Vector3& pos, Quaternion& rot, Vector3& scale) {
    pos = t.localPosition();
    rot = t.localRotation();
    scale = t.localScale();
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        Quaternion pr = p->localRotation();
        Vector3 ps = p->localScale();
        pos = pr * Vector3::Scale(ps, pos) + p->localPosition();
        rot = pr * rot;
        scale = Vector3::Scale(scale, ps);
    }
}

void WorldPose(const Transform& t, Vector3& pos, Quaternion& rot) {
    Vector3 s;
    WorldPoseScale(t, pos, rot, s);
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    // Drag and the angular speed limit act on the solved velocities, before they move the bodies, so that a
    // huge kick saturates at the limit instead of spinning the body through many turns in one step.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        auto* rec = static_cast<RecordBase*>(body->getUserPointer());
        if (!rec || rec->kind != RecordKind::Body) continue;
        const Rigidbody& rb = *static_cast<BodyRecord*>(rec)->rb;
        btVector3 v = body->getLinearVelocity();
        btVector3 w = body->getAngularVelocity();
        // Dividing instead of subtracting means that strong drag slows a body but cannot reverse
        // it: a drag of 5 over 0.02 s divides the velocity by 1.1. A NaN drag passes this test and
        // makes the velocity NaN, which GuardBody finds after the step.
        if (!(rb.drag <= 0.0f)) v /= btScalar(1) + timeStep * rb.drag;
        if (!(rb.angularDrag <= 0.0f)) w /= btScalar(1) + timeStep * rb.angularDrag;
        // A negative limit switches the clamp off, while a limit of 0 stops all spin.
        if (rb.maxAngularVelocity >= 0.0f) {
            btScalar len = w.length();
            if (len > rb.maxAngularVelocity) w *= rb.maxAngularVelocity / len;
        }
        if (rb.freezeRotation) w.setZero();
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
    }
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// Bullet needs a shape to construct a body, and AddBody has none yet. The one static instance is
// shared and is not owned by any record.
btCollisionShape* EmptyShape() {
    static btEmptyShape shape;
    return &shape;
}

}  // namespace detail

namespace {

const PhysicsMaterial kDefaultMaterial{};

const PhysicsMaterial& MaterialOf(const btCollisionObjectWrapper* w) {
    // In a compound body the wrapper holds the child shape, whose pointer names the exact collider
    // that was hit.
    if (auto* r = static_cast<RecordBase*>(w->getCollisionShape()->getUserPointer());
        r && r->kind == RecordKind::Collider)
        return static_cast<ColliderRecord*>(r)->collider->material;
    // For a triangle mesh the shape in the wrapper may be a single triangle without a record, so
    // the object is asked next. A body's record is not a collider and falls through to the
    // default.
    if (auto* r = static_cast<RecordBase*>(w->getCollisionObject()->getUserPointer());
        r && r->kind == RecordKind::Collider)
        return static_cast<ColliderRecord*>(r)->collider->material;
    return kDefaultMaterial;
}

// Two touching surfaces grip and bounce with the average of their values.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const PhysicsMaterial& a = MaterialOf(w0);
    const PhysicsMaterial& b = MaterialOf(w1);
    // Replaces Bullet's own combination: frictions of 0.4 and 0.8 give 0.6.
    cp.m_combinedFriction = 0.5f * (a.friction + b.friction);
    cp.m_combinedRestitution = 0.5f * (a.bounciness + b.bounciness);
    return true;
}

// Objects without a record count as layer 0. Anything that is not a body record is taken to be a
// collider record.
int LayerOfObject(const btCollisionObject* o) {
    auto* r = static_cast<RecordBase*>(o->getUserPointer());
    if (!r) return 0;
    if (r->kind == RecordKind::Body) return static_cast<BodyRecord*>(r)->rb->gameObject().layer;
    return static_cast<ColliderRecord*>(r)->collider->gameObject().layer;
}

}  // namespace

// ====================================================================================================
// Construction
// ====================================================================================================

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    // The mask keeps the shifts below 32 bits; a layer of 33 is treated as layer 1. Only the row
    // of the first object is read, so the matrix has to be symmetric for the order of the pair not
    // to matter.
    int la = LayerOfObject(a) & 31, lb = LayerOfObject(b) & 31;
    return (matrix_[la] >> lb) & 1u;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    dyn = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    dyn->setGravity(gravity);
    // Ragdoll chains need more passes than the default to keep their joints tight.
    dyn->getSolverInfo().m_numIterations = 20;
    dyn->getSolverInfo().m_erp = 0.4f;
    // This hook is global to Bullet, not part of this world, so the destructor has to take it
    // back.
    gContactAddedCallback = &CombineMaterials;
}

PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world (persistent objects) keep their values and lose their records.
    for (auto& j : joints) {
        // Constraints refer to the rigid bodies, so they go before any body does.
        DestroyConstraint(*j);
        PhysicsAccess::Record(*j->joint) = nullptr;
    }
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        // Saved in the component so that AddBody can start from these velocities if it is
        // registered again.
        PhysicsAccess::StoredVelocity(rb) = FromBt(b->body->getLinearVelocity());
        PhysicsAccess::StoredAngularVelocity(rb) = FromBt(b->body->getAngularVelocity());
        RemoveFromWorld(*b);
        PhysicsAccess::Record(rb) = nullptr;
    }
    for (auto& c : colliders) {
        RemoveOwnObject(*c);
        PhysicsAccess::Record(*c->collider) = nullptr;
    }
    for (auto& w : wheels) PhysicsAccess::Record(*w->wheel) = nullptr;
    // The records are freed only now because the loops above still cross between them:
    // RemoveOwnObject reaches the body of a collider's owner.
    joints.clear();
    bodies.clear();
    colliders.clear();
    wheels.clear();
    // Another world may have installed its own callback since, and that one is left alone.
    if (gContactAddedCallback == &CombineMaterials) gContactAddedCallback = nullptr;
}

PhysicsWorld::PhysicsWorld(World& world) : world_(&world), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

// ====================================================================================================
// Registration
// ====================================================================================================

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    // Registering twice is harmless: the record pointer in the component marks it as known. The
    // other Add methods do the same.
    if (PhysicsAccess::Record(rb)) return;
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.impl = this;
    b.rb = &rb;
    // Zero, negative, NaN and infinite masses start as 1, since the inertia scaling in
    // SyncBodySettings later divides by this value.
    b.mass = (rb.mass > 0 && std::isfinite(rb.mass)) ? rb.mass : 1.0f;
    b.kinematic = rb.isKinematic;
    b.freeze = rb.freezeRotation;
    b.gravity = rb.useGravity;
    b.com = PhysicsAccess::ComSet(rb) ? PhysicsAccess::StoredCom(rb) : Vector3{};
    b.inertia = PhysicsAccess::InertiaSet(rb) ? PhysicsAccess::StoredInertia(rb) : Vector3{1, 1, 1};
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, EmptyShape(), ToBt(b.inertia));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.body->setSleepingThresholds(0.1f, 0.1f);
    // Bullet's damping stays off because DynamicsWorld::integrateTransforms applies the drag
    // itself; with both, bodies would be slowed twice.
    b.body->setDamping(0, 0);
    Vector3 pos;
    Quaternion rot;
    WorldPose(rb.transform(), pos, rot);
    // Bullet places a body by its centre of mass, while pos is the object's origin, so the pose is
    // converted before it is handed over.
    btTransform xf = ComTransform(pos, rot, b.com);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    b.body->setLinearVelocity(ToBt(PhysicsAccess::StoredVelocity(rb)));
    b.body->setAngularVelocity(ToBt(PhysicsAccess::StoredAngularVelocity(rb)));
    b.prevPos = b.curPos = pos;
    b.prevRot = b.curRot = rot;
    // Take the Transform as it is as written by us, so that it does not count as a move by hand.
    b.haveWritten = true;
    b.writtenLocalPos = rb.transform().localPosition();
    b.writtenLocalRot = rb.transform().localRotation();
    if (Transform* p = rb.transform().parent()) WorldPose(*p, b.parentPos, b.parentRot);
    // Has to follow the pose and velocities set above, so that GuardBody has a state to fall back
    // on even in the first step.
    SaveGood(b);
    PhysicsAccess::Record(rb) = &b;
    bodies.push_back(std::move(rec));
    topologyDirty = true;
}

// Clears the pointers to this body held by joints, colliders and wheels, so that its record can be
// freed afterwards. The components keep their records; joints are marked dirty and lose their
// constraint.
void PhysicsWorld::Impl::DetachBody(BodyRecord& b) {
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) {
            DestroyConstraint(*j);
            if (j->a == &b) j->a = nullptr;
            if (j->b == &b) j->b = nullptr;
            j->dirty = true;
        }
    for (auto& c : colliders)
        if (c->owner == &b) {
            // Comes before owner is cleared, because RemoveOwnObject uses the owner to undo the
            // ignore entries.
            RemoveOwnObject(*c);
            c->owner = nullptr;
            c->childIndex = -1;
        }
    for (auto& w : wheels)
        if (w->owner == &b) w->owner = nullptr;
    b.solids.clear();
    b.triggers.clear();
    b.wheels.clear();
    b.joints.clear();
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    BodyRecord* b = PhysicsAccess::Record(rb);
    if (!b) return;
    PhysicsAccess::StoredVelocity(rb) = FromBt(b->body->getLinearVelocity());
    PhysicsAccess::StoredAngularVelocity(rb) = FromBt(b->body->getAngularVelocity());
    // Runs while the body is still in the world and its record is alive, since the constraints and
    // triggers taken down here refer to it. The erase below then frees the record, and b must not
    // be used after that.
    DetachBody(*b);
    RemoveFromWorld(*b);
    PhysicsAccess::Record(rb) = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == b; }));
    topologyDirty = true;
}

// Matches on the component, not on its record, so it also works when the body has already been
// unregistered. The joint is marked broken and its link to the dying component is cleared.
void PhysicsWorld::Impl::ForgetBody(Rigidbody& rb) {
    for (auto& j : joints)
        if (j->joint->connectedBody == &rb) {
            DestroyConstraint(*j);
            j->joint->connectedBody = nullptr;
            j->b = nullptr;
            j->broken = true;
        }
}

// Only the key is taken here; no shape is built and nothing enters the Bullet world until the
// topology is brought up to date.
void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (PhysicsAccess::Record(c)) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->impl = this;
    rec->collider = &c;
    rec->seq = nextColliderSeq++;
    rec->key = KeyOf(c);
    PhysicsAccess::Record(c) = rec.get();
    colliders.push_back(std::move(rec));
    topologyDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderRecord* r = PhysicsAccess::Record(c);
    if (!r) return;
    if (r->owner) r->owner->shapeDirty = true;
    RemoveOwnObject(*r);
    // Overlaps hold raw pointers to collider records, so entries with this one on either side have
    // to go before it is freed.
    overlaps.erase(std::remove_if(overlaps.begin(), overlaps.end(),
                                  [&](const Overlap& o) { return o.trigger == r || o.other == r; }),
                   overlaps.end());
    PhysicsAccess::Record(c) = nullptr;
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [&](auto& p) { return p.get() == r; }));
    topologyDirty = true;
}

void PhysicsWorld::Impl::AddWheel(WheelCollider& w) {
    if (PhysicsAccess::Record(w)) return;
    auto rec = std::make_unique<WheelRecord>();
    rec->impl = this;
    rec->wheel = &w;
    PhysicsAccess::Record(w) = rec.get();
    wheels.push_back(std::move(rec));
    topologyDirty = true;
}

void PhysicsWorld::Impl::RemoveWheel(WheelCollider& w) {
    WheelRecord* r = PhysicsAccess::Record(w);
    if (!r) return;
    PhysicsAccess::Record(w) = nullptr;
    wheels.erase(std::find_if(wheels.begin(), wheels.end(), [&](auto& p) { return p.get() == r; }));
    topologyDirty = true;
}

void PhysicsWorld::Impl::AddJoint(Joint& j) {
    if (PhysicsAccess::Record(j)) return;
    auto rec = std::make_unique<JointRecord>();
    rec->impl = this;
    rec->joint = &j;
    PhysicsAccess::Record(j) = rec.get();
    joints.push_back(std::move(rec));
    topologyDirty = true;
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
    JointRecord* r = PhysicsAccess::Record(j);
    if (!r) return;
    // The constraint has to leave Bullet before the record that describes it is erased.
    DestroyConstraint(*r);
    PhysicsAccess::Record(j) = nullptr;
    joints.erase(std::find_if(joints.begin(), joints.end(), [&](auto& p) { return p.get() == r; }));
    topologyDirty = true;
}

// ====================================================================================================
// Per-step synchronisation with the components
// ====================================================================================================

void PhysicsWorld::Impl::SyncColliders() {
    for (auto& cp : colliders) {
        ColliderRecord& c = *cp;
        Vector3 p;
        Quaternion q;
        ShapeKey k = KeyOf(*c.collider, &p, &q);
        // The key covers kind, trigger flag, size, centre, scale and data, so this one comparison
        // finds each change that needs a new shape. Position and rotation are not part of it and
        // are handled further down.
        if (!(k == c.key)) {
            c.key = k;
            if (c.owner) {
                // The shape is part of the body here, so the body is only marked, and is rebuilt
                // after the loop.
                BuildShape(c);
                c.owner->shapeDirty = true;
            } else {
                // The object goes first because BuildShape frees the shape it points to.
                // AddOwnObject does nothing if the new shape turns out invalid.
                RemoveOwnObject(c);
                BuildShape(c);
                AddOwnObject(c);
            }
            continue;
        }
        // An invalid collider is not tried again until its key changes.
        if (!c.valid) continue;
        if (c.owner) {
            // A collider moved relative to its body (a turned handlebar) reshapes the body.
            Vector3 bp;
            Quaternion bq;
            // Both poses are taken from Transforms, so the motion of the body itself cancels out
            // and only movement relative to it remains.
            WorldPose(c.owner->rb->transform(), bp, bq);
            Quaternion bqInv = Quaternion::Inverse(bq);
            btTransform rel = MakeTransform(bqInv * (p - bp), bqInv * q);
            btVector3 dp = rel.getOrigin() - c.inBody.getOrigin();
            btQuaternion r0 = rel.getRotation(), r1 = c.inBody.getRotation();
            // Exact comparison would rebuild the body over rounding errors. The limits are about
            // 0.00001 units of distance and 0.0009 radians of turn. The absolute value of the dot
            // product is used because q and -q are the same rotation.
            if (dp.length2() > 1e-10f || std::fabs(std::fabs(r0.dot(r1)) - 1) > 1e-7f)
                c.owner->shapeDirty = true;
        } else if (c.inWorld) {
            if (!(p == c.lastPos) || !(q == c.lastRot)) PlaceOwnObject(c);
        }
    }
    // Done after the loop so that a body with several changed colliders is rebuilt once, not once
    // per collider.
    for (auto& b : bodies)
        if (b->shapeDirty) RebuildBody(*b);
}

// Compares the component with the copies in the record and passes on only what differs, so
// assigning the same value again costs nothing and does not wake the body.
void PhysicsWorld::Impl::SyncBodySettings(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    bool massOk = rb.mass > 0 && std::isfinite(rb.mass);
    if (!massOk) {
        // The last accepted mass stays in force. The flag makes the GuardBody call before the step
        // fail, which puts the body back to its saved state and gets it reported.
        b.rejectedInput = true;
    } else if (rb.mass != b.mass) {
        float ratio = rb.mass / b.mass;
        b.mass = rb.mass;
        // Inertia grows in proportion to mass: going from 2 to 6 gives a ratio of 3 and turns (1,
        // 2, 3) into (3, 6, 9). An inertia set by the user is kept as it is.
        if (!PhysicsAccess::InertiaSet(rb)) b.inertia = b.inertia * ratio;
        if (!b.kinematic) ApplyMassProps(b);
    }
    if (rb.isKinematic != b.kinematic) {
        // The body is taken out while its kind and mass change and is added again below, because
        // Bullet files a body by these properties when it is added.
        RemoveFromWorld(b);
        b.kinematic = rb.isKinematic;
        // A body switching between kinematic and dynamic starts from rest.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->clearForces();
        ApplyMassProps(b);
        AddToWorld(b);
        b.body->activate(true);
    }
    if (rb.freezeRotation != b.freeze) {
        b.freeze = rb.freezeRotation;
        // The zero factor keeps contacts and joints from adding spin, but leaves existing spin
        // alone, hence the reset on the next line.
        b.body->setAngularFactor(b.freeze ? 0.0f : 1.0f);
        if (b.freeze) b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        ApplyMassProps(b);
        b.body->activate(true);
    }
    // A body with wheels is kept from falling asleep while it is awake. One that already sleeps is
    // left so until a wheel has motor torque or a steering angle.
    if (b.hasWheels && !b.kinematic) {
        int s = b.body->getActivationState();
        if (s == ISLAND_SLEEPING)
            for (WheelRecord* w : b.wheels)
                if (w->wheel->motorTorque != 0 || w->wheel->steerAngle != 0) {
                    s = ACTIVE_TAG;  // put to sleep, woken by its wheels being driven or steered
                    break;
                }
        if (s == ACTIVE_TAG || s == WANTS_DEACTIVATION) b.body->forceActivationState(DISABLE_DEACTIVATION);
    }
}

// True if the local pose, or the world pose of the parent, differs from what WriteTransform last
// saw. Moving a parent therefore counts as moving the body.
bool PhysicsWorld::Impl::MovedByHand(const BodyRecord& b) const {
    if (!b.haveWritten) return false;
    const Transform& t = b.rb->transform();
    // Exact comparison works because the written values were read back from the Transform, after
    // any rounding in the conversion from world to local.
    if (!(t.localPosition() == b.writtenLocalPos) || !(t.localRotation() == b.writtenLocalRot)) return true;
    if (const Transform* p = t.parent()) {
        Vector3 pp;
        Quaternion pq;
        WorldPose(*p, pp, pq);
        if (!(pp == b.parentPos) || !(pq == b.parentRot)) return true;
    }
    return false;
}

// Puts the body at a new pose without treating the jump as motion. Its velocities are kept.
void PhysicsWorld::Impl::Teleport(BodyRecord& b, Vector3 pos, Quaternion rot) {
    btTransform xf = ComTransform(pos, rot, b.com);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    // Bullet reads the next pose of a kinematic body from its motion state; an old one left there
    // would pull the body back.
    if (b.motion) b.motion->setWorldTransform(xf);
    b.body->activate(true);
    if (b.inWorld && b.body->getBroadphaseHandle()) {
        dyn->updateSingleAabb(b.body.get());
        // Drops the contacts cached at the old place, which would otherwise still act on the body
        // in the next step.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &dispatcher);
    }
    // With both poses equal, interpolation shows the jump at once instead of sliding the body
    // across it.
    b.prevPos = b.curPos = pos;
    b.prevRot = b.curRot = rot;
    for (ColliderRecord* t : b.triggers) PlaceOwnObject(*t);
}

void PhysicsWorld::Impl::WriteTransform(BodyRecord& b, Vector3 pos, Quaternion rot) {
    Transform& t = b.rb->transform();
    t.SetPositionAndRotation(pos, rot);
    b.haveWritten = true;
    b.writtenLocalPos = t.localPosition();
    b.writtenLocalRot = t.localRotation();
    if (Transform* p = t.parent()) WorldPose(*p, b.parentPos, b.parentRot);
}

// Settles which pose the body has going into the step. A requested move comes first, then a change
// of the Transform by hand, and otherwise the physics pose stands.
void PhysicsWorld::Impl::SyncBodyPose(BodyRecord& b) {
    Vector3 pos;
    Quaternion rot;
    BodyPose(b, pos, rot);
    if (b.movePos || b.moveRot) {
        // A request for only one of the two keeps the other as it is: moving the position leaves
        // the current rotation.
        Vector3 tp = b.movePos ? b.moveToPos : pos;
        Quaternion tq = b.moveRot ? b.moveToRot : rot;
        b.movePos = b.moveRot = false;
        if (b.kinematic && b.motion) {
            // Bullet derives the kinematic body's velocity from this target, so it pushes what it meets.
            b.motion->setWorldTransform(ComTransform(tp, tq, b.com));
        } else {
            Teleport(b, tp, tq);
        }
    } else if (MovedByHand(b)) {
        WorldPose(b.rb->transform(), pos, rot);
        Teleport(b, pos, rot);
    } else if (b.kinematic && b.motion) {
        // With no request the target is the present pose, so the velocity Bullet derives for the
        // body is zero.
        b.motion->setWorldTransform(b.body->getCenterOfMassTransform());
    }
    // Read after any teleport, so that interpolation starts from the new place. A kinematic move
    // has only set a target so far, so this is still the pose it starts from.
    BodyPose(b, b.prevPos, b.prevRot);
}

// ====================================================================================================
// The step
// ====================================================================================================

void PhysicsWorld::Impl::SaveGood(BodyRecord& b) {
    b.goodTransform = b.body->getCenterOfMassTransform();
    b.goodV = b.body->getLinearVelocity();
    b.goodW = b.body->getAngularVelocity();
}

// Returns true if the state is finite. Otherwise it restores the pose and velocities from SaveGood
// and returns false. Forces are checked only on the call before the step, where they are still
// waiting to be applied.
bool PhysicsWorld::Impl::GuardBody(BodyRecord& b, bool checkForces) {
    btRigidBody& body = *b.body;
    bool ok = Finite(body.getCenterOfMassTransform()) && Finite(body.getLinearVelocity()) &&
              Finite(body.getAngularVelocity());
    if (checkForces)
        ok = ok && Finite(body.getTotalForce()) && Finite(body.getTotalTorque()) && !b.rejectedInput;
    if (ok) return true;
    // Clearing comes first in the repair, since a NaN force left in place would spoil the restored
    // state in the next simulation.
    body.clearForces();
    body.setCenterOfMassTransform(b.goodTransform);
    // Bullet keeps a second set of pose and velocities for interpolation, which has to be restored
    // as well or the bad values would live on there.
    body.setInterpolationWorldTransform(b.goodTransform);
    if (b.motion) b.motion->setWorldTransform(b.goodTransform);
    body.setLinearVelocity(b.goodV);
    body.setAngularVelocity(b.goodW);
    body.setInterpolationLinearVelocity(b.goodV);
    body.setInterpolationAngularVelocity(b.goodW);
    if (b.inWorld) dyn->updateSingleAabb(&body);
    return false;
}

void PhysicsWorld::Impl::LimitSpinUp(BodyRecord& b, float dt) {
    // A torque that would spin the body past its limit in this step is cut to what reaches the limit, before
    // contacts and wheels are solved: they then see the spin the body will really have (a stunt's kick of
    // millions of newton-metres on the ground turns the bicycle, it does not launch it).
    btRigidBody& body = *b.body;
    float limit = b.rb->maxAngularVelocity;
    // The negated test leaves bodies with a negative or NaN limit alone.
    if (b.kinematic || !body.isActive() || !(limit >= 0)) return;
    const btVector3 torque = body.getTotalTorque();
    if (torque.isZero() || !Finite(torque)) return;
    const btVector3 w = body.getAngularVelocity() * body.getAngularFactor();
    // The spin the body would have after this step if nothing but the torque acted on it.
    btVector3 predicted = w + body.getInvInertiaTensorWorld() * torque * body.getAngularFactor() * dt;
    btScalar len = predicted.length();
    if (!(len > limit)) return;
    // Shortened to the limit with the direction kept: a predicted 70 against a limit of 7 is
    // scaled by 0.1.
    btVector3 target = predicted * (limit / len);
    // Torque that takes w to target: I_world (target - w) / dt.
    const btMatrix3x3& r = body.getCenterOfMassTransform().getBasis();
    // Turned into the body's own axes, where the inertia is diagonal and can be undone per axis.
    btVector3 local = r.transpose() * ((target - w) / dt);
    btVector3 inv = body.getInvInertiaDiagLocal();
    // Dividing by the inverse inertia multiplies by the inertia. An inverse of 0 marks an axis
    // that torque cannot turn, so it gets none, and the division by zero is avoided.
    for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
    // clearForces drops force and torque together, so the force is saved and put back unchanged.
    btVector3 force = body.getTotalForce();
    body.clearForces();
    body.applyCentralForce(force);
    body.applyTorque(r * local);
}

// Runs one fixed step. The order matters: topology before anything that walks the records,
// settings before poses because isKinematic decides how a move is carried out, and poses before
// joints, triggers and wheels, which work from them.
void PhysicsWorld::Impl::Step(float dt) {
    // Zero, negative, NaN and infinite times are ignored completely; the step count does not move
    // either.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    lastDt = dt;
    EnsureTopology();
    SyncColliders();
    for (auto& b : bodies) SyncBodySettings(*b);
    for (auto& b : bodies) SyncBodyPose(*b);
    SyncJoints();
    // SyncBodyPose may have left a trigger where its body was before, so the triggers carried by
    // bodies are placed again from the final poses.
    for (auto& b : bodies)
        for (ColliderRecord* t : b->triggers) PlaceOwnObject(*t);
    for (auto& b : bodies) LimitSpinUp(*b, dt);
    for (auto& b : bodies)
        if (!b->wheels.empty()) StepWheels(*b, dt);
    std::vector<char>& badBefore = scratchBad;
    badBefore.assign(bodies.size(), 0);
    // Comes after the wheels so that the forces they add are checked too. One NaN reaching the
    // solver could spread to other bodies through contacts and joints.
    for (size_t i = 0; i < bodies.size(); ++i) badBefore[i] = !GuardBody(*bodies[i], true);
    // With 0 as the maximum of substeps Bullet takes a single step of exactly dt, without
    // splitting it or saving up time of its own.
    dyn->stepSimulation(dt, 0, dt);
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRecord& b = *bodies[i];
        bool bad = !GuardBody(b, false) || badBefore[i];
        // Reported only when the body turns bad, not in each step it stays so; a clean step arms
        // the message again.
        if (bad && !b.broken)
            Log::Error("Physics: the body on '" + b.rb->gameObject().name +
                       "' got a non-finite state (force, velocity or pose); it was put back to its last "
                       "finite state");
        b.broken = bad;
        b.rejectedInput = false;
        // Saved only after a clean step, so the fallback is not replaced by a state that had to be
        // repaired.
        if (!bad) SaveGood(b);
        BodyPose(b, b.curPos, b.curRot);
    }
    ++steps;
}

float PhysicsWorld::Impl::InterpolationAlpha() const {
    // The shown pose lags the physics by one step: at scaled time t it is the pose of t - dt.
    double a = (Time::time - Time::fixedTime) / static_cast<double>(lastDt);
    return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

// Called with false after a fixed step, to write each body, and with true between steps, to update
// only the interpolated ones.
void PhysicsWorld::Impl::WritePoses(bool interpolateOnly) {
    float alpha = InterpolationAlpha();
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        bool interp = b.rb->interpolation == RigidbodyInterpolation::Interpolate;
        if (interpolateOnly && !interp) continue;
        // Without this check the interpolated pose would overwrite a Transform that was set since
        // the last write. The new pose is passed to physics instead, and written back so that it
        // no longer counts as a move.
        if (interpolateOnly && MovedByHand(b)) {
            Vector3 p;
            Quaternion q;
            WorldPose(b.rb->transform(), p, q);
            Teleport(b, p, q);
            WriteTransform(b, p, q);
            continue;
        }
        if (interp && alpha < 1.0f)
            WriteTransform(b, Vector3::Lerp(b.prevPos, b.curPos, alpha),
                           Quaternion::Slerp(b.prevRot, b.curRot, alpha));
        else
            WriteTransform(b, b.curPos, b.curRot);
    }
}

// ====================================================================================================
// The system's hooks and public API
// ====================================================================================================

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::AfterFixedStep() {
    // Poses are written before triggers are raised, so code that reacts to a trigger finds the
    // Transforms up to date.
    impl_->WritePoses(false);
    impl_->RaiseTriggers();
}

// The frame time is not needed, since the interpolation works from the global clock.
void PhysicsWorld::Animate(float) {
    impl_->WritePoses(true);
}

void PhysicsWorld::OnObjectDestroyed(GameObject& obj) {
    // Joints whose other body goes away break (their own records went with OnDisable already).
    for (auto& comp : obj.components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) impl_->ForgetBody(*rb);
}

Vector3 PhysicsWorld::gravity() const {
    return FromBt(impl_->gravity);
}

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->gravity = ToBt(g);
    impl_->dyn->setGravity(impl_->gravity);
    for (auto& b : impl_->bodies) {
        // Bullet's own setGravity passes over sleeping bodies, so those that use gravity are given
        // the new value here. They are also woken, because a resting body would not react to the
        // change.
        if (b->gravity && !b->kinematic) b->body->setGravity(impl_->gravity);
        b->body->activate(true);
    }
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           LayerMask layerMask, QueryTriggerInteraction triggers) {
    // Components may have been added or removed since the last step, and the ray has to be cast
    // against the current set.
    impl_->EnsureTopology();
    return impl_->RayClosest(
        {origin, direction, maxDistance, layerMask, triggers == QueryTriggerInteraction::Collide}, hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 LayerMask layerMask, QueryTriggerInteraction triggers) {
    impl_->EnsureTopology();
    return impl_->RayAll(
        {origin, direction, maxDistance, layerMask, triggers == QueryTriggerInteraction::Collide});
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    FW_ASSERT(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32);
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
    // Both directions are written to keep the matrix symmetric: for layers 3 and 5, bit 5 changes
    // in row 3 and bit 3 in row 5.
    uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (ignore) {
        impl_->layerCollision[layerA] &= ~bitB;
        impl_->layerCollision[layerB] &= ~bitA;
    } else {
        impl_->layerCollision[layerA] |= bitB;
        impl_->layerCollision[layerB] |= bitA;
    }
    // Pairs that already overlap were judged by the old matrix, so they have to be looked at
    // again.
    impl_->RefilterPairs();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // A layer outside 0 to 31 cannot be ignored, so the answer is false.
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
    return !((impl_->layerCollision[layerA] >> layerB) & 1u);
}

// Brings moves made through Transforms into physics without waiting for the next step.
void PhysicsWorld::SyncTransforms() {
    impl_->EnsureTopology();
    impl_->SyncColliders();
    // A body with a requested move is left out, because that request takes precedence in
    // SyncBodyPose.
    for (auto& b : impl_->bodies)
        if (!b->movePos && !b->moveRot && impl_->MovedByHand(*b)) {
            Vector3 p;
            Quaternion q;
            WorldPose(b->rb->transform(), p, q);
            impl_->Teleport(*b, p, q);
            // Records the pose as written by physics, so that the next step does not find the same
            // move and teleport the body again.
            impl_->WriteTransform(*b, p, q);
        }
}

int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

}  // namespace fw
