#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BikeFixture.h"
#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"

// What the rider sees the bicycle do: where it goes and how it turns, for the controls and stunts whose
// details no other check would notice.
namespace biketest {
namespace {

using fw::KeyCode;
using fw::Quaternion;
using fw::Vector3;
namespace tg = content::testground;

class RideOutcomesTest : public BikeFixture {
protected:
    void SetUp() override {
        BikeFixture::SetUp();
        Place(tg::kStart, 0.0f, 2.0f);
    }
    // High above the ground, weightless and at rest, in the given pose.
    void Float(Quaternion rotation) {
        rb->useGravity = false;
        bike->transform().SetPositionAndRotation({0, 60, 150}, rotation);
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
        Frame();
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    // Nose-up pitch from level, degrees.
    float NoseUp() const { return -fw::Mathf::DeltaAngle(0, bike->transform().localEulerAngles().x); }
    // Yaw of a transform seen in the bicycle's frame, degrees (positive to the right).
    float YawInBike(const fw::Transform& t) const {
        const Vector3 f = bike->transform().InverseTransformDirection(t.forward());
        return std::atan2(f.x, f.z) * fw::kRad2Deg;
    }
};

// The handlebar turns with the front wheel: both point the same way, as far as the steering goes.
TEST_F(RideOutcomesTest, TheHandlebarPointsWhereTheFrontWheelPoints) {
    for (KeyCode key : {KeyCode::RightArrow, KeyCode::LeftArrow}) {
        Key(key, true);
        Run(0.6f);
        const float wheel = YawInBike(bike->meshFrontWheel->transform());
        EXPECT_GT(std::fabs(wheel), 15.0f) << fw::KeyName(key);
        EXPECT_EQ(wheel > 0, key == KeyCode::RightArrow) << fw::KeyName(key);
        EXPECT_NEAR(YawInBike(*bike->steeringWheel), wheel, 1.5f) << fw::KeyName(key);
        Key(key, false);
        Run(0.5f);
    }
}

// The bunny hop lifts the nose from 0.1 s on, then brings it down from 0.3 s on, so the bicycle lands on
// both wheels.
TEST_F(RideOutcomesTest, TheBunnyHopLiftsTheNoseFirstThenBringsItDown) {
    Tap(KeyCode::Space);
    float most = -90.0f, mostAt = 0.0f, at020 = 0.0f;
    for (int i = 1; i <= 36; ++i) {
        Frame();
        const float t = static_cast<float>(i + 1) * kFrame;  // since the key went down
        if (NoseUp() > most) {
            most = NoseUp();
            mostAt = t;
        }
        if (i == 11) at020 = NoseUp();
    }
    EXPECT_GT(at020, 5.0f);  // already rising 0.2 s in
    EXPECT_GT(most, 12.0f);
    EXPECT_LT(most, 25.0f);
    EXPECT_GT(mostAt, 0.28f);  // and turned back down after 0.3 s
    EXPECT_LT(mostAt, 0.36f);
    EXPECT_LT(NoseUp(), 0.0f);  // 0.6 s in, the nose is down again
    Run(2.0f);
    EXPECT_FALSE(bike->crashed);
    EXPECT_TRUE(Grounded());
}

// The half turn spins the bicycle about its own up axis, however it is tilted: its up stays where it was.
TEST_F(RideOutcomesTest, TheHalfTurnSpinsAboutTheBicyclesOwnUp) {
    for (const Vector3 tilt : {Vector3{-35, 0, 0}, Vector3{0, 0, 30}}) {
        SCOPED_TRACE(::testing::Message() << "pitch " << tilt.x << ", roll " << tilt.z);
        Float(Quaternion::Euler(tilt));
        const Vector3 up = bike->transform().up();
        Tap(KeyCode::M);
        float turned = 0.0f;  // about its own up, positive clockwise seen from its top
        for (int i = 0; i < static_cast<int>(1.5f / kFrame); ++i) {
            Frame();
            turned += Vector3::Dot(rb->angularVelocity(), bike->transform().up()) * kFrame * fw::kRad2Deg;
        }
        EXPECT_GT(Vector3::Dot(bike->transform().up(), up), std::cos(5.0f * fw::kDeg2Rad));
        EXPECT_GT(turned, 120.0f);
        EXPECT_LT(turned, 220.0f);
    }
}

// The back flip turns the bicycle over backwards about its own lateral axis, whichever way it faces; the
// weight moves up to the frame, so the frame turns about itself instead of swinging around the low riding
// centre of mass.
TEST_F(RideOutcomesTest, TheBackFlipTurnsOverBackwardsAboutTheBicyclesSideways) {
    for (float yaw : {90.0f, -135.0f}) {
        SCOPED_TRACE(::testing::Message() << "facing " << yaw);
        Float(Quaternion::Euler(0, yaw, 0));
        const Vector3 right = bike->transform().right(), start = rb->position();
        Key(KeyCode::F, true);  // leaning forward: every step applies the weight where the stunt puts it
        Run(0.2f);
        Tap(KeyCode::N);
        float pitched = 0.0f, swing = 0.0f;
        for (int i = 0; i < static_cast<int>(1.7f / kFrame); ++i) {
            Frame();
            pitched += Vector3::Dot(rb->angularVelocity(), bike->transform().right()) * kFrame * fw::kRad2Deg;
            swing = std::fmax(swing, (rb->position() - start).magnitude());
            ASSERT_GT(Vector3::Dot(bike->transform().right(), right), std::cos(10.0f * fw::kDeg2Rad)) << i;
        }
        Key(KeyCode::F, false);
        EXPECT_LT(pitched, -270.0f);  // nose up, over the back
        EXPECT_LT(swing, 0.4f);
    }
}

// Reverse mode waits for a bicycle that has not crashed: a request made while crashed (here the rider came
// off, the bicycle standing still on its wheels) does nothing.
TEST_F(RideOutcomesTest, AReverseRequestWhileCrashedLeavesTheBicycleRidingForwards) {
    ASSERT_EQ(bike->bikeSpeed, 0.0f);
    bike->crashed = true;
    Tap(KeyCode::C);
    Run(0.5f);
    Tap(KeyCode::R);
    Run(1.0f);
    ASSERT_FALSE(bike->crashed);
    const Vector3 from = rb->position();
    Key(KeyCode::UpArrow, true);
    Run(2.0f);
    Key(KeyCode::UpArrow, false);
    EXPECT_GT(Vector3::Dot(rb->position() - from, bike->transform().forward()), 1.0f);
}

// In reverse mode pedalling rolls the bicycle backwards, the torque capping the speed at
// LegsPower * V / 100 km/h.
TEST_F(RideOutcomesTest, ReversePedallingRollsBackwardsAtItsCappedSpeed) {
    Tap(KeyCode::C);
    Run(0.2f);
    ASSERT_TRUE(bike->isReverseOn);
    Key(KeyCode::UpArrow, true);
    Run(3.0f);
    const Vector3 from = rb->position();
    Run(4.0f);
    const float V = hub->Vertical;
    Key(KeyCode::UpArrow, false);
    const float kmh = -Vector3::Dot(rb->position() - from, bike->transform().forward()) / 4.0f * 3.6f;
    // Rolling resistance holds it a little below the cap.
    const float cap = bike->LegsPower * V / 100.0f;
    EXPECT_GT(kmh, cap - 0.2f);
    EXPECT_LT(kmh, cap + 0.05f);
    EXPECT_FALSE(bike->crashed);
}

// The rear brake shifts the weight: with the front brake alone it goes forwards and up, with both brakes
// forwards and down, and the body's centre of mass follows.
TEST_F(RideOutcomesTest, BrakingMovesTheWeightForwardAndUpOrWithBothBrakesDown) {
    struct Case {
        bool rear;
        float sign;  // of the height change
    } cases[] = {{false, 1.0f}, {true, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rear ? "both brakes" : "front brake");
        Place(tg::kStart, 0.0f, 1.0f);
        Key(KeyCode::UpArrow, true);
        ASSERT_GT(RunUntil(20.0f, [&] { return SpeedKmh() >= 28.0f; }), 0.0f);
        Key(KeyCode::UpArrow, false);
        const Vector3 riding = rb->centerOfMass();
        Key(KeyCode::DownArrow, true);
        Key(KeyCode::X, c.rear);
        Run(1.0f);
        const Vector3 braking = rb->centerOfMass();
        Key(KeyCode::DownArrow, false);
        Key(KeyCode::X, false);
        EXPECT_GT(braking.z, riding.z + 0.05f);
        // A step of the front brake raises the weight by frontBrakePower / 200000 (0.00195 m for the
        // hardtail's 390 N m), the rear brake lowers it by 0.0025 m.
        EXPECT_GT((braking.y - riding.y) * c.sign, 0.02f);
        EXPECT_FALSE(bike->crashed);
    }
}

// Pedalling sways the rider from side to side with the crank, by about 4 degrees each way.
TEST_F(RideOutcomesTest, PedallingSwaysTheRiderWithTheCrank) {
    Key(KeyCode::UpArrow, true);
    Run(2.0f);
    float lo = 90, hi = -90;
    for (int i = 0; i < 120; ++i) {
        Frame();
        const float r = fw::Mathf::DeltaAngle(0, pedals->veloMan->localEulerAngles().z);
        lo = std::fmin(lo, r);
        hi = std::fmax(hi, r);
    }
    EXPECT_LT(lo, -3.0f);
    EXPECT_GT(hi, 3.0f);
    EXPECT_LT(hi - lo, 9.0f);
}

// The front tyre's forces act lower as the bicycle speeds up, down to the contact at 100 km/h, and rise
// again as it slows. (The ride itself hardly shows it: a few tenths of a degree of lean.)
TEST_F(RideOutcomesTest, TheFrontTyrePushesLowerAsTheSpeedRises) {
    const float resting = bike->coll_frontWheel->forceAppPointDistance;
    Key(KeyCode::Alpha2, true);
    float last = resting;
    for (int s = 0; s < 8; ++s) {
        Run(1.0f);
        const float now = bike->coll_frontWheel->forceAppPointDistance;
        EXPECT_LT(now, last) << s << " s";
        EXPECT_GE(now, 0.001f);
        last = now;
    }
    Key(KeyCode::Alpha2, false);
    EXPECT_LT(last, resting - 0.02f);
    Key(KeyCode::DownArrow, true);
    Run(4.0f);
    Key(KeyCode::DownArrow, false);
    Run(1.0f);
    EXPECT_NEAR(bike->coll_frontWheel->forceAppPointDistance, resting, 0.002f);
}

// Only the front wheel's ray decides whether the front wheel is in the air. On a full-suspension bicycle
// the rear wheel casts its own ray too: rolling off the drop, the front wheel hangs over the edge while the
// rear is still on the platform, and the front brake must not stop the hanging wheel.
TEST(FullSuspensionOutcomeTest, TheFrontBrakeDoesNothingToAFrontWheelHangingOverTheDrop) {
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    fw::Input::Reset();
    MyStaticMannager::ResetForNewRun();
    content::RegisterTestGround();
    fw::World world;
    world.MakeCurrent();
    ASSERT_TRUE(world.LoadSceneNow(content::kTestGround));
    world.Find("rigid_bike")->SetActive(false);
    const content::BikeSetup setup = content::BikeSetupOrDefault("fullsuspension");
    bicycle_code& bike = content::BuildBicycle(
        world, setup, {tg::kDropEdge.x, tg::kDropEdge.y + 0.65f, tg::kDropEdge.z - 6.0f}, 0.0f);
    auto frame = [&] {
        fw::Input::BeginFrame(kFrame);
        world.Step(kFrame);
    };
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_TRUE(bike.rearPend);
    auto* rb = bike.gameObject().GetComponent<fw::Rigidbody>();
    rb->SetVelocity(bike.transform().forward() * (12.0f / 3.6f));
    bool hung = false;
    for (int i = 0; i < 180 && !hung; ++i) {
        frame();
        hung = !bike.coll_frontWheel->isGrounded() && bike.coll_rearWheel->isGrounded();
    }
    ASSERT_TRUE(hung);
    const float spin = bike.coll_frontWheel->rpm();
    fw::Input::FeedKey(KeyCode::DownArrow, true, fw::Input::kScript);
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_LT(bike.outsideControls->Vertical, 0.0f);
    ASSERT_TRUE(bike.coll_rearWheel->isGrounded());
    EXPECT_TRUE(bike.isFrontWheelInAir);
    EXPECT_GT(bike.coll_frontWheel->rpm(), 0.8f * spin);  // spinning on, not braked to a stop
    EXPECT_GT(spin, 50.0f);
    fw::Input::Reset();
    MyStaticMannager::ResetForNewRun();
}

}  // namespace
}  // namespace biketest
