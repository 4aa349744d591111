/*
 * Builds a ragdoll template from a humanoid, then checks its structure, how a spawned copy takes
 * over the rider's pose, and how it falls and comes to rest. SetUp makes the ground and the
 * template; a test poses the rider with SeatTheRider, clones the template with Spawn, then hands
 * pose and launch velocity to MatchPose. Running frames puts the rider's rig back to rest, so a
 * test that compares against the seated pose must seat the rider again after stepping.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AnimTestRig.h"
#include "engine/anim/Ragdoll.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

using animtest::RigTest;
using fw::HumanBone;
using fw::Quaternion;
using fw::Vector3;

namespace {

class RagdollTest : public RigTest {
protected:
    void SetUp() override {
        RigTest::SetUp();
        fw::GameObject& ground = world.CreateObject("ground");
        // The box is 1 m high and centred at y = -0.5, so its top lies at y = 0, the height the
        // fall test measures against.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{{40, 1, 40}});
        fw::Humanoid built = fw::BuildHumanoid(world, fw::HumanoidDesc{}, nullptr, true);  // with mesh parts
        ragdollTemplate = &fw::BuildRagdoll(world, built.root->transform(), *built.avatar);
    }
    // A seated rider, as one thrown off a bicycle. The rider's animator has no controller and puts the rig
    // back to rest every frame, so the pose is set by hand right before it is copied.
    void SeatTheRider() {
        // Only the root gets a world position and rotation. The bones below get local rotations,
        // so the order of these calls does not matter.
        rider->transform().SetPosition({0, 0.4f, 0});
        rider->transform().SetRotation(Quaternion::Euler(0, 30, 0));
        // Left and right limbs are bent differently, the thighs by 80 and 60 degrees, so a copy
        // that mixed up its sides would miss by far more than the tolerances allow.
        Bone(HumanBone::LeftUpperLeg).SetLocalRotation(Quaternion::Euler(-80, 0, 0));
        Bone(HumanBone::RightUpperLeg).SetLocalRotation(Quaternion::Euler(-60, 0, 0));
        Bone(HumanBone::LeftLowerLeg).SetLocalRotation(Quaternion::Euler(90, 0, 0));
        Bone(HumanBone::RightLowerLeg).SetLocalRotation(Quaternion::Euler(70, 0, 0));
        Bone(HumanBone::LeftUpperArm).SetLocalRotation(Quaternion::Euler(0, 60, -30));
        Bone(HumanBone::RightUpperArm).SetLocalRotation(Quaternion::Euler(0, -60, 30));
        Bone(HumanBone::RightLowerArm).SetLocalRotation(Quaternion::Euler(0, -40, 0));
        Bone(HumanBone::Spine).SetLocalRotation(Quaternion::Euler(25, 0, 0));
    }
    // Clones the template at the rider's root position and rotation. The copy's limbs are still in
    // the built pose; bending them is left to MatchPose.
    fw::Ragdoll& Spawn() {
        fw::GameObject& copy =
            world.Instantiate(*ragdollTemplate, rider->transform().position(), rider->transform().rotation());
        EXPECT_EQ(copy.name, "char_ragDoll(Clone)");
        return *copy.GetComponent<fw::Ragdoll>();
    }
    // Rotation of the child as seen from the parent. Ragdoll bodies are not nested, so their local
    // rotations cannot give this. Example: a parent turned 30 degrees about y and a child turned
    // 50 give 20 degrees about y.
    static Quaternion Relative(const fw::Transform& parent, const fw::Transform& child) {
        return Quaternion::Inverse(parent.rotation()) * child.rotation();
    }
    bool MeshesShown(fw::Ragdoll& r) {
        auto renderers = r.gameObject().GetComponentsInChildren<fw::MeshRenderer>(true);
        // std::all_of is true for an empty range, so without this check a ragdoll with no
        // renderers would count as shown.
        EXPECT_FALSE(renderers.empty());
        return std::all_of(renderers.begin(), renderers.end(), [](auto* m) { return m->enabled(); });
    }
    fw::GameObject* ragdollTemplate = nullptr;
};

TEST_F(RagdollTest, TemplateHasElevenJoinedBodiesWithTheRidersParts) {
    auto* r = ragdollTemplate->GetComponent<fw::Ragdoll>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ragdollTemplate->name, "char_ragDoll");
    ASSERT_EQ(r->parts.size(), 11u);
    int hinges = 0, cones = 0;
    float mass = 0;
    for (const auto& p : r->parts) {
        ASSERT_NE(p.body, nullptr);
        EXPECT_EQ(p.body->name, fw::HumanBoneName(p.bone));
        EXPECT_EQ(p.body->transform().parent(), &ragdollTemplate->transform());  // flat: bodies never nest
        auto* rb = p.body->GetComponent<fw::Rigidbody>();
        ASSERT_NE(rb, nullptr);
        // Added before the root is skipped below, so the total covers all eleven bodies.
        mass += rb->mass;
        EXPECT_FALSE(p.body->GetComponentsInChildren<fw::Collider>(true).empty());
        EXPECT_FALSE(p.body->GetComponentsInChildren<fw::MeshRenderer>(true).empty()) << p.body->name;
        // A negative parent index marks the root, which has no joint to check. That is why 11
        // bodies give 4 + 6 = 10 joints.
        if (p.parent < 0) continue;
        ASSERT_NE(p.joint, nullptr);
        EXPECT_EQ(p.joint->connectedBody,
                  r->parts[static_cast<std::size_t>(p.parent)].body->GetComponent<fw::Rigidbody>());
        EXPECT_EQ(p.joint->kind(), p.hinge ? fw::Joint::Kind::Hinge : fw::Joint::Kind::ConeTwist);
        (p.hinge ? hinges : cones) += 1;
    }
    EXPECT_EQ(hinges, 4);  // elbows and knees
    EXPECT_EQ(cones, 6);   // waist, neck, shoulders, hips
    EXPECT_NEAR(mass, 70.0f, 0.01f);
}

TEST_F(RagdollTest, FreshCopyTakesTheRidersPoseOnceItsJointsAreMade) {
    SeatTheRider();
    fw::Ragdoll& ragdoll = Spawn();
    // The copy was spawned a moment ago and has no joints yet, so the pose waits, with the meshes
    // hidden, until the world has stepped.
    ragdoll.MatchPose(*animator, Vector3(4, 1, 2));
    EXPECT_TRUE(ragdoll.posePending());
    EXPECT_FALSE(MeshesShown(ragdoll));  // the built pose is never seen
    world.Step(0.02f);
    world.Step(0.02f);
    ASSERT_FALSE(ragdoll.posePending());
    EXPECT_TRUE(MeshesShown(ragdoll));
    // Limb by limb the copy is bent like the rider (one step of motion since).
    SeatTheRider();  // the rider's animator put its rig back to rest meanwhile
    for (const auto& p : ragdoll.parts) {
        if (p.parent < 0) continue;
        const auto& parent = ragdoll.parts[static_cast<std::size_t>(p.parent)];
        Quaternion want = Relative(Bone(parent.bone), Bone(p.bone));
        // Angles are compared relative to the parent, so the ragdoll's overall turn and fall do
        // not count, only how each joint is bent.
        EXPECT_LT(Quaternion::Angle(Relative(parent.body->transform(), p.body->transform()), want), 3.0f)
            << fw::HumanBoneName(p.bone);
    }
    // Only x is compared, because gravity has already been acting on the vertical part of the
    // launch velocity.
    EXPECT_NEAR(ragdoll.Body(HumanBone::Spine)->velocity().x, 4.0f, 0.3f);
}

TEST_F(RagdollTest, LiveRagdollTakesAPoseAtOnce) {
    fw::Ragdoll& ragdoll = Spawn();
    // These frames let the joints come into being, so that MatchPose below acts within the call
    // instead of waiting.
    Frames(3);
    SeatTheRider();
    // This overload asks a function for the transform of each bone, so the pose can come from
    // something other than an animator.
    ragdoll.MatchPose([&](HumanBone b) { return &Bone(b); }, Vector3(0, 2, 0));
    EXPECT_FALSE(ragdoll.posePending());
    // No frame runs between the copying and these checks, so they can be tight: 0.1 degrees here
    // against 3 degrees for the pose that was applied while stepping.
    for (const auto& p : ragdoll.parts) {
        EXPECT_LT(Vector3::Distance(p.body->transform().position(), Bone(p.bone).position()), 1e-4f);
        EXPECT_LT(Quaternion::Angle(p.body->transform().rotation(), Bone(p.bone).rotation()), 0.1f);
        EXPECT_EQ(p.body->GetComponent<fw::Rigidbody>()->velocity(), Vector3(0, 2, 0));
    }
}

TEST_F(RagdollTest, ThrownRagdollFallsAndSettlesOnTheGround) {
    SeatTheRider();
    fw::Ragdoll& ragdoll = Spawn();
    ragdoll.MatchPose(*animator, Vector3(4, 1, 2));
    for (int i = 0; i < 600; ++i) {  // 12 s
        Frames(1);
        // An assert rather than an expect: once a value stops being finite the later frames mean
        // nothing, and the message names the first bad one.
        ASSERT_TRUE(ragdoll.IsFinite()) << "frame " << i;
    }
    EXPECT_TRUE(ragdoll.IsResting());
    const Vector3 com = ragdoll.CenterOfMass();
    Frames(100);
    EXPECT_LT(Vector3::Distance(ragdoll.CenterOfMass(), com), 1e-3f);  // and stays where it lies
    // Starts higher than any body can be, so the first part replaces it.
    float lowest = 1e9f;
    for (const auto& p : ragdoll.parts) lowest = std::min(lowest, p.body->transform().position().y);
    EXPECT_GT(lowest, -0.05f);                              // on the ground, not through it
    EXPECT_LT(com.y, 0.45f);                                // lying, not standing
    EXPECT_GT(Vector3(com.x, 0, com.z).magnitude(), 1.0f);  // carried along by the throw
    for (const auto& p : ragdoll.parts) {
        if (p.parent < 0) continue;
        // The joints held: every body still starts where its parent left it.
        const auto& parent = ragdoll.parts[static_cast<std::size_t>(p.parent)];
        // The rider's rig is at rest here, which gives the built distance. Turning about a joint
        // does not change it, so the 3 cm allowed below is for joint stretch alone, however the
        // ragdoll lies.
        float restGap = Vector3::Distance(Bone(p.bone).position(), Bone(parent.bone).position());
        float gap = Vector3::Distance(p.body->transform().position(), parent.body->transform().position());
        EXPECT_NEAR(gap, restGap, 0.03f) << fw::HumanBoneName(p.bone);
        EXPECT_TRUE(p.joint->isActive());
        // Knees and elbows bent only their natural way (a little give at the limits).
        if (p.hinge) {
            // The cast relies on the hinge flag agreeing with the joint's real kind, which the
            // template test checks.
            float a = static_cast<fw::HingeJoint*>(p.joint)->angle();
            EXPECT_GT(a, -10.0f) << fw::HumanBoneName(p.bone);
            EXPECT_LT(a, 150.0f) << fw::HumanBoneName(p.bone);
        }
    }
}

}  // namespace
