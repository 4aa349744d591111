#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnimTestRig.h"
#include "engine/anim/IKSolver.h"

using animtest::RigTest;
using fw::AvatarIKGoal;
using fw::HumanBone;
using fw::Quaternion;
using fw::Transform;
using fw::Vector3;

namespace {

// A bare arm: shoulder at the origin, elbow 0.3 m along +x, wrist 0.25 m further.
class ArmTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        upper = &world.CreateObject("upper").transform();
        mid = &world.CreateObject("mid", upper).transform();
        end = &world.CreateObject("end", mid).transform();
        mid->SetLocalPosition({0.3f, 0, 0});
        end->SetLocalPosition({0.25f, 0, 0});
    }
    void Solve(Vector3 target, float weight = 1.0f) {
        fw::TwoBoneGoal g;
        g.position = target;
        g.positionWeight = weight;
        g.bendDirection = {0, 0, -1};
        fw::SolveTwoBoneIK(*upper, *mid, *end, g);
    }
    void ExpectLengthsKept() {
        EXPECT_NEAR(Vector3::Distance(upper->position(), mid->position()), 0.3f, 1e-5f);
        EXPECT_NEAR(Vector3::Distance(mid->position(), end->position()), 0.25f, 1e-5f);
    }
    fw::World world;
    Transform* upper = nullptr;
    Transform* mid = nullptr;
    Transform* end = nullptr;
};

TEST_F(ArmTest, ReachesReachableTargetsExactly) {
    // From the straight start and from wherever the previous solve left the arm.
    for (Vector3 t : {Vector3(0.4f, 0, 0), Vector3(0.2f, 0.2f, 0.1f), Vector3(-0.1f, -0.3f, 0.2f),
                      Vector3(0, 0, 0.54f), Vector3(0.06f, 0, 0), Vector3(0.3f, 0.3f, -0.3f)}) {
        Solve(t);
        EXPECT_LT(Vector3::Distance(end->position(), t), 1e-4f) << t.x << " " << t.y << " " << t.z;
        EXPECT_EQ(upper->position(), Vector3::zero());
        ExpectLengthsKept();
    }
}

TEST_F(ArmTest, StretchesTowardUnreachableTargetsWithoutNaN) {
    struct Case {
        Vector3 target;
        float reach;  // expected distance of the end from the shoulder
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Case c : {Case{{0, 2, 0}, 0.55f}, Case{{-3, 0, 1}, 0.55f}, Case{{0, 0, 0}, 0.05f},
                   Case{{0.01f, 0, 0}, 0.05f}}) {
        Solve(c.target);
        Vector3 e = end->position();
        ASSERT_TRUE(e.finite() && mid->position().finite() && end->rotation().finite());
        EXPECT_NEAR(e.magnitude(), c.reach, 2e-3f);
        if (c.target.magnitude() > 1.0f) {
            EXPECT_LT(animtest::AngleDeg(e, c.target), 0.1f);
        }
        ExpectLengthsKept();
    }
    // A target that is not a number moves nothing.
    Vector3 before = end->position();
    Solve({nan, 0, 0});
    EXPECT_EQ(end->position(), before);
}

TEST_F(ArmTest, WeightMovesTheEndPartWay) {
    Vector3 start = end->position();
    Vector3 target(0.2f, 0.3f, 0);
    Solve(target, 0.5f);
    EXPECT_LT(Vector3::Distance(end->position(), (start + target) * 0.5f), 1e-4f);
    Solve(target, 0.0f);
    EXPECT_LT(Vector3::Distance(end->position(), (start + target) * 0.5f), 1e-4f);
}

TEST_F(ArmTest, HintChoosesTheSideTheElbowBendsTo) {
    for (float side : {1.0f, -1.0f}) {
        fw::TwoBoneGoal g;
        g.position = {0.35f, 0, 0};
        g.hint = {0.2f, 0, side};
        g.hintWeight = 1.0f;
        fw::SolveTwoBoneIK(*upper, *mid, *end, g);
        EXPECT_LT(Vector3::Distance(end->position(), g.position), 1e-4f);
        EXPECT_GT(mid->position().z * side, 0.15f) << side;
        EXPECT_NEAR(mid->position().y, 0.0f, 1e-4f);
    }
    // Without a hint a straight arm bends toward its bend direction (-z here), a bent one keeps its plane.
    upper->SetLocalRotation(Quaternion::identity());
    mid->SetLocalRotation(Quaternion::identity());
    Solve({0.35f, 0, 0});
    EXPECT_LT(mid->position().z, -0.15f);
    upper->SetLocalRotation(Quaternion::identity());
    mid->SetLocalRotation(Quaternion::AngleAxis(30, Vector3::forward()));  // bent upward, in the xy plane
    Solve({0.35f, 0, 0});
    EXPECT_NEAR(mid->position().z, 0.0f, 1e-4f);
    EXPECT_GT(std::fabs(mid->position().y), 0.15f);
}

TEST_F(ArmTest, RotationGoalTurnsTheEndBone) {
    fw::TwoBoneGoal g;
    g.position = {0.3f, 0.2f, 0};
    g.rotation = Quaternion::Euler(10, 70, -30);
    g.rotationWeight = 1.0f;
    fw::SolveTwoBoneIK(*upper, *mid, *end, g);
    EXPECT_LT(Quaternion::Angle(end->rotation(), g.rotation), 0.05f);
    g.rotationWeight = 0.0f;
    Quaternion before = end->rotation();
    g.position = {0.1f, 0.3f, 0.1f};
    fw::SolveTwoBoneIK(*upper, *mid, *end, g);
    EXPECT_LT(Quaternion::Angle(end->rotation(), before), 0.05f);  // kept while the arm moved
}

using HumanIKTest = RigTest;

TEST_F(HumanIKTest, FourGoalsReachTheirTargetsOnAPosedRider) {
    // Seated: hips lowered and tilted, targets where grips and pedals would be.
    Transform& hips = Bone(HumanBone::Hips);
    const Vector3 h = hips.position();
    struct Goal {
        AvatarIKGoal goal;
        HumanBone end;
        Vector3 target;
    };
    const Goal goals[] = {
        {AvatarIKGoal::LeftHand, HumanBone::LeftHand, h + Vector3(-0.25f, 0.35f, 0.45f)},
        {AvatarIKGoal::RightHand, HumanBone::RightHand, h + Vector3(0.25f, 0.35f, 0.45f)},
        {AvatarIKGoal::LeftFoot, HumanBone::LeftFoot, h + Vector3(-0.12f, -0.6f, 0.25f)},
        {AvatarIKGoal::RightFoot, HumanBone::RightFoot, h + Vector3(0.12f, -0.75f, -0.05f)},
    };
    for (const Goal& g : goals) {
        animator->SetIKPosition(g.goal, g.target);
        animator->SetIKPositionWeight(g.goal, 1.0f);
        animator->SetIKRotation(g.goal, Quaternion::Euler(0, 20, 0));
        animator->SetIKRotationWeight(g.goal, 1.0f);
    }
    Frames(1);
    for (const Goal& g : goals) {
        Transform* t = animator->GetBoneTransform(g.end);
        EXPECT_LT(Vector3::Distance(t->position(), g.target), 1e-3f) << fw::HumanBoneName(g.end);
        // The builder's bones rest unrotated, so the goal rotation is the bone's world rotation.
        EXPECT_LT(Quaternion::Angle(t->rotation(), Quaternion::Euler(0, 20, 0)), 0.1f);
    }
    // Knees bend forward, elbows do not point forward.
    EXPECT_GT(Bone(HumanBone::LeftLowerLeg).position().z, h.z + 0.05f);
    EXPECT_LT(Bone(HumanBone::RightLowerArm).position().z, Bone(HumanBone::RightHand).position().z);
}

TEST_F(HumanIKTest, LookAtTurnsTheHeadTowardThePointWithinLimits) {
    Transform& head = Bone(HumanBone::Head);
    const Vector3 p = head.position();
    struct Case {
        Vector3 offset;
        float weight, clamp;
        float turned;  // expected angle between the head's forward and +z, degrees
    };
    for (Case c : {Case{{1, 0, 1}, 1.0f, 0.0f, 45.0f},    // free: straight at it
                   Case{{1, 0, 1}, 0.35f, 0.0f, 15.75f},  // part of the way
                   Case{{1, 0, -1}, 1.0f, 0.5f, 90.0f},   // behind: stopped at 90 degrees
                   Case{{0, 2, 0}, 1.0f, 0.75f, 45.0f},   // straight up, a tighter limit
                   Case{{1, 0, 0}, 1.0f, 1.0f, 0.0f},     // fully clamped
                   Case{{1, 0, 0}, 0.0f, 0.0f, 0.0f}}) {  // weight 0
        animator->SetLookAtPosition(p + c.offset);
        animator->SetLookAtWeight(c.weight, 0.0f, 1.0f, 0.0f, c.clamp);
        Frames(1);
        EXPECT_NEAR(animtest::AngleDeg(head.forward(), Vector3::forward()), c.turned, 0.05f)
            << c.offset.x << "," << c.offset.y << "," << c.offset.z << " w" << c.weight << " c" << c.clamp;
        // Turned toward the point, in the plane through it: the rest of the angle is what is left.
        EXPECT_NEAR(animtest::AngleDeg(head.forward(), c.offset),
                    animtest::AngleDeg(Vector3::forward(), c.offset) - c.turned, 0.1f);
    }
    // The body weight turns the chest too; the head then makes up the rest.
    animator->SetLookAtPosition(p + Vector3(1, 0, 1));
    animator->SetLookAtWeight(1.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    Frames(1);
    EXPECT_GT(animtest::AngleDeg(Bone(HumanBone::Chest).forward(), Vector3::forward()), 5.0f);
    EXPECT_LT(animtest::AngleDeg(head.forward(), (p + Vector3(1, 0, 1)) - head.position()), 0.05f);
}

}  // namespace
