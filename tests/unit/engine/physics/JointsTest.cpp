#include "PhysicsFixture.h"

using fw::Quaternion;
using fw::Rigidbody;
using fw::RigidbodyDesc;
using fw::Vector3;

namespace {

// A capsule bone hanging along -y from its object's origin.
Rigidbody& Bone(fw::World& world, const char* name, Vector3 pos, fw::Transform* parent = nullptr) {
    fw::GameObject& g = world.CreateObject(name, parent);
    g.transform().SetLocalPosition(pos);
    g.AddComponent<fw::CapsuleCollider>(
        fw::CapsuleColliderDesc{.radius = 0.05f, .height = 0.4f, .center = {0, -0.2f, 0}});
    return g.AddComponent<Rigidbody>(RigidbodyDesc{.mass = 2, .angularDrag = 0.5f});
}

}  // namespace

TEST_F(PhysicsTest, HingeSwingsWithinItsLimits) {
    // Upper bone fixed to the world at its top; lower bone hinged at the elbow about x, limited to 0..60
    // degrees.
    Rigidbody& upper = Bone(world, "Upper", {0, 2, 0});
    upper.isKinematic = true;
    Rigidbody& lower = Bone(world, "Lower", {0, 1.6f, 0});
    lower.gameObject().AddComponent<fw::HingeJoint>(fw::HingeJointDesc{
        .connectedBody = &upper, .anchor = {0, 0, 0}, .axis = {1, 0, 0}, .minAngle = 0, .maxAngle = 60});
    auto& hinge = *lower.gameObject().GetComponent<fw::HingeJoint>();
    Steps(1);
    EXPECT_TRUE(hinge.isActive());
    // Kick it both ways: it stays on its axis, at the elbow, within the limits (a limit is met within the
    // step that passes it: about 6 degrees at this speed).
    float lo = 0, hi = 0;
    for (Vector3 kick : {Vector3{0, 0, 1.5f}, Vector3{0, 0, -1.5f}}) {
        lower.AddForceAtPosition(kick, lower.position() + Vector3{0, -0.4f, 0}, fw::ForceMode::Impulse);
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            lo = std::min(lo, hinge.angle());
            hi = std::max(hi, hinge.angle());
            EXPECT_LT(Vector3::Distance(lower.position(), {0, 1.6f, 0}), 0.03f);
            EXPECT_LT(std::fabs((lower.rotation() * Vector3::right()).x - 1), 1e-2f);
        }
    }
    EXPECT_GT(hi - lo, 30.0f);  // it did swing
    EXPECT_GT(lo, -7.0f);
    EXPECT_LT(hi, 67.0f);
}

TEST_F(PhysicsTest, ConeTwistKeepsTheJointTogetherAndLimitsTheSwing) {
    Rigidbody& torso = Bone(world, "Torso", {0, 3, 0});
    torso.isKinematic = true;
    Rigidbody& arm = Bone(world, "Arm", {0, 2.6f, 0});
    arm.gameObject().AddComponent<fw::ConeTwistJoint>(fw::ConeTwistJointDesc{.connectedBody = &torso,
                                                                             .axis = {0, -1, 0},
                                                                             .swingAxis = {0, 0, 1},
                                                                             .swingSpan1 = 30,
                                                                             .swingSpan2 = 30});
    float maxSwing = 0;
    arm.AddForceAtPosition({4, 0, 0}, arm.position() + Vector3{0, -0.4f, 0}, fw::ForceMode::Impulse);
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        EXPECT_LT(Vector3::Distance(arm.position(), {0, 2.6f, 0}), 0.02f);
        maxSwing = std::max(maxSwing, Vector3::Angle(arm.rotation() * Vector3::down(), Vector3::down()));
    }
    EXPECT_GT(maxSwing, 15.0f);
    EXPECT_LT(maxSwing, 36.0f);
}

TEST_F(PhysicsTest, RagdollTemplateCopiesKeepTheirOwnJointsAndSettle) {
    Ground();
    // A two-bone template: copies link their own bones, not the template's.
    fw::GameObject& tpl = world.CreateTemplate("char_ragDoll");
    fw::GameObject& hipsObj = world.CreateObject("Hips", &tpl.transform());
    hipsObj.AddComponent<fw::BoxCollider>(
        fw::BoxColliderDesc{.size = {0.35f, 0.2f, 0.2f}, .center = {0, -0.1f, 0}});
    Rigidbody& hips = hipsObj.AddComponent<Rigidbody>(RigidbodyDesc{.mass = 10, .angularDrag = 0.5f});
    Rigidbody& leg = Bone(world, "Leg", {0, -0.4f, 0}, &tpl.transform());
    leg.gameObject().AddComponent<fw::ConeTwistJoint>(fw::ConeTwistJointDesc{.connectedBody = &hips});
    fw::GameObject& copy = world.Instantiate(tpl, {0, 1.5f, 0}, Quaternion::Euler(0, 0, 80));
    EXPECT_EQ(copy.name, "char_ragDoll(Clone)");
    auto* copyHips = copy.transform().Find("Hips")->gameObject().GetComponent<Rigidbody>();
    auto* copyLeg = copy.transform().Find("Leg")->gameObject().GetComponent<Rigidbody>();
    auto* joint = copyLeg->gameObject().GetComponent<fw::ConeTwistJoint>();
    EXPECT_EQ(joint->connectedBody, copyHips);
    copyHips->SetVelocity({3, 0, 0});
    copyLeg->SetVelocity({3, 0, 0});
    Seconds(4.0f);
    EXPECT_TRUE(joint->isActive());
    EXPECT_TRUE(copyHips->position().finite());
    EXPECT_LT(copyHips->velocity().magnitude(), 0.05f);  // settled on the ground
    EXPECT_LT(copyHips->position().y, 0.5f);
    EXPECT_GT(copyHips->position().y, 0.0f);
    // The leg still hangs at the hips' joint point.
    EXPECT_LT(Vector3::Distance(copyHips->transform().TransformPoint({0, -0.4f, 0}), copyLeg->position()),
              0.03f);
    // The template never joined the simulation.
    EXPECT_EQ(physics().bodyCount(), 2);

    // Destroying the other bone breaks the joint; nothing dangles.
    world.Destroy(copyHips->gameObject());
    Steps(1);
    EXPECT_FALSE(joint->isActive());
    EXPECT_EQ(joint->connectedBody, nullptr);
    Seconds(0.5f);
    EXPECT_TRUE(copyLeg->position().finite());
}

TEST_F(PhysicsTest, RemovingTheOtherBodysComponentBreaksTheJoint) {
    Rigidbody& a = Ball({0, 2, 0}, 0.2f);
    Rigidbody& b = Ball({0.5f, 2, 0}, 0.2f);
    auto& joint = b.gameObject().AddComponent<fw::FixedJoint>(fw::FixedJointDesc{.connectedBody = &a});
    Steps(1);
    EXPECT_TRUE(joint.isActive());
    world.Destroy(a);  // the component only; its object stays
    Steps(2);
    EXPECT_EQ(joint.connectedBody, nullptr);
    EXPECT_FALSE(joint.isActive());
    // Switching a body off and on again only pauses its joints.
    Rigidbody& c = Ball({0, 2, 0}, 0.2f);
    joint.connectedBody = &c;
    joint.Rebuild();
    Steps(1);
    EXPECT_TRUE(joint.isActive());
    c.SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(joint.isActive());
    c.SetEnabled(true);
    Steps(1);
    EXPECT_TRUE(joint.isActive());
    EXPECT_EQ(joint.connectedBody, &c);
}

TEST_F(PhysicsTest, FixedJointHoldsTwoBodiesTogether) {
    Ground();
    Rigidbody& a = Ball({0, 2, 0}, 0.2f);
    Rigidbody& b = Ball({0.5f, 2, 0}, 0.2f);
    b.gameObject().AddComponent<fw::FixedJoint>(fw::FixedJointDesc{.connectedBody = &a});
    Seconds(2.0f);
    EXPECT_NEAR(Vector3::Distance(a.position(), b.position()), 0.5f, 0.01f);
    EXPECT_NEAR(a.position().y, 0.2f, 0.02f);
}
