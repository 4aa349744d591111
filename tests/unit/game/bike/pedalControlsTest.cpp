#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BikeFixture.h"
#include "game/bike/StuntRider.h"

namespace biketest {
namespace {

using fw::KeyCode;
using fw::Quaternion;
using fw::Vector3;

// The crank's own turn about its x axis, degrees in (-180, 180].
float CrankAngle(const fw::Transform& t) {
    const Quaternion q = t.localRotation();
    return 2.0f * std::atan2(q.x, q.w) * fw::kRad2Deg;
}
float Turned(float before, float after) {
    return fw::Mathf::DeltaAngle(before, after);
}

class PedalStepTest : public BikeFixture {
protected:
    // The pedalling step alone, at a speed the test sets.
    void Step(float kmh, int n = 1) {
        for (int i = 0; i < n; ++i) {
            bike->bikeSpeed = kmh;
            pedals->FixedUpdate();
        }
    }
    fw::Transform& crank() { return pedals->transform(); }
};

TEST_F(PedalStepTest, FindsItsBicycleHubAndRiderOnTheTestGround) {
    EXPECT_EQ(pedals->linkToBike, bike);
    EXPECT_EQ(pedals->outsideControls, hub);
    fw::GameObject* seated = w.Find("char_anim");
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(pedals->linkToRider, seated->GetComponent<StuntRider>());
    EXPECT_EQ(pedals->energy, 0.0f);
    EXPECT_FALSE(pedals->stuntIsOn);
    EXPECT_FALSE(pedals->inStunt);
}

TEST_F(PedalStepTest, CrankTurnsAQuarterDegreePerKmhAndTheLeftPedalStaysLevel) {
    struct Case {
        float kmh, degrees;
    } cases[] = {{40.0f, 10.0f}, {4.0f, 1.0f}, {0.0f, 0.0f}, {18.5f, 4.625f}};
    hub->Vertical = 0.5f;
    fw::Transform& left = pedals->pedalLeft->transform();
    fw::Transform& right = pedals->pedalRight->transform();
    const Quaternion leftInBike = Quaternion::Inverse(bike->transform().rotation()) * left.rotation();
    for (const Case& c : cases) {
        const float crankBefore = CrankAngle(crank()), leftBefore = CrankAngle(left),
                    rightBefore = CrankAngle(right);
        Step(c.kmh);
        EXPECT_NEAR(Turned(crankBefore, CrankAngle(crank())), c.degrees, 1e-3f) << c.kmh;
        EXPECT_NEAR(Turned(rightBefore, CrankAngle(right)), c.degrees, 1e-3f) << c.kmh;
        EXPECT_NEAR(Turned(leftBefore, CrankAngle(left)), -c.degrees, 1e-3f) << c.kmh;
        const Quaternion nowInBike = Quaternion::Inverse(bike->transform().rotation()) * left.rotation();
        EXPECT_LT(Quaternion::Angle(leftInBike, nowInBike), 0.05f) << c.kmh;
    }
}

TEST_F(PedalStepTest, EnergyFillsWhilePedallingAndDrivesTheCoastingCrank) {
    hub->Vertical = 0.3f;
    Step(4.0f, 1000);
    EXPECT_NEAR(pedals->energy, 10.000134f, 2e-6f);
    Step(4.0f, 10);
    EXPECT_NEAR(pedals->energy, 10.000134f, 2e-6f);  // full: no more

    // Stopping at a steady 4 km/h with exactly full energy: 1 degree at once, still in the 41st step,
    // backwards after, -1.475 degrees in the 100th; then the energy is just below 0 and the crank stops.
    hub->Vertical = 0.0f;
    pedals->energy = 10.0f;
    std::vector<float> turns;
    for (int i = 0; i < 102; ++i) {
        const float before = CrankAngle(crank());
        Step(4.0f);
        turns.push_back(Turned(before, CrankAngle(crank())));
    }
    EXPECT_NEAR(turns[0], 1.0f, 1e-3f);
    EXPECT_NEAR(turns[1], 0.975f, 1e-3f);
    EXPECT_NEAR(turns[40], 0.0f, 1e-3f);
    EXPECT_LT(turns[42], 0.0f);
    EXPECT_NEAR(turns[99], -1.475f, 1e-3f);
    EXPECT_EQ(turns[100], 0.0f);
    EXPECT_EQ(turns[101], 0.0f);
    EXPECT_NEAR(pedals->energy, -0.0000019f, 1e-6f);

    // The energy that 1000 pedalling steps store (a hair over 10) lasts one step longer, ending near -0.1.
    hub->Vertical = 0.3f;
    pedals->energy = 0.0f;
    Step(4.0f, 1000);
    hub->Vertical = 0.0f;
    Step(4.0f, 100);
    EXPECT_GT(pedals->energy, 0.0f);
    Step(4.0f);
    EXPECT_NEAR(pedals->energy, -0.1f, 1e-3f);
    const float before = CrankAngle(crank());
    Step(4.0f);
    EXPECT_EQ(CrankAngle(crank()), before);
}

TEST_F(PedalStepTest, CrankSwaysTheWeightAndRollsTheRiderPivot) {
    hub->Vertical = 0.5f;
    float lo = 1, hi = -1;
    for (int i = 0; i < 200; ++i) {  // 10 degrees a step: more than one full turn
        Step(40.0f);
        const float x = bike->CoM->localPosition().x;
        lo = std::fmin(lo, x);
        hi = std::fmax(hi, x);
        const float expected = std::fabs(crank().localRotation().x) / 25.0f - 0.02f;
        ASSERT_NEAR(x, expected, 1e-6f);
    }
    EXPECT_NEAR(lo, -0.02f, 1e-3f);
    EXPECT_NEAR(hi, 0.02f, 1e-3f);
    // The pivot rolls by 200 x the marker's x as it was before the step.
    const float x = bike->CoM->localPosition().x;
    Step(40.0f);
    EXPECT_NEAR(fw::Mathf::DeltaAngle(0.0f, pedals->veloMan->localEulerAngles().z), x * 200.0f, 1e-3f);
    // With the marker shifted 0.1 or more to a side, the pivot's roll stays; the sway still resets x.
    const float roll = pedals->veloMan->localEulerAngles().z;
    bike->CoM->SetLocalPosition({0.1f, bike->CoM->localPosition().y, 0});
    Step(40.0f);
    EXPECT_EQ(pedals->veloMan->localEulerAngles().z, roll);
    EXPECT_LT(std::fabs(bike->CoM->localPosition().x), 0.021f);
}

TEST_F(PedalStepTest, SteeringSlidesTheRiderPivotPedallingOrNot) {
    for (float v : {0.0f, 0.5f, -1.0f}) {
        for (float h : {-1.0f, 0.0f, 0.4f}) {
            hub->Vertical = v;
            hub->Horizontal = h;
            Step(10.0f);
            EXPECT_FLOAT_EQ(pedals->veloMan->localPosition().x, h / 10.0f) << v << " " << h;
        }
    }
}

// A rider that records what it was asked to play.
class RecordingRider : public fw::Behaviour<RecordingRider>, public StuntRider {
public:
    void PlayA(std::string_view name) override { played.emplace_back(name); }
    std::vector<std::string> played;
};

// The stunts push a free probe body (no gravity, no drag, huge inertia, no spin limit) so that every force
// and torque they add shows as a change of its velocities.
class StuntTest : public BikeFixture {
protected:
    static constexpr float kMass = 1000.0f, kInertia = 1e6f;
    void SetUp() override {
        BikeFixture::SetUp();
        fw::GameObject& p = w.CreateObject("probe");
        p.transform().SetPosition({0, 50, 100});
        probe = &p.AddComponent<fw::Rigidbody>(fw::RigidbodyDesc{
            .mass = kMass, .drag = 0, .angularDrag = 0, .useGravity = false, .maxAngularVelocity = 1e6f});
        probe->SetInertiaTensor({kInertia, kInertia, kInertia});
        probe->SetCenterOfMass({});
        pedals->stuntBike = &p.transform();
        Frame();
    }
    // Linear and angular impulse given to the probe so far (N s and N m s, world axes).
    Vector3 Impulse() const { return probe->velocity() * kMass; }
    Vector3 AngularImpulse() const { return probe->angularVelocity() * kInertia; }

    fw::Rigidbody* probe = nullptr;
};

TEST_F(StuntTest, EachStuntKeyPushesItsImpulses) {
    const float dt = fw::Time::fixedDeltaTime;
    struct Case {
        KeyCode key;
        float seconds;
        Vector3 impulse, angular;  // per one-step force: newtons x dt
    } cases[] = {
        {KeyCode::Space, 0.5f, {0, 40000 * dt, 0}, {(-14000 + 20000) * dt, 0, 0}},
        {KeyCode::B, 0.7f, {24000 * dt, 45000 * dt, 0}, {-4000 * dt, (1000 - 3000) * dt, 0}},
        {KeyCode::N, 2.0f, {}, {11 * -2500000 * dt, 0, 0}},
        {KeyCode::M, 1.5f, {}, {0, 6 * 10000 * dt, 0}},
        {KeyCode::Slash, 1.0f, {}, {}},
    };
    for (const Case& c : cases) {
        probe->SetVelocity({});
        probe->SetAngularVelocity({});
        probe->transform().SetRotation(Quaternion::identity());
        Tap(c.key);
        Run(c.seconds);
        // Within float rounding of the probe's velocities.
        EXPECT_NEAR((Impulse() - c.impulse).magnitude(), 0.0f, 1.0f + 1e-4f * c.impulse.magnitude())
            << fw::KeyName(c.key);
        EXPECT_NEAR((AngularImpulse() - c.angular).magnitude(), 0.0f, 1.0f + 1e-4f * c.angular.magnitude())
            << fw::KeyName(c.key);
        EXPECT_FALSE(pedals->stuntIsOn) << fw::KeyName(c.key);
        EXPECT_FALSE(pedals->inStunt) << fw::KeyName(c.key);
    }
}

TEST_F(StuntTest, BodyAxesFollowTheBodyAndCrankRightFollowsTheCrank) {
    // The hop-and-shift pushes along the body's own right and up; turn the probe and the pushes turn with it.
    probe->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Frame();
    Tap(KeyCode::B);
    Run(0.7f);
    const Vector3 right = Quaternion::Euler(0, 90, 0) * Vector3::right();
    const float dt = fw::Time::fixedDeltaTime;
    EXPECT_NEAR((Impulse() - (right * 24000 * dt + Vector3{0, 45000 * dt, 0})).magnitude(), 0.0f, 1.0f);
    // The bunny hop's torques are about the crank's right, whatever way the probe faces.
    probe->SetVelocity({});
    probe->SetAngularVelocity({});
    rb->isKinematic = true;  // the crank's right stays put while the hop runs
    bike->transform().SetRotation(Quaternion::Euler(0, -90, 0));
    Frame();
    const Vector3 crankRight = pedals->transform().right();
    Tap(KeyCode::Space);
    Run(0.5f);
    EXPECT_NEAR((AngularImpulse() - crankRight * (6000 * dt)).magnitude(), 0.0f, 1.0f);
    EXPECT_NEAR(Vector3::Dot(crankRight, Vector3::forward()), 1.0f, 1e-4f);  // the bicycle faces -x
}

// Flags and pushes over time, sampled every frame after the key press.
class StuntTimeline : public StuntTest {
protected:
    struct Sample {
        float t;
        bool stuntIsOn, inStunt;
        float kicks;  // back-flip kicks so far
    };
    std::vector<Sample> Record(float seconds, const std::vector<std::pair<float, KeyCode>>& presses) {
        std::vector<Sample> out;
        const float kick = 2500000.0f * fw::Time::fixedDeltaTime;
        const int n = static_cast<int>(std::lround(seconds / kFrame));
        std::size_t next = 0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) * kFrame;
            bool pressed = false;
            if (next < presses.size() && t + 1e-4f >= presses[next].first) {
                Key(presses[next].second, true);
                pressed = true;
            }
            Frame();
            if (pressed) Key(presses[next++].second, false);
            out.push_back({t, pedals->stuntIsOn, pedals->inStunt, -AngularImpulse().x / kick});
        }
        return out;
    }
    static const Sample& At(const std::vector<Sample>& s, float t) {
        for (const Sample& x : s)
            if (x.t + 1e-4f >= t) return x;
        return s.back();
    }
};

TEST_F(StuntTimeline, TwoBackFlipsHalfASecondApart) {
    // Both kick eleven times, a tenth of a second apart. The first to end clears both flags at 1.7 s while
    // the second runs on until 2.2 s with crash detection already back on.
    const auto s = Record(3.0f, {{0.0f, KeyCode::N}, {0.5f, KeyCode::N}});
    EXPECT_TRUE(At(s, 0.05f).stuntIsOn);
    EXPECT_NEAR(At(s, 0.45f).kicks, 5.0f, 0.01f);
    EXPECT_NEAR(At(s, 1.05f).kicks, 17.0f, 0.01f);  // 11 of the first, 6 of the second
    EXPECT_NEAR(At(s, 1.55f).kicks, 22.0f, 0.01f);
    EXPECT_TRUE(At(s, 1.65f).stuntIsOn);
    EXPECT_TRUE(At(s, 1.65f).inStunt);
    for (float t : {1.75f, 2.0f, 2.15f, 2.3f, 2.9f}) {
        EXPECT_FALSE(At(s, t).stuntIsOn) << t;
        EXPECT_FALSE(At(s, t).inStunt) << t;
    }
    EXPECT_NEAR(s.back().kicks, 22.0f, 0.01f);
    // The second flip's end still clears the flags at 2.2 s: crash protection taken at 1.9 s ends there, not
    // at its own 2.4 s.
    probe->SetAngularVelocity({});
    const auto p = Record(3.0f, {{0.0f, KeyCode::N}, {0.5f, KeyCode::N}, {1.9f, KeyCode::Slash}});
    EXPECT_TRUE(At(p, 2.15f).stuntIsOn);
    EXPECT_FALSE(At(p, 2.25f).stuntIsOn);
}

TEST_F(StuntTimeline, CrashProtectionAloneAndDuringAFlip) {
    // Alone: half a second without crash detection.
    auto s = Record(1.0f, {{0.0f, KeyCode::Slash}});
    EXPECT_TRUE(At(s, 0.0f).stuntIsOn);
    EXPECT_TRUE(At(s, 0.45f).stuntIsOn);
    EXPECT_FALSE(At(s, 0.55f).stuntIsOn);
    EXPECT_FALSE(At(s, 0.3f).inStunt);
    // During a flip it leaves the flag set at its end; the flip clears it.
    s = Record(2.2f, {{0.0f, KeyCode::N}, {0.2f, KeyCode::Slash}});
    EXPECT_TRUE(At(s, 0.8f).stuntIsOn);
    EXPECT_TRUE(At(s, 1.65f).stuntIsOn);
    EXPECT_FALSE(At(s, 1.8f).stuntIsOn);
}

TEST_F(StuntTest, RiderPlaysEachStuntsAnimationAndManualOncePerPress) {
    // The test ground's own rider steps aside for the recording one.
    if (fw::GameObject* seated = w.Find("char_anim")) seated->SetActive(false);
    fw::GameObject& riderObj = w.CreateObject("char_anim");
    auto& rider = riderObj.AddComponent<RecordingRider>();
    pedals->Start();  // finds the rider that joined the scene
    ASSERT_EQ(pedals->linkToRider, &rider);
    for (KeyCode k : {KeyCode::Space, KeyCode::N, KeyCode::M, KeyCode::B, KeyCode::Slash}) Tap(k);
    Key(KeyCode::Alpha2, true);  // held: one "manual", while the hub stays at full pedalling
    Run(0.5f);
    EXPECT_EQ(hub->Vertical, 1.0f);
    Key(KeyCode::Alpha2, false);
    Frame();
    Tap(KeyCode::Alpha2);
    Run(2.0f);
    const std::vector<std::string> expected{"bannyhope", "backflip360", "rightflip180",
                                            "bannyhope", "manual",      "manual"};
    EXPECT_EQ(rider.played, expected);
}

TEST_F(StuntTest, StuntsPushAWreckToo) {
    pedals->stuntBike = &bike->transform();
    bike->crashed = true;
    Frame();
    const float vy = rb->velocity().y;
    Tap(KeyCode::Space);
    Frame();
    EXPECT_GT(rb->velocity().y, vy + 1.0f);
}

TEST_F(StuntTest, RoutinesWaitWhileTimeStands) {
    Tap(KeyCode::Slash);
    fw::Time::timeScale = 0.0f;
    Run(2.0f);
    EXPECT_TRUE(pedals->stuntIsOn);
    fw::Time::timeScale = 1.0f;
    Run(0.6f);
    EXPECT_FALSE(pedals->stuntIsOn);
}

}  // namespace
}  // namespace biketest
