#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {

struct V4 {
    float x, y, z, w;
};

V4 Apply(const fw::Matrix4x4& m, fw::Vector3 p) {
    return {m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0],
            m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1],
            m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z + m.m[3][2],
            m.m[0][3] * p.x + m.m[1][3] * p.y + m.m[2][3] * p.z + m.m[3][3]};
}

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Time::Reset();
        w.MakeCurrent();
        cam = &w.CreateObject("Cam").AddComponent<fw::Camera>();
    }
    fw::World w;
    fw::Camera* cam = nullptr;
    const fw::Vector2 screen{1280, 720};
};

}  // namespace

// The game's frame is left-handed; the view matrix mirrors z so that what is in front is at negative eye z
// and what is to the right stays to the right on screen, whichever way the camera faces.
TEST_F(CameraTest, ViewMatrixMirrorsZSoFrontIsNegativeEyeZAndRightStaysRight) {
    struct Case {
        fw::Vector3 position, euler, ahead, right;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {1, 0, 5}},
        // Yaw 90 faces +x; its right is -z.
        {{0, 0, 0}, {0, 90, 0}, {5, 0, 0}, {5, 0, -1}},
        {{10, 2, -3}, {0, 180, 0}, {10, 2, -8}, {9, 2, -8}},
        // Pitched down 90: looking at the ground, right is still +x.
        {{0, 10, 0}, {90, 0, 0}, {0, 5, 0}, {1, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y);
        cam->transform().SetPosition(c.position);
        cam->transform().SetEulerAngles(c.euler);
        fw::Matrix4x4 v = cam->ViewMatrix();
        V4 ahead = Apply(v, c.ahead);
        EXPECT_NEAR(ahead.x, 0, 1e-4);
        EXPECT_NEAR(ahead.y, 0, 1e-4);
        EXPECT_NEAR(ahead.z, -5, 1e-4);
        V4 right = Apply(v, c.right);
        EXPECT_NEAR(right.x, 1, 1e-4);
        fw::Vector3 sp = cam->WorldToScreenPoint(c.right, screen);
        EXPECT_GT(sp.x, screen.x / 2 + 1);
        EXPECT_NEAR(sp.y, screen.y / 2, 1e-2);
        EXPECT_NEAR(sp.z, 5, 1e-4);
    }
}

TEST_F(CameraTest, ProjectionMapsNearAndFarPlanesToTheDepthRangeAndFovToTheScreenEdge) {
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200.0f;
    cam->fieldOfView = 60.0f;
    const float aspect = 16.0f / 9.0f;
    fw::Matrix4x4 p = cam->ProjectionMatrix(aspect);
    V4 n = Apply(p, {0, 0, -0.5f});
    V4 f = Apply(p, {0, 0, -200.0f});
    EXPECT_NEAR(n.z / n.w, -1.0f, 1e-4);
    EXPECT_NEAR(f.z / f.w, 1.0f, 1e-4);
    // A point on the upper edge of the 60-degree view lands on the top of the screen.
    const float d = 10.0f, h = d * std::tan(30.0f * fw::kDeg2Rad);
    V4 top = Apply(p, {0, h, -d});
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-4);
    V4 side = Apply(p, {h * aspect, 0, -d});
    EXPECT_NEAR(side.x / side.w, 1.0f, 1e-4);
}

TEST_F(CameraTest, ScreenPointToRayPassesBackThroughTheWorldPoint) {
    cam->transform().SetPosition({3, 4, -2});
    cam->transform().SetEulerAngles({15, 40, 5});
    cam->fieldOfView = 50;
    for (fw::Vector3 target : {fw::Vector3{3, 4, 8}, fw::Vector3{10, 0, 5}, fw::Vector3{0, 6, 3}}) {
        fw::Vector3 sp = cam->WorldToScreenPoint(target, screen);
        ASSERT_GT(sp.z, 0);
        fw::Vector3 origin, dir;
        cam->ScreenPointToRay({sp.x, sp.y}, screen, origin, dir);
        EXPECT_NEAR(dir.magnitude(), 1, 1e-5);
        fw::Vector3 toTarget = (target - origin).normalized();
        EXPECT_NEAR(fw::Vector3::Dot(toTarget, dir), 1.0f, 1e-5);
    }
    // A point behind the camera reports a negative distance.
    EXPECT_LT(cam->WorldToScreenPoint(cam->transform().position() - cam->transform().forward(), screen).z, 0);
}
