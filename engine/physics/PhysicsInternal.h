#pragma once
// Inside the physics world: the Bullet objects behind the components. Included only by engine/physics sources
// (Bullet's include path is private to fw_physics).

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

class btHeightfieldTerrainShape;

namespace fw::detail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform MakeTransform(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q.normalized()), ToBt(p));
}
bool Finite(const btVector3& v);
bool Finite(const btTransform& t);
/// World position, rotation and lossy scale of a Transform in one walk up the parents.
void WorldPoseScale(const Transform& t, Vector3& pos, Quaternion& rot, Vector3& scale);
/// World position and rotation of a Transform.
void WorldPose(const Transform& t, Vector3& pos, Quaternion& rot);
/// The shape of a body without solid colliders (it still falls, carries wheels and takes forces); one
/// shared instance.
btCollisionShape* EmptyShape();

// Broadphase groups: who may meet whom.
inline constexpr int kGroupDynamic = 1;
inline constexpr int kGroupStatic = 2;
inline constexpr int kGroupKinematic = 4;
inline constexpr int kGroupTrigger = 16;

// Collision objects carry one of these as user pointer; the kind tells which record it is.
enum class RecordKind { Body, Collider };
struct RecordBase {
    explicit RecordBase(RecordKind k) : kind(k) {}
    RecordKind kind;
};

// What a collider's shape was built from; a difference rebuilds it.
struct ShapeKey {
    Collider::Kind kind = Collider::Kind::Box;
    bool isTrigger = false;
    Vector3 center{};
    Vector3 size{};  // box size; sphere (r,0,0); capsule (r, h, direction)
    Vector3 scale{1, 1, 1};
    const void* data = nullptr;  // mesh or heightfield
    bool convex = false;
    bool operator==(const ShapeKey&) const = default;
};

struct BodyRecord;

struct ColliderRecord : RecordBase {
    ColliderRecord() : RecordBase(RecordKind::Collider) {}
    PhysicsWorld::Impl* impl = nullptr;
    Collider* collider = nullptr;
    uint64_t seq = 0;  // creation order: events come in an order that does not depend on memory addresses
    BodyRecord* owner = nullptr;  // body it is part of; nullptr: static
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btStridingMeshInterface> meshData;     // triangles of a mesh shape
    std::shared_ptr<const void> keepAlive;                 // the mesh or heightfield the shape reads
    btTransform shapeOffset = btTransform::getIdentity();  // shape frame in the object's frame (unscaled)
    // Own collision object: static colliders and triggers (also triggers on a body).
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    // Static pose bookkeeping.
    Vector3 lastPos{};
    Quaternion lastRot{};
    // Part of a body: index in the compound, pose in the body's frame.
    int childIndex = -1;
    btTransform inBody = btTransform::getIdentity();
    float volume = 0.0f;
    bool valid = false;  // the shape could be built
    bool reportedInvalid = false;
};

struct WheelRecord {
    PhysicsWorld::Impl* impl = nullptr;
    WheelCollider* wheel = nullptr;
    BodyRecord* owner = nullptr;
    // Last step's contact impulses: the next step's solve starts from them (a resting wheel then holds at
    // once).
    bool warm = false;
    float spring = 0, stop = 0, fwd = 0, side = 0, brake = 0;
};

struct JointRecord {
    PhysicsWorld::Impl* impl = nullptr;
    Joint* joint = nullptr;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  // nullptr: joined to the world
    std::unique_ptr<btTypedConstraint> constraint;
    bool dirty = true;
    bool broken = false;  // the connected body went away
    bool haveRest = false;
    // Joint frames in each body's own frame (not the centre-of-mass frame), fixed when first made.
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
};

struct BodyRecord : RecordBase {
    BodyRecord() : RecordBase(RecordKind::Body) {}
    PhysicsWorld::Impl* impl = nullptr;
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btDefaultMotionState> motion;  // kinematic bodies only
    std::vector<ColliderRecord*> solids;           // compound children, in child order
    std::vector<ColliderRecord*> triggers;         // triggers riding with the body
    std::vector<WheelRecord*> wheels;
    std::vector<JointRecord*> joints;
    bool inWorld = false;
    bool shapeDirty = true;
    // Settings in force.
    float mass = 1.0f;
    bool kinematic = false;
    bool freeze = false;
    bool gravity = true;
    bool reportedMass = false;
    Vector3 com{};  // centre of mass, body frame
    Vector3 inertia{1, 1, 1};
    // Transform bookkeeping: what we wrote last, to tell a move by hand.
    bool haveWritten = false;
    Vector3 writtenLocalPos{};
    Quaternion writtenLocalRot{};
    Vector3 parentPos{};
    Quaternion parentRot{};
    // Poses of the body's frame before and after the last step (interpolation).
    Vector3 prevPos{}, curPos{};
    Quaternion prevRot{}, curRot{};
    // Last finite state (centre-of-mass frame) and the guard's state.
    btTransform goodTransform = btTransform::getIdentity();
    btVector3 goodV{0, 0, 0}, goodW{0, 0, 0};
    bool broken = false;
    bool rejectedInput = false;  // a non-finite setting was refused since the last step
    bool hasWheels = false;
    // MovePosition / MoveRotation targets for the next step.
    bool movePos = false, moveRot = false;
    Vector3 moveToPos{};
    Quaternion moveToRot{};
};

// Reaches the components' private state.
struct PhysicsAccess {
    static BodyRecord*& Record(Rigidbody& rb) { return rb.record_.p; }
    static ColliderRecord*& Record(Collider& c) { return c.record_.p; }
    static WheelRecord*& Record(WheelCollider& w) { return w.record_.p; }
    static JointRecord*& Record(Joint& j) { return j.record_.p; }
    static Rigidbody& Rb(BodyRecord& r) { return *r.rb; }
    static Vector3& StoredVelocity(Rigidbody& rb) { return rb.velocity_; }
    static Vector3& StoredAngularVelocity(Rigidbody& rb) { return rb.angularVelocity_; }
    static Vector3& StoredCom(Rigidbody& rb) { return rb.centerOfMass_; }
    static bool& ComSet(Rigidbody& rb) { return rb.centerOfMassSet_; }
    static Vector3& StoredInertia(Rigidbody& rb) { return rb.inertiaTensor_; }
    static bool& InertiaSet(Rigidbody& rb) { return rb.inertiaTensorSet_; }
    static float& Spin(WheelCollider& w) { return w.spin_; }
    static float& SpinAngle(WheelCollider& w) { return w.spinAngle_; }
    static float& Compression(WheelCollider& w) { return w.compression_; }
    static float& SprungMass(WheelCollider& w) { return w.sprungMass_; }
    static bool& Grounded(WheelCollider& w) { return w.grounded_; }
    static WheelHit& Hit(WheelCollider& w) { return w.hit_; }
};

// The dynamics world with our drag and angular-speed limit applied between solving and moving.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

// The dispatcher that also keeps apart layers told not to collide.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* config, const uint32_t* layerMatrix)
        : btCollisionDispatcher(config), matrix_(layerMatrix) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const uint32_t* matrix_;
};

// Ray query options.
struct RayQuery {
    Vector3 origin{};
    Vector3 direction{};
    float maxDistance = 0.0f;
    LayerMask mask = LayerMask::DefaultRaycast();
    bool hitTriggers = false;
    const BodyRecord* ignoreBody = nullptr;
};

}  // namespace fw::detail

namespace fw {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    // Bit b of entry a: layers a and b collide.
    std::array<uint32_t, 32> layerCollision = [] {
        std::array<uint32_t, 32> all;
        all.fill(0xFFFFFFFFu);
        return all;
    }();
    detail::Dispatcher dispatcher{&config, layerCollision.data()};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<detail::DynamicsWorld> dyn;
    btVector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
    std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
    std::vector<std::unique_ptr<detail::WheelRecord>> wheels;
    std::vector<std::unique_ptr<detail::JointRecord>> joints;
    bool topologyDirty = true;
    uint64_t nextColliderSeq = 1;
    int64_t steps = 0;
    float lastDt = kFixedStep;

    struct Overlap {
        detail::ColliderRecord* trigger;
        detail::ColliderRecord* other;
        bool operator<(const Overlap& o) const {
            return trigger != o.trigger ? trigger->seq < o.trigger->seq : other->seq < o.other->seq;
        }
        bool operator==(const Overlap&) const = default;
    };
    std::vector<Overlap> overlaps;  // sorted
    // Reused every step.
    std::vector<Overlap> scratchOverlaps, scratchFresh;
    std::vector<char> scratchBad;

    // ---- registration (components call these) ----
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    /// The component is going away: joints naming it break.
    void ForgetBody(Rigidbody& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);

    // ---- bringing Bullet up to date ----
    /// Resolves which body each collider, wheel and joint belongs to and rebuilds dirty bodies.
    void EnsureTopology();
    void EnsureBody(detail::BodyRecord& b);
    void RebuildBody(detail::BodyRecord& b);
    void ApplyMassProps(detail::BodyRecord& b);
    void ComputeAutoMassProps(const detail::BodyRecord& b, Vector3& com, Vector3& inertia) const;
    void SetBodyCom(detail::BodyRecord& b, Vector3 com);
    void AddToWorld(detail::BodyRecord& b);
    void RemoveFromWorld(detail::BodyRecord& b);
    void DetachBody(detail::BodyRecord& b);
    bool BuildShape(detail::ColliderRecord& c);
    /// What the collider's shape is built from; also gives its object's world pose.
    detail::ShapeKey KeyOf(const Collider& c, Vector3* pos = nullptr, Quaternion* rot = nullptr) const;
    void PlaceOwnObject(detail::ColliderRecord& c);
    void AddOwnObject(detail::ColliderRecord& c);
    void RemoveOwnObject(detail::ColliderRecord& c);
    void SyncColliders();
    void SyncBodySettings(detail::BodyRecord& b);
    void SyncBodyPose(detail::BodyRecord& b);
    void SyncJoints();
    void DestroyConstraint(detail::JointRecord& j);
    void BuildConstraint(detail::JointRecord& j);

    // ---- poses ----
    /// The body frame's physics pose (centre-of-mass transform shifted back).
    void BodyPose(const detail::BodyRecord& b, Vector3& pos, Quaternion& rot) const;
    btTransform ComTransform(Vector3 pos, Quaternion rot, Vector3 com) const;
    void Teleport(detail::BodyRecord& b, Vector3 pos, Quaternion rot);
    void WriteTransform(detail::BodyRecord& b, Vector3 pos, Quaternion rot);
    bool MovedByHand(const detail::BodyRecord& b) const;
    void WritePoses(bool interpolateOnly);
    float InterpolationAlpha() const;

    // ---- step ----
    void Step(float dt);
    void LimitSpinUp(detail::BodyRecord& b, float dt);
    void StepWheels(detail::BodyRecord& b, float dt);
    bool GuardBody(detail::BodyRecord& b, bool checkForces);
    void SaveGood(detail::BodyRecord& b);
    void RaiseTriggers();

    // ---- queries ----
    /// Ray queries against the current state (no topology update; callers do that).
    bool RayClosest(const detail::RayQuery& q, RaycastHit& hit);
    std::vector<RaycastHit> RayAll(const detail::RayQuery& q);

    void RefilterPairs();
};

}  // namespace fw
