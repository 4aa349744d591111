#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "BikeFixture.h"
#include "engine/physics/BoxCollider.h"

// The ride must not depend on the frame rate: the physics step runs every 0.02 s whatever the frames do, so
// a frame may run no step (fast screens) or several (slow ones). Each test rides at several frame rates.
namespace biketest {
namespace {

using fw::KeyCode;
using fw::Quaternion;
using fw::Vector3;
namespace tg = content::testground;

constexpr int kFrameRates[] = {30, 60, 120, 144, 240};

// Runs its function at the start of every physics step, before the bicycle's.
class StepProbe : public fw::Behaviour<StepProbe> {
public:
    std::function<void()> onStep;
    StepProbe() { SetExecutionOrder(-1000); }
    void FixedUpdate() override {
        if (onStep) onStep();
    }
};

class FrameRateTest : public BikeFixture {
protected:
    void At(int fps) {
        frame = 1.0f / static_cast<float>(fps);
        // A fresh start for each frame rate: keys up, hub clear, the bicycle upright at the start.
        fw::Input::Reset();
        Frame();
        hub->restartBike = false;
        bike->isReverseOn = false;
        bike->crashed = false;
        Place(tg::kStart, 0.0f, 2.0f);
    }
    // Holds Up until the speed is reached; false if it never is.
    bool RideUpTo(float kmh, KeyCode key = KeyCode::UpArrow) {
        Key(key, true);
        const bool reached = RunUntil(20.0f, [&] { return SpeedKmh() >= kmh; }) > 0.0f;
        Key(key, false);
        return reached;
    }
    // World position of the front wheel's centre on the physics pose.
    Vector3 FrontCentre() const {
        const fw::WheelCollider& c = *bike->coll_frontWheel;
        const fw::Transform& body = bike->transform();
        const Vector3 local = body.InverseTransformPoint(c.transform().TransformPoint(c.center));
        return rb->position() + rb->rotation() * local;
    }
};

// A reverse request (C) lives one frame at the source; the physics step must see every one of them.
TEST_F(FrameRateTest, EveryReversePressAtRestTogglesReverseModeOnce) {
    for (int fps : kFrameRates) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        At(fps);
        int toggles = 0;
        bool last = bike->isReverseOn;
        for (int press = 0; press < 9; ++press) {
            const float speedAtPress = bike->bikeSpeed;
            const bool was = bike->isReverseOn;
            Tap(KeyCode::C);
            for (int i = 0; i < 7 + press; ++i) {  // gaps of different lengths meet every phase of the steps
                Frame();
                if (bike->isReverseOn != last) ++toggles;
                last = bike->isReverseOn;
            }
            EXPECT_NE(bike->isReverseOn, was) << "press " << press << " at " << speedAtPress << " km/h";
        }
        EXPECT_EQ(toggles, 9);
        EXPECT_TRUE(bike->isReverseOn);
    }
}

// A restart key pressed for a single frame still puts a fallen bicycle back on its wheels.
TEST_F(FrameRateTest, AOneFrameRestartPressIsNeverLost) {
    for (int fps : kFrameRates) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        At(fps);
        for (int press = 0; press < 5; ++press) {
            bike->transform().SetRotation(Quaternion::Euler(0, 0, 85));
            ASSERT_GT(RunUntil(2.0f, [&] { return bike->crashed; }), 0.0f) << press;
            Run(0.3f);
            Tap(KeyCode::R);
            Run(0.1f);
            EXPECT_FALSE(bike->crashed) << press;
            EXPECT_LT(std::fabs(fw::Mathf::DeltaAngle(0, bike->transform().localEulerAngles().z)), 5.0f);
        }
    }
}

// Straight from pedalling to the rear brake: no pedal torque may stay behind, so the bicycle stops, and the
// distance does not depend on the frame rate or on where the frame falls between two physics steps.
TEST_F(FrameRateTest, RearBrakeStopsTheSameDistanceAtEveryFrameRateAndPhase) {
    std::vector<float> distances;
    for (int fps : kFrameRates) {
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(::testing::Message() << fps << " fps, phase " << phase);
            At(fps);
            ASSERT_TRUE(RideUpTo(26.0f));
            for (int i = 0; i < phase; ++i) {
                Key(KeyCode::UpArrow, true);
                Frame();
            }
            const Vector3 from = rb->position();
            Key(KeyCode::UpArrow, false);
            Key(KeyCode::X, true);
            const float t = RunUntil(8.0f, [&] { return SpeedKmh() < 0.3f; });
            EXPECT_GT(t, 0.0f);
            EXPECT_LT(t, 4.0f);
            distances.push_back((rb->position() - from).magnitude());
            Run(2.0f);
            EXPECT_LT(SpeedKmh(), 0.5f);  // and it stays stopped
            EXPECT_EQ(bike->coll_rearWheel->motorTorque, 0.0f);
            Key(KeyCode::X, false);
            EXPECT_FALSE(bike->crashed);
        }
    }
    const auto [lo, hi] = std::minmax_element(distances.begin(), distances.end());
    const float mean = (*lo + *hi) / 2.0f;
    EXPECT_LE(*hi - mean, 0.05f * mean) << *lo << " .. " << *hi << " m";
    EXPECT_LT(*hi, 20.0f);
}

// Full pedalling throws the weight back; both brakes right after still stop within 10 m from 35 km/h.
TEST_F(FrameRateTest, BrakesRightAfterFullPedallingStopWithinTenMetres) {
    for (int fps : kFrameRates) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        At(fps);
        ASSERT_TRUE(RideUpTo(35.0f, KeyCode::Alpha2));
        const Vector3 from = rb->position();
        Key(KeyCode::DownArrow, true);
        Key(KeyCode::X, true);
        EXPECT_GT(RunUntil(6.0f, [&] { return SpeedKmh() < 0.5f; }), 0.0f);
        EXPECT_LT((rb->position() - from).magnitude(), 10.0f);
        EXPECT_FALSE(bike->crashed);
        Key(KeyCode::DownArrow, false);
        Key(KeyCode::X, false);
    }
}

// The front brake stops the bicycle as well straight after full pedalling, when the rider stood with the
// weight thrown back, as after ordinary pedalling.
TEST_F(FrameRateTest, TheFrontBrakeStopsAsWellAfterFullPedallingAsAfterOrdinaryPedalling) {
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        float distance[2] = {};
        for (int full = 0; full < 2; ++full) {
            At(fps);
            ASSERT_TRUE(RideUpTo(28.0f, full ? KeyCode::Alpha2 : KeyCode::UpArrow));
            const Vector3 from = rb->position();
            Key(KeyCode::DownArrow, true);
            EXPECT_GT(RunUntil(8.0f, [&] { return SpeedKmh() < 0.5f; }), 0.0f);
            Key(KeyCode::DownArrow, false);
            distance[full] = (rb->position() - from).magnitude();
            EXPECT_FALSE(bike->crashed);
        }
        EXPECT_NEAR(distance[1], distance[0], 0.1f * distance[0]);
    }
}

// A bicycle standing across a slope (heading along the level line) does not creep, up to 20 degrees.
TEST_F(FrameRateTest, AParkedBicycleStaysParkedAcrossSlopesUpToTwentyDegrees) {
    struct Slope {
        float degrees;
        float x;
    } slopes[] = {{10.0f, -100.0f}, {15.0f, -75.0f}, {20.0f, -50.0f}};
    const float z = 250.0f;
    for (const Slope& s : slopes) {
        // A 20 m wide plank falling toward -x (uphill to the right of a bicycle facing +z).
        fw::GameObject& plank = w.CreateObject("slope");
        plank.transform().SetPositionAndRotation({s.x, -1.0f, z}, Quaternion::Euler(0, 0, s.degrees));
        plank.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {20, 2, 20}});
    }
    Frame();
    for (int fps : {30, 60, 144, 240}) {
        for (const Slope& s : slopes) {
            for (float yaw : {0.0f, 180.0f}) {
                SCOPED_TRACE(::testing::Message()
                             << s.degrees << " degrees, heading " << yaw << ", " << fps << " fps");
                frame = 1.0f / static_cast<float>(fps);
                const float surface = -1.0f + 1.0f / std::cos(s.degrees * fw::kDeg2Rad);
                Place({s.x, surface + 0.7f, z}, yaw, 2.0f);
                ASSERT_FALSE(bike->crashed);
                const Vector3 parked = rb->position();
                Run(10.0f);
                EXPECT_LT((rb->position() - parked).magnitude(), 0.02f);
                EXPECT_FALSE(bike->crashed);
            }
        }
        // And across the middle of the test ground's own 15 degree ramp (which climbs along +z).
        for (float yaw : {90.0f, -90.0f}) {
            SCOPED_TRACE(::testing::Message() << "ramp, heading " << yaw << ", " << fps << " fps");
            const float h = 4.0f * std::tan(15.0f * fw::kDeg2Rad);
            Place(tg::kRampFoot + Vector3{0, h + 0.7f, 4.0f}, yaw, 2.0f);
            ASSERT_FALSE(bike->crashed);
            const Vector3 parked = rb->position();
            Run(10.0f);
            EXPECT_LT((rb->position() - parked).magnitude(), 0.02f);
        }
    }
}

// The physics step works on the body's own pose, not on the drawn one that trails it between steps: riding
// off the drop, the front wheel counts as in the air from the step in which the ground under the body's
// front wheel ends.
TEST_F(FrameRateTest, TheFrontWheelLeavesTheDropEdgeWhereTheBodyIs) {
    auto& probe = w.CreateObject("probe").AddComponent<StepProbe>();
    const fw::WheelCollider& c = *bike->coll_frontWheel;
    // Starting points a few centimetres apart meet the edge at different points between two frames.
    for (int fps : {30, 50, 60, 144, 240})
        for (float offset : {0.0f, 0.04f, 0.08f, 0.12f}) {
            SCOPED_TRACE(::testing::Message() << fps << " fps, " << offset << " m further");
            At(fps);
            Place({tg::kDropEdge.x, tg::kDropEdge.y + 0.65f, tg::kDropEdge.z - 8.0f + offset});
            Launch(29.0f);
            Key(KeyCode::UpArrow, true);
            // At the start of each step, before the bicycle's: the last step's flag against the ground under
            // where the body's front wheel was when that step began.
            int steps = 0, expectedFirst = -1, first = -1;
            probe.onStep = [&] {
                if (steps > 0 && first < 0 && bike->isFrontWheelInAir) first = steps - 1;
                const Vector3 up =
                    rb->rotation() * (bike->transform().InverseTransformDirection(c.transform().up()));
                fw::RaycastHit h;
                if (expectedFirst < 0 &&
                    !fw::Physics::Raycast(FrontCentre(), -up, c.suspensionDistance + c.radius, h))
                    expectedFirst = steps;
                ++steps;
            };
            RunUntil(2.0f, [&] { return first >= 0; });
            probe.onStep = nullptr;
            EXPECT_GE(expectedFirst, 0);
            EXPECT_EQ(first, expectedFirst);
            Key(KeyCode::UpArrow, false);
        }
}

// A restart lifts the bicycle 0.1 m where the body is, not where it was last drawn.
TEST_F(FrameRateTest, RestartLiftsTheBodyWhereItIs) {
    for (int fps : {30, 60, 144, 240}) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        At(fps);
        ASSERT_TRUE(RideUpTo(29.0f));
        Frame();
        const Vector3 before = rb->position();
        hub->restartBike = true;
        bike->FixedUpdate();
        hub->restartBike = false;
        const Vector3 after = rb->position();
        EXPECT_NEAR(after.x, before.x, 0.01f);
        EXPECT_NEAR(after.z, before.z, 0.01f);
        EXPECT_NEAR(after.y, before.y + 0.1f, 0.01f);
    }
}

// A reader of the hub never passes on a value that is not a finite number, and the hub's fault is said once.
TEST_F(FrameRateTest, NonFiniteHubValuesNeverReachTheBicycleOrTheRidersPivot) {
    keys->SetEnabled(false);
    struct Case {
        const char* what;
        float controlHub::*field;
        float value;
    } cases[] = {{"Vertical NaN", &controlHub::Vertical, NAN},
                 {"Horizontal NaN", &controlHub::Horizontal, NAN},
                 {"Horizontal infinite", &controlHub::Horizontal, -INFINITY},
                 {"VerticalMassShift NaN", &controlHub::VerticalMassShift, NAN},
                 {"HorizontalMassShift infinite", &controlHub::HorizontalMassShift, INFINITY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub->Vertical = 0.8f;
        Run(1.0f);
        const std::size_t before = fw::Log::LineCount();
        hub->*c.field = c.value;
        Run(1.0f);
        EXPECT_TRUE(StateFinite());
        EXPECT_TRUE(bike->CoM->localPosition().finite());
        EXPECT_TRUE(pedals->veloMan->localPosition().finite());
        EXPECT_TRUE(pedals->veloMan->localRotation().finite());
        EXPECT_TRUE(pedals->transform().localRotation().finite());
        EXPECT_TRUE(std::isfinite(pedals->energy));
        EXPECT_EQ(fw::Log::LinesSince(before).size(), 1u);
        hub->*c.field = 0.0f;
        Run(0.5f);
        EXPECT_EQ(fw::Log::LinesSince(before).size(), 1u);
    }
}

}  // namespace
}  // namespace biketest
