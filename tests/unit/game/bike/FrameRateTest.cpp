#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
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

// A reader of the hub never passes on a value that is not a finite number or lies outside -1..1, and the
// hub's fault is said once.
TEST_F(FrameRateTest, BadHubValuesNeverReachTheBicycleOrTheRidersPivot) {
    keys->SetEnabled(false);
    struct Case {
        const char* what;
        float controlHub::*field;
        float value;
    } cases[] = {{"Vertical NaN", &controlHub::Vertical, NAN},
                 {"Horizontal NaN", &controlHub::Horizontal, NAN},
                 {"Horizontal infinite", &controlHub::Horizontal, -INFINITY},
                 {"VerticalMassShift NaN", &controlHub::VerticalMassShift, NAN},
                 {"HorizontalMassShift infinite", &controlHub::HorizontalMassShift, INFINITY},
                 {"VerticalMassShift 1e30", &controlHub::VerticalMassShift, 1e30f},
                 {"HorizontalMassShift -1e30", &controlHub::HorizontalMassShift, -1e30f},
                 {"Vertical 1e30", &controlHub::Vertical, 1e30f},
                 {"Horizontal 1.5", &controlHub::Horizontal, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub->Vertical = 0.8f;
        Run(1.0f);
        const std::size_t before = fw::Log::LineCount();
        const Vector3 from = rb->position();
        const float v0 = rb->velocity().magnitude();
        hub->*c.field = c.value;
        float steer = 0.0f;
        for (int i = 0; i < static_cast<int>(1.0f / frame); ++i) {
            Frame();
            steer = std::fmax(steer, std::fabs(bike->coll_frontWheel->steerAngle));
        }
        EXPECT_LE(steer, 20.0f);
        EXPECT_LT((rb->position() - from).magnitude(), v0 + 3.0f);  // a second's ride, not thrown away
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

namespace biketest {
namespace {

constexpr int kAllFrameRates[] = {30, 50, 60, 75, 120, 144, 240};

class RideTimeTest : public FrameRateTest {
protected:
    // Speed along the bicycle's heading, km/h (negative rolling backwards).
    float ForwardKmh() const { return Vector3::Dot(rb->velocity(), bike->transform().forward()) * 3.6f; }
    // A straight slope of the given angle climbing along +z from its foot at (x, 0, footZ), 6 m wide.
    void Slope(float degrees, float x, float footZ, float length) {
        const float c = std::cos(degrees * fw::kDeg2Rad), s = std::sin(degrees * fw::kDeg2Rad);
        fw::GameObject& hill = w.CreateObject("slope");
        // The box's top face starts at the foot; its centre is half a length along and 1 m below the top.
        hill.transform().SetPositionAndRotation({x, length / 2 * s - c, footZ + length / 2 * c + s},
                                                Quaternion::Euler(-degrees, 0, 0));
        hill.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {6, 2, length}});
        Frame();
    }
    // On that slope, d metres up from the foot, facing down it; held by both brakes while it settles.
    void PlaceFacingDownhill(float degrees, float x, float footZ, float d) {
        const float c = std::cos(degrees * fw::kDeg2Rad), s = std::sin(degrees * fw::kDeg2Rad);
        Key(KeyCode::X, true);
        Key(KeyCode::DownArrow, true);
        Place(Vector3{x, d * s, footZ + d * c} + Vector3{0, c, -s} * 0.7f, 180.0f, 1.5f);
        Key(KeyCode::X, false);
        Key(KeyCode::DownArrow, false);
        Frame();
    }
};

// Reverse mode pedals backwards: from a forward roll, in a hop or down a hill, Up never drives the bicycle
// forwards, and on the flat it ends rolling backwards at the capped speed, LegsPower * V / 100 km/h.
TEST_F(RideTimeTest, ReversePedallingNeverDrivesTheBicycleForwards) {
    const float deg = 6.0f, x = 80.0f, footZ = 150.0f, length = 60.0f;
    Slope(deg, x, footZ, length);
    for (int fps : {30, 60, 144, 240}) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        {
            SCOPED_TRACE("a 1 km/h forward roll on the flat");
            At(fps);
            bike->isReverseOn = true;
            Launch(1.0f);
            Key(KeyCode::UpArrow, true);
            float fastest = ForwardKmh();
            for (int i = 0; i < static_cast<int>(8.0f / frame); ++i) {
                Frame();
                fastest = std::fmax(fastest, ForwardKmh());
            }
            const float cap = bike->LegsPower * hub->Vertical / 100.0f;
            Key(KeyCode::UpArrow, false);
            EXPECT_LT(fastest, 1.1f);
            EXPECT_NEAR(ForwardKmh(), -cap, 0.25f);
            EXPECT_FALSE(bike->crashed);
        }
        {
            SCOPED_TRACE("a hop");
            At(fps);
            bike->isReverseOn = true;
            Key(KeyCode::UpArrow, true);
            Run(1.0f);
            Tap(KeyCode::Space);
            float fastest = ForwardKmh();
            for (int i = 0; i < static_cast<int>(5.0f / frame); ++i) {
                Frame();
                fastest = std::fmax(fastest, ForwardKmh());
            }
            Key(KeyCode::UpArrow, false);
            EXPECT_LT(fastest, 1.5f);
            EXPECT_LT(ForwardKmh(), 0.0f);
        }
        {
            SCOPED_TRACE("6 degrees downhill");
            float after[2] = {};
            for (int up = 0; up < 2; ++up) {
                At(fps);
                PlaceFacingDownhill(deg, x, footZ, 45.0f);
                bike->isReverseOn = true;
                Key(KeyCode::UpArrow, up == 1);
                Run(8.0f);
                Key(KeyCode::UpArrow, false);
                after[up] = ForwardKmh();
            }
            // Pedalling backwards holds the bicycle back: slower than letting it roll.
            EXPECT_LT(after[1], after[0] - 3.0f) << "rolling " << after[0] << ", pedalling " << after[1];
        }
    }
    bike->isReverseOn = false;
}

// Every stunt's pushes and waits run on physics time: what a stunt does to the bicycle, measured every
// physics step from the press on, is the same at every frame rate and wherever the press falls between two
// steps.
TEST_F(RideTimeTest, EveryStuntDoesTheSameAtEveryFrameRateAndPhase) {
    auto& probe = w.CreateObject("probe").AddComponent<StepProbe>();
    struct Sample {
        Vector3 position, angular, right, up;
        float heading, noseUp, kmh;
        bool airborne, protectedFromCrash;
    };
    struct Outcome {
        const char* what;
        std::function<float(const std::vector<Sample>&)> measure;
        float expected = 0.0f;  // where the outcome is known exactly (0: only the same at every rate)
    };
    const float dt = fw::Time::fixedDeltaTime;
    auto longestAirtime = [dt](const std::vector<Sample>& s) {
        float longest = 0, current = 0;
        for (const Sample& x : s) {
            current = x.airborne ? current + dt : 0.0f;
            longest = std::fmax(longest, current);
        }
        return longest;
    };
    auto highestNoseUp = [](const std::vector<Sample>& s) {
        float most = -90;
        for (const Sample& x : s) most = std::fmax(most, x.noseUp);
        return most;
    };
    auto protection = [dt](const std::vector<Sample>& s) {
        float t = 0;
        for (const Sample& x : s) t += x.protectedFromCrash ? dt : 0.0f;
        return t;
    };
    auto headingTurned = [](const std::vector<Sample>& s) {
        float turned = 0;
        for (std::size_t i = 1; i < s.size(); ++i)
            turned += fw::Mathf::DeltaAngle(s[i - 1].heading, s[i].heading);
        return turned;
    };
    // Nose-up turn about the bicycle's own lateral axis up to a time, degrees.
    auto pitchedBy = [dt](float seconds) {
        return [dt, seconds](const std::vector<Sample>& s) {
            float pitched = 0;
            for (std::size_t i = 0; i < s.size() && static_cast<float>(i) * dt < seconds; ++i)
                pitched -= Vector3::Dot(s[i].angular, s[i].right) * dt * fw::kRad2Deg;
            return pitched;
        };
    };
    struct Stunt {
        const char* what;
        KeyCode key;
        bool held, floating;
        float seconds;
        std::vector<Outcome> outcomes;
    } stunts[] = {
        {"bunny hop",
         KeyCode::Space,
         false,
         false,
         1.2f,
         {{"airtime (s)", longestAirtime}, {"highest nose-up (degrees)", highestNoseUp}}},
        {"hop and shift",
         KeyCode::B,
         false,
         false,
         1.6f,
         {{"sideways (m)",
           [](const std::vector<Sample>& s) {
               return Vector3::Dot(s.back().position - s[0].position, s[0].right);
           }},
          {"heading turned (degrees)", headingTurned}}},
        {"180 degree turn",
         KeyCode::M,
         false,
         false,
         2.0f,
         {{"heading turned (degrees)", headingTurned}, {"crash protection (s)", protection, 1.2f + dt}}},
        {"back flip",
         KeyCode::N,
         false,
         true,
         2.0f,
         {{"pitch by 0.5 s (degrees)", pitchedBy(0.5f)},
          {"pitch by 1.05 s (degrees)", pitchedBy(1.05f)},
          {"crash protection (s)", protection, 1.7f + dt}}},
        {"crash protection",
         KeyCode::Slash,
         false,
         false,
         1.0f,
         {{"crash protection (s)", protection, 0.5f + dt}}},
        {"manual (top-row 2 held)",
         KeyCode::Alpha2,
         true,
         false,
         1.5f,
         {{"speed after 1.5 s (km/h)", [](const std::vector<Sample>& s) { return s.back().kmh; }}}},
    };
    for (const Stunt& st : stunts) {
        SCOPED_TRACE(st.what);
        std::vector<std::vector<float>> results(st.outcomes.size());
        std::vector<std::string> where;
        for (int fps : kAllFrameRates)
            for (int phase = 0; phase < 4; ++phase) {
                At(fps);
                if (st.floating) {
                    rb->useGravity = false;
                    bike->transform().SetPositionAndRotation({0, 60, 150}, Quaternion::identity());
                    rb->SetVelocity({});
                    rb->SetAngularVelocity({});
                    Frame();
                    rb->SetVelocity({});
                    rb->SetAngularVelocity({});
                }
                // A short frame moves the press to another point between two physics steps.
                fw::Input::BeginFrame(0.005f * static_cast<float>(phase));
                w.Step(0.005f * static_cast<float>(phase));
                std::vector<Sample> samples;
                const std::size_t steps = static_cast<std::size_t>(std::lround(st.seconds / dt));
                Key(st.key, true);
                Frame();
                if (!st.held) Key(st.key, false);
                probe.onStep = [&] {
                    const fw::Transform& t = bike->transform();
                    const Vector3 f = rb->rotation() * t.InverseTransformDirection(t.forward());
                    samples.push_back({rb->position(), rb->angularVelocity(),
                                       rb->rotation() * t.InverseTransformDirection(t.right()),
                                       rb->rotation() * t.InverseTransformDirection(t.up()),
                                       std::atan2(f.x, f.z) * fw::kRad2Deg,
                                       std::asin(fw::Mathf::Clamp(f.y, -1.0f, 1.0f)) * fw::kRad2Deg,
                                       rb->velocity().magnitude() * 3.6f, Airborne(), pedals->stuntIsOn});
                };
                while (samples.size() < steps) Frame();
                probe.onStep = nullptr;
                Key(st.key, false);
                samples.resize(steps);
                for (std::size_t i = 0; i < st.outcomes.size(); ++i)
                    results[i].push_back(st.outcomes[i].measure(samples));
                where.push_back(std::to_string(fps) + " fps, phase " + std::to_string(phase));
                rb->useGravity = true;
                Run(1.0f);  // every routine of the stunt has ended
                hub->restartBike = false;
            }
        for (std::size_t i = 0; i < st.outcomes.size(); ++i) {
            const std::vector<float>& r = results[i];
            const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
            const float mid = (*lo + *hi) / 2.0f;
            std::printf("%s, %s: %.3f .. %.3f (%s .. %s)\n", st.what, st.outcomes[i].what, *lo, *hi,
                        where[lo - r.begin()].c_str(), where[hi - r.begin()].c_str());
            if (st.outcomes[i].expected != 0.0f) {
                EXPECT_NEAR(mid, st.outcomes[i].expected, 0.5f * dt) << st.outcomes[i].what;
            }
            EXPECT_LE(*hi - mid, 0.05f * std::fabs(mid))
                << st.outcomes[i].what << ": " << *lo << " at " << where[lo - r.begin()] << " .. " << *hi
                << " at " << where[hi - r.begin()];
        }
    }
}

// A fall while a stunt keeps crash detection off counts only when that stunt lets go of it: 0.5 s after the
// crash protection key, 1.2 s after the half turn's, at every frame rate.
TEST_F(RideTimeTest, AFallDuringAStuntCountsOnlyWhenTheStuntEnds) {
    auto& probe = w.CreateObject("probe").AddComponent<StepProbe>();
    const float dt = fw::Time::fixedDeltaTime;
    struct Case {
        const char* what;
        KeyCode key;
        float tipAt, ends;  // seconds after the press
    } cases[] = {{"crash protection", KeyCode::Slash, 0.4f, 0.5f}, {"half turn", KeyCode::M, 1.1f, 1.2f}};
    for (int fps : kAllFrameRates)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << fps << " fps");
            At(fps);
            Tap(c.key);
            int steps = 0, crashedAt = -1;
            probe.onStep = [&] {
                if (crashedAt < 0 && bike->crashed) crashedAt = steps;
                ++steps;
            };
            // A bicycle tipped over rights itself in a few tenths (its weight hangs low): it is tipped just
            // before the stunt ends.
            RunUntil(2.0f, [&] { return static_cast<float>(steps) * dt >= c.tipAt; });
            ASSERT_FALSE(bike->crashed);
            bike->transform().SetRotation(Quaternion::Euler(0, bike->transform().localEulerAngles().y, 85));
            RunUntil(3.0f, [&] { return crashedAt >= 0; });
            probe.onStep = nullptr;
            // The step that lets go of the flag, or the one after it (the pedals may step after the bicycle).
            EXPECT_GE(static_cast<float>(crashedAt) * dt, c.ends - 1e-4f);
            EXPECT_LE(static_cast<float>(crashedAt) * dt, c.ends + 2.0f * dt + 1e-4f);
            Run(0.5f);
        }
}

}  // namespace
}  // namespace biketest
