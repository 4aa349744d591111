/*
 * Turns joint components into Bullet constraints. SyncJoints walks the joint records and hands
 * each one that lacks a constraint, and whose bodies are in the world, to BuildConstraint. That
 * fixes the joint's frames on the first build, shifts them to the centres of mass and adds the
 * constraint to the world. DestroyConstraint undoes the last part but keeps the frames, so a
 * rebuilt joint returns to the same rest pose.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"

namespace fw {

using namespace detail;

// ====================================================================================================
// Joints
// ====================================================================================================

namespace {
// btMatrix3x3 takes its elements row by row, so the axes are interleaved to end up as columns.
btMatrix3x3 BasisFromColumns(const btVector3& x, const btVector3& y, const btVector3& z) {
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Expects a unit vector. Crossing with X fails when a lies along X, so from 0.9 upward Y is used
// instead: (0, 1, 0) gives (0, 0, -1).
btVector3 AnyPerpendicular(const btVector3& a) {
    btVector3 t = std::fabs(a.x()) < 0.9f ? btVector3(1, 0, 0) : btVector3(0, 1, 0);
    return a.cross(t).normalized();
}

btVector3 UnitOr(Vector3 v, btVector3 fallback) {
    btVector3 b = ToBt(v);
    if (!Finite(b) || b.length2() < 1e-12f) return fallback;
    return b.normalized();
}
}  // namespace

void PhysicsWorld::Impl::DestroyConstraint(JointRecord& j) {
    if (!j.constraint) return;
    // The world keeps a raw pointer, so the constraint must leave it before being freed.
    dyn->removeConstraint(j.constraint.get());
    j.constraint.reset();
}

void PhysicsWorld::Impl::BuildConstraint(JointRecord& j) {
    Joint& joint = *j.joint;
    BodyRecord& a = *j.a;
    if (!j.haveRest) {
        btMatrix3x3 basis = btMatrix3x3::getIdentity();
        if (joint.kind() == Joint::Kind::ConeTwist) {
            auto& cj = static_cast<ConeTwistJoint&>(joint);
            btVector3 x = UnitOr(cj.axis, btVector3(0, 1, 0));
            btVector3 z = ToBt(cj.swingAxis);
            // Removes the part of the swing axis along x, keeping the basis orthogonal; if nothing
            // usable remains, any perpendicular serves.
            z -= x * x.dot(z);
            z = (Finite(z) && z.length2() > 1e-8f) ? z.normalized() : AnyPerpendicular(x);
            basis = BasisFromColumns(x, z.cross(x), z);
        } else if (joint.kind() == Joint::Kind::Hinge) {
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
        // The same joint frame seen from b: with unrotated bodies at heights 5 and 3 and a zero
        // anchor, its origin is (0, 2, 0). Without b it is the world pose.
        j.frameB = worldB.inverse() * worldA * j.frameA;
        j.haveRest = true;
    }
    // Bullet measures from the centre of mass: an anchor at height 1 with the centre at 0.25
    // becomes 0.75. The stored frames stay unshifted.
    btTransform fa = j.frameA;
    fa.setOrigin(fa.getOrigin() - ToBt(a.com));
    btTransform fb = j.frameB;
    if (j.b) fb.setOrigin(fb.getOrigin() - ToBt(j.b->com));
    btRigidBody& ra = *a.body;
    btRigidBody& rbB = j.b ? *j.b->body : btTypedConstraint::getFixedBody();
    switch (joint.kind()) {
        case Joint::Kind::ConeTwist: {
            auto& cj = static_cast<ConeTwistJoint&>(joint);
            auto c = std::make_unique<btConeTwistConstraint>(ra, rbB, fa, fb);
            auto rad = [](float d) { return std::clamp(d, 0.5f, 180.0f) * kDeg2Rad; };
            c->setLimit(rad(cj.swingSpan1), rad(cj.swingSpan2), rad(cj.twistSpan));
            j.constraint = std::move(c);
            break;
        }
        case Joint::Kind::Hinge: {
            auto& hj = static_cast<HingeJoint&>(joint);
            auto c = std::make_unique<btHingeConstraint>(ra, rbB, fa, fb, false);
            if (hj.useLimits) {
                // Sorted because a low limit above the high one would mean no limit: 30 and -10
                // become -10 and 30.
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
        // Wait for the connected body; building now with a null b would pin the joint to the
        // world.
        if (wantsBody && (!j.b || !j.b->inWorld)) continue;
        BuildConstraint(j);
    }
}

}  // namespace fw
