#include <string>

#include "PhysicsFixture.h"
#include "tests/support/BrokenContracts.h"

using fw::ForceMode;
using fw::Quaternion;
using fw::Rigidbody;
using fw::RigidbodyDesc;
using fw::Vector3;

namespace {
constexpr float kG = 9.81f;
constexpr float kDt = 0.02f;
}  // namespace

TEST_F(PhysicsTest, BallFallsAsHalfGTSquared) {
    Rigidbody& ball = Ball({0, 100, 0});
    Seconds(2.0f);
    float t = 2.0f;
    // Each step adds g*dt to the speed before it moves the ball: the drop runs ahead of g t^2 / 2 by g t dt
    // / 2.
    EXPECT_NEAR(ball.velocity().y, -kG * t, 1e-3f);
    EXPECT_NEAR(100.0f - ball.position().y, 0.5f * kG * t * t, kG * t * kDt);
    EXPECT_FLOAT_EQ(ball.transform().position().y, ball.position().y);
    EXPECT_EQ(physics().stepCount(), 100);
}

TEST_F(PhysicsTest, DragDividesVelocityEachStep) {
    struct Case {
        float drag, angularDrag;
    };
    for (Case c : {Case{0.5f, 0.0f}, Case{2.0f, 7.0f}, Case{20.0f, 20.0f}}) {
        Rigidbody& rb =
            Ball({0, 10, 0}, 0.5f,
                 RigidbodyDesc{.drag = c.drag, .angularDrag = c.angularDrag, .useGravity = false});
        rb.SetVelocity({10, 0, 0});
        rb.SetAngularVelocity({0, 5, 0});
        Steps(1);
        EXPECT_NEAR(rb.velocity().x, 10.0f / (1 + kDt * c.drag), 1e-4f) << c.drag;
        Steps(9);
        EXPECT_NEAR(rb.velocity().x, 10.0f / std::pow(1 + kDt * c.drag, 10.0f), 1e-3f) << c.drag;
        EXPECT_NEAR(rb.angularVelocity().y, 5.0f / std::pow(1 + kDt * c.angularDrag, 10.0f), 1e-3f)
            << c.angularDrag;
        world.Destroy(rb.gameObject());
        Steps(1);
    }
}

TEST_F(PhysicsTest, CentreOfMassMovesWithoutMovingTheBody) {
    fw::GameObject& g = Object("Frame", {1, 2, 3});
    g.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    g.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {0.4f, 0.6f, 1.6f}});
    Rigidbody& rb =
        g.AddComponent<Rigidbody>(RigidbodyDesc{.mass = 80, .angularDrag = 0, .useGravity = false});
    rb.SetVelocity({0, 0, 4});
    rb.SetAngularVelocity({0, 2, 0});
    Steps(3);
    Vector3 pos = rb.position(), tpos = g.transform().position();
    Quaternion rot = rb.rotation();
    Vector3 v = rb.velocity(), w = rb.angularVelocity();
    Vector3 autoInertia = rb.inertiaTensor();

    Vector3 com{0, -0.6f, 0.3f};
    Vector3 expectedV = v + Vector3::Cross(w, rot * (com - rb.centerOfMass()));
    rb.SetCenterOfMass(com);
    ExpectNear(rb.position(), pos, 1e-5f);
    ExpectNear(g.transform().position(), tpos, 1e-6f);
    EXPECT_LT(Quaternion::Angle(rb.rotation(), rot), 0.1f);
    ExpectNear(rb.centerOfMass(), com, 1e-6f);
    ExpectNear(rb.worldCenterOfMass(), pos + rot * com, 1e-4f);
    ExpectNear(rb.velocity(), expectedV, 1e-4f);
    // An automatic tensor is taken about the new point (parallel axes: it grows).
    EXPECT_GT(rb.inertiaTensor().x, autoInertia.x);

    // A tensor written back is kept through later moves, as the bicycle's start-up relies on.
    Vector3 set = rb.inertiaTensor();
    rb.SetInertiaTensor(set);
    rb.SetCenterOfMass({0, 0.2f, -0.1f});
    ExpectNear(rb.inertiaTensor(), set, 1e-6f);
    Steps(1);
    ExpectNear(rb.inertiaTensor(), set, 1e-6f);
}

TEST_F(PhysicsTest, InertiaTensorSetsTheResponseToTorque) {
    Rigidbody& rb = Ball({0, 5, 0}, 0.5f, RigidbodyDesc{.mass = 3, .angularDrag = 0, .useGravity = false});
    rb.SetInertiaTensor({2, 3, 4});
    ExpectNear(rb.inertiaTensor(), {2, 3, 4}, 0);
    rb.AddTorque({0.1f, 0.1f, 0.1f});
    Steps(1);
    ExpectNear(rb.angularVelocity(), {0.1f * kDt / 2, 0.1f * kDt / 3, 0.1f * kDt / 4}, 1e-6f);
    // Acceleration mode ignores the tensor; VelocityChange acts at once.
    rb.SetAngularVelocity({});
    rb.AddTorque({0, 0, 1}, ForceMode::Acceleration);
    Steps(1);
    EXPECT_NEAR(rb.angularVelocity().z, kDt, 1e-5f);
    rb.AddTorque({0, 0.5f, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb.angularVelocity().y, 0.5f, 1e-6f);
}

TEST_F(PhysicsTest, ForceModesActForOneStep) {
    struct Case {
        ForceMode mode;
        float expected;  // speed after one step for a 2 kg body and an input of 10
    };
    for (Case c : {Case{ForceMode::Force, 10 / 2.0f * kDt}, Case{ForceMode::Acceleration, 10 * kDt},
                   Case{ForceMode::Impulse, 10 / 2.0f}, Case{ForceMode::VelocityChange, 10}}) {
        Rigidbody& rb = Ball({0, 5, 0}, 0.5f, RigidbodyDesc{.mass = 2, .useGravity = false});
        rb.AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        Steps(1);  // nothing carries over to the next step
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        world.Destroy(rb.gameObject());
        Steps(1);
    }
    // Relative forces follow the body's axes; a force off the centre also turns the body.
    Rigidbody& rb = Ball({0, 5, 0}, 0.5f, RigidbodyDesc{.mass = 2, .angularDrag = 0, .useGravity = false});
    rb.SetRotation(Quaternion::Euler(0, 90, 0));
    rb.AddRelativeForce({0, 0, 10}, ForceMode::Impulse);
    ExpectNear(rb.velocity(), {5, 0, 0}, 1e-4f);
    rb.AddForceAtPosition({0, 0, 10}, rb.worldCenterOfMass() + Vector3{1, 0, 0}, ForceMode::Impulse);
    EXPECT_GT(std::fabs(rb.angularVelocity().y), 0.1f);
}

TEST_F(PhysicsTest, AngularSpeedIsClampedBeforeTheBodyTurns) {
    for (float limit : {7.0f, 3.0f}) {
        Rigidbody& rb =
            Ball({0, 5, 0}, 0.5f,
                 RigidbodyDesc{.angularDrag = 0, .useGravity = false, .maxAngularVelocity = limit});
        Quaternion before = rb.rotation();
        rb.AddTorque({-2500000, 0, 0});
        Steps(1);
        EXPECT_NEAR(rb.angularVelocity().magnitude(), limit, 1e-3f);
        // The kick saturates: the body turned by the limit times the step, not by the unclamped spin.
        EXPECT_NEAR(Quaternion::Angle(before, rb.rotation()), limit * kDt * fw::kRad2Deg, 0.05f);
        world.Destroy(rb.gameObject());
        Steps(1);
    }
}

TEST_F(PhysicsTest, FrozenRotationIgnoresTorquesAndContacts) {
    Ground();
    fw::GameObject& g = Object("Crate", {0, 0.5f, 0});
    g.AddComponent<fw::BoxCollider>();
    Rigidbody& rb = g.AddComponent<Rigidbody>(RigidbodyDesc{.freezeRotation = true});
    rb.AddTorque({0, 100, 0}, ForceMode::Impulse);
    rb.AddForceAtPosition({50, 0, 0}, rb.position() + Vector3{0, 0.5f, 0},
                          ForceMode::Impulse);  // tips a free box
    Seconds(1.0f);
    EXPECT_EQ(rb.angularVelocity(), Vector3{});
    EXPECT_LT(Quaternion::Angle(rb.rotation(), Quaternion::identity()), 0.01f);
    EXPECT_GT(rb.position().x, 1.0f);
    // MoveRotation still turns it.
    rb.MoveRotation(Quaternion::Euler(0, 30, 0));
    Steps(1);
    EXPECT_NEAR(Quaternion::Angle(rb.rotation(), Quaternion::Euler(0, 30, 0)), 0, 0.05f);
}

TEST_F(PhysicsTest, KinematicBodyIgnoresForcesAndMovesWhereItIsSent) {
    Ground();
    fw::GameObject& plat = Object("Platform", {0, 1, 0});
    plat.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {4, 0.2f, 4}});
    Rigidbody& kin = plat.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
    Rigidbody& ball = Ball({0, 2, 0}, 0.25f);
    kin.AddForce({0, 1000, 0});
    Seconds(1.0f);
    ExpectNear(kin.position(), {0, 1, 0}, 1e-6f);
    EXPECT_NEAR(ball.position().y, 1.1f + 0.25f, 0.02f);  // resting on the platform

    // MovePosition takes the platform to the target within one step; lifted a little every step, it carries
    // the ball up with it.
    kin.MovePosition({0, 1.02f, 0});
    Steps(1);
    ExpectNear(kin.position(), {0, 1.02f, 0}, 1e-5f);
    ExpectNear(plat.transform().position(), {0, 1.02f, 0}, 1e-5f);
    for (int i = 2; i <= 25; ++i) {
        kin.MovePosition({0, 1.0f + 0.02f * i, 0});
        Steps(1);
    }
    EXPECT_GT(kin.velocity().y, 0.9f);  // a kinematic body's velocity follows its moves
    Seconds(0.2f);
    EXPECT_NEAR(ball.position().y, 1.6f + 0.25f, 0.03f);

    // Freezing a falling body (the finish line) stops it; releasing it lets it fall from rest.
    Rigidbody& faller = Ball({10, 20, 0}, 0.25f);
    Seconds(0.5f);
    faller.isKinematic = true;
    Steps(1);
    float y = faller.position().y;
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(faller.position().y, y);
    faller.isKinematic = false;
    Steps(1);
    EXPECT_NEAR(faller.velocity().y, -kG * kDt, 1e-4f);
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody& rb = Ball({0, 10, 0}, 0.5f, RigidbodyDesc{.useGravity = false});
    rb.SetVelocity({1, 0, 0});
    Steps(5);
    rb.transform().SetPosition({50, 3, -11});
    rb.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    Steps(1);
    ExpectNear(rb.position(), {50 + kDt, 3, -11}, 1e-4f);
    EXPECT_LT(Quaternion::Angle(rb.rotation(), Quaternion::Euler(0, 45, 0)), 1e-3f);
    ExpectNear(rb.velocity(), {1, 0, 0}, 1e-5f);

    // Moving a parent moves the body with it.
    fw::GameObject& root = Object("Root");
    fw::GameObject& child = Object("Child", {0, 5, 0}, &root.transform());
    child.AddComponent<fw::SphereCollider>();
    Rigidbody& inner = child.AddComponent<Rigidbody>(RigidbodyDesc{.useGravity = false});
    Steps(1);
    root.transform().SetPosition({0, 0, 30});
    Steps(1);
    ExpectNear(inner.position(), {0, 5, 30}, 1e-4f);
}

TEST_F(PhysicsTest, InterpolationShowsAPoseBetweenSteps) {
    Rigidbody& rb =
        Ball({0, 0, 0}, 0.5f,
             RigidbodyDesc{.useGravity = false, .interpolation = fw::RigidbodyInterpolation::Interpolate});
    rb.SetVelocity({1, 0, 0});
    Steps(2);
    float before = rb.position().x;
    // Half a step of frame time: the shown pose is half way from the last pose to the current one.
    world.Step(0.01f);
    world.Step(0.02f);
    float physicsX = rb.position().x;
    EXPECT_NEAR(physicsX, before + kDt, 1e-5f);
    EXPECT_NEAR(rb.transform().position().x, physicsX - 0.5f * kDt, 1e-4f);
    // A frame without a step moves the shown pose on.
    world.Step(0.009f);
    EXPECT_NEAR(rb.transform().position().x, physicsX - 0.05f * kDt, 1e-4f);
    EXPECT_FLOAT_EQ(rb.position().x, physicsX);
}

TEST_F(PhysicsTest, SleepAndWake) {
    Ground();
    Rigidbody& rb = Ball({0, 0.5f, 0});
    Seconds(0.2f);
    rb.Sleep();
    EXPECT_TRUE(rb.IsSleeping());
    rb.WakeUp();
    EXPECT_FALSE(rb.IsSleeping());
    rb.AddForce({0, 0, 100}, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(rb.velocity().z, 10);
}

TEST_F(PhysicsTest, NonFiniteStateGoesBackToTheLastFiniteOne) {
    Rigidbody& rb = Ball({0, 10, 0}, 0.5f, RigidbodyDesc{.useGravity = false});
    Rigidbody& other = Ball({5, 10, 0}, 0.5f, RigidbodyDesc{.useGravity = false});
    rb.SetVelocity({1, 0, 0});
    other.SetVelocity({0, 1, 0});
    Steps(3);
    Vector3 pos = rb.position();
    std::size_t lines = fw::Log::LineCount();
    float nan = std::nanf("");
    fw::test::BrokenContracts contracts;  // the release build's repair, past the assert
    rb.AddForce({nan, 0, 0});
    EXPECT_EQ(contracts.Take(), 1);
    Steps(1);
    // The step went on from the last finite state, as if the force had never come.
    ExpectNear(rb.position(), pos + Vector3{kDt, 0, 0}, 1e-5f);
    ExpectNear(rb.velocity(), {1, 0, 0}, 1e-6f);
    EXPECT_TRUE(rb.transform().position().finite());
    auto errors = fw::Log::LinesSince(lines);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Ball'"), std::string::npos);
    EXPECT_NE(errors[0].find("non-finite"), std::string::npos);
    // The same fault in the next steps is the same occurrence: no more lines.
    for (int i = 0; i < 3; ++i) {
        rb.SetVelocity({std::numeric_limits<float>::infinity(), 0, 0});
        Steps(1);
    }
    EXPECT_EQ(contracts.Take(), 3);
    EXPECT_EQ(fw::Log::LinesSince(lines).size(), 1u);
    EXPECT_TRUE(rb.velocity().finite());
    // Back to normal, then a new fault: a new line.
    Steps(2);
    EXPECT_GT(rb.position().x, pos.x);
    rb.transform().SetPosition({nan, 0, 0});
    Steps(1);
    EXPECT_EQ(fw::Log::LinesSince(lines).size(), 2u);
    EXPECT_TRUE(rb.position().finite());
    EXPECT_TRUE(rb.transform().position().finite());
    rb.SetCenterOfMass({nan, 0, 0});
    EXPECT_TRUE(rb.centerOfMass().finite());
    // The other body never noticed.
    EXPECT_NEAR(other.velocity().y, 1.0f, 1e-6f);
}

TEST_F(PhysicsTest, EveryNonFiniteVelocityForceOrTorqueHandedToABodyAsserts) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // Each way in, with `bad` in one component.
    const char* ways[] = {"SetVelocity",
                          "SetAngularVelocity",
                          "AddForce",
                          "AddRelativeForce",
                          "AddTorque",
                          "AddRelativeTorque",
                          "AddForceAtPosition force",
                          "AddForceAtPosition point"};
    auto hand = [](Rigidbody& rb, int way, float bad) {
        switch (way) {
            case 0:
                return rb.SetVelocity({0, bad, 0});
            case 1:
                return rb.SetAngularVelocity({bad, 0, 0});
            case 2:
                return rb.AddForce({0, 0, bad}, ForceMode::Impulse);
            case 3:
                return rb.AddRelativeForce({bad, 0, 0});
            case 4:
                return rb.AddTorque({0, bad, 0});
            case 5:
                return rb.AddRelativeTorque({0, 0, bad});
            case 6:
                return rb.AddForceAtPosition({bad, 0, 0}, rb.position());
            default:
                return rb.AddForceAtPosition({1, 0, 0}, {0, bad, 0});
        }
    };
    Rigidbody& rb = Ball({0, 10, 0}, 0.5f, RigidbodyDesc{.useGravity = false});
    Steps(1);
    fw::Log::SetQuiet(true);
    for (int way = 0; way < 8; ++way)
        for (float bad : {nan, inf, -inf}) {
            SCOPED_TRACE(std::string(ways[way]) + " " + std::to_string(bad));
            fw::test::BrokenContracts contracts;
            hand(rb, way, bad);
            EXPECT_EQ(contracts.Take(), 1);
            Steps(1);
            EXPECT_TRUE(rb.position().finite() && rb.velocity().finite() && rb.angularVelocity().finite());
            // Finite values are what the contract asks for: no assert.
            hand(rb, way, 0.0f);
            EXPECT_EQ(contracts.Take(), 0);
            rb.SetVelocity({});
            rb.SetAngularVelocity({});
        }
    fw::Log::SetQuiet(false);
}
