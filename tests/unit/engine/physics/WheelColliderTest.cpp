#include <limits>
#include <vector>

#include "PhysicsFixture.h"
#include "tests/support/BrokenContracts.h"

using fw::Quaternion;
using fw::Rigidbody;
using fw::RigidbodyDesc;
using fw::Vector3;
using fw::WheelCollider;
using fw::WheelColliderDesc;

namespace {

constexpr float kG = 9.81f;
constexpr float kMass = 100.0f;
constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.3f;

// A box on four wheel colliders, wheels on child objects at the body's corners.
struct Cart {
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right

    void Motor(float t) { wheels[2]->motorTorque = wheels[3]->motorTorque = t; }
    void Brake(float t) {
        for (auto* w : wheels) w->brakeTorque = t;
    }
    void Steer(float deg) { wheels[0]->steerAngle = wheels[1]->steerAngle = deg; }
    float Speed() const { return body->velocity().magnitude(); }
};

}  // namespace

class WheelTest : public PhysicsTest {
protected:
    Cart MakeCart(WheelColliderDesc wd, Vector3 pos = {0, kRadius + kTravel, 0}, Quaternion rot = {}) {
        fw::GameObject& g = Object("Cart", pos);
        g.transform().SetLocalRotation(rot);
        g.AddComponent<fw::BoxCollider>(
            fw::BoxColliderDesc{.size = {1.0f, 0.3f, 1.8f}, .center = {0, 0.1f, 0}});
        Cart c;
        c.body = &g.AddComponent<Rigidbody>(RigidbodyDesc{.mass = kMass, .angularDrag = 0.5f});
        for (Vector3 p : {Vector3{-0.6f, 0, 0.8f}, Vector3{0.6f, 0, 0.8f}, Vector3{-0.6f, 0, -0.8f},
                          Vector3{0.6f, 0, -0.8f}}) {
            fw::GameObject& w = Object("Wheel", p, &g.transform());
            c.wheels.push_back(&w.AddComponent<WheelCollider>(wd));
        }
        return c;
    }
    static WheelColliderDesc Wheels(float spring = 20000, float target = 1.0f) {
        return WheelColliderDesc{
            .radius = kRadius,
            .suspensionDistance = kTravel,
            .suspensionSpring = {.spring = spring, .damper = 1500, .targetPosition = target},
            .mass = 15};
    }
};

TEST_F(WheelTest, SettlesAtTheSpringsRestCompression) {
    Ground();
    struct Case {
        float spring, target;
    };
    for (Case k : {Case{20000, 1.0f}, Case{35000, 1.0f}, Case{20000, 0.5f}}) {
        Cart cart = MakeCart(Wheels(k.spring, k.target));
        Seconds(4.0f);
        // Each wheel carries a quarter of the weight: compression = rest point + m g / (4 k).
        float expected = (1 - k.target) * kTravel + kMass * kG / 4 / k.spring;
        for (auto* w : cart.wheels) {
            EXPECT_NEAR(w->compression(), expected, 0.02f * expected) << k.spring << " " << k.target;
            EXPECT_NEAR(w->sprungMass(), kMass / 4, 0.5f);
        }
        // The body sits where the compressed suspension puts it, at rest.
        EXPECT_NEAR(cart.body->position().y, kRadius + kTravel - expected, 1e-3f);
        EXPECT_LT(cart.Speed(), 1e-3f);
        world.Destroy(cart.body->gameObject());
        Steps(1);
    }
}

TEST_F(WheelTest, GroundHitDescribesTheContact) {
    Ground();
    Cart cart = MakeCart(Wheels());
    Seconds(2.0f);
    WheelCollider& w = *cart.wheels[1];
    ASSERT_TRUE(w.isGrounded());
    fw::WheelHit hit;
    ASSERT_TRUE(w.GetGroundHit(hit));
    ExpectNear(hit.point, {0.6f, 0, 0.8f}, 2e-3f);
    ExpectNear(hit.normal, {0, 1, 0}, 1e-3f);
    ExpectNear(hit.forwardDir, {0, 0, 1}, 1e-3f);
    ExpectNear(hit.sidewaysDir, {1, 0, 0}, 1e-3f);
    EXPECT_NEAR(hit.force, kMass * kG / 4, 3.0f);
    EXPECT_NEAR(hit.forwardSlip, 0, 1e-3f);
    EXPECT_NEAR(hit.sidewaysSlip, 0, 1e-3f);
    EXPECT_EQ(&hit.collider->gameObject(), world.Find("Ground"));
    EXPECT_EQ(w.attachedRigidbody(), cart.body);
    Vector3 pos;
    Quaternion rot;
    w.GetWorldPose(pos, rot);
    ExpectNear(pos, {0.6f, kRadius, 0.8f}, 2e-3f);

    // Lifted clear of the ground: no contact, the wheel hangs at full extension.
    cart.body->transform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_FALSE(w.isGrounded());
    fw::WheelHit untouched;
    EXPECT_FALSE(w.GetGroundHit(untouched));
    EXPECT_EQ(untouched.collider, nullptr);
    EXPECT_EQ(w.compression(), 0.0f);
    w.GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, w.transform().position().y - kTravel, 1e-4f);
}

TEST_F(WheelTest, MotorTorqueDrivesAndTheWheelsRoll) {
    Ground();
    Cart cart = MakeCart(Wheels());
    Seconds(1.0f);
    cart.Motor(60);
    Seconds(2.0f);
    float v1 = cart.body->velocity().z;
    Seconds(2.0f);
    float v2 = cart.body->velocity().z;
    EXPECT_GT(v1, 1.0f);
    EXPECT_GT(v2, v1 + 1.0f);
    EXPECT_LT(std::fabs(cart.body->velocity().x), 0.05f * v2);  // straight ahead
    // The driven wheels spin faster than they roll; the tyre needs that slip to push.
    fw::WheelHit rear;
    ASSERT_TRUE(cart.wheels[2]->GetGroundHit(rear));
    EXPECT_GT(rear.forwardSlip, 0.05f);
    // Coasting, every wheel rolls with the ground: rpm = v / (2 pi r) * 60.
    cart.Motor(0);
    Seconds(1.0f);
    float v = cart.body->velocity().z;
    for (auto* w : cart.wheels) EXPECT_NEAR(w->rpm(), v / (2 * fw::kPi * kRadius) * 60, 0.01f * w->rpm());
    // Reverse torque slows it down.
    cart.Motor(-60);
    Seconds(1.0f);
    EXPECT_LT(cart.body->velocity().z, v - 1.0f);
}

TEST_F(WheelTest, BrakeTorqueStopsTheBody) {
    Ground();
    struct Case {
        float torque;
        float decel;  // expected deceleration, m/s^2
    };
    // Within the grip the brakes decelerate by 4 T / (r m); beyond it the wheels lock and the tyres slide
    // with their sliding grip (asymptote 0.5 of the load).
    for (Case c : {Case{40, 4 * 40 / kRadius / kMass}, Case{2000, 0.5f * kG}}) {
        Cart cart = MakeCart(Wheels());
        Seconds(1.0f);
        cart.body->SetVelocity({0, 0, 10});
        Steps(5);
        float z0 = cart.body->position().z;
        float v0 = cart.body->velocity().z;
        cart.Brake(c.torque);
        Seconds(5.0f);
        EXPECT_LT(cart.Speed(), 0.01f) << c.torque;
        for (auto* w : cart.wheels) EXPECT_NEAR(w->rpm(), 0, 0.1f) << c.torque;
        float distance = cart.body->position().z - z0;
        EXPECT_NEAR(distance, v0 * v0 / (2 * c.decel), 0.1f * distance) << c.torque;
        world.Destroy(cart.body->gameObject());
        Steps(1);
    }
}

TEST_F(WheelTest, BrakeHoldsASlowWheelStill) {
    Ground();
    struct Case {
        int braked;     // wheels braked, from the rear
        float maxStop;  // metres: v^2 / (2 a) with the locked tyres' sliding grip (0.5 of their load)
    };
    for (Case c : {Case{4, 1.0f / (2 * 0.5f * kG)}, Case{1, 1.0f / (2 * 0.5f * kG / 4)}}) {
        Cart cart = MakeCart(Wheels());
        Seconds(1.0f);
        cart.body->SetVelocity({0, 0, 1});
        Steps(2);
        float z0 = cart.body->position().z;
        for (int i = 0; i < c.braked; ++i) cart.wheels[3 - static_cast<size_t>(i)]->brakeTorque = 180;
        Seconds(1.0f);
        EXPECT_LT(cart.Speed(), 0.01f) << c.braked;
        EXPECT_NEAR(cart.wheels[3]->rpm(), 0, 0.1f) << c.braked;
        float stop = cart.body->position().z - z0;
        EXPECT_LT(stop, c.maxStop) << c.braked;
        Seconds(2.0f);
        EXPECT_NEAR(cart.body->position().z - z0, stop, 1e-3f) << c.braked;  // and it stays put
        world.Destroy(cart.body->gameObject());
        Steps(1);
    }
}

TEST_F(WheelTest, HugeTorqueOnTheGroundTurnsWithoutLaunching) {
    Ground();
    Cart cart = MakeCart(Wheels());
    cart.body->SetCenterOfMass({0, -0.3f, 0});
    Seconds(1.0f);
    cart.body->AddTorque({-2500000, 0, 0});  // a stunt's nose-up kick, far beyond the spin limit
    Steps(1);
    EXPECT_LE(cart.body->angularVelocity().magnitude(), 7.0f + 1e-3f);
    EXPECT_GT(cart.body->angularVelocity().magnitude(), 2.0f);
    // The body turns about its centre of mass at the limit; the wheels only see that spin.
    float reach = 7.0f * (kRadius + kTravel + 0.3f + 0.2f);
    EXPECT_LT(cart.body->velocity().magnitude(), reach);
    Steps(10);
    EXPECT_LT(cart.body->position().y, 3.0f);
}

TEST_F(WheelTest, SteeringTurnsTheBody) {
    Ground();
    for (float steer : {20.0f, -20.0f}) {
        Cart cart = MakeCart(Wheels());
        Seconds(0.5f);
        cart.body->SetVelocity({0, 0, 5});
        cart.Steer(steer);
        cart.Motor(15);
        Seconds(2.0f);
        // Positive steering turns right (clockwise seen from above): the heading swings toward +x.
        float heading = std::atan2(cart.body->velocity().x, cart.body->velocity().z) * fw::kRad2Deg;
        EXPECT_GT(heading * (steer > 0 ? 1 : -1), 30.0f) << steer;
        float yaw = fw::Mathf::DeltaAngle(0, cart.body->rotation().eulerAngles().y);
        EXPECT_GT(yaw * (steer > 0 ? 1 : -1), 30.0f) << steer;
        world.Destroy(cart.body->gameObject());
        Steps(1);
    }
}

TEST_F(WheelTest, ParkedOnASlopeItNeitherCreepsNorJitters) {
    // 10 degrees: well inside the tyres' grip (tan 10 deg = 0.18 against a peak of 1).
    Quaternion slope = Quaternion::Euler(-10, 0, 0);
    Ground({200, 1, 200}, slope);
    struct Case {
        float yaw;
        bool braked;
    };
    // Braked facing uphill (the brakes hold), and across the slope unbraked (the sideways grip holds).
    for (Case c : {Case{0, true}, Case{90, false}}) {
        Quaternion rot = slope * Quaternion::Euler(0, c.yaw, 0);
        Cart cart = MakeCart(Wheels(), rot * Vector3{0, kRadius + kTravel, 0}, rot);
        if (c.braked) cart.Brake(400);
        Seconds(1.0f);
        Vector3 start = cart.body->position();
        Quaternion startRot = cart.body->rotation();
        float maxSpeed = 0;
        for (int i = 0; i < 500; ++i) {
            Steps(1);
            maxSpeed = std::max(maxSpeed, cart.Speed());
        }
        EXPECT_LT(Vector3::Distance(cart.body->position(), start), 0.001f) << c.yaw;
        EXPECT_LT(Quaternion::Angle(cart.body->rotation(), startRot), 0.2f) << c.yaw;
        EXPECT_LT(maxSpeed, 0.01f) << c.yaw;
        world.Destroy(cart.body->gameObject());
        Steps(1);
    }
    // Without brakes, facing downhill, it rolls away: the grip is the brakes', not a hidden anchor.
    Cart free = MakeCart(Wheels(), slope * Vector3{0, kRadius + kTravel, 0}, slope);
    Seconds(3.0f);
    EXPECT_LT(free.body->velocity().z, -2.0f);
}

TEST_F(WheelTest, ForcePointHeightSetsTheLoadTransfer) {
    Ground();
    // Braking at a: the tyres' pull at the contact shifts m a h / L of load from the rear to the front axle;
    // lifted to the centre of mass height it shifts nothing.
    for (float lift : {0.0f, 1.0f}) {
        Cart cart = MakeCart(Wheels());
        Seconds(1.0f);
        float h = cart.body->worldCenterOfMass().y;
        for (auto* w : cart.wheels) w->forceAppPointDistance = lift * h;
        cart.body->SetVelocity({0, 0, 10});
        cart.Brake(40);
        Seconds(0.8f);
        float v0 = cart.body->velocity().z;
        Seconds(0.2f);
        float a = (v0 - cart.body->velocity().z) / 0.2f;
        EXPECT_GT(a, 2.0f);
        float transfer = (1 - lift) * kMass * a * h / 1.6f / kG / 2;  // kg per wheel
        EXPECT_NEAR(cart.wheels[0]->sprungMass(), kMass / 4 + transfer, 1.5f) << lift;
        EXPECT_NEAR(cart.wheels[2]->sprungMass(), kMass / 4 - transfer, 1.5f) << lift;
        world.Destroy(cart.body->gameObject());
        Steps(1);
    }
}

TEST_F(WheelTest, WorldPoseIsSteeredAndSpunByTheWheelsRotation) {
    // A kinematic body: its wheels carry nothing but still spin under their motor and brake.
    Cart cart = MakeCart(Wheels(), {0, 5, 0});
    cart.body->isKinematic = true;
    WheelCollider& w = *cart.wheels[0];
    w.motorTorque = 10;
    w.steerAngle = 20;
    Steps(10);
    w.motorTorque = 0;
    w.wheelDampingRate = 0;
    Steps(1);
    float rpm = w.rpm();
    EXPECT_GT(rpm, 10.0f);
    Vector3 p0;
    Quaternion q0;
    w.GetWorldPose(p0, q0);
    Steps(1);
    Vector3 p1;
    Quaternion q1;
    w.GetWorldPose(p1, q1);
    // One step turns the wheel by rpm / 60 * 360 * dt degrees about its axle, which is steered 20 degrees.
    float step = rpm / 60 * 360 * 0.02f;
    EXPECT_NEAR(Quaternion::Angle(q0, q1), step, 0.05f);
    Vector3 axle = q1 * Vector3::right();
    ExpectNear(axle, Quaternion::AngleAxis(20, Vector3::up()) * Vector3::right(), 1e-4f);
    ExpectNear(p1, w.transform().position() - Vector3{0, kTravel, 0}, 1e-4f);
    // The brake stops the spin.
    w.brakeTorque = 50;
    Steps(5);
    EXPECT_EQ(w.rpm(), 0.0f);
}

TEST_F(WheelTest, PitchedBodyDoesNotDriveItselfAlong) {
    Ground();
    // Front wheels mounted higher: the body rests nose down by about 3 degrees, rolling freely.
    Cart cart = MakeCart(Wheels());
    for (int i = 0; i < 2; ++i) cart.wheels[static_cast<size_t>(i)]->center = {0, 0.08f, 0};
    Seconds(1.0f);
    EXPECT_GT(fw::Mathf::DeltaAngle(0, cart.body->rotation().eulerAngles().x), 2.0f);
    Vector3 start = cart.body->position();
    Seconds(5.0f);
    Vector3 v = cart.body->velocity();
    EXPECT_LT(std::sqrt(v.x * v.x + v.z * v.z), 0.01f);
    EXPECT_LT(Vector3::Distance(cart.body->position(), start), 0.02f);
}

TEST_F(WheelTest, WheelsRideAlongOnAMovingPlatform) {
    // A kinematic platform sliding along x at 1 m/s carries a braked cart with it.
    fw::GameObject& plat = Object("Platform", {0, -0.1f, 0});
    plat.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {20, 0.2f, 20}});
    Rigidbody& kin = plat.AddComponent<Rigidbody>(RigidbodyDesc{.isKinematic = true});
    Cart cart = MakeCart(Wheels());
    cart.Brake(300);
    Seconds(1.0f);
    for (int i = 1; i <= 100; ++i) {
        kin.MovePosition({0.02f * i, -0.1f, 0});
        Steps(1);
    }
    EXPECT_NEAR(cart.body->velocity().x, 1.0f, 0.05f);
    EXPECT_NEAR(cart.body->position().x, kin.position().x, 0.1f);
}

TEST_F(WheelTest, FullCompressionActsAsASolidStop) {
    Ground();
    // No spring at all (the bicycle's front spring restarts from 0 after braking): the wheels bottom out.
    Cart cart = MakeCart(Wheels(0));
    Seconds(2.0f);
    for (auto* w : cart.wheels) {
        EXPECT_NEAR(w->compression(), kTravel, 1e-4f);
        EXPECT_NEAR(w->sprungMass(), kMass / 4, 1.5f);
    }
    EXPECT_NEAR(cart.body->position().y, kRadius, 0.02f);
    EXPECT_LT(cart.Speed(), 0.02f);
}

TEST_F(WheelTest, NonFiniteWheelInputKeepsTheBodyFinite) {
    Ground();
    Cart cart = MakeCart(Wheels());
    Seconds(1.0f);
    std::size_t lines = fw::Log::LineCount();
    fw::test::BrokenContracts contracts;  // the release build's repair, past the assert
    cart.Motor(std::nanf(""));
    Seconds(0.5f);
    EXPECT_EQ(contracts.Take(), 25 * 2) << "each step, each of the two driven wheels";
    EXPECT_TRUE(cart.body->position().finite());
    EXPECT_TRUE(cart.body->velocity().finite());
    EXPECT_TRUE(std::isfinite(cart.wheels[2]->rpm()));
    EXPECT_EQ(fw::Log::LinesSince(lines).size(), 1u);
    cart.Motor(0);
    // Each input of a wheel is checked, one wheel at a time.
    const float inf = std::numeric_limits<float>::infinity();
    for (float WheelCollider::*input :
         {&WheelCollider::motorTorque, &WheelCollider::brakeTorque, &WheelCollider::steerAngle}) {
        cart.wheels[0]->*input = inf;
        Steps(1);
        EXPECT_EQ(contracts.Take(), 1);
        cart.wheels[0]->*input = 0;
        Steps(1);
        EXPECT_EQ(contracts.Take(), 0);
    }
    Seconds(0.5f);
    EXPECT_NEAR(cart.body->position().y, kRadius + kTravel - kMass * kG / 4 / 20000, 0.01f);
}

TEST(WheelDeterminism, TheSameRideTwiceGivesTheSameStates) {
    auto ride = [] {
        fw::Time::Reset();
        fw::World world;
        world.MakeCurrent();
        fw::GameObject& ground = world.CreateObject("Ground");
        ground.transform().SetLocalPosition({0, -0.5f, 0});
        ground.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {200, 1, 200}});
        fw::GameObject& gate = world.CreateObject("Gate");
        gate.transform().SetLocalPosition({0, 1, 8});
        gate.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {6, 2, 1}, .isTrigger = true});
        fw::GameObject& bike = world.CreateObject("Bike");
        bike.transform().SetLocalPosition({0, 0.45f, 0});
        bike.AddComponent<fw::BoxCollider>(
            fw::BoxColliderDesc{.size = {0.2f, 0.4f, 1}, .center = {0, 0.4f, 0}});
        auto& rb = bike.AddComponent<Rigidbody>(RigidbodyDesc{.mass = 90, .angularDrag = 7});
        std::vector<WheelCollider*> wheels;
        for (float z : {0.55f, -0.55f}) {
            fw::GameObject& w = world.CreateObject("Wheel", &bike.transform());
            w.transform().SetLocalPosition({0, 0, z});
            wheels.push_back(&w.AddComponent<WheelCollider>(
                WheelColliderDesc{.radius = 0.34f, .suspensionDistance = 0.15f}));
        }
        rb.SetCenterOfMass({0, -0.6f, 0});
        std::vector<float> trace;
        for (int i = 0; i < 300; ++i) {
            wheels[1]->motorTorque = i < 150 ? 40.0f : 0.0f;
            wheels[0]->steerAngle = i > 100 ? 10.0f : 0.0f;
            wheels[0]->brakeTorque = i > 250 ? 100.0f : 0.0f;
            world.Step(0.02f);
            Vector3 p = rb.position();
            Quaternion q = rb.rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, wheels[1]->rpm()});
        }
        return trace;
    };
    std::vector<float> a = ride(), b = ride();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
    EXPECT_GT(std::fabs(a[a.size() - 8 + 2]), 2.0f);  // it did ride somewhere
}
