#include <gtest/gtest.h>

#include <cmath>

#include "BikeFixture.h"
#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"
#include "engine/physics/Collider.h"
#include "game/bike/rear_suspensionAmmo.h"

namespace biketest {
namespace {

using fw::Quaternion;
using fw::Vector3;
namespace tg = content::testground;

class WheelVisualsTest : public BikeFixture {
protected:
    fw::Transform& FrontMesh() { return bike->meshFrontWheel->transform(); }
    fw::Transform& RearMesh() { return bike->meshRearWheel->transform(); }
};

TEST_F(WheelVisualsTest, WheelsSitOnTheGroundOrHangAtFullExtension) {
    fw::WheelCollider& front = *bike->coll_frontWheel;
    // On flat ground the wheel touches it: its centre is one radius above the ground.
    Place(tg::kStart);
    bike->FixedUpdate();
    EXPECT_FALSE(bike->isFrontWheelInAir);
    EXPECT_NEAR(FrontMesh().position().y, front.radius, 0.01f);
    EXPECT_LT(FrontMesh().localPosition().y, front.center.y);
    EXPECT_GT(FrontMesh().localPosition().y, front.center.y - front.suspensionDistance);

    // Front wheel past the drop's edge (deeper than travel + radius): it hangs at full extension, and the
    // front brake does nothing there.
    const Vector3 onPlatform = tg::kDropEdge + Vector3{0, 0.65f, -0.4f};
    bike->transform().SetPositionAndRotation(onPlatform, Quaternion::identity());
    hub->Vertical = -1.0f;
    bike->FixedUpdate();
    EXPECT_TRUE(bike->isFrontWheelInAir);
    EXPECT_NEAR(FrontMesh().localPosition().y, front.center.y - front.suspensionDistance, 1e-4f);
    EXPECT_EQ(front.brakeTorque, 0.0f);
    // The fork's slider follows the wheel, and the wheel moves back along the rake as the fork compresses.
    const float down = bike->suspensionFront_down->localPosition().y;
    EXPECT_NEAR(down, FrontMesh().localPosition().y - 0.15f, 1e-5f);
    EXPECT_NEAR(FrontMesh().localPosition().z, front.center.z + (down + 0.4f) / -5.0f, 1e-4f);
    hub->Vertical = 0.0f;
}

TEST_F(WheelVisualsTest, TheHardtailsRearWheelStaysWhereTheModelPutIt) {
    const Vector3 rest = RearMesh().localPosition();
    for (Vector3 at : {tg::kStart, Vector3{0, 5, 0}, Vector3{0, 0.45f, 0}}) {
        bike->transform().SetPosition(at);
        bike->FixedUpdate();
        EXPECT_EQ(RearMesh().localPosition(), rest) << at.y;
    }
}

TEST_F(WheelVisualsTest, WheelsSpinWithTheirRpmAndSteerWithTheCollider) {
    Place(tg::kStart);
    Key(fw::KeyCode::UpArrow, true);
    Run(3.0f);
    Key(fw::KeyCode::UpArrow, false);
    fw::WheelCollider& front = *bike->coll_frontWheel;
    ASSERT_GT(front.rpm(), 60.0f);
    // Many steps, so the spin passes 90 degrees and the Euler angles flip: the turn per step stays
    // rpm / 60 * 360 * 0.02 degrees (7.2 at 60 rpm) about the wheel's own axle.
    for (int i = 0; i < 40; ++i) {
        const Quaternion before = FrontMesh().localRotation();
        bike->ApplyLocalPositionToVisuals(front);
        const Quaternion after = FrontMesh().localRotation();
        const float expected = front.rpm() / 60.0f * 360.0f * fw::Time::fixedDeltaTime;
        ASSERT_NEAR(Quaternion::Angle(before, after), std::fabs(expected), 0.05f) << i;
        const Vector3 axle = after * Vector3::right();
        ASSERT_NEAR(Vector3::Dot(axle, Vector3::right()), 1.0f, 1e-4f) << i;
    }
    // Steered, the axle turns with the collider's steer angle, spinning or not.
    front.steerAngle = 12.0f;
    for (int i = 0; i < 40; ++i) {
        bike->ApplyLocalPositionToVisuals(front);
        const Vector3 axle = FrontMesh().localRotation() * Vector3::right();
        ASSERT_NEAR(Vector3::Dot(axle, Quaternion::Euler(0, 12, 0) * Vector3::right()), 1.0f, 1e-4f) << i;
    }
    front.steerAngle = 0.0f;
}

// The full-suspension variant on a small flat ground of its own.
class FullSuspensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Log::SetQuiet(true);
        fw::Time::Reset();
        fw::Input::Reset();
        MyStaticMannager::GameStart = true;
        world.MakeCurrent();
        auto& ground = world.CreateObject("ground");
        ground.AddComponent<fw::BoxCollider>(
            fw::BoxColliderDesc{.size = {60, 2, 200}, .center = {0, -1, 50}});
        content::BuildGameScenario(world);
        setup = content::BikeSetupOrDefault("fullsuspension");
        bike = &content::BuildBicycle(world, setup, {0, 0.65f, 0}, 0.0f);
        for (int i = 0; i < 60; ++i) Frame();
    }
    void TearDown() override {
        fw::Input::Reset();
        MyStaticMannager::ResetForNewRun();
    }
    void Frame() {
        fw::Input::BeginFrame(kFrame);
        world.Step(kFrame);
    }
    fw::World world;
    content::BikeSetup setup;
    bicycle_code* bike = nullptr;
};

TEST_F(FullSuspensionTest, SwingArmAndShockFollowTheRearWheel) {
    ASSERT_TRUE(bike->rearPend);
    fw::Transform* arm = bike->rearPendulumn;
    ASSERT_NE(arm, nullptr);
    auto* shock = world.FindObjectOfType<rear_suspensionAmmo>();
    ASSERT_NE(shock, nullptr);
    // Dropped from half a metre, then ridden off: the springs work.
    bike->transform().SetPosition({0, 1.15f, 0});
    fw::Input::FeedKey(fw::KeyCode::UpArrow, true, fw::Input::kScript);
    float lowest = 1, highest = -1;
    for (int i = 0; i < 240; ++i) {
        Frame();
        // The rear wheel is placed on the ground by its ray, the arm angled by its height.
        const float wheelY = bike->meshRearWheel->transform().localPosition().y;
        lowest = std::fmin(lowest, wheelY);
        highest = std::fmax(highest, wheelY);
        const float x = fw::Mathf::DeltaAngle(0, arm->localEulerAngles().x);
        ASSERT_NEAR(x, wheelY * 100.0f - 8.0f, 0.05f) << i;
        const Quaternion q = shock->pendulumAngle->localRotation();
        ASSERT_NEAR(shock->ammoSpring->localScale().y, q.x * -5.0f + 0.5f, 1e-5f) << i;
        ASSERT_EQ(shock->ammoSpring->localScale().x, 1.0f);
        const Vector3 toTarget = (shock->target->position() - shock->transform().position()).normalized();
        ASSERT_NEAR(Vector3::Dot(shock->transform().forward(), toTarget), 1.0f, 1e-3f) << i;
    }
    EXPECT_GT(highest - lowest, 0.05f);
    fw::Input::FeedKey(fw::KeyCode::UpArrow, false, fw::Input::kScript);
    EXPECT_FALSE(bike->crashed);
    EXPECT_GT(bike->bikeSpeed, 10.0f);
    // The rear wheel follows its ray: lifted off the ground it hangs at full extension.
    bike->transform().SetPosition({0, 6, 20});
    bike->FixedUpdate();
    fw::WheelCollider& rear = *bike->coll_rearWheel;
    EXPECT_NEAR(bike->meshRearWheel->transform().localPosition().y, rear.center.y - rear.suspensionDistance,
                1e-4f);
}

}  // namespace
}  // namespace biketest
