/*
 * Runs rigid-body physics on top of Bullet for components that add and remove themselves here,
 * each getting a record that links the component to its Bullet object. Adding or removing marks
 * the topology dirty; the next step or query then finds which body owns which collider, joins a
 * body's solid colliders into one compound, and builds joints. A step copies component settings
 * and hand-moved Transforms into Bullet, limits spin, runs the wheels, solves, and puts any body
 * with a non-finite state back to its last good one. Afterwards poses are written back to the
 * Transforms and new trigger overlaps are reported. Bullet places a body by its centre of mass
 * while components use the object's origin, so ComTransform and BodyPose convert between the two.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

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

// Checks the origin and all three basis rows, because a NaN in the rotation alone is enough to
// ruin a body.
bool Finite(const btTransform& t) {
    const btMatrix3x3& b = t.getBasis();
    return Finite(t.getOrigin()) && Finite(b[0]) && Finite(b[1]) && Finite(b[2]);
}

// Climbs from the object to the root, applying each parent's scale, then rotation, then position.
// A local position of (1, 0, 0) under an unrotated parent at (5, 0, 0) with scale 2 ends at (7, 0,
// 0). Scale is a plain per-axis product, so the skew that a rotated child gets from an unevenly
// scaled parent is not represented.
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
        // Sleeping bodies keep their state, and kinematic bodies get their velocity from their
        // motion target, so drag must not touch either.
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        auto* rec = static_cast<RecordBase*>(body->getUserPointer());
        if (!rec || rec->kind != RecordKind::Body) continue;
        const Rigidbody& rb = *static_cast<BodyRecord*>(rec)->rb;
        btVector3 v = body->getLinearVelocity();
        btVector3 w = body->getAngularVelocity();
        // Dividing by 1 + dt * drag slows the body without ever reversing it: drag 100 at dt 0.02
        // divides by 3. Zero or negative drag does nothing, while a NaN passes this test and makes
        // the velocity non-finite, which GuardBody catches after the step.
        if (!(rb.drag <= 0.0f)) v /= btScalar(1) + timeStep * rb.drag;
        if (!(rb.angularDrag <= 0.0f)) w /= btScalar(1) + timeStep * rb.angularDrag;
        // A negative limit means no limit. Above it the vector is scaled, so the axis stays:
        // length 20 with limit 7 is multiplied by 0.35.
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

}  // namespace detail

namespace {

const PhysicsMaterial kDefaultMaterial{};

// Looks at the shape first, because inside a compound the wrapper carries the child shape, whose
// user pointer BuildShape set to its collider; this gives each part of a body its own material. A
// triangle of a mesh has a temporary shape without that pointer, so the object's own record is
// tried next.
const PhysicsMaterial& MaterialOf(const btCollisionObjectWrapper* w) {
    if (auto* r = static_cast<RecordBase*>(w->getCollisionShape()->getUserPointer());
        r && r->kind == RecordKind::Collider)
        return static_cast<ColliderRecord*>(r)->collider->material;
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
    // Replaces the values Bullet combined by itself. Friction 0.6 against 0.2 gives 0.4.
    cp.m_combinedFriction = 0.5f * (a.friction + b.friction);
    cp.m_combinedRestitution = 0.5f * (a.bounciness + b.bounciness);
    return true;
}

// A body counts with the layer of its Rigidbody's object, whatever layers its child colliders
// have; ray casts differ, as they test the layer of the collider. An object without a record
// counts as layer 0.
int LayerOfObject(const btCollisionObject* o) {
    auto* r = static_cast<RecordBase*>(o->getUserPointer());
    if (!r) return 0;
    if (r->kind == RecordKind::Body) return static_cast<BodyRecord*>(r)->rb->gameObject().layer;
    return static_cast<ColliderRecord*>(r)->collider->gameObject().layer;
}

// The shape of a body without solid colliders (it still falls, carries wheels and takes forces).
btCollisionShape* EmptyShape() {
    // One instance is shared by all bodies that need it, so no record may own or free it.
    static btEmptyShape shape;
    return &shape;
}

// Takes a fifth of the thinnest half extent, held between 0.001 and 0.04, so that the margin does
// not swallow a thin box. A half extent of 0.05 gives 0.01, and 1.0 gives the upper bound of 0.04.
btScalar BoxMargin(const btVector3& half) {
    btScalar m = std::min({half.x(), half.y(), half.z()}) * btScalar(0.2);
    return std::clamp(m, btScalar(0.001), btScalar(0.04));
}

// Bullet reads the arrays through raw pointers and does not check them, so an index past the last
// vertex would read foreign memory. The index count must be a multiple of three, since each
// triangle takes three.
bool ValidMesh(const TriangleMesh& m) {
    if (m.indices.empty() || m.indices.size() % 3 != 0 || m.vertices.empty()) return false;
    for (uint32_t i : m.indices)
        if (i >= m.vertices.size()) return false;
    for (const Vector3& v : m.vertices)
        if (!v.finite()) return false;
    return true;
}

bool ValidField(const HeightField& f) {
    if (f.samplesX < 2 || f.samplesZ < 2) return false;
    // The product is taken in size_t so that it cannot overflow int. A field of 3 by 4 samples
    // needs exactly 12 heights.
    if (f.heights.size() != static_cast<size_t>(f.samplesX) * static_cast<size_t>(f.samplesZ)) return false;
    // Written as not greater than zero, so a NaN cell size is refused together with zero and
    // negative ones.
    if (!(f.cellSizeX > 0) || !(f.cellSizeZ > 0) || !std::isfinite(f.cellSizeX) ||
        !std::isfinite(f.cellSizeZ))
        return false;
    for (float h : f.heights)
        if (!std::isfinite(h)) return false;
    return true;
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Diagonal of R * diag(d) * R^T.
Vector3 RotatedDiagonal(const btMatrix3x3& r, const btVector3& d) {
    btVector3 out;
    for (int i = 0; i < 3; ++i) {
        btScalar s = 0;
        // Entry (i, i) of the product reduces to the sum of r[i][k] squared times d[k]. The
        // off-diagonal entries are dropped, so the inertia of a tilted part is an approximation
        // along the body's axes.
        for (int k = 0; k < 3; ++k) s += r[i][k] * r[i][k] * d[k];
        out[i] = s;
    }
    return FromBt(out);
}

}  // namespace

// ====================================================================================================
// Construction
// ====================================================================================================

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet's own test goes first: it rejects pairs where both objects are inactive and pairs set
    // to ignore each other, such as a body and its own triggers.
    if (!btCollisionDispatcher::needsCollision(a, b)) return false;
    // Masking with 31 keeps the index and the shift inside the 32-layer table; a layer of 33 is
    // treated as 1.
    int la = LayerOfObject(a) & 31, lb = LayerOfObject(b) & 31;
    return (matrix_[la] >> lb) & 1u;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // Bullet's world keeps raw pointers to these four members, so they have to outlive it.
    dyn = std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    dyn->setGravity(gravity);
    // Ragdoll chains need more passes than the default to keep their joints tight.
    dyn->getSolverInfo().m_numIterations = 20;
    // The share of a joint's position error that the solver corrects in one step, here 40 percent.
    dyn->getSolverInfo().m_erp = 0.4f;
    // This hook is global to the process, not per world. Bullet calls it only for contacts where
    // an object carries CF_CUSTOM_MATERIAL_CALLBACK, which is why AddBody and AddOwnObject set
    // that flag.
    gContactAddedCallback = &CombineMaterials;
}

PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world (persistent objects) keep their values and lose their records.
    for (auto& j : joints) {
        // Constraints refer to the rigid bodies, so they go before any body is taken out.
        DestroyConstraint(*j);
        PhysicsAccess::Record(*j->joint) = nullptr;
    }
    for (auto& b : bodies) {
        Rigidbody& rb = *b->rb;
        // Saved on the component so that AddBody can start from the same motion if it is
        // registered again.
        PhysicsAccess::StoredVelocity(rb) = FromBt(b->body->getLinearVelocity());
        PhysicsAccess::StoredAngularVelocity(rb) = FromBt(b->body->getAngularVelocity());
        RemoveFromWorld(*b);
        PhysicsAccess::Record(rb) = nullptr;
    }
    for (auto& c : colliders) {
        // The body records are freed only after this loop, because RemoveOwnObject may still need
        // the owner's body to undo the ignore link.
        RemoveOwnObject(*c);
        PhysicsAccess::Record(*c->collider) = nullptr;
    }
    for (auto& w : wheels) PhysicsAccess::Record(*w->wheel) = nullptr;
    joints.clear();
    bodies.clear();
    colliders.clear();
    wheels.clear();
    if (gContactAddedCallback == &CombineMaterials) gContactAddedCallback = nullptr;
}

PhysicsWorld::PhysicsWorld(World& world) : world_(&world), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

// ====================================================================================================
// Registration
// ====================================================================================================

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    // A component that already has a record is left as it is, so adding twice does no harm.
    if (PhysicsAccess::Record(rb)) return;
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& b = *rec;
    b.impl = this;
    b.rb = &rb;
    // A zero, negative or non-finite mass starts as 1; SyncBodySettings goes on checking the
    // component's value at every step.
    b.mass = (rb.mass > 0 && std::isfinite(rb.mass)) ? rb.mass : 1.0f;
    b.kinematic = rb.isKinematic;
    b.freeze = rb.freezeRotation;
    b.gravity = rb.useGravity;
    b.com = PhysicsAccess::ComSet(rb) ? PhysicsAccess::StoredCom(rb) : Vector3{};
    b.inertia = PhysicsAccess::InertiaSet(rb) ? PhysicsAccess::StoredInertia(rb) : Vector3{1, 1, 1};
    // The body begins with the empty shape and is not in the Bullet world yet. RebuildBody later
    // gives it its compound and adds it.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, EmptyShape(), ToBt(b.inertia));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b.body->setSleepingThresholds(0.1f, 0.1f);
    // Bullet's damping is off because DynamicsWorld::integrateTransforms applies the component's
    // drag; both together would slow the body twice.
    b.body->setDamping(0, 0);
    Vector3 pos;
    Quaternion rot;
    WorldPose(rb.transform(), pos, rot);
    btTransform xf = ComTransform(pos, rot, b.com);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    b.body->setLinearVelocity(ToBt(PhysicsAccess::StoredVelocity(rb)));
    b.body->setAngularVelocity(ToBt(PhysicsAccess::StoredAngularVelocity(rb)));
    // Both ends of the interpolation start at the same pose, so there is no blend from an unset
    // one before the first step.
    b.prevPos = b.curPos = pos;
    b.prevRot = b.curRot = rot;
    // Take the Transform as it is as written by us, so that it does not count as a move by hand.
    b.haveWritten = true;
    b.writtenLocalPos = rb.transform().localPosition();
    b.writtenLocalRot = rb.transform().localRotation();
    if (Transform* p = rb.transform().parent()) WorldPose(*p, b.parentPos, b.parentRot);
    // Gives GuardBody a finite state to return to even if the very first step goes wrong.
    SaveGood(b);
    // The component holds a raw pointer to the record. Records live behind unique_ptr, so the
    // pointer stays good when the vector grows.
    PhysicsAccess::Record(rb) = &b;
    bodies.push_back(std::move(rec));
    topologyDirty = true;
}

// Cuts every link that joints, colliders and wheels hold to this body, so that the record can be
// freed. The links are found again by EnsureTopology, for which the caller sets topologyDirty.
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
            // Must run while the owner is still set, since it uses the owner to clear the ignore
            // link.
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
    // Detaching first also takes the triggers out of the world and empties the list, so
    // RemoveFromWorld is left with the rigid body alone.
    DetachBody(*b);
    RemoveFromWorld(*b);
    PhysicsAccess::Record(rb) = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == b; }));
    // The colliders left behind have no owner now; the next EnsureTopology gives them to a body
    // further up the hierarchy or turns them into static objects.
    topologyDirty = true;
}

// Used when the connected body's object is destroyed, unlike RemoveBody, after which a joint can
// be built again once the body returns.
void PhysicsWorld::Impl::ForgetBody(Rigidbody& rb) {
    for (auto& j : joints)
        if (j->joint->connectedBody == &rb) {
            DestroyConstraint(*j);
            j->joint->connectedBody = nullptr;
            j->b = nullptr;
            // Without this flag SyncJoints would see a joint with no connected body and pin the
            // remaining body to the world.
            j->broken = true;
        }
}

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (PhysicsAccess::Record(c)) return;
    auto rec = std::make_unique<ColliderRecord>();
    rec->impl = this;
    rec->collider = &c;
    rec->seq = nextColliderSeq++;
    // Taken now so that SyncColliders reacts only to later changes. The shape itself is built by
    // the next EnsureTopology, which finds none.
    rec->key = KeyOf(c);
    PhysicsAccess::Record(c) = rec.get();
    colliders.push_back(std::move(rec));
    topologyDirty = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderRecord* r = PhysicsAccess::Record(c);
    if (!r) return;
    // Makes RebuildBody form the compound, the centre of mass and the inertia again without this
    // collider.
    if (r->owner) r->owner->shapeDirty = true;
    RemoveOwnObject(*r);
    // The overlap list holds raw record pointers, so entries naming this one must go before it is
    // freed. Erasing keeps the rest in sorted order, which the set difference in RaiseTriggers
    // needs. A collider that is added again later can then raise a new enter event.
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
    // A wheel gets no shape and no Bullet object; it only needs an owner, which EnsureTopology
    // looks up.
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
    // Only the link is made here. EnsureTopology resolves the two bodies and SyncJoints builds the
    // constraint once they are in the world.
    PhysicsAccess::Record(j) = rec.get();
    joints.push_back(std::move(rec));
    topologyDirty = true;
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
    JointRecord* r = PhysicsAccess::Record(j);
    if (!r) return;
    DestroyConstraint(*r);
    PhysicsAccess::Record(j) = nullptr;
    joints.erase(std::find_if(joints.begin(), joints.end(), [&](auto& p) { return p.get() == r; }));
    topologyDirty = true;
}

// ====================================================================================================
// Topology: which body owns what, shapes, compounds
// ====================================================================================================

namespace {
// Returns the nearest registered Rigidbody on the object or above it. One without a record is
// passed over and the search goes on upwards, so colliders below it join the next body up, if
// there is one.
BodyRecord* FindOwner(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent())
        for (auto& comp : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
                if (BodyRecord* r = PhysicsAccess::Record(*rb)) return r;
    return nullptr;
}
}  // namespace

// Gathers what decides a collider's shape, so that comparing two keys tells whether it must be
// rebuilt. The world pose is not part of the key but comes out of the same walk up the hierarchy,
// which spares SyncColliders a second one.
ShapeKey PhysicsWorld::Impl::KeyOf(const Collider& c, Vector3* pos, Quaternion* rot) const {
    ShapeKey k;
    k.kind = c.kind();
    // Terrain is solid even if its trigger flag is set.
    k.isTrigger = c.isTrigger && c.kind() != Collider::Kind::Terrain;
    k.center = c.center;
    Vector3 p;
    Quaternion q;
    WorldPoseScale(c.transform(), p, q, k.scale);
    if (pos) *pos = p;
    if (rot) *rot = q;
    switch (c.kind()) {
        case Collider::Kind::Box:
            k.size = static_cast<const BoxCollider&>(c).size;
            break;
        case Collider::Kind::Sphere:
            // The size vector is packed differently for each kind: a sphere uses x for the radius,
            // and a capsule uses x, y and z for radius, height and direction. BuildShape unpacks
            // it the same way.
            k.size = {static_cast<const SphereCollider&>(c).radius, 0, 0};
            break;
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            k.size = {cap.radius, cap.height, static_cast<float>(cap.direction)};
            break;
        }
        case Collider::Kind::Mesh:
            // Only the pointer enters the key, so editing the vertices of the same mesh object in
            // place does not cause a rebuild.
            k.data = static_cast<const MeshCollider&>(c).mesh.get();
            k.convex = static_cast<const MeshCollider&>(c).convex;
            break;
        case Collider::Kind::Terrain:
            k.data = static_cast<const TerrainCollider&>(c).field.get();
            break;
    }
    return k;
}

// Builds the shape from r.key with the scale baked in, and sets the offset from the collider's
// object to the shape. On bad input it returns false with no shape and valid off, and callers then
// leave the collider out of the world.
bool PhysicsWorld::Impl::BuildShape(ColliderRecord& r) {
    Collider& c = *r.collider;
    // The order matters: the shape refers to the mesh array, and the array to the asset's memory,
    // so they are released in that order.
    r.shape.reset();
    r.meshData.reset();
    r.keepAlive.reset();
    r.valid = false;
    r.volume = 0;
    const ShapeKey& k = r.key;
    Vector3 s = Abs(k.scale);
    btTransform offset(btQuaternion::getIdentity(), ToBt(Vector3::Scale(k.center, k.scale)));
    auto invalid = [&](const char* why) {
        // Logged once per failure; a later successful build arms the message again.
        if (!r.reportedInvalid)
            Log::Error(std::string("Physics: ") + c.TypeName() + " on '" + c.gameObject().name +
                       "' has no shape: " + why);
        r.reportedInvalid = true;
        return false;
    };
    switch (k.kind) {
        case Collider::Kind::Box: {
            // Size (2, 1, 1) at scale (1, 3, 1) gives half extents (1, 1.5, 0.5) and below a
            // volume of 6. Signs are dropped, so mirrored objects get a normal box.
            Vector3 half = Vector3::Scale(Abs(k.size), s) * 0.5f;
            if (!half.finite() || half.x <= 0 || half.y <= 0 || half.z <= 0)
                return invalid("size must be positive");
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(BoxMargin(ToBt(half)));
            r.volume = 8 * half.x * half.y * half.z;
            r.shape = std::move(box);
            break;
        }
        case Collider::Kind::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale applies to the whole radius.
            float rad = std::fabs(k.size.x) * std::max({s.x, s.y, s.z});
            if (!(rad > 0) || !std::isfinite(rad)) return invalid("radius must be positive");
            r.shape = std::make_unique<btSphereShape>(rad);
            r.volume = 4.0f / 3.0f * kPi * rad * rad * rad;
            break;
        }
        case Collider::Kind::Capsule: {
            // The direction is 0 for X, 1 for Y and 2 for Z; other values are clamped to the
            // nearest of these.
            int dir = std::clamp(static_cast<int>(k.size.z), 0, 2);
            float axisScale = s[dir];
            // The two axes across the capsule share one radius, so the larger scale wins. With
            // scale (1, 2, 3) along Y, the height is scaled by 2 and the radius by 3.
            float sideScale = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
            float rad = std::fabs(k.size.x) * sideScale;
            float height = std::fabs(k.size.y) * axisScale;
            if (!(rad > 0) || !std::isfinite(rad) || !std::isfinite(height))
                return invalid("radius must be positive");
            // Our height includes both round ends, while Bullet wants only the straight part.
            // Height 2 with radius 0.5 leaves 1; height 0.6 with the same radius leaves 0, which
            // is a sphere.
            float cyl = std::max(0.0f, height - 2 * rad);
            if (dir == 0)
                r.shape = std::make_unique<btCapsuleShapeX>(rad, cyl);
            else if (dir == 1)
                r.shape = std::make_unique<btCapsuleShape>(rad, cyl);
            else
                r.shape = std::make_unique<btCapsuleShapeZ>(rad, cyl);
            r.volume = kPi * rad * rad * cyl + 4.0f / 3.0f * kPi * rad * rad * rad;
            break;
        }
        case Collider::Kind::Mesh: {
            auto& mc = static_cast<MeshCollider&>(c);
            if (!mc.mesh || !ValidMesh(*mc.mesh)) return invalid("the mesh is empty or malformed");
            const TriangleMesh& m = *mc.mesh;
            // Holds a share of the asset, because the triangle array below reads its memory
            // directly.
            r.keepAlive = mc.mesh;
            if (mc.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The signed scale is used here so that a mirrored mesh gives a mirrored hull.
                // Passing false puts off the bounds, which are then computed once after the last
                // point.
                for (const Vector3& v : m.vertices) hull->addPoint(ToBt(Vector3::Scale(v, k.scale)), false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                btVector3 mn, mx;
                hull->getAabb(btTransform::getIdentity(), mn, mx);
                btVector3 e = mx - mn;
                // The volume of the bounding box, larger than that of most hulls, serves as the
                // weight when the mass is shared out. The lower bound keeps the weight above zero.
                r.volume = std::max(btScalar(1e-6), e.x() * e.y() * e.z());
                r.shape = std::move(hull);
            } else {
                btIndexedMesh im;
                im.m_numTriangles = static_cast<int>(m.indices.size() / 3);
                // Bullet does not copy the indices or vertices; it reads them through these
                // pointers and strides for as long as the shape lives.
                im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m.indices.data());
                im.m_triangleIndexStride = 3 * sizeof(uint32_t);
                im.m_numVertices = static_cast<int>(m.vertices.size());
                im.m_vertexBase = reinterpret_cast<const unsigned char*>(&m.vertices[0].x);
                im.m_vertexStride = sizeof(Vector3);
                im.m_indexType = PHY_INTEGER;
                im.m_vertexType = PHY_FLOAT;
                auto arr = std::make_unique<btTriangleIndexVertexArray>();
                arr->addIndexedMesh(im, PHY_INTEGER);
                auto tri = std::make_unique<btBvhTriangleMeshShape>(arr.get(), true);
                if (!(k.scale == Vector3::one())) tri->setLocalScaling(ToBt(k.scale));
                // The triangle shape keeps a raw pointer to this array, so the record must own
                // both.
                r.meshData = std::move(arr);
                r.shape = std::move(tri);
            }
            break;
        }
        case Collider::Kind::Terrain: {
            auto& tc = static_cast<TerrainCollider&>(c);
            if (!tc.field || !ValidField(*tc.field)) return invalid("the heightfield is empty or malformed");
            const HeightField& f = *tc.field;
            r.keepAlive = tc.field;
            auto [mnIt, mxIt] = std::minmax_element(f.heights.begin(), f.heights.end());
            float mn = *mnIt, mx = *mxIt;
            // The 1 selects Y as the up axis. The shape reads the heights in place, which is why
            // keepAlive holds the field.
            auto hf = std::make_unique<btHeightfieldTerrainShape>(f.samplesX, f.samplesZ, f.heights.data(),
                                                                  mn, mx, 1, false);
            hf->setLocalScaling(btVector3(f.cellSizeX * s.x, s.y, f.cellSizeZ * s.z));
            hf->buildAccelerator();
            // The shape is centred on its bounds; move it so that sample (0, 0) sits at the object's origin.
            Vector3 shift{0.5f * f.sizeX() * s.x, 0.5f * (mn + mx) * s.y, 0.5f * f.sizeZ() * s.z};
            // Heights from 2 to 10 at scale 1 are moved up by 6, since Bullet puts the middle of
            // the range at local zero.
            offset.setOrigin(offset.getOrigin() + ToBt(shift));
            r.shape = std::move(hf);
            break;
        }
    }
    // Lets MaterialOf find the collider when this shape is one part of a compound.
    r.shape->setUserPointer(&r);
    r.shapeOffset = offset;
    r.valid = true;
    r.reportedInvalid = false;
    return true;
}

// A trigger that belongs to a body follows the body's physics pose, while a collider without a
// body follows its Transform.
void PhysicsWorld::Impl::PlaceOwnObject(ColliderRecord& r) {
    if (!r.object) return;
    btTransform xf;
    if (r.owner) {
        Vector3 p;
        Quaternion q;
        BodyPose(*r.owner, p, q);
        // Read from the right: shape to collider, collider to body, body to world.
        xf = MakeTransform(p, q) * r.inBody * r.shapeOffset;
    } else {
        Vector3 p;
        Quaternion q;
        WorldPose(r.collider->transform(), p, q);
        // Remembered so that SyncColliders can tell when a static collider has been moved.
        r.lastPos = p;
        r.lastRot = q;
        xf = MakeTransform(p, q) * r.shapeOffset;
    }
    r.object->setWorldTransform(xf);
    r.object->setInterpolationWorldTransform(xf);
    // Refreshes the broadphase box at once, so that queries before the next step find the object
    // in its new place.
    if (r.inWorld) dyn->updateSingleAabb(r.object.get());
}

// Gives a collider its own Bullet object. Only static colliders and a body's triggers need one,
// because a body's solid colliders live in its compound. Does nothing if the shape is invalid or
// the object is already in the world.
void PhysicsWorld::Impl::AddOwnObject(ColliderRecord& r) {
    if (!r.valid || r.inWorld) return;
    bool trigger = r.key.isTrigger;
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.shape.get());
    o.setUserPointer(&r);
    o.setFriction(r.collider->material.friction);
    o.setRestitution(r.collider->material.bounciness);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    int group, mask;
    if (!r.owner) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            group = kGroupTrigger;
            // Bullet pairs two objects only if each one's mask contains the other's group. A
            // static trigger therefore meets bodies but not static geometry, and static geometry
            // meets dynamic bodies and those triggers that ask for it.
            mask = kGroupDynamic | kGroupKinematic;
        } else {
            group = kGroupStatic;
            mask = kGroupDynamic | kGroupTrigger;
        }
    } else {
        // A trigger on a body is moved by us along with it, hence kinematic, and it produces
        // contacts without pushing anything.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        group = kGroupTrigger;
        mask = kGroupDynamic | kGroupKinematic | kGroupStatic;
        // Keeps a trigger from reporting the body it sits on. RemoveOwnObject takes back both
        // links.
        o.setIgnoreCollisionCheck(r.owner->body.get(), true);
        r.owner->body->setIgnoreCollisionCheck(&o, true);
    }
    o.setCollisionFlags(flags);
    // Triggers stay awake so that they also see resting bodies enter.
    o.forceActivationState(trigger ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // Placed before it is added, so that its first broadphase box is already in the right spot.
    PlaceOwnObject(r);
    dyn->addCollisionObject(&o, group, mask);
    r.inWorld = true;
}

void PhysicsWorld::Impl::RemoveOwnObject(ColliderRecord& r) {
    if (!r.object) return;
    if (r.inWorld) dyn->removeCollisionObject(r.object.get());
    r.inWorld = false;
    // The body's ignore list stores the object's address, so the entry must be cleared before the
    // object is destroyed.
    if (r.owner && r.owner->body) {
        r.object->setIgnoreCollisionCheck(r.owner->body.get(), false);
        r.owner->body->setIgnoreCollisionCheck(r.object.get(), false);
    }
    r.object.reset();
}

// Must run before anything that relies on owners, shapes or joints. If the topology is dirty it
// finds all links anew; in any case it then rebuilds bodies with a changed shape and builds
// waiting joints.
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
            BodyRecord* owner = FindOwner(c.collider->gameObject());
            // A collider that keeps its owner and has a shape is left alone. One whose shape could
            // not be built comes through here at each topology change and gets another try.
            if (owner != c.owner || !c.shape) {
                if (c.owner) c.owner->shapeDirty = true;
                // Done while c.owner still names the old body, whose ignore link has to be undone.
                RemoveOwnObject(c);
                c.owner = owner;
                c.childIndex = -1;
                if (!c.shape) BuildShape(c);
                if (owner)
                    owner->shapeDirty = true;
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
            // Either body may have appeared, gone or been exchanged since the last time. The
            // constraint refers to the old ones, so it is dropped and SyncJoints builds a new one.
            if (a != j.a || b != j.b) {
                DestroyConstraint(j);
                j.a = a;
                j.b = b;
                j.dirty = true;
            }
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
    // Bodies come before joints: RebuildBody destroys the constraints of its joints, and
    // SyncJoints makes them again with the new centre of mass.
    for (auto& b : bodies)
        if (b->shapeDirty) RebuildBody(*b);
    SyncJoints();
}

void PhysicsWorld::Impl::EnsureBody(BodyRecord& b) {
    EnsureTopology();
    if (b.shapeDirty) RebuildBody(b);
}

// Turns the pose of the object's origin into the pose Bullet uses, whose origin is the centre of
// mass. An unrotated object at (0, 1, 0) with its centre at (0, 0.5, 0) gives (0, 1.5, 0).
btTransform PhysicsWorld::Impl::ComTransform(Vector3 pos, Quaternion rot, Vector3 com) const {
    btTransform xf = MakeTransform(pos, rot);
    xf.setOrigin(xf(ToBt(com)));
    return xf;
}

// The inverse of ComTransform: takes the rotated centre of mass off Bullet's origin to get back
// the object's position.
void PhysicsWorld::Impl::BodyPose(const BodyRecord& b, Vector3& pos, Quaternion& rot) const {
    const btTransform& xf = b.body->getCenterOfMassTransform();
    btQuaternion q = xf.getRotation();
    rot = FromBt(q);
    pos = FromBt(xf.getOrigin() - quatRotate(q, ToBt(b.com)));
}

void PhysicsWorld::Impl::ComputeAutoMassProps(const BodyRecord& b, Vector3& com, Vector3& inertia) const {
    // Mass spread over the solid colliders by volume.
    float total = 0;
    Vector3 c{};
    for (ColliderRecord* r : b.solids) {
        total += r->volume;
        // Each collider counts at its shape's origin, weighted by volume. Volumes 1 and 3 at x = 0
        // and x = 4 put the centre at x = 3.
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
        // The mass is split by volume: 10 kg over volumes 1 and 3 gives 2.5 and 7.5.
        float m = b.mass * r->volume / total;
        btVector3 local;
        r->shape->calculateLocalInertia(m, local);
        btTransform t = r->inBody * r->shapeOffset;
        in += RotatedDiagonal(t.getBasis(), local);
        // The parallel axis theorem adds what the part's distance from the centre contributes. A
        // 2.5 kg part lying 3 units away along X adds 22.5 about Y and Z and nothing about X.
        Vector3 d = FromBt(t.getOrigin()) - com;
        in += Vector3{d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y} * m;
    }
    // Bullet reads a zero inertia component as infinite and would lock that axis, so each one gets
    // a small minimum that depends on the mass.
    const float floor = b.mass * 1e-4f;
    inertia = {std::max(in.x, floor), std::max(in.y, floor), std::max(in.z, floor)};
}

// Collects the body's colliders again and gives it a new compound, centre of mass and inertia,
// without moving the object. It takes the body out of the world and puts it back at the end, so a
// new body also enters the world here.
void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    b.shapeDirty = false;
    Vector3 pos;
    Quaternion rot;
    // Read before b.com changes, since BodyPose needs the centre that the current Bullet transform
    // was made with.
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
        // The scale is already inside the shapes, so this holds only rotation and an offset in
        // world units.
        c.inBody = MakeTransform(bqInv * (cpos - bp), bqInv * crot);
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
    // An inertia set on the component wins over the computed one.
    if (!PhysicsAccess::InertiaSet(*b.rb)) b.inertia = autoInertia;
    if (b.solids.empty()) {
        b.compound.reset();
        b.body->setCollisionShape(EmptyShape());
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (size_t i = 0; i < b.solids.size(); ++i) {
            ColliderRecord& c = *b.solids[i];
            // The position in solids equals the child index in the compound. ColliderSide and
            // RayCallback depend on this to turn a contact or a hit back into a collider.
            c.childIndex = static_cast<int>(i);
            btTransform child = c.inBody * c.shapeOffset;
            // The compound's origin is the centre of mass, so each part is moved by its negative.
            child.setOrigin(child.getOrigin() - ToBt(newCom));
            compound->addChildShape(child, c.shape.get());
        }
        // The body is switched to the new compound before the assignment below frees the old one.
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
    }
    // Keep the body where it is and its material points' velocities.
    btVector3 w = b.body->getAngularVelocity();
    // The linear velocity belongs to the centre of mass, so moving that centre by a shift adds w x
    // shift. Spin (0, 0, 2) and shift (1, 0, 0) add (0, 2, 0).
    btVector3 shift = quatRotate(ToBt(rot), ToBt(newCom - b.com));
    b.body->setLinearVelocity(b.body->getLinearVelocity() + w.cross(shift));
    b.com = newCom;
    btTransform xf = ComTransform(pos, rot, b.com);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    ApplyMassProps(b);
    // The constraint frames are measured from the centre of mass, which may just have moved.
    for (JointRecord* j : b.joints) {
        DestroyConstraint(*j);
        j->dirty = true;
    }
    AddToWorld(b);
}

// Pushes the record's kinematic state, mass, inertia, rotation lock and gravity into Bullet. Call
// it after changing any of these fields, as Bullet does not look at the record.
void PhysicsWorld::Impl::ApplyMassProps(BodyRecord& b) {
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags();
    if (b.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        // Bullet asks the motion state where a kinematic body should go, so only kinematic bodies
        // have one. It starts at the current pose, which means no motion.
        if (!b.motion) b.motion = std::make_unique<btDefaultMotionState>(body.getCenterOfMassTransform());
        b.motion->setWorldTransform(body.getCenterOfMassTransform());
        body.setMotionState(b.motion.get());
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // The pointer is cleared before the motion state is freed.
        body.setMotionState(nullptr);
        b.motion.reset();
        body.setMassProps(b.mass, ToBt(b.inertia));
        // Leaving kinematic mode gives back the ability to sleep, except to bodies on wheels,
        // which have to stay awake.
        if (body.getActivationState() == DISABLE_DEACTIVATION && !b.hasWheels)
            body.forceActivationState(ACTIVE_TAG);
        if (b.hasWheels && body.getActivationState() != ISLAND_SLEEPING)
            body.forceActivationState(DISABLE_DEACTIVATION);
    }
    body.setAngularFactor(b.freeze ? 0.0f : 1.0f);
    if (b.gravity) {
        // With this flag set, Bullet does not apply the world's gravity when the body is added or
        // the world's value changes. Gravity is set after the mass because Bullet turns it into a
        // force using the current mass.
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(gravity);
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // The world-space tensor depends on the inertia just set and is read before the next solve,
    // for example by LimitSpinUp.
    body.updateInertiaTensor();
}

// Moves the centre of mass while the object stays where it is: the compound's parts, the velocity
// and the Bullet transform are all adjusted to the new origin.
void PhysicsWorld::Impl::SetBodyCom(BodyRecord& b, Vector3 com) {
    // Pending shape changes are settled first, since a rebuild replaces the compound and may
    // change b.com.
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
            child.setOrigin(child.getOrigin() - delta);
            // The compound's bounds are recomputed only with the last part, not once for each.
            b.compound->updateChildTransform(static_cast<int>(i), child, i + 1 == b.solids.size());
        }
    }
    b.com = com;
    btTransform xf = ComTransform(pos, rot, com);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    if (b.motion) b.motion->setWorldTransform(xf);
    // The inertia is taken about the centre of mass, so a computed one must follow it.
    // ComputeAutoMassProps reads the centre from the component and not from b.com, so the two have
    // to agree by now.
    if (!PhysicsAccess::InertiaSet(*b.rb)) {
        Vector3 c, in;
        ComputeAutoMassProps(b, c, in);
        b.inertia = in;
    }
    ApplyMassProps(b);
    if (b.inWorld) dyn->updateSingleAabb(b.body.get());
    // The old good transform was made for the old centre; restoring it from GuardBody would shift
    // the object.
    b.goodTransform = xf;
    for (JointRecord* j : b.joints) {
        DestroyConstraint(*j);
        j->dirty = true;
    }
}

void PhysicsWorld::Impl::AddToWorld(BodyRecord& b) {
    if (b.inWorld) return;
    // A kinematic body is paired only with dynamic bodies and triggers. A dynamic one accepts all
    // groups, and the other side's mask decides.
    if (b.kinematic)
        dyn->addRigidBody(b.body.get(), kGroupKinematic, kGroupDynamic | kGroupTrigger);
    else
        dyn->addRigidBody(b.body.get(), kGroupDynamic, -1);
    b.inWorld = true;
    for (ColliderRecord* t : b.triggers) AddOwnObject(*t);
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& b) {
    for (ColliderRecord* t : b.triggers) RemoveOwnObject(*t);
    if (!b.inWorld) return;
    dyn->removeRigidBody(b.body.get());
    b.inWorld = false;
}

// ====================================================================================================
// Per-step synchronisation with the components
// ====================================================================================================

void PhysicsWorld::Impl::SyncColliders() {
    // Compares each collider with what was last built: a changed key means a new shape, and a
    // changed pose means a move. The bodies marked on the way are rebuilt after the loop, so
    // several changes to one body cost a single rebuild.
    for (auto& cp : colliders) {
        ColliderRecord& c = *cp;
        Vector3 p;
        Quaternion q;
        ShapeKey k = KeyOf(*c.collider, &p, &q);
        if (!(k == c.key)) {
            c.key = k;
            if (c.owner) {
                BuildShape(c);
                c.owner->shapeDirty = true;
            } else {
                // The object points at the old shape, so it leaves the world before BuildShape
                // frees that shape.
                RemoveOwnObject(c);
                BuildShape(c);
                AddOwnObject(c);
            }
            continue;
        }
        if (!c.valid) continue;
        if (c.owner) {
            // A collider moved relative to its body (a turned handlebar) reshapes the body.
            Vector3 bp;
            Quaternion bq;
            WorldPose(c.owner->rb->transform(), bp, bq);
            Quaternion bqInv = Quaternion::Inverse(bq);
            btTransform rel = MakeTransform(bqInv * (p - bp), bqInv * q);
            // The limits hide rounding noise: about 0.00001 units of distance and about 0.05
            // degrees of turn. The absolute value of the dot product is used because q and -q are
            // the same rotation.
            btVector3 dp = rel.getOrigin() - c.inBody.getOrigin();
            btQuaternion r0 = rel.getRotation(), r1 = c.inBody.getRotation();
            if (dp.length2() > 1e-10f || std::fabs(std::fabs(r0.dot(r1)) - 1) > 1e-7f)
                c.owner->shapeDirty = true;
        } else if (c.inWorld) {
            if (!(p == c.lastPos) || !(q == c.lastRot)) PlaceOwnObject(c);
        }
    }
    for (auto& b : bodies)
        if (b->shapeDirty) RebuildBody(*b);
}

void PhysicsWorld::Impl::SyncBodySettings(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    bool massOk = rb.mass > 0 && std::isfinite(rb.mass);
    if (!massOk) {
        // The last valid mass stays in use, and GuardBody treats the body as bad for this step and
        // puts it back.
        b.rejectedInput = true;
    } else if (rb.mass != b.mass) {
        // Inertia grows in proportion to mass, so going from 2 to 6 triples it without visiting
        // the colliders. A value set on the component is left alone.
        float ratio = rb.mass / b.mass;
        b.mass = rb.mass;
        if (!PhysicsAccess::InertiaSet(rb)) b.inertia = b.inertia * ratio;
        if (!b.kinematic) ApplyMassProps(b);
    }
    if (rb.isKinematic != b.kinematic) {
        // The body has to leave and enter again because its broadphase group and mask depend on
        // being kinematic.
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
        b.body->setAngularFactor(b.freeze ? 0.0f : 1.0f);
        if (b.freeze) b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        ApplyMassProps(b);
        b.body->activate(true);
    }
    if (b.hasWheels && !b.kinematic) {
        int s = b.body->getActivationState();
        // A sleeping body on wheels wakes only when a wheel is driven or steered; otherwise it is
        // left asleep.
        if (s == ISLAND_SLEEPING)
            for (WheelRecord* w : b.wheels)
                if (w->wheel->motorTorque != 0 || w->wheel->steerAngle != 0) {
                    s = ACTIVE_TAG;  // put to sleep, woken by its wheels being driven or steered
                    break;
                }
        if (s == ACTIVE_TAG || s == WANTS_DEACTIVATION) b.body->forceActivationState(DISABLE_DEACTIVATION);
    }
}

// Tells whether someone else changed the Transform since WriteTransform. The stored values were
// read back from the Transform itself, so exact comparison does not trip over rounding. The
// parent's world pose is compared too, because moving the parent carries the object along without
// touching its local values.
bool PhysicsWorld::Impl::MovedByHand(const BodyRecord& b) const {
    if (!b.haveWritten) return false;
    const Transform& t = b.rb->transform();
    if (!(t.localPosition() == b.writtenLocalPos) || !(t.localRotation() == b.writtenLocalRot)) return true;
    if (const Transform* p = t.parent()) {
        Vector3 pp;
        Quaternion pq;
        WorldPose(*p, pp, pq);
        if (!(pp == b.parentPos) || !(pq == b.parentRot)) return true;
    }
    return false;
}

// Puts the body at a pose at once, without changing its velocity.
void PhysicsWorld::Impl::Teleport(BodyRecord& b, Vector3 pos, Quaternion rot) {
    btTransform xf = ComTransform(pos, rot, b.com);
    b.body->setWorldTransform(xf);
    b.body->setInterpolationWorldTransform(xf);
    if (b.motion) b.motion->setWorldTransform(xf);
    b.body->activate(true);
    if (b.inWorld && b.body->getBroadphaseHandle()) {
        dyn->updateSingleAabb(b.body.get());
        // Drops the contacts cached at the old place, which would otherwise still push the body
        // after the jump.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(), &dispatcher);
    }
    // Setting both ends prevents interpolation from sweeping the object across the gap.
    b.prevPos = b.curPos = pos;
    b.prevRot = b.curRot = rot;
    for (ColliderRecord* t : b.triggers) PlaceOwnObject(*t);
}

void PhysicsWorld::Impl::WriteTransform(BodyRecord& b, Vector3 pos, Quaternion rot) {
    Transform& t = b.rb->transform();
    t.SetPositionAndRotation(pos, rot);
    b.haveWritten = true;
    // Read back after writing, as the conversion to local space may round; MovedByHand compares
    // with exactly these values.
    b.writtenLocalPos = t.localPosition();
    b.writtenLocalRot = t.localRotation();
    if (Transform* p = t.parent()) WorldPose(*p, b.parentPos, b.parentRot);
}

// Decides where the body starts this step. A requested move goes first, then a Transform changed
// by hand; otherwise the physics pose stands.
void PhysicsWorld::Impl::SyncBodyPose(BodyRecord& b) {
    Vector3 pos;
    Quaternion rot;
    BodyPose(b, pos, rot);
    if (b.movePos || b.moveRot) {
        // If only the position or only the rotation was requested, the other half comes from the
        // current pose.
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
        // With its target at the current pose, a kinematic body stands still in this step.
        b.motion->setWorldTransform(b.body->getCenterOfMassTransform());
    }
    // Taken after any teleport, so interpolation starts from where the step really begins.
    BodyPose(b, b.prevPos, b.prevRot);
}

// ====================================================================================================
// Joints
// ====================================================================================================

namespace {
btMatrix3x3 BasisFromColumns(const btVector3& x, const btVector3& y, const btVector3& z) {
    // The constructor takes its numbers row by row, so the axes are spread over the columns.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

btVector3 AnyPerpendicular(const btVector3& a) {
    // Crossing with a nearly parallel vector would give almost zero, so Y is used when a lies
    // close to the X axis. Expects a unit vector.
    btVector3 t = std::fabs(a.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return a.cross(t).normalized();
}

btVector3 UnitOr(Vector3 v, btVector3 fallback) {
    btVector3 b = ToBt(v);
    // A non-finite or nearly zero axis cannot be normalized, so the joint's default axis is used.
    if (!Finite(b) || b.length2() < 1e-12f) return fallback;
    return b.normalized();
}
}  // namespace

void PhysicsWorld::Impl::DestroyConstraint(JointRecord& j) {
    if (!j.constraint) return;
    dyn->removeConstraint(j.constraint.get());
    j.constraint.reset();
}

void PhysicsWorld::Impl::BuildConstraint(JointRecord& j) {
    Joint& joint = *j.joint;
    BodyRecord& a = *j.a;
    // The rest pose is captured only at the first build. Later builds, after a shape change for
    // example, use the same frames, so the joint pulls back to its original pose and does not
    // accept the current one as new.
    if (!j.haveRest) {
        btMatrix3x3 basis = btMatrix3x3::getIdentity();
        if (joint.kind() == Joint::Kind::ConeTwist) {
            auto& cj = static_cast<ConeTwistJoint&>(joint);
            btVector3 x = UnitOr(cj.axis, btVector3(0, 1, 0));
            btVector3 z = ToBt(cj.swingAxis);
            // Removes the part of the swing axis that lies along the twist axis, so the two are
            // perpendicular: with x = (0, 1, 0), a swing axis of (1, 1, 0) becomes (1, 0, 0).
            z -= x * x.dot(z);
            z = (Finite(z) && z.length2() > 1e-8f) ? z.normalized() : AnyPerpendicular(x);
            basis = BasisFromColumns(x, z.cross(x), z);
        } else if (joint.kind() == Joint::Kind::Hinge) {
            // Bullet's hinge turns about the Z axis of its frame, so the joint's axis goes there
            // and X may be any perpendicular.
            btVector3 z = UnitOr(static_cast<HingeJoint&>(joint).axis, btVector3(1, 0, 0));
            btVector3 x = AnyPerpendicular(z);
            basis = BasisFromColumns(x, z.cross(x), z);
        }
        j.frameA = btTransform(basis, ToBt(joint.anchor));
        Vector3 pa, pb;
        Quaternion qa, qb;
        BodyPose(a, pa, qa);
        btTransform worldA = MakeTransform(pa, qa);
        btTransform worldB = btTransform::getIdentity();
        if (j.b) {
            BodyPose(*j.b, pb, qb);
            worldB = MakeTransform(pb, qb);
        }
        // Chosen so that both frames coincide in the world at this moment; the joint therefore
        // starts without error.
        j.frameB = worldB.inverse() * worldA * j.frameA;
        j.haveRest = true;
    }
    btTransform fa = j.frameA;
    // The stored frames are relative to the objects' origins and stay valid when a centre of mass
    // changes. Only these copies are shifted to the centre, as Bullet expects.
    fa.setOrigin(fa.getOrigin() - ToBt(a.com));
    btTransform fb = j.frameB;
    if (j.b) fb.setOrigin(fb.getOrigin() - ToBt(j.b->com));
    btRigidBody& ra = *a.body;
    // Without a connected body the joint holds on to Bullet's fixed body, and its frame is then in
    // world space.
    btRigidBody& rbB = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
    switch (joint.kind()) {
        case Joint::Kind::ConeTwist: {
            auto& cj = static_cast<ConeTwistJoint&>(joint);
            auto c = std::make_unique<btConeTwistConstraint>(ra, rbB, fa, fb);
            // Spans are in degrees and kept between 0.5 and 180, so a span of 0 still leaves half
            // a degree of play.
            auto rad = [](float d) { return std::clamp(d, 0.5f, 180.0f) * kDeg2Rad; };
            c->setLimit(rad(cj.swingSpan1), rad(cj.swingSpan2), rad(cj.twistSpan));
            j.constraint = std::move(c);
            break;
        }
        case Joint::Kind::Hinge: {
            auto& hj = static_cast<HingeJoint&>(joint);
            auto c = std::make_unique<btHingeConstraint>(ra, rbB, fa, fb, false);
            if (hj.useLimits) {
                // The two angles are put in order first, so a minimum of 90 with a maximum of -10
                // becomes -10 to 90.
                float lo = std::clamp(std::min(hj.minAngle, hj.maxAngle), -180.0f, 180.0f);
                float hi = std::clamp(std::max(hj.minAngle, hj.maxAngle), -180.0f, 180.0f);
                c->setLimit(lo * kDeg2Rad, hi * kDeg2Rad);
            } else {
                c->setLimit(1, -1);  // low above high: no limit
            }
            j.constraint = std::move(c);
            break;
        }
        case Joint::Kind::Fixed:
            j.constraint = std::make_unique<btFixedConstraint>(ra, rbB, fa, fb);
            break;
    }
    // The second argument turns off collisions between the two linked bodies, hence the negation.
    dyn->addConstraint(j.constraint.get(), !joint.enableCollision);
    ra.activate(true);
    if (j.b) j.b->body->activate(true);
    j.dirty = false;
}

void PhysicsWorld::Impl::SyncJoints() {
    for (auto& jp : joints) {
        JointRecord& j = *jp;
        if (j.constraint || j.broken || !j.a || !j.a->inWorld) continue;
        bool wantsBody = j.joint->connectedBody != nullptr;
        // The connected body exists but is not in the world yet. The joint waits for it, as
        // building now would tie the first body to the world.
        if (wantsBody && (!j.b || !j.b->inWorld)) continue;
        BuildConstraint(j);
    }
}

// ====================================================================================================
// The step
// ====================================================================================================

void PhysicsWorld::Impl::SaveGood(BodyRecord& b) {
    b.goodTransform = b.body->getCenterOfMassTransform();
    b.goodV = b.body->getLinearVelocity();
    b.goodW = b.body->getAngularVelocity();
}

// Returns true if the state is finite. Otherwise it clears the forces, restores the last saved
// pose and velocities, and returns false. Forces and rejected input are checked only before the
// solve, as they concern what goes into it.
bool PhysicsWorld::Impl::GuardBody(BodyRecord& b, bool checkForces) {
    btRigidBody& body = *b.body;
    bool ok = Finite(body.getCenterOfMassTransform()) && Finite(body.getLinearVelocity()) &&
              Finite(body.getAngularVelocity());
    if (checkForces)
        ok = ok && Finite(body.getTotalForce()) && Finite(body.getTotalTorque()) && !b.rejectedInput;
    if (ok) return true;
    body.clearForces();
    body.setCenterOfMassTransform(b.goodTransform);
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
    // A negative or NaN limit means that there is none.
    if (b.kinematic || !body.isActive() || !(limit >= 0)) return;
    const btVector3 torque = body.getTotalTorque();
    if (torque.isZero() || !Finite(torque)) return;
    // Multiplying by the angular factor removes spin and torque on a body whose rotation is
    // frozen.
    const btVector3 w = body.getAngularVelocity() * body.getAngularFactor();
    btVector3 predicted = w + body.getInvInertiaTensorWorld() * torque * body.getAngularFactor() * dt;
    btScalar len = predicted.length();
    if (!(len > limit)) return;
    // The direction is kept: a predicted spin of 40 with a limit of 10 is scaled by 0.25.
    btVector3 target = predicted * (limit / len);
    // Torque that takes w to target: I_world (target - w) / dt.
    const btMatrix3x3& r = body.getCenterOfMassTransform().getBasis();
    btVector3 local = r.transpose() * ((target - w) / dt);
    btVector3 inv = body.getInvInertiaDiagLocal();
    // In the body's own axes the inertia is diagonal, so dividing by its inverse turns angular
    // acceleration into torque: 100 with an inverse of 0.5 gives 200. An axis with inverse 0
    // cannot turn and gets none.
    for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
    // Bullet clears force and torque together, so the force is saved here and applied again.
    btVector3 force = body.getTotalForce();
    body.clearForces();
    body.applyCentralForce(force);
    body.applyTorque(r * local);
}

void PhysicsWorld::Impl::Step(float dt) {
    // Also refuses a NaN. A refused step changes nothing and is not counted.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    lastDt = dt;
    // The order below matters: owners and shapes come first, then settings, then poses, because
    // each stage uses the results of the one before. Joints wait until the bodies stand at their
    // starting poses, since a first build captures the rest pose.
    EnsureTopology();
    SyncColliders();
    for (auto& b : bodies) SyncBodySettings(*b);
    for (auto& b : bodies) SyncBodyPose(*b);
    SyncJoints();
    for (auto& b : bodies)
        for (ColliderRecord* t : b->triggers) PlaceOwnObject(*t);
    for (auto& b : bodies) LimitSpinUp(*b, dt);
    for (auto& b : bodies)
        if (!b->wheels.empty()) StepWheels(*b, dt);
    std::vector<char>& badBefore = scratchBad;
    badBefore.assign(bodies.size(), 0);
    // Checked before solving, because contacts and joints would spread a non-finite value from one
    // body to others.
    for (size_t i = 0; i < bodies.size(); ++i) badBefore[i] = !GuardBody(*bodies[i], true);
    // With zero substeps allowed, Bullet takes exactly one step of length dt and leaves no time
    // over.
    dyn->stepSimulation(dt, 0, dt);
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRecord& b = *bodies[i];
        // GuardBody stands first so that it runs even for a body that was already bad before the
        // solve.
        bool bad = !GuardBody(b, false) || badBefore[i];
        // Logged only when the trouble begins, not at each step while it lasts.
        if (bad && !b.broken)
            Log::Error("Physics: the body on '" + b.rb->gameObject().name +
                       "' got a non-finite state (force, velocity or pose); it was put back to its last "
                       "finite state");
        b.broken = bad;
        b.rejectedInput = false;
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

// Runs in two ways: after a fixed step it writes all bodies, and once per frame it writes only
// those that interpolate.
void PhysicsWorld::Impl::WritePoses(bool interpolateOnly) {
    float alpha = InterpolationAlpha();
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        bool interp = b.rb->interpolation == RigidbodyInterpolation::Interpolate;
        if (interpolateOnly && !interp) continue;
        // The Transform was changed between frames. The body is moved there, as writing the
        // blended pose would undo the change.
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
// Triggers
// ====================================================================================================

namespace {
// Turns one side of a contact into a collider. For a body the index is the child number in its
// compound. If it is out of range, a body with one solid is still clear; with several the answer
// would be a guess, so it returns null and the contact is skipped.
ColliderRecord* ColliderSide(RecordBase* r, int index) {
    if (!r) return nullptr;
    if (r->kind == RecordKind::Collider) return static_cast<ColliderRecord*>(r);
    auto* b = static_cast<BodyRecord*>(r);
    if (index >= 0 && index < static_cast<int>(b->solids.size()))
        return b->solids[static_cast<size_t>(index)];
    if (b->solids.size() == 1) return b->solids[0];
    return nullptr;
}

bool IsTrigger(RecordBase* r) {
    return r && r->kind == RecordKind::Collider && static_cast<ColliderRecord*>(r)->key.isTrigger;
}

void SendEnter(GameObject& g, Collider& other) {
    // Works on a copy of the list, because a handler may add components while it runs.
    std::vector<Component*> list;
    for (auto& c : g.components()) list.push_back(c.get());
    for (Component* c : list)
        if (c->isActiveAndEnabled()) c->OnTriggerEnter(other);
}

void SendEnterWithBody(Collider& self, Collider& other) {
    SendEnter(self.gameObject(), other);
    // The body's object hears about it too, but only once if the collider sits on that same
    // object.
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
        SendEnter(rb->gameObject(), other);
}
}  // namespace

void PhysicsWorld::Impl::RaiseTriggers() {
    // Collects the pairs touching now and reports those that were not touching after the previous
    // step.
    std::vector<Overlap>& now = scratchOverlaps;
    now.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int pts = m->getNumContacts();
        if (pts == 0) continue;
        auto* r0 = static_cast<RecordBase*>(m->getBody0()->getUserPointer());
        auto* r1 = static_cast<RecordBase*>(m->getBody1()->getUserPointer());
        bool t0 = IsTrigger(r0), t1 = IsTrigger(r1);
        if (!t0 && !t1) continue;
        for (int p = 0; p < pts; ++p) {
            const btManifoldPoint& cp = m->getContactPoint(p);
            // Bullet also keeps points that are close but still apart; only touching or
            // overlapping ones count.
            if (cp.getDistance() > 0) continue;
            if (t0)
                if (ColliderRecord* o = ColliderSide(r1, cp.m_index1); o && !o->key.isTrigger)
                    now.push_back({static_cast<ColliderRecord*>(r0), o});
            if (t1)
                if (ColliderRecord* o = ColliderSide(r0, cp.m_index0); o && !o->key.isTrigger)
                    now.push_back({static_cast<ColliderRecord*>(r1), o});
        }
    }
    // One pair can have several contact points, so duplicates are removed. Sorting also serves
    // set_difference: with A-B before and A-B, A-C now, only A-C is fresh.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::vector<Overlap>& fresh = scratchFresh;
    fresh.clear();
    std::set_difference(now.begin(), now.end(), overlaps.begin(), overlaps.end(), std::back_inserter(fresh));
    // Stored before any handler runs, since a handler that removes a collider edits this list
    // through RemoveCollider.
    overlaps.swap(now);
    if (fresh.empty()) return;
    // Collider pointers are copied out because handlers can cause the records in the scratch list
    // to be freed.
    std::vector<std::pair<Collider*, Collider*>> entered;
    for (auto& o : fresh) entered.emplace_back(o.trigger->collider, o.other->collider);
    // Handlers may switch colliders off (the finish, the water) or destroy objects: check before each call.
    for (auto& [trigger, other] : entered) {
        auto live = [](Collider* c) { return PhysicsAccess::Record(*c) && c->isActiveAndEnabled(); };
        if (!live(trigger) || !live(other)) continue;
        SendEnterWithBody(*trigger, *other);
        // The first handler may have switched one of them off, so the second side is checked
        // again.
        if (!live(trigger) || !live(other)) continue;
        SendEnterWithBody(*other, *trigger);
    }
}

void PhysicsWorld::Impl::RefilterPairs() {
    // Contacts of pairs that may no longer touch must not linger in their manifolds.
    for (auto& b : bodies)
        if (b->inWorld && b->body->getBroadphaseHandle()) {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b->body->getBroadphaseHandle(),
                                                                      &dispatcher);
            // A sleeping body would otherwise not notice that it may now fall through what it
            // rests on.
            b->body->activate(true);
        }
}

// ====================================================================================================
// Ray casts
// ====================================================================================================

namespace {
// Filters ray hits by layer, trigger setting and ignored body, and finds the collider that was
// struck. It keeps either the closest hit or, with all set, each accepted one.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const RayQuery& q, bool all) : q_(q), all_(all) {
        // The approximate convex cast wobbles by millimetres on big boxes; a wheel's spring feels that.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // An early test per object, which replaces Bullet's group and mask test. For a body only the
    // ignore rule applies here, since its colliders can be on different layers; those are tested
    // for each hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* r = static_cast<RecordBase*>(obj->getUserPointer());
        if (!r) return false;
        if (r->kind == RecordKind::Body)
            return !q_.ignoreBody || static_cast<BodyRecord*>(r) != q_.ignoreBody;
        auto* c = static_cast<ColliderRecord*>(r);
        if (q_.ignoreBody && c->owner == q_.ignoreBody) return false;
        return Accepts(*c);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet reports the child number in the triangle index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        auto* rec = static_cast<RecordBase*>(r.m_collisionObject->getUserPointer());
        ColliderRecord* c = nullptr;
        if (rec && rec->kind == RecordKind::Body) {
            auto* b = static_cast<BodyRecord*>(rec);
            if (child >= 0 && child < static_cast<int>(b->solids.size()))
                c = b->solids[static_cast<size_t>(child)];
            else if (b->solids.size() == 1)
                c = b->solids[0];
        } else if (rec) {
            c = static_cast<ColliderRecord*>(rec);
        }
        // Returning the present closest fraction leaves the ray at its length, so a refused hit
        // does not hide what lies behind it.
        if (!c || !Accepts(*c)) return m_closestHitFraction;
        btVector3 normal = normalInWorldSpace
                               ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit h{r.m_hitFraction, normal, c};
        if (all_) {
            hits.push_back(h);
            // The ray is not shortened, so hits further along are still reported.
            return m_closestHitFraction;
        }
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            hits.assign(1, h);
        }
        return r.m_hitFraction;
    }

    struct Hit {
        btScalar fraction;
        btVector3 normal;
        ColliderRecord* collider;
    };
    std::vector<Hit> hits;

private:
    bool Accepts(const ColliderRecord& c) const {
        if (c.key.isTrigger && !q_.hitTriggers) return false;
        return q_.mask.Contains(c.collider->gameObject().layer);
    }
    // Held by reference, so the query must outlive the callback.
    const RayQuery& q_;
    bool all_;
};

// Caps the ray so that an infinite maximum distance still gives a finite end point.
constexpr float kMaxRay = 100000.0f;
}  // namespace

// Refuses non-finite input, a distance that is not above zero and a direction without length, for
// which the queries report no hit.
static bool PrepareRay(const RayQuery& q, btVector3& from, btVector3& to, float& length) {
    if (!q.origin.finite() || !q.direction.finite() || !(q.maxDistance > 0)) return false;
    Vector3 d = q.direction.normalized();
    if (d.sqrMagnitude() == 0) return false;
    length = std::min(q.maxDistance, kMaxRay);
    from = ToBt(q.origin);
    to = ToBt(q.origin + d * length);
    return true;
}

static RaycastHit MakeHit(const RayQuery& q, float length, btScalar fraction, const btVector3& normal,
                          ColliderRecord* c) {
    RaycastHit h;
    // A fraction of 0.25 on a ray of length 40 is a distance of 10. The length must be the capped
    // one from PrepareRay.
    h.distance = fraction * length;
    h.point = q.origin + q.direction.normalized() * h.distance;
    h.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.collider = c->collider;
    h.rigidbody = c->owner ? c->owner->rb : nullptr;
    return h;
}

bool PhysicsWorld::Impl::RayClosest(const RayQuery& q, RaycastHit& hit) {
    btVector3 from, to;
    float length;
    if (!PrepareRay(q, from, to, length)) return false;
    RayCallback cb(q, false);
    dyn->rayTest(from, to, cb);
    if (cb.hits.empty()) return false;
    auto& h = cb.hits[0];
    hit = MakeHit(q, length, h.fraction, h.normal, h.collider);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::Impl::RayAll(const RayQuery& q) {
    std::vector<RaycastHit> out;
    btVector3 from, to;
    float length;
    if (!PrepareRay(q, from, to, length)) return out;
    RayCallback cb(q, true);
    dyn->rayTest(from, to, cb);
    // A mesh can be struck in several triangles. With the nearest first, the check below keeps
    // only the closest hit for each collider.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        bool seen = std::any_of(out.begin(), out.end(),
                                [&](const RaycastHit& o) { return o.collider == h.collider->collider; });
        if (!seen) out.push_back(MakeHit(q, length, h.fraction, h.normal, h.collider));
    }
    return out;
}

// ====================================================================================================
// The system's hooks and public API
// ====================================================================================================

void PhysicsWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

void PhysicsWorld::AfterFixedStep() {
    // Poses are written first, so trigger handlers see the Transforms as this step left them.
    impl_->WritePoses(false);
    impl_->RaiseTriggers();
}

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
    // Bullet's own call passes over sleeping bodies, so each one is set here and woken to react.
    for (auto& b : impl_->bodies) {
        if (b->gravity && !b->kinematic) b->body->setGravity(impl_->gravity);
        b->body->activate(true);
    }
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                           LayerMask layerMask, QueryTriggerInteraction triggers) {
    // Takes in components added or removed since the last step. Transforms moved by hand are not
    // read here; they count after the next step or SyncTransforms.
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
    uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (ignore) {
        // Both halves of the table are kept equal, so the order of a pair does not matter:
        // ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
        impl_->layerCollision[layerA] &= ~bitB;
        impl_->layerCollision[layerB] &= ~bitA;
    } else {
        impl_->layerCollision[layerA] |= bitB;
        impl_->layerCollision[layerB] |= bitA;
    }
    impl_->RefilterPairs();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // Layers outside 0 to 31 are reported as not ignored.
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
    return !((impl_->layerCollision[layerA] >> layerB) & 1u);
}

// Brings hand-made Transform changes into the physics without taking a step, so that queries see
// them. A body with a requested move is left alone, because SyncBodyPose will carry that out in
// the next step.
void PhysicsWorld::SyncTransforms() {
    impl_->EnsureTopology();
    impl_->SyncColliders();
    for (auto& b : impl_->bodies)
        if (!b->movePos && !b->moveRot && impl_->MovedByHand(*b)) {
            Vector3 p;
            Quaternion q;
            WorldPose(b->rb->transform(), p, q);
            impl_->Teleport(*b, p, q);
            // Records the pose as ours, so that the next step does not take it for another move by
            // hand.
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
