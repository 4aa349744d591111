#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BikeFixture.h"
#include "content/bike/BikeSetup.h"
#include "engine/render/MeshRenderer.h"

namespace biketest {
namespace {

using fw::Quaternion;
using fw::Vector3;

// Steps of the bicycle run by hand between physics steps: the hub and the velocity are exactly what the test
// set (no input source and no physics step between them).
class BicycleStepTest : public BikeFixture {
protected:
    void SetUp() override {
        BikeFixture::SetUp();
        setup = content::BikeSetupOrDefault("hardtail");
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) bike->FixedUpdate();
    }
    // Uses the current forward direction, so it has to come after Pose, which turns the bicycle
    // and clears its velocity.
    void SetSpeed(float metresPerSecond) { rb->SetVelocity(bike->transform().forward() * metresPerSecond); }
    void Pose(float pitch, float roll) {
        bike->transform().SetRotation(Quaternion::Euler(pitch, 0, roll));
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    fw::WheelCollider& front() { return *bike->coll_frontWheel; }
    fw::WheelCollider& rear() { return *bike->coll_rearWheel; }
    fw::Color Colour(fw::GameObject* mesh) {
        return mesh->GetComponent<fw::MeshRenderer>()->material().color;
    }

    content::BikeSetup setup;
};

TEST_F(BicycleStepTest, StartUpScalesThePowersAndTakesTheWheelbaseAndSprings) {
    EXPECT_FLOAT_EQ(bike->frontBrakePower, setup.frontBrakePower * 30.0f);
    EXPECT_FLOAT_EQ(bike->LegsPower, setup.LegsPower * 20.0f);
    EXPECT_FLOAT_EQ(bike->baseDistance, setup.frontWheel.position.z - setup.rearWheel.position.z);
    // The normal springs are whole numbers, so a fraction in the setup is dropped; the spring
    // tests below compare against these fields.
    EXPECT_EQ(bike->normalFrontSuspSpring, static_cast<int>(setup.frontWheel.spring));
    EXPECT_EQ(bike->normalRearSuspSpring, static_cast<int>(setup.rearWheel.spring));
    EXPECT_FLOAT_EQ(bike->frontWheelAPD, setup.frontWheel.forceAppPointDistance);
    EXPECT_FALSE(bike->rearPend);
    EXPECT_EQ(bike->outsideControls, hub);
    EXPECT_EQ(bike->linkToStunt, pedals);
    // The rear collider settles 5 % toward the body, the rear wheel a quarter of its travel below it.
    EXPECT_FLOAT_EQ(rear().transform().localPosition().y, setup.rearWheel.position.y * 0.95f);
    EXPECT_FLOAT_EQ(bike->meshRearWheel->transform().localPosition().y,
                    setup.rearWheel.suspensionDistance * -0.25f);
    EXPECT_EQ(rb->interpolation, fw::RigidbodyInterpolation::Interpolate);
    // The centre of mass sits on the marker and the inertia is the one the body had before it moved.
    const Vector3 com = rb->centerOfMass(), marker = bike->CoM->localPosition();
    EXPECT_NEAR((com - marker).magnitude(), 0.0f, 1e-5f);
    ASSERT_TRUE(setup.inertiaTensor.has_value());
    EXPECT_NEAR((rb->inertiaTensor() - *setup.inertiaTensor).magnitude(), 0.0f, 1e-3f);
    EXPECT_EQ(Colour(bike->meshFrontWheel), fw::Color::black());
    EXPECT_EQ(Colour(bike->meshRearWheel), fw::Color::black());
}

TEST_F(BicycleStepTest, NothingMovesBeforeTheGameStarts) {
    MyStaticMannager::GameStart = false;
    hub->Vertical = 1.0f;
    hub->Horizontal = 1.0f;
    // Full pedalling and full steering are both asked for, so the zeros below come from GameStart
    // and not from idle input.
    Step(5);
    EXPECT_EQ(rear().motorTorque, 0.0f);
    EXPECT_EQ(front().steerAngle, 0.0f);
    EXPECT_TRUE(bike->forgeBlocked);
}

// Speed in km/h to one decimal, rounded half to even in 32-bit arithmetic; reverse mode may only toggle at
// 0.0.
TEST_F(BicycleStepTest, SpeedRoundsToOneDecimalAndGatesTheReverseToggle) {
    // The pair around the rounding edge: 0.0138 m/s is 0.0497 km/h and rounds to 0.0, so reverse
    // toggles; 0.0139 m/s is 0.05004 km/h and rounds to 0.1, so it does not. The toggle looks at
    // the rounded speed, not at the exact one.
    struct Case {
        float metresPerSecond, kmh;
        bool toggles;
    } cases[] = {{1.0f, 3.6f, false},
                 {0.0138f, 0.0f, true},
                 {0.0139f, 0.1f, false},
                 {0.0f, 0.0f, true},
                 {10.0f, 36.0f, false}};
    for (const Case& c : cases) {
        bike->isReverseOn = false;
        hub->reverse = true;
        SetSpeed(c.metresPerSecond);
        Step();
        EXPECT_FLOAT_EQ(bike->bikeSpeed, c.kmh) << c.metresPerSecond;
        EXPECT_EQ(bike->isReverseOn, c.toggles) << c.metresPerSecond;
        // Taking the request clears the hub's flag. Otherwise the next step at rest would toggle
        // the mode back.
        EXPECT_EQ(hub->reverse, !c.toggles) << c.metresPerSecond;
        EXPECT_FLOAT_EQ(rb->drag, c.metresPerSecond / 210.0f * setup.airRes);
        // Angular drag starts from 7 at rest and is 7.5 at 10 m/s; the linear drag starts from 0
        // and scales with the setup's air resistance.
        EXPECT_FLOAT_EQ(rb->angularDrag, c.metresPerSecond / 20.0f + 7.0f);
    }
    // A request made while rolling waits and is taken once the bicycle stands.
    hub->reverse = true;
    SetSpeed(2.0f);
    Step(3);
    EXPECT_TRUE(hub->reverse);
    SetSpeed(0.0f);
    Step();
    EXPECT_FALSE(hub->reverse);
}

TEST_F(BicycleStepTest, ReverseModeDrivesBackwardsAndTurnsForwardAboveItsCap) {
    bike->isReverseOn = true;
    hub->Vertical = 0.5f;
    SetSpeed(0.0f);
    Step();
    EXPECT_FLOAT_EQ(rear().motorTorque, bike->LegsPower * 0.5f * -0.5f);
    EXPECT_EQ(Colour(bike->meshRearWheel), fw::Color::green());
    // Hard pedalling is for forward riding only.
    hub->Vertical = 1.0f;
    Step();
    EXPECT_NE(rear().suspensionSpring.spring, 200000.0f);
    // Rolling backwards faster than LegsPower * V / 100 km/h the torque points forwards: that caps the
    // backwards speed.
    hub->Vertical = 0.5f;
    const float cap = bike->LegsPower * 0.5f / 100.0f;  // km/h
    SetSpeed(-(cap + 3.6f) / 3.6f);
    Step();
    EXPECT_NEAR(rear().motorTorque, 3.6f * 50.0f, 1.0f);
    // A forward roll, however fast, never turns into a forward push: it is pedalled against as from rest.
    for (float kmh : {0.5f, 5.0f, 30.0f}) {
        SetSpeed(kmh / 3.6f);
        Step();
        EXPECT_FLOAT_EQ(rear().motorTorque, bike->LegsPower * 0.5f * -0.5f) << kmh << " km/h";
    }
}

TEST_F(BicycleStepTest, OnlyFullPedallingIsHardPedalling) {
    // The limit is exclusive: 0.9 itself is still ordinary pedalling, 0.95 is hard. Ordinary
    // pedalling scales the torque with the axis, while hard pedalling uses a fixed factor of 1.2.
    struct Case {
        float vertical;
        bool hard;
    } cases[] = {{0.8992806f, false}, {0.9f, false}, {0.95f, true}, {1.0f, true}, {0.5f, false}};
    SetSpeed(5.0f);
    for (const Case& c : cases) {
        hub->Vertical = c.vertical;
        Step();
        EXPECT_EQ(rear().suspensionSpring.spring,
                  c.hard ? 200000.0f : static_cast<float>(bike->normalRearSuspSpring))
            << c.vertical;
        // The comparison works both ways: hard pedalling must give exactly 20, and ordinary
        // pedalling must not, as 5 m/s gives 5 / 20 + 7 = 7.25.
        EXPECT_EQ(rb->angularDrag == 20.0f, c.hard) << c.vertical;
        EXPECT_FLOAT_EQ(rear().motorTorque, bike->LegsPower * (c.hard ? 1.2f : c.vertical)) << c.vertical;
        EXPECT_EQ(Colour(bike->meshRearWheel), fw::Color::green()) << c.vertical;
    }
    // The weight goes back and down: 0.5 m lower at most, sooner when the bicycle leans.
    hub->Vertical = 1.0f;
    Step();
    const float b = bike->baseDistance;
    // The drop grows with speed: 5 m/s is 18 km/h, so q is 0.06. With a wheelbase of 1 m the
    // marker would sit at z -0.666 and y -0.638 - 0.06 = -0.698.
    const float q = bike->bikeSpeed / 3.0f / 100.0f;
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().z, -(b / -1.4f + 1.38f));
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().y, -(b / -2.8f + 0.995f) - q);
    Pose(0.0f, 20.0f);  // leaning: 20/30 + q passes 0.5, so the whole 0.5 drop applies
    SetSpeed(5.0f);
    Step();
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().y, -(b / -2.8f + 0.995f) - 0.5f);
    EXPECT_NEAR((rb->centerOfMass() - bike->CoM->localPosition()).magnitude(), 0.0f, 1e-5f);
}

TEST_F(BicycleStepTest, RearBrakeTakesTheRearGripAwayStepByStep) {
    hub->rearBrakeOn = true;
    SetSpeed(0.0f);
    // The gain rises by about 0.025 a step. Thirty-six steps leave it just short of 0.9, and the
    // next one reaches the cap, where it is held at exactly 0.9.
    Step(36);
    EXPECT_LT(bike->stiffPowerGain, 0.9f);
    Step();
    EXPECT_EQ(bike->stiffPowerGain, 0.9f);
    // While the brake is on, the rear tyre gets 0.9 - gain, so a gain of 0.9 leaves no sideways
    // grip and the rear can slide out.
    EXPECT_NEAR(rear().sidewaysFriction.stiffness, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(rear().brakeTorque, bike->frontBrakePower * 0.5f);
    EXPECT_FLOAT_EQ(front().forceAppPointDistance, 0.25f);
    EXPECT_EQ(Colour(bike->meshRearWheel), fw::Color::red());
    // At 30 km/h the gain stops at 0.8: the rear tyre keeps 0.1.
    bike->stiffPowerGain = 0.0f;
    for (int i = 0; i < 60; ++i) {
        SetSpeed(30.0f / 3.6f);
        Step();
    }
    EXPECT_NEAR(bike->stiffPowerGain, 0.8f, 1e-5f);
    EXPECT_NEAR(rear().sidewaysFriction.stiffness, 0.1f, 1e-5f);
    // Released: the gain falls by 0.05 a step and both tyres get 1 - gain.
    hub->rearBrakeOn = false;
    Step();
    // From 0.8 the gain drops to 0.75, and 1 - 0.75 gives 0.25. The rear tyre was at 0.1 one step
    // before, because the braking formula starts from 0.9 and not from 1.
    EXPECT_NEAR(bike->stiffPowerGain, 0.75f, 1e-5f);
    EXPECT_NEAR(rear().sidewaysFriction.stiffness, 0.25f, 1e-5f);
    EXPECT_NEAR(front().sidewaysFriction.stiffness, 0.25f, 1e-5f);
    EXPECT_EQ(rear().brakeTorque, 0.0f);
    Step(20);
    EXPECT_EQ(bike->stiffPowerGain, 0.0f);
    EXPECT_EQ(rear().sidewaysFriction.stiffness, 1.0f);
}

TEST_F(BicycleStepTest, SteeringLimitNarrowsWithSpeed) {
    // The limits follow the steering curve, rounded to a tenth of a degree: 15.896 becomes 15.9 at
    // 30 km/h. The axis scales the limit, so -0.5 at 50 km/h steers -5.25 degrees.
    struct Case {
        float kmh, limit, tolerance;
    } cases[] = {{0.0f, 20.0f, 1e-5f},
                 {30.0f, 15.9f, 0.01f},
                 {50.0f, 10.5f, 1e-4f},
                 {100.0f, 1.0f, 1e-5f},
                 {150.0f, 1.0f, 1e-5f}};
    for (const Case& c : cases) {
        for (float h : {1.0f, -0.5f}) {
            hub->Horizontal = h;
            SetSpeed(c.kmh / 3.6f);
            Step();
            EXPECT_NEAR(front().steerAngle, c.limit * h, c.tolerance) << c.kmh << " km/h, H " << h;
        }
    }
    // The handlebar turns with the wheel and keeps its pose when the rider lets go.
    const Quaternion turned = bike->steeringWheel->rotation();
    hub->Horizontal = 0.0f;
    Step();
    EXPECT_EQ(front().steerAngle, 0.0f);
    EXPECT_EQ(bike->steeringWheel->rotation(), turned);
    // No steering once crashed.
    bike->crashed = true;
    hub->Horizontal = 1.0f;
    Step();
    EXPECT_EQ(front().steerAngle, 0.0f);
}

// After a front-brake step the front spring falls to 0 and climbs 500 a step back to (just past) normal.
TEST_F(BicycleStepTest, FrontSpringBuildsUpAgainAfterBraking) {
    // The spring climbs as long as it is below normal. 35000 / 500 is exactly 70 steps. With 35200
    // it stands at 35000 after 70 steps, still below, so step 71 takes it to 35500, where it
    // stays.
    struct Case {
        int normal, steps;
        float final;
    } cases[] = {{35000, 70, 35000.0f}, {35200, 71, 35500.0f}};
    for (const Case& c : cases) {
        bike->normalFrontSuspSpring = c.normal;
        hub->Vertical = -1.0f;
        SetSpeed(0.0f);
        Step();
        // The case needs ground contact, since the front brake does nothing with the wheel in the
        // air.
        ASSERT_FALSE(bike->isFrontWheelInAir);
        EXPECT_TRUE(bike->forgeBlocked);
        EXPECT_EQ(Colour(bike->meshFrontWheel), fw::Color::red());
        hub->Vertical = 0.0f;
        Step(c.steps - 1);
        EXPECT_LT(front().suspensionSpring.spring, static_cast<float>(c.normal)) << c.normal;
        Step();
        EXPECT_EQ(front().suspensionSpring.spring, c.final) << c.normal;
        Step(5);
        EXPECT_EQ(front().suspensionSpring.spring, c.final) << c.normal;
    }
}

TEST_F(BicycleStepTest, FrontBrakeMovesTheWeightForwardsAndUpWithinLimits) {
    hub->Vertical = -1.0f;
    SetSpeed(5.0f);
    const Vector3 before = bike->CoM->localPosition();
    Step();
    EXPECT_FLOAT_EQ(front().brakeTorque, bike->frontBrakePower);
    EXPECT_EQ(rear().motorTorque, 0.0f);
    // Both offsets are the shift of a single step; the upward one grows with the brake power, the
    // forward one is fixed.
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().y, before.y + bike->frontBrakePower / 200000.0f);
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().z, before.z + 0.0025f);
    // A thousand steps at 0.0025 would move the marker 2.5 m forward, so the forward limit is what
    // stops it. That limit depends on the mass: 100 kg would give 0.4.
    for (int i = 0; i < 1000; ++i) {
        SetSpeed(5.0f);
        Step();
    }
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().y, -0.2f);
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().z, rb->mass / 500.0f + 0.2f);
    // Standing upright, the weight drops back to the riding height.
    SetSpeed(0.0f);
    Step();
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().y, bike->normalCoM);
}

TEST_F(BicycleStepTest, FrontBrakeInTheAirBrakesNothingAndCoastingClearsEveryTorque) {
    bike->transform().SetPosition({0, 6, 0});
    // The torques are filled with leftovers first, so the zeros below show that the step clears
    // them and not merely that nothing was applied.
    front().brakeTorque = 50.0f;
    front().motorTorque = 5.0f;
    rear().motorTorque = 40.0f;
    rear().brakeTorque = 30.0f;
    hub->Vertical = -1.0f;
    Step();
    EXPECT_TRUE(bike->isFrontWheelInAir);
    EXPECT_EQ(front().brakeTorque, 0.0f);
    EXPECT_EQ(front().motorTorque, 0.0f);
    EXPECT_EQ(rear().motorTorque, 0.0f);
    EXPECT_EQ(rear().brakeTorque, 0.0f);
    EXPECT_EQ(Colour(bike->meshFrontWheel), fw::Color::black());
}

TEST_F(BicycleStepTest, WheelColoursShowTheStep) {
    const fw::Color k = fw::Color::black(), g = fw::Color::green(), r = fw::Color::red();
    // Braking wins over pedalling on the rear wheel: with both, it is red and not green. The front
    // wheel turns red only for its own brake and otherwise stays black.
    struct Case {
        float vertical;
        bool rearBrake;
        fw::Color front, rear;
    } cases[] = {{0.5f, false, k, g}, {0.5f, true, k, r},  {1.0f, false, k, g}, {-1.0f, false, r, k},
                 {-1.0f, true, r, r}, {0.0f, false, k, k}, {0.0f, true, k, r}};
    for (const Case& c : cases) {
        hub->Vertical = c.vertical;
        hub->rearBrakeOn = c.rearBrake;
        SetSpeed(3.0f);
        Step();
        EXPECT_EQ(Colour(bike->meshFrontWheel), c.front) << c.vertical << " " << c.rearBrake;
        EXPECT_EQ(Colour(bike->meshRearWheel), c.rear) << c.vertical << " " << c.rearBrake;
    }
}

TEST_F(BicycleStepTest, WeightShiftMovesTheMarkerAndLettingGoCentresIt) {
    hub->VerticalMassShift = 1.0f;
    hub->HorizontalMassShift = -1.0f;
    Step();
    // The fore-and-aft axis is scaled by 0.08 and the sideways one by 0.025, so full deflection
    // shifts the weight by 8 cm and 2.5 cm.
    EXPECT_FLOAT_EQ(bike->tmpMassShift, 0.08f);
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().z, 0.08f);
    EXPECT_FLOAT_EQ(bike->CoM->localPosition().x, -0.025f);
    EXPECT_NEAR((rb->centerOfMass() - bike->CoM->localPosition()).magnitude(), 0.0f, 1e-5f);
    hub->VerticalMassShift = 0.0f;
    hub->HorizontalMassShift = 0.0f;
    Step();
    EXPECT_EQ(bike->tmpMassShift, 0.0f);
    EXPECT_EQ(bike->CoM->localPosition().z, 0.0f);
    EXPECT_EQ(bike->CoM->localPosition().x, 0.0f);
    // A running stunt keeps the fore-and-aft weight where it is.
    hub->VerticalMassShift = -0.5f;
    Step();
    // The shift of -0.5 * 0.08 = -0.04 is in place before the stunt starts; letting go of the axis
    // would then set it to 0 if no stunt ran.
    pedals->stuntIsOn = true;
    hub->VerticalMassShift = 0.0f;
    Step();
    EXPECT_FLOAT_EQ(bike->tmpMassShift, -0.04f);
}

// Roll is the local Euler z and pitch the local Euler x, both 0..360; the bands come from the scene data.
TEST_F(BicycleStepTest, CrashBandsCountUnlessAStuntRuns) {
    // Both bands include their ends: roll crashes from crashAngle01 to crashAngle02, pitch from
    // crashAngle03 to crashAngle04. The upper pitch cases are given less 360, so 290 would be set
    // as -70 and read back as 290.
    struct Case {
        float pitch, roll;
        bool crash;
    } cases[] = {
        {0, 0, false},
        {0, setup.crashAngle01 - 1, false},
        {0, setup.crashAngle01, true},
        {0, 180, true},
        {0, setup.crashAngle02, true},
        {0, setup.crashAngle02 + 1, false},
        {setup.crashAngle03 - 1, 0, false},
        {setup.crashAngle03, 0, true},
        {setup.crashAngle04 - 360.0f, 0, true},
        {setup.crashAngle04 + 1 - 360.0f, 0, false},
    };
    for (bool stunt : {false, true}) {
        for (const Case& c : cases) {
            // The flag stays set once a crash is found, so without this reset one crashing case
            // would make the following ones look crashed too.
            bike->crashed = false;
            pedals->stuntIsOn = stunt;
            Pose(c.pitch, c.roll);
            Step();
            EXPECT_EQ(bike->crashed, c.crash && !stunt)
                << "pitch " << c.pitch << " roll " << c.roll << " stunt " << stunt;
            if (bike->crashed) {
                EXPECT_EQ(rb->drag, 0.1f);
                EXPECT_EQ(rb->angularDrag, 0.01f);
                EXPECT_EQ(bike->CoM->localPosition(), (Vector3{0, bike->CoMWhenCrahsed, 0}));
                EXPECT_NEAR((rb->centerOfMass() - bike->CoM->localPosition()).magnitude(), 0.0f, 1e-5f);
            }
        }
    }
    // Crashed stays crashed upright; pedalling does nothing and drag keeps its crash value.
    pedals->stuntIsOn = false;
    Pose(0, 90);
    Step();
    // Standing the bicycle up takes the pose out of the crash band, so what the checks see is the
    // stored flag and not a new crash. Pose also clears the velocity, which is why the speed is
    // set after it.
    Pose(0, 0);
    hub->Vertical = 1.0f;
    SetSpeed(4.0f);
    Step();
    EXPECT_TRUE(bike->crashed);
    EXPECT_EQ(rear().motorTorque, 0.0f);
    EXPECT_EQ(rb->drag, 0.1f);
    EXPECT_NE(rear().suspensionSpring.spring, 200000.0f);
}

TEST_F(BicycleStepTest, RestartPutsItBackOnItsWheelsWhereItIs) {
    bike->transform().SetPositionAndRotation({3, 0.4f, 7}, Quaternion::Euler(10, 130, 85));
    Step();
    ASSERT_TRUE(bike->crashed);
    rb->SetVelocity({1, 2, 3});
    rb->SetAngularVelocity({1, 1, 1});
    hub->restartBike = true;
    Step();
    EXPECT_FALSE(bike->crashed);
    // One step with the flag set lifts the bicycle by 0.1, from 0.4 to 0.5, and leaves x and z
    // alone.
    EXPECT_NEAR((bike->transform().position() - Vector3{3, 0.5f, 7}).magnitude(), 0.0f, 1e-5f);
    const Vector3 e = bike->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(e.y - 130.0f), 0.0f, 0.2f);  // the heading, read back through the tilted pose
    EXPECT_EQ(rb->velocity(), Vector3{});
    EXPECT_EQ(rb->angularVelocity(), Vector3{});
    EXPECT_EQ(bike->CoM->localPosition(), (Vector3{0, bike->normalCoM, 0}));
    // Held, it rises 0.1 a step.
    Step(3);
    // Three more steps take it from 0.5 to 0.8. The step does not clear the restart flag, and no
    // gravity acts because no physics runs in between.
    EXPECT_NEAR(bike->transform().position().y, 0.8f, 1e-5f);
    // With the full-restart flag it goes to the start pose.
    hub->fullRestartBike = true;
    Step();
    EXPECT_NEAR((bike->transform().position() - Vector3{0, 1.1f, -11}).magnitude(), 0.0f, 1e-5f);
    EXPECT_EQ(bike->transform().rotation(), Quaternion::identity());
    // The full-restart flag alone does nothing.
    hub->restartBike = false;
    bike->transform().SetPosition({5, 0.7f, 5});
    Step();
    EXPECT_NEAR((bike->transform().position() - Vector3{5, 0.7f, 5}).magnitude(), 0.0f, 1e-5f);
}

TEST_F(BicycleStepTest, NonFiniteHubValuesReadAsZeroWithOneErrorLine) {
    const std::size_t before = fw::Log::LineCount();
    hub->Vertical = NAN;
    hub->Horizontal = INFINITY;
    hub->VerticalMassShift = -INFINITY;
    hub->HorizontalMassShift = NAN;
    SetSpeed(3.0f);
    // Four bad values over ten steps would give up to forty reports; the bicycle writes a single
    // line until the input is good again.
    Step(10);
    EXPECT_EQ(front().steerAngle, 0.0f);
    EXPECT_TRUE(bike->CoM->localPosition().finite());
    EXPECT_TRUE(std::isfinite(bike->tmpMassShift));
    EXPECT_TRUE(std::isfinite(rear().motorTorque));
    std::vector<std::string> lines = fw::Log::LinesSince(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Horizontal"), std::string::npos);
    // Once the values are good again a new fault is reported again.
    hub->Vertical = hub->Horizontal = hub->VerticalMassShift = hub->HorizontalMassShift = 0.0f;
    // A step with good values is needed here: it ends the first fault, so the next bad value
    // counts as a new one. Its three steps again add just one line, which makes two in all.
    Step();
    hub->Horizontal = NAN;
    Step(3);
    EXPECT_EQ(fw::Log::LinesSince(before).size(), 2u);
}

// Every analogue command is held to -1..1 where it is read: a source that overshoots steers no further than
// the steering limit, pedals no harder than full pedalling and shifts the weight no further than full shift;
// one error line says so.
TEST_F(BicycleStepTest, OutOfRangeHubValuesReadAsTheNearestEndWithOneErrorLine) {
    using C = controlHub::Commands;
    struct Case {
        const char* what;
        float controlHub::*field;
        float C::*read;
        float value, expected;
    } cases[] = {
        {"Horizontal 1.5", &controlHub::Horizontal, &C::Horizontal, 1.5f, 1.0f},
        {"Horizontal -40", &controlHub::Horizontal, &C::Horizontal, -40.0f, -1.0f},
        {"Vertical 3", &controlHub::Vertical, &C::Vertical, 3.0f, 1.0f},
        {"Vertical -2", &controlHub::Vertical, &C::Vertical, -2.0f, -1.0f},
        {"VerticalMassShift 1e30", &controlHub::VerticalMassShift, &C::VerticalMassShift, 1e30f, 1.0f},
        {"HorizontalMassShift -1e30", &controlHub::HorizontalMassShift, &C::HorizontalMassShift, -1e30f,
         -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub->Vertical = hub->Horizontal = hub->VerticalMassShift = hub->HorizontalMassShift = 0.0f;
        Step();
        const std::size_t before = fw::Log::LineCount();
        hub->*c.field = c.value;
        SetSpeed(3.0f);
        Step(5);
        EXPECT_EQ(hub->Read().*c.read, c.expected);
        EXPECT_LE(std::fabs(front().steerAngle), bike->tempMaxWheelAngle + 1e-4f);
        EXPECT_LE(std::fabs(bike->tmpMassShift), 0.08f + 1e-6f);
        EXPECT_LE(std::fabs(bike->CoM->localPosition().x), 0.025f + 1e-6f);
        EXPECT_LE(rear().motorTorque, bike->LegsPower * 1.2f + 1e-3f);
        EXPECT_LE(front().brakeTorque, bike->frontBrakePower + 1e-3f);
        const std::vector<std::string> lines = fw::Log::LinesSince(before);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string(c.what).substr(0, std::string(c.what).find(' '))),
                  std::string::npos)
            << lines[0];
    }
    hub->Vertical = hub->Horizontal = hub->VerticalMassShift = hub->HorizontalMassShift = 0.0f;
    // The ends themselves are in range: no error line.
    const std::size_t before = fw::Log::LineCount();
    hub->Horizontal = -1.0f;
    hub->VerticalMassShift = 1.0f;
    Step(3);
    EXPECT_EQ(fw::Log::LinesSince(before).size(), 0u);
}

}  // namespace
}  // namespace biketest
