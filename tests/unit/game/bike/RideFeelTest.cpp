/*
 * Rides the bicycle through scripted input and checks how it behaves, mostly against ranges rather
 * than exact figures: speeds, stopping distance, turning, crashes, restarts, hops and flips. A
 * test places the bicycle, sets keys or axes, advances frames, then reads the state of bike, rb
 * and hub. Holding a speed is a control loop that needs a fresh correction before each frame, and
 * heading is summed frame by frame from a chosen starting point. The last test does without the
 * fixture and builds its own worlds, so that two complete rides can be compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BikeFixture.h"
#include "tests/support/BrokenContracts.h"

// How the bicycle feels, ridden on the test ground with scripted keys and axes, frame by frame.
namespace biketest {
namespace {

using fw::KeyCode;
using fw::Vector3;
namespace tg = content::testground;

// googletest builds a new fixture object for each test, so the sums below start fresh there.
// Within one test they carry over from case to case, and Place is not what resets them:
// StartTracking does that for the heading, and nothing does for the cruise integral.
class RideFeelTest : public BikeFixture {
protected:
    void SetUp() override {
        BikeFixture::SetUp();
        Place(tg::kStart);
    }
    // A rider holding a speed with the "Vertical" axis (proportional and integral).
    void Cruise(float kmh) {
        // Both terms work on the error in km/h. With the integral at its initial 0.3, being 4 km/h
        // too slow gives about 0.15 * 4 + 0.3 = 0.9 on the axis; 15 km/h too slow saturates it at
        // 1.
        const float error = kmh - SpeedKmh();
        // The clamp keeps a long run-up from storing up more than one full axis, which would
        // overshoot the target for a long time.
        cruiseIntegral_ = fw::Mathf::Clamp(cruiseIntegral_ + error * kFrame * 0.05f, 0.0f, 1.0f);
        // The lower bound of 0 means a rider who is too fast only stops pedalling; this loop never
        // brakes.
        Axis("Vertical", fw::Mathf::Clamp(0.15f * error + cruiseIntegral_, 0.0f, 1.0f));
    }
    // Returns as soon as the speed is within 0.3 km/h, or silently when the time runs out, so
    // callers check the speed themselves where it matters. A target of 0 from rest runs no frame
    // at all. The last axis value stays set afterwards.
    void CruiseTo(float kmh, float maxSeconds = 15.0f) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame) && std::fabs(SpeedKmh() - kmh) > 0.3f;
             ++i) {
            Cruise(kmh);
            Frame();
        }
    }
    // Heading change over frames, unwrapped (degrees, positive turning right).
    void TrackHeading() {
        // Adding the shortest difference carries the sum across the wrap: from 350 to 10 degrees
        // adds 20, not -340. It holds as long as the heading changes by less than 180 degrees
        // between calls, so call it every frame.
        const float h = Heading();
        turned += fw::Mathf::DeltaAngle(lastHeading, h);
        lastHeading = h;
    }
    void StartTracking() {
        turned = 0.0f;
        lastHeading = Heading();
    }
    // Pitch turned about the bicycle's own right axis, degrees (negative nose up).
    float PitchRate() const {
        // Taken from the angular velocity rather than from Euler angles, which flip as the pitch
        // passes 90 degrees, so it can be summed through a whole flip.
        return Vector3::Dot(rb->angularVelocity(), bike->transform().right()) * fw::kRad2Deg;
    }

    float turned = 0.0f, lastHeading = 0.0f;

private:
    float cruiseIntegral_ = 0.3f;
};

TEST_F(RideFeelTest, KeyboardForwardReachesRidingSpeedAndFullPedalIsFaster) {
    Key(KeyCode::UpArrow, true);
    Run(10.0f);
    const float keyboard = SpeedKmh();
    EXPECT_GE(keyboard, 18.0f);
    EXPECT_LE(keyboard, 35.0f);
    EXPECT_FALSE(bike->crashed);
    // Distance along z shows that the speed was gained riding forwards.
    EXPECT_GT(bike->transform().position().z, 20.0f);
    Key(KeyCode::UpArrow, false);

    // Same start and same ten seconds as the first run, so the two speeds compare directly.
    Place(tg::kStart);
    Key(KeyCode::Alpha2, true);
    Run(10.0f);
    EXPECT_GT(SpeedKmh(), keyboard + 1.0f);
    EXPECT_FALSE(bike->crashed);
}

TEST_F(RideFeelTest, LettingGoCoastsAndSlowsDown) {
    Key(KeyCode::UpArrow, true);
    Run(8.0f);
    Key(KeyCode::UpArrow, false);
    // One frame with the key up, so the starting speed belongs to coasting and not to the last
    // pedalled step.
    Frame();
    float last = SpeedKmh();
    const float start = last;
    for (int s = 1; s <= 4; ++s) {
        Run(1.0f);
        EXPECT_LT(SpeedKmh(), last) << s << " s";
        last = SpeedKmh();
    }
    EXPECT_GT(last, 0.3f * start);  // it rolls on, it does not stop dead
    EXPECT_FALSE(bike->crashed);
}

TEST_F(RideFeelTest, FrontBrakeFrom25KmhStopsWithinTenMetres) {
    Key(KeyCode::UpArrow, true);
    ASSERT_GT(RunUntil(20.0f, [&] { return SpeedKmh() >= 25.0f; }), 0.0f);
    Key(KeyCode::UpArrow, false);
    // Measured from the point where braking begins. Stopping from 25 km/h (6.9 m/s) within 10 m
    // takes a mean deceleration of about 2.4 m/s² or more.
    const Vector3 from = bike->transform().position();
    Key(KeyCode::DownArrow, true);
    const float t = RunUntil(10.0f, [&] { return SpeedKmh() < 1.0f; });
    ASSERT_GT(t, 0.0f);
    EXPECT_LT((bike->transform().position() - from).magnitude(), 10.0f);
    EXPECT_FALSE(bike->crashed);
    // The brake stays held for one more second, to catch a bicycle that stops in time but then
    // tips over.
    Run(1.0f);
    EXPECT_FALSE(bike->crashed);
}

TEST_F(RideFeelTest, StraightAt15KmhWithoutSteeringHoldsItsLine) {
    CruiseTo(15.0f);
    const float heading = Heading();
    for (int i = 0; i < static_cast<int>(20.0f / kFrame); ++i) {
        Cruise(15.0f);
        Frame();
        // ASSERT ends the test at the first crash, so the message gives the time it happened.
        ASSERT_FALSE(bike->crashed) << i * kFrame << " s";
    }
    EXPECT_LT(std::fabs(fw::Mathf::DeltaAngle(heading, Heading())), 10.0f);
    EXPECT_NEAR(SpeedKmh(), 15.0f, 1.5f);
}

TEST_F(RideFeelTest, FullRightAt15KmhTurnsAFullCircle) {
    CruiseTo(15.0f);
    Key(KeyCode::RightArrow, true);
    // Started after the run-up, so drift while gaining speed does not count towards the circle.
    StartTracking();
    // The condition also does the per-frame work of holding the speed and summing the heading. It
    // ends on a crash too, so a positive time alone proves nothing and the checks below tell the
    // two endings apart. A full circle in 15 s means at least 24 degrees per second on average.
    const float t = RunUntil(15.0f, [&] {
        Cruise(15.0f);
        TrackHeading();
        return bike->crashed || turned >= 360.0f;
    });
    EXPECT_GT(t, 0.0f);
    EXPECT_GE(turned, 360.0f);
    EXPECT_FALSE(bike->crashed);
}

TEST_F(RideFeelTest, TippingPastTheRollBandCrashesAndALeanWithinItDoesNot) {
    struct Case {
        float roll;
        // The cases fix the outcome at 20 and 75 degrees, to both sides; the exact limit between
        // them is left open.
        bool crashes;
    } cases[] = {{20.0f, false}, {-20.0f, false}, {75.0f, true}, {-75.0f, true}, {120.0f, true}};
    for (const Case& c : cases) {
        Place(tg::kStart, 0.0f, 0.5f);
        bike->crashed = false;
        bike->transform().SetRotation(fw::Quaternion::Euler(0, 0, c.roll));
        Run(1.5f);
        EXPECT_EQ(bike->crashed, c.crashes) << c.roll;
        // A lean that does not crash must also right itself, to within 10 degrees after 1.5 s.
        if (!c.crashes) {
            EXPECT_LT(std::fabs(fw::Mathf::DeltaAngle(0, bike->transform().localEulerAngles().z)), 10.0f);
        }
        hub->restartBike = false;
        Tap(KeyCode::R);  // back up for the next case
    }
}

TEST_F(RideFeelTest, WaterWrecksTheBicycleAtOnceEvenAtRestAndOnlyOnce) {
    Place(tg::kPool + Vector3{-10, 0.65f, 0}, 90.0f);
    ASSERT_FALSE(bike->crashed);
    // Moved straight into the water with no riding speed, so only the water can cause the crash.
    bike->transform().SetPosition(tg::kPool + Vector3{0, 0.65f, 0});
    Frame();
    Frame();
    EXPECT_TRUE(bike->crashed);
    EXPECT_EQ(rb->drag, 0.1f);
    // Back on its wheels in the same water: that water never wrecks it again.
    Key(KeyCode::R, true);
    Frame();
    Key(KeyCode::R, false);
    Place(tg::kPool + Vector3{0, 0.65f, 0}, 0.0f, 1.0f);
    EXPECT_FALSE(bike->crashed);
    // Heading 90 faces along +x, back towards the pool, so the bicycle now approaches the same
    // water by riding.
    Place(tg::kPool + Vector3{-10, 0.65f, 0}, 90.0f);
    Key(KeyCode::UpArrow, true);
    Run(3.0f);
    EXPECT_FALSE(bike->crashed);
}

TEST_F(RideFeelTest, RestartKeysPutTheBicycleBackOnItsWheels) {
    Place({5, 0.65f, 10}, 30.0f);
    bike->transform().SetRotation(fw::Quaternion::Euler(0, 30, 85));
    Run(2.0f);
    ASSERT_TRUE(bike->crashed);
    // Read after the fall has played out, since the bicycle may slide while falling.
    const Vector3 fallen = bike->transform().position();
    const float heading = bike->transform().localEulerAngles().y;
    // R: upright where it lies, heading kept, lifted (0.1 for each step it is held).
    hub->restartBike = false;
    Key(KeyCode::R, true);
    // Stops on the first frame that is no longer crashed, which keeps the lift small, as each held
    // step adds to it.
    ASSERT_GT(RunUntil(0.2f, [&] { return !bike->crashed; }), 0.0f);
    Key(KeyCode::R, false);
    EXPECT_NEAR(bike->transform().position().x, fallen.x, 0.05f);
    EXPECT_NEAR(bike->transform().position().z, fallen.z, 0.05f);
    EXPECT_GT(bike->transform().position().y, fallen.y + 0.05f);
    EXPECT_NEAR(fw::Mathf::DeltaAngle(bike->transform().localEulerAngles().y, heading), 0.0f, 1.0f);
    EXPECT_NEAR(fw::Mathf::DeltaAngle(0, bike->transform().localEulerAngles().z), 0.0f, 1.0f);
    Run(2.0f);
    EXPECT_FALSE(bike->crashed);
    EXPECT_TRUE(Grounded());
    // Right Shift with R: the start pose at (0, 1.1, -11).
    Place({30, 0.65f, 80}, -120.0f);
    // Shift goes down before R and comes up after it, so R is never down alone, which would be the
    // other restart.
    Key(KeyCode::RightShift, true);
    Key(KeyCode::R, true);
    ASSERT_GT(RunUntil(0.2f, [&] { return bike->transform().position().z < -10.0f; }), 0.0f);
    Key(KeyCode::R, false);
    Key(KeyCode::RightShift, false);
    // The tolerance of 0.11 leaves room for one lift step of 0.1.
    EXPECT_NEAR((bike->transform().position() - Vector3{0, 1.1f, -11}).magnitude(), 0.0f, 0.11f);
    EXPECT_NEAR(Heading(), 0.0f, 0.5f);
    Run(2.0f);
    EXPECT_TRUE(Grounded());
    EXPECT_FALSE(bike->crashed);
}

TEST_F(RideFeelTest, BunnyHopLiftsBothWheelsForAFewTenths) {
    struct Case {
        const char* what;
        float kmh;
    } cases[] = {{"standing", 0.0f}, {"rolling", 15.0f}};
    for (const Case& c : cases) {
        Place(tg::kStart);
        CruiseTo(c.kmh);
        // CruiseTo leaves its last axis value set; without this the bicycle would go on pedalling
        // through the hop.
        Axis("Vertical", 0.0f);
        Tap(KeyCode::Space);
        float longest = 0, current = 0;
        for (int i = 0; i < static_cast<int>(2.0f / kFrame); ++i) {
            Frame();
            // Any contact sets the count back to zero, so longest is the longest unbroken flight
            // and not the sum of small bounces.
            current = Airborne() ? current + kFrame : 0.0f;
            longest = std::fmax(longest, current);
        }
        EXPECT_GE(longest, 0.2f) << c.what;
        EXPECT_LE(longest, 1.0f) << c.what;
        EXPECT_FALSE(bike->crashed) << c.what;
        EXPECT_TRUE(Grounded()) << c.what;
    }
}

TEST_F(RideFeelTest, HalfTurnInAHopTurnsTheBicycleAroundClockwise) {
    struct Case {
        const char* what;
        float kmh;
    } cases[] = {{"standing", 0.0f}, {"rolling", 15.0f}};
    for (const Case& c : cases) {
        Place(tg::kStart);
        CruiseTo(c.kmh);
        Axis("Vertical", 0.0f);
        StartTracking();
        Tap(KeyCode::Space);
        Tap(KeyCode::M);
        for (int i = 0; i < static_cast<int>(2.5f / kFrame); ++i) {
            Frame();
            TrackHeading();
        }
        // Half a turn, give or take 40 degrees. Right turns count as positive, so a half turn to
        // the left would give about -180 and fail.
        EXPECT_GE(turned, 140.0f) << c.what;
        EXPECT_LE(turned, 220.0f) << c.what;
        EXPECT_FALSE(bike->crashed) << c.what;
    }
}

TEST_F(RideFeelTest, BackFlipOffTheKickerTurnsAboutOnceBeforeLanding) {
    // Full pedalling toward the deck, pedalling up it, the flip as the front wheel leaves the kicker's lip.
    Place({tg::kKickerFoot.x, 0.65f, tg::kKickerFoot.z - 40});
    Launch(25.0f);
    Key(KeyCode::Alpha2, true);
    ASSERT_GT(RunUntil(10.0f, [&] { return bike->transform().position().z > tg::kKickerFoot.z - 8.0f; }),
              0.0f);
    Key(KeyCode::Alpha2, false);
    Key(KeyCode::UpArrow, true);
    ASSERT_GT(RunUntil(5.0f,
                       [&] {
                           // The position is part of the condition because the front wheel could
                           // also leave the ground briefly on the approach.
                           return !bike->coll_frontWheel->isGrounded() &&
                                  bike->transform().position().z > tg::kKickerFoot.z;
                       }),
              0.0f);
    Key(KeyCode::UpArrow, false);
    Tap(KeyCode::N);
    // Tap has already run a frame, and its share of the turn would otherwise be lost.
    float pitched = PitchRate() * kFrame;
    bool flying = false, landed = false;
    for (int i = 0; i < static_cast<int>(4.0f / kFrame) && !landed; ++i) {
        Frame();
        // At the lip the rear wheel may still be on the ground. Contact counts as landing only
        // once the bicycle has been airborne, or the loop would end at once.
        flying = flying || Airborne();
        if (flying && (bike->coll_frontWheel->isGrounded() || bike->coll_rearWheel->isGrounded()))
            landed = true;
        else
            pitched += PitchRate() * kFrame;
    }
    ASSERT_TRUE(landed);
    // One turn is -360 degrees; the two bounds allow a quarter turn either way.
    EXPECT_LE(pitched, -270.0f);  // nose up, over the back
    EXPECT_GE(pitched, -450.0f);
    Run(2.0f);
    EXPECT_FALSE(bike->crashed);
    EXPECT_TRUE(Grounded());
}

TEST_F(RideFeelTest, NonFiniteCommandsAndForcesLeaveTheRideFinite) {
    // With the keys component off, the values written straight into hub last through the frames
    // that follow.
    keys->SetEnabled(false);
    hub->Vertical = 0.8f;
    Run(2.0f);
    const std::size_t before = fw::Log::LineCount();
    hub->Horizontal = NAN;
    hub->VerticalMassShift = INFINITY;
    Run(1.0f);
    EXPECT_TRUE(StateFinite());
    EXPECT_TRUE(bike->CoM->localPosition().finite());
    EXPECT_FALSE(bike->crashed);
    EXPECT_GT(SpeedKmh(), 3.0f);  // still riding: the bad values count as 0
    // Two bad values held for a whole second still give a single log line, not one per step.
    EXPECT_EQ(fw::Log::LinesSince(before).size(), 1u);
    hub->Horizontal = 0.0f;
    hub->VerticalMassShift = 0.0f;

    // A force that is not a number: the body goes back to its last finite state, one error line.
    Run(0.5f);
    const std::size_t mark = fw::Log::LineCount();
    const Vector3 at = rb->position();
    fw::test::BrokenContracts contracts;  // the release build's repair, past the assert
    rb->AddForce({NAN, 0, 0});
    EXPECT_EQ(contracts.Take(), 1);
    Frame();
    Frame();
    EXPECT_TRUE(StateFinite());
    // Two frames of riding cover far less than half a metre, so a body thrown elsewhere by the
    // repair would show.
    EXPECT_LT((rb->position() - at).magnitude(), 0.5f);
    EXPECT_EQ(fw::Log::LinesSince(mark).size(), 1u);
    Run(1.0f);
    EXPECT_TRUE(StateFinite());
    // Counted from the same mark, so the extra second must add no further line.
    EXPECT_EQ(fw::Log::LinesSince(mark).size(), 1u);
}

}  // namespace
}  // namespace biketest

namespace biketest {
namespace {

// The same scripted ride in two fresh worlds ends in exactly the same state.
TEST(RideDeterminismTest, TheSameRideTwiceEndsBitForBitTheSame) {
    // Holds plain values, because the world and its bicycle are destroyed when the ride returns.
    struct End {
        fw::Vector3 position, velocity, angular;
        fw::Quaternion rotation;
        float bikeSpeed;
    };
    // Log, time, input and run state live outside the world, so each ride resets them first;
    // anything left by the first ride could change the second.
    auto ride = [] {
        fw::Log::SetQuiet(true);
        fw::Time::Reset();
        fw::Input::Reset();
        MyStaticMannager::ResetForNewRun();
        content::RegisterTestGround();
        fw::World world;
        world.MakeCurrent();
        world.LoadSceneNow(content::kTestGround);
        auto frame = [&] {
            fw::Input::BeginFrame(kFrame);
            world.Step(kFrame);
        };
        // A fed key stays down until it is fed as released, so UpArrow is held for all 300 frames:
        // 180 straight, 60 turning with Space down, 60 with X.
        fw::Input::FeedKey(fw::KeyCode::UpArrow, true, fw::Input::kScript);
        for (int i = 0; i < 180; ++i) frame();
        fw::Input::FeedKey(fw::KeyCode::RightArrow, true, fw::Input::kScript);
        fw::Input::FeedKey(fw::KeyCode::Space, true, fw::Input::kScript);
        for (int i = 0; i < 60; ++i) frame();
        fw::Input::FeedKey(fw::KeyCode::RightArrow, false, fw::Input::kScript);
        fw::Input::FeedKey(fw::KeyCode::Space, false, fw::Input::kScript);
        fw::Input::FeedKey(fw::KeyCode::X, true, fw::Input::kScript);
        for (int i = 0; i < 60; ++i) frame();
        auto* bike = world.FindObjectOfType<bicycle_code>();
        auto* rb = bike->gameObject().GetComponent<fw::Rigidbody>();
        End e{rb->position(), rb->velocity(), rb->angularVelocity(), rb->rotation(), bike->bikeSpeed};
        fw::Input::Reset();
        MyStaticMannager::ResetForNewRun();
        return e;
    };
    // The rides run one after the other. The float comparison of bikeSpeed has no tolerance, and
    // the final check on z rules out two bicycles that agree because neither moved.
    const End a = ride(), b = ride();
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.velocity, b.velocity);
    EXPECT_EQ(a.angular, b.angular);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.bikeSpeed, b.bikeSpeed);
    EXPECT_GT(a.position.z, 10.0f);  // it did ride
}

}  // namespace
}  // namespace biketest
