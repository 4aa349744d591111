// The rider's frame step: lean and move-along from the hub, the ease back, the body sway, the look point,
// the speed-dependent layers and feet, the IK goals and the stunt triggers.

#include <cmath>

#include "biker_Fixture.h"

namespace {

using fw::AvatarIKGoal;
using fw::Vector3;

class BikerLogic : public BikerFixture {};

TEST_F(BikerLogic, StartFindsHubAnimatorAndBicycleAndSwitchesTheReverseLayerOff) {
    Build();
    EXPECT_EQ(logic->outsideControls, hub);
    EXPECT_EQ(logic->ctrlHub, &hub->gameObject());
    EXPECT_EQ(logic->myAnimator, animator);
    EXPECT_EQ(logic->bikeStatusCrashed, code);
    EXPECT_EQ(logic->lookPoint, camPoint);
    EXPECT_EQ(animator->GetLayerWeight(biker_logic::kReverseLayer), 0.0f);
}

// One frame of steering input from a starting lean and move-along (dt = 1/60 s: 8 dt = 0.1333, 6 dt = 0.1,
// 3 dt = 0.05).
TEST_F(BikerLogic, InputsMoveLeanAndMoveAlongTowardThemOrSetThemAtOnce) {
    const struct Row {
        float H, V, HS, VS, L0, M0, L, M;
    } rows[] = {
        {1, 0, 0, 0, 0, 0, 8 * kFrame, 0},                // toward the input at 8 per second
        {-1, 0, 0, 0, 0, 0, -8 * kFrame, 0},              // and to the left
        {0.5f, 0, 0, 0, 0.9f, 0, 0.5f, 0},                // beyond the input on its side: set to it
        {0.05f, 0, 0, 0, 0, 0, 0.05f, 0},                 // a step past a small input stops at it
        {1, 0, 1, 0, 0, 0, 8 * kFrame + 6 * kFrame, 0},   // steering and weight shift add up
        {1, 0, 0, 0, 1, 0, 1, 0},                         // already at the end: untouched
        {0, 1, 0, 0, 0, 0, 0, 3 * kFrame},                // pedalling moves forward at 3 per second
        {0, -1, 0, -1, 0, 0, 0, -6 * kFrame},             // braking and shifting back add up
        {0, 0, 0, 0.2f, 0, 0.6f, 0, 0.2f},                // a forward shift smaller than the value
        {0, 0, -0.3f, 0, 0.2f, 0, 0.2f - 6 * kFrame, 0},  // a weight shift left moves at 6 per second
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "H " << r.H << " V " << r.V << " HS " << r.HS << " VS " << r.VS
                                          << " from " << r.L0 << ", " << r.M0);
        Build();
        hub->Horizontal = r.H;
        hub->Vertical = r.V;
        hub->HorizontalMassShift = r.HS;
        hub->VerticalMassShift = r.VS;
        logic->bikerLeanAngle = r.L0;
        logic->bikerMoveAlong = r.M0;
        animator->SetFloat("lean", r.L0);
        animator->SetFloat("moveAlong", r.M0);
        Frames(1);
        EXPECT_NEAR(logic->bikerLeanAngle, r.L, 1e-5f);
        EXPECT_NEAR(logic->bikerMoveAlong, r.M, 1e-5f);
        EXPECT_FLOAT_EQ(animator->GetFloat("lean"), logic->bikerLeanAngle);
        EXPECT_FLOAT_EQ(animator->GetFloat("moveAlong"), logic->bikerMoveAlong);
    }
}

TEST_F(BikerLogic, ReleasedInputsSettleAtASmallNonNegativeResidual) {
    for (float start : {0.5f, -0.5f, 0.05f, -0.05f}) {
        SCOPED_TRACE(start);
        Build();
        logic->bikerLeanAngle = start;
        logic->bikerMoveAlong = start;
        Frames(120);
        EXPECT_GE(logic->bikerLeanAngle, 0.0f);
        EXPECT_LT(logic->bikerLeanAngle, 6 * kFrame);
        EXPECT_GE(logic->bikerMoveAlong, 0.0f);
        EXPECT_LT(logic->bikerMoveAlong, 2 * kFrame);
        EXPECT_FLOAT_EQ(animator->GetFloat("lean"), logic->bikerLeanAngle);
    }
    // A positive lean below one step is taken down and put back up: it stays where it is.
    Build();
    logic->bikerLeanAngle = 0.05f;
    logic->bikerMoveAlong = 0.02f;
    Frames(30);
    EXPECT_NEAR(logic->bikerLeanAngle, 0.05f, 1e-6f);
    EXPECT_NEAR(logic->bikerMoveAlong, 0.02f, 1e-6f);
    // A held input is not eased back.
    hub->Horizontal = 0.4f;
    hub->Vertical = -0.3f;
    Frames(60);
    EXPECT_FLOAT_EQ(logic->bikerLeanAngle, 0.4f);
    EXPECT_FLOAT_EQ(logic->bikerMoveAlong, -0.3f);
}

TEST_F(BikerLogic, TheBodyCopiesTheJointsPitchAndYawAndKeepsItsOwnRoll) {
    Build();
    joint->SetLocalEulerAngles({10, 20, 30});
    rider->transform().SetLocalEulerAngles({0, 0, 5});
    Frames(1);
    const Vector3 e = rider->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1e-3f);
    EXPECT_NEAR(e.z, 5, 1e-3f);
}

TEST_F(BikerLogic, LooksAtThePointOfInterestOnlyWhenItIsSwitchedOnAndNear) {
    const struct Row {
        float distance;
        bool poiOn, parentOn;
        bool looksAtPoi;
    } rows[] = {
        {5, true, true, true},       // near
        {9.9f, true, true, true},    // just inside the radius
        {10.5f, true, true, false},  // outside
        {5, false, true, false},     // switched off
        {5, true, false, true},      // its own flag counts, not its parent's
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        Build();
        fw::GameObject& holder = w.CreateObject("poiHolder");
        poi->SetParent(&holder.transform(), true);
        poi->SetPosition(rider->transform().position() + Vector3{0, 0, r.distance});
        poi->gameObject().SetActive(r.poiOn);
        holder.SetActive(r.parentOn);
        Frames(1);
        EXPECT_EQ(logic->lookPoint, r.looksAtPoi ? poi : camPoint);
    }
}

// The speed cases: fast, slow reversing, slow forwards. S is rounded to one decimal: 5.0 is slow.
TEST_F(BikerLogic, SpeedPicksTheLayersTheFeetAndThePlaybackSpeed) {
    const struct Row {
        float kmh;
        bool reverse;
        float standstill, reverseLayer, rightFoot;
        int leftFoot;
        float sent, playback;
    } rows[] = {
        {20.0f, false, 0, 0, 1, 1, 0, 1},       // fast: both feet on the pedals
        {5.1f, false, 0, 0, 1, 1, 0, 1},        // just fast
        {5.0f, false, 0, 0, 0, 1, 0, 1},        // exactly 5 counts as slow: the right foot leaves its pedal
        {2.5f, false, 0.5f, 0, 0, 1, 0, 1},     // half way to a standstill
        {0.0f, false, 1, 0, 0, 1, 0, 1},        // at rest: the foot is down
        {5.0f, true, 0, 1, 0, 0, 5.0f / 3, 1},  // slow backwards: pedalling backwards, feet off
        {4.5f, true, 0, 1, 0, 0, 1.5f, 1},      // sends 1.5, plays at 1
        {1.5f, true, 0, 1, 0, 0, 0.5f, 0.5f},   // sends 0.5 and plays at 0.5
        {8.0f, true, 0, 0, 1, 1, 0, 1},         // reverse mode while fast changes nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.kmh << " km/h" << (r.reverse ? " reversing" : ""));
        Build();
        Speed(r.kmh);
        code->isReverseOn = r.reverse;
        Frames(1);
        EXPECT_NEAR(animator->GetLayerWeight(biker_logic::kStandstillLayer), r.standstill, 1e-5f);
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(biker_logic::kReverseLayer), r.reverseLayer);
        EXPECT_FLOAT_EQ(logic->IK_rightLegWeight, r.rightFoot);
        EXPECT_EQ(logic->IK_leftLegWeight, r.leftFoot);
        EXPECT_NEAR(animator->GetFloat("reverseSpeed"), r.sent, 1e-5f);
        EXPECT_NEAR(animator->speed, r.playback, 1e-5f);
        EXPECT_NEAR(logic->reverseSpeed, std::fmin(r.sent, 1.0f), 1e-5f);
    }
}

TEST_F(BikerLogic, LettingGoOfReverseWhileSlowKeepsTheReverseLayerAndItsSpeed) {
    Build();
    Speed(1.5f);
    code->isReverseOn = true;
    Frames(1);
    ASSERT_FLOAT_EQ(animator->speed, 0.5f);
    code->isReverseOn = false;
    Speed(3.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(biker_logic::kReverseLayer), 1.0f);
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);
    EXPECT_EQ(animator->GetFloat("reverseSpeed"), 0.0f);
    EXPECT_EQ(logic->IK_leftLegWeight, 0);  // the left foot stays off its pedal until the bicycle is fast
    Speed(6.0f);
    Frames(1);
    EXPECT_EQ(animator->GetLayerWeight(biker_logic::kReverseLayer), 0.0f);
    EXPECT_EQ(animator->speed, 1.0f);
    EXPECT_EQ(logic->IK_leftLegWeight, 1);
}

TEST_F(BikerLogic, ATiltedBicycleGetsNoStandstillBlending) {
    const struct Row {
        Vector3 euler;
        bool blends;
    } rows[] = {
        {{0, 0, 20}, false}, {{0, 0, 340}, false}, {{15, 0, 0}, false}, {{345, 0, 0}, false},
        {{0, 0, 14}, true},  {{0, 0, 346}, true},  {{9, 0, 0}, true},   {{0, 90, 0}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.euler.x << " " << r.euler.y << " " << r.euler.z);
        Build();
        Speed(20.0f);
        Frames(1);  // fast: standstill 0, both feet on
        bike->transform().SetLocalEulerAngles(r.euler);
        Speed(0.0f);
        Frames(1);
        EXPECT_FLOAT_EQ(animator->GetLayerWeight(biker_logic::kStandstillLayer), r.blends ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(logic->IK_rightLegWeight, r.blends ? 0.0f : 1.0f);
    }
}

TEST_F(BikerLogic, WithoutTheJointOnlyTheIKRuns) {
    Build();
    logic->fakeCharPhysJoint = nullptr;
    hub->Horizontal = 1.0f;
    Speed(0.0f);
    code->crashed = true;
    logic->IK_rightLegWeight = 0.25f;
    animator->SetLayerWeight(biker_logic::kStandstillLayer, 0.0f);
    Frames(5);
    EXPECT_EQ(logic->bikerLeanAngle, 0.0f);
    EXPECT_FALSE(logic->ragdollLaunched);
    EXPECT_TRUE(model->activeSelf());
    EXPECT_EQ(animator->GetLayerWeight(biker_logic::kStandstillLayer), 0.0f);
    EXPECT_FLOAT_EQ(logic->IK_rightLegWeight, 0.25f);
    // The goals still follow the targets with the last weights.
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0.25f);
    EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightFoot), 0.25f);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), logic->IK_rightHandTarget->position());
}

TEST_F(BikerLogic, GoalsFollowTheTargetsWithTheirWeightsAndTheHeadTheLookPoint) {
    Build();
    logic->IK_leftWeight = 0;
    logic->IK_rightLegTarget = nullptr;
    animator->SetIKPositionWeight(AvatarIKGoal::RightFoot, 0.7f);
    logic->IK_leftHandTarget->SetLocalRotation(fw::Quaternion::Euler(0, 90, 0));
    Speed(20.0f);
    Frames(1);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.0f);
    EXPECT_LT(fw::Quaternion::Angle(animator->GetIKRotation(AvatarIKGoal::LeftHand),
                                    logic->IK_leftHandTarget->rotation()),
              0.01f);
    EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftFoot), logic->IK_leftLegTarget->position());
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightFoot), 0.7f);  // no target: untouched
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), biker_logic::kLookAtWeight);
}

TEST_F(BikerLogic, PlayAFiresOneTriggerForAnExactNameAndNothingOtherwise) {
    const struct Row {
        const char* text;
        const char* trigger;  // nullptr: none
    } rows[] = {
        {"bannyhope", "bunnyHop"},
        {"manual", "manual"},
        {"backflip360", "backflip360"},
        {"rightflip180", "rightflip180"},
        {"BannyHope", nullptr},
        {"Manual", nullptr},
        {"bunnyHop", nullptr},
        {"backflip360 ", nullptr},
        {"", nullptr},
    };
    const char* triggers[] = {"bunnyHop", "manual", "backflip360", "rightflip180"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        Build();
        logic->PlayA(r.text);
        for (const char* t : triggers)
            EXPECT_EQ(animator->GetTrigger(t), r.trigger && std::string(r.trigger) == t) << t;
    }
}

}  // namespace
