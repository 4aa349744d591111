/*
 * Turns a collider component into a Bullet collision shape, and gives a collider its own collision
 * object where it needs one. KeyOf captures what the shape depends on, BuildShape builds from the
 * key stored in the record, and AddOwnObject and RemoveOwnObject put the object in and out of the
 * Bullet world, with PlaceOwnObject setting its pose. The ColliderRecord carries the state between
 * these calls, so its key has to be current before BuildShape and its shape has to be built before
 * AddOwnObject. Bullet keeps raw pointers to the shape, the mesh arrays and the record, which
 * dictates the order of teardown.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace fw {

using namespace detail;

namespace {

btScalar BoxMargin(const btVector3& half) {
    btScalar m = std::min({half.x(), half.y(), half.z()}) * btScalar(0.2);
    return std::clamp(m, btScalar(0.001), btScalar(0.04));
}

// Bullet reads the vertex and index arrays through raw pointers, so an index past the last vertex
// has to be caught here, before a shape is built on them.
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
    // The product is taken in size_t so that large sample counts do not overflow int before the
    // comparison.
    if (f.heights.size() != static_cast<size_t>(f.samplesX) * static_cast<size_t>(f.samplesZ)) return false;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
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

}  // namespace

// ====================================================================================================
// Shapes: what each collider is built from, and colliders on objects without a body
// ====================================================================================================

ShapeKey PhysicsWorld::Impl::KeyOf(const Collider& c, Vector3* pos, Quaternion* rot) const {
    ShapeKey k;
    k.kind = c.kind();
    // Terrain counts as solid even when its collider is flagged as a trigger.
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
            k.size = {static_cast<const SphereCollider&>(c).radius, 0, 0};
            break;
        case Collider::Kind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            // The axis number travels as a float in the third slot, so a change of direction
            // changes the key like a change of size. BuildShape casts it back to int.
            k.size = {cap.radius, cap.height, static_cast<float>(cap.direction)};
            break;
        }
        case Collider::Kind::Mesh:
            // The key holds the address of the mesh, not its contents: vertices edited in place
            // leave the key as it was.
            k.data = static_cast<const MeshCollider&>(c).mesh.get();
            k.convex = static_cast<const MeshCollider&>(c).convex;
            break;
        case Collider::Kind::Terrain:
            k.data = static_cast<const TerrainCollider&>(c).field.get();
            break;
    }
    return k;
}

// Builds from r.key and, for meshes and terrain, from the data the collider points to. On failure
// the record is left with no shape, valid false and volume 0. No collision object in the world may
// still use the old shape when this is called, because it is freed first.
bool PhysicsWorld::Impl::BuildShape(ColliderRecord& r) {
    Collider& c = *r.collider;
    // Released from user to used: the shape points to the mesh interface, which points into the
    // data that keepAlive holds.
    r.shape.reset();
    r.meshData.reset();
    r.keepAlive.reset();
    r.valid = false;
    r.volume = 0;
    const ShapeKey& k = r.key;
    Vector3 s = Abs(k.scale);
    // The centre takes the signed scale, so a mirrored object also mirrors the offset, while the
    // sizes below use the absolute scale in s.
    btTransform offset(btQuaternion::getIdentity(), ToBt(Vector3::Scale(k.center, k.scale)));
    auto invalid = [&](const char* why) {
        // Logged once per run of failures; a successful build clears the flag, so a later failure
        // is reported again.
        if (!r.reportedInvalid)
            Log::Error(std::string("Physics: ") + c.TypeName() + " on '" + c.gameObject().name +
                       "' has no shape: " + why);
        r.reportedInvalid = true;
        return false;
    };
    switch (k.kind) {
        case Collider::Kind::Box: {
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
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            float rad = std::fabs(k.size.x) * std::max({s.x, s.y, s.z});
            if (!(rad > 0) || !std::isfinite(rad)) return invalid("radius must be positive");
            r.shape = std::make_unique<btSphereShape>(rad);
            r.volume = 4.0f / 3.0f * kPi * rad * rad * rad;
            break;
        }
        case Collider::Kind::Capsule: {
            int dir = std::clamp(static_cast<int>(k.size.z), 0, 2);
            float axisScale = s[dir];
            // The two axes across the capsule share one radius, so the larger scale wins. For dir
            // 1 these are z and x.
            float sideScale = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
            float rad = std::fabs(k.size.x) * sideScale;
            float height = std::fabs(k.size.y) * axisScale;
            if (!(rad > 0) || !std::isfinite(rad) || !std::isfinite(height))
                return invalid("radius must be positive");
            // Bullet wants the length between the cap centres, while height spans the whole
            // capsule: radius 0.5 and height 2 leave 1. A height below the diameter gives 0, which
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
            r.keepAlive = mc.mesh;
            if (mc.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The false puts off the bounds update, which would otherwise run for each point;
                // recalcLocalAabb does it once after the loop.
                for (const Vector3& v : m.vertices) hull->addPoint(ToBt(Vector3::Scale(v, k.scale)), false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                btVector3 mn, mx;
                hull->getAabb(btTransform::getIdentity(), mn, mx);
                btVector3 e = mx - mn;
                // The volume of the bounding box stands in for that of the hull, so it is an upper
                // estimate. The floor keeps a flat hull from having none.
                r.volume = std::max(btScalar(1e-6), e.x() * e.y() * e.z());
                r.shape = std::move(hull);
            } else {
                // Bullet copies none of this: the pointers lead straight into the mesh that
                // keepAlive holds. The volume of a mesh that is not convex stays 0.
                btIndexedMesh im;
                im.m_numTriangles = static_cast<int>(m.indices.size() / 3);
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
                // The shape holds a raw pointer to this array, so the record has to own it for as
                // long as the shape lives. Moving the unique_ptr does not change the address.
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
            // ValidField has made sure that there are at least four heights, so both iterators can
            // be dereferenced.
            auto [mnIt, mxIt] = std::minmax_element(f.heights.begin(), f.heights.end());
            float mn = *mnIt, mx = *mxIt;
            // The heights are used in place, not copied. The 1 makes y the up axis.
            auto hf = std::make_unique<btHeightfieldTerrainShape>(f.samplesX, f.samplesZ, f.heights.data(),
                                                                  mn, mx, 1, false);
            hf->setLocalScaling(btVector3(f.cellSizeX * s.x, s.y, f.cellSizeZ * s.z));
            hf->buildAccelerator();
            // The shape is centred on its bounds; move it so that sample (0, 0) sits at the object's origin.
            Vector3 shift{0.5f * f.sizeX() * s.x, 0.5f * (mn + mx) * s.y, 0.5f * f.sizeZ() * s.z};
            offset.setOrigin(offset.getOrigin() + ToBt(shift));
            r.shape = std::move(hf);
            break;
        }
    }
    // MaterialOf reads this pointer to get from a shape in contact back to its collider.
    r.shape->setUserPointer(&r);
    r.shapeOffset = offset;
    r.valid = true;
    r.reportedInvalid = false;
    return true;
}

// With an owner the pose follows the physics body, not its Transform. Without one it comes from
// the Transform, and the pose used is remembered so that SyncColliders can tell when the object
// has moved.
void PhysicsWorld::Impl::PlaceOwnObject(ColliderRecord& r) {
    if (!r.object) return;
    btTransform xf;
    if (r.owner) {
        Vector3 p;
        Quaternion q;
        BodyPose(*r.owner, p, q);
        xf = MakeTransform(p, q) * r.inBody * r.shapeOffset;
    } else {
        Vector3 p;
        Quaternion q;
        WorldPose(r.collider->transform(), p, q);
        r.lastPos = p;
        r.lastRot = q;
        xf = MakeTransform(p, q) * r.shapeOffset;
    }
    r.object->setWorldTransform(xf);
    r.object->setInterpolationWorldTransform(xf);
    // Outside the world there is no broadphase entry to refresh; AddOwnObject places the object
    // first, and adding it computes the bounds.
    if (r.inWorld) dyn->updateSingleAabb(r.object.get());
}

void PhysicsWorld::Impl::AddOwnObject(ColliderRecord& r) {
    if (!r.valid || r.inWorld) return;
    bool trigger = r.key.isTrigger;
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.shape.get());
    o.setUserPointer(&r);
    o.setFriction(r.collider->material.friction);
    o.setRestitution(r.collider->material.bounciness);
    // Bullet calls the contact callback only when one of the two objects carries this flag, and
    // CombineMaterials depends on that call.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    int group, mask;
    if (!r.owner) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            group = kGroupTrigger;
            mask = kGroupDynamic | kGroupKinematic;
        } else {
            group = kGroupStatic;
            // A pair has to pass the masks of both sides, so the trigger bit here is what lets a
            // trigger carried by a body meet static objects. Static triggers leave kGroupStatic
            // out of their mask and do not pair with them.
            mask = kGroupDynamic | kGroupTrigger;
        }
    } else {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        group = kGroupTrigger;
        mask = kGroupDynamic | kGroupKinematic | kGroupStatic;
        // A trigger carried by a body would otherwise overlap that body all the time.
        o.setIgnoreCollisionCheck(r.owner->body.get(), true);
        r.owner->body->setIgnoreCollisionCheck(&o, true);
    }
    o.setCollisionFlags(flags);
    // Triggers stay awake so that they also see resting bodies enter.
    o.forceActivationState(trigger ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    PlaceOwnObject(r);
    dyn->addCollisionObject(&o, group, mask);
    r.inWorld = true;
}

// Does nothing without an object. The owner has to be still set at this point, since the ignore
// entries made in AddOwnObject are undone through it; the body would otherwise keep a pointer to a
// destroyed object.
void PhysicsWorld::Impl::RemoveOwnObject(ColliderRecord& r) {
    if (!r.object) return;
    if (r.inWorld) dyn->removeCollisionObject(r.object.get());
    r.inWorld = false;
    if (r.owner && r.owner->body) {
        r.object->setIgnoreCollisionCheck(r.owner->body.get(), false);
        r.owner->body->setIgnoreCollisionCheck(r.object.get(), false);
    }
    r.object.reset();
}

}  // namespace fw
