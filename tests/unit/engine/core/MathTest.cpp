/*
 * Checks rotation, rounding and transform parenting against results worked out by hand. Vectors
 * are compared component by component within an absolute tolerance, while most angles go through a
 * comparison that wraps at 360. The rotation tests fix the order of the Euler axes and the
 * left-handed frame, and the parenting test then relies on both when it predicts where a child of
 * a turned parent ends up.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

using fw::Quaternion;
using fw::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles read back in [0, 360): compare modulo 360.
void ExpectSameAngles(Vector3 a, Vector3 b) {
    for (float d : {a.x - b.x, a.y - b.y, a.z - b.z}) {
        // The distance to the nearest whole turn: 359.995 against 0 gives m = 359.995 and then
        // 0.005, which passes. Without the wrap, an angle read back just under 360 would fail
        // against 0.
        float m = std::fmod(std::fabs(d), 360.0f);
        EXPECT_LT(std::min(m, 360.0f - m), 1e-2f) << "got " << a.x << "," << a.y << "," << a.z;
    }
}

}  // namespace

TEST(EulerTest, ReadBackTable) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{30, 0, 0}, {30, 0, 0}},     {{-30, 0, 0}, {330, 0, 0}},
        {{100, 0, 0}, {80, 180, 180}},  // past 90 about x reads back through the other branch
        {{170, 20, 0}, {10, 200, 180}}, {{0, 90, 0}, {0, 90, 0}},     {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, 45}, {0, 0, 45}},       {{10, 20, 30}, {10, 20, 30}}, {{0, 400, 0}, {0, 40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectSameAngles(Quaternion::Euler(c.in).eulerAngles(), c.out);
    }
}

TEST(EulerTest, ComposesZThenXThenY) {
    // R = Ry * Rx * Rz: rotating +x by z=90 gives +y, then x=90 takes +y to +z, then y=90 takes +z to +x.
    Quaternion q = Quaternion::Euler({90, 90, 90});
    ExpectNear(q * Vector3(1, 0, 0), {1, 0, 0});
    // Yaw 90 faces +x; positive yaw turns clockwise seen from above (left-handed frame).
    ExpectNear(Quaternion::Euler({0, 90, 0}) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(Quaternion::Euler({0, 90, 0}) * Vector3(1, 0, 0), {0, 0, -1});
}

TEST(EulerTest, LookRotationFacesForwardAndZeroGivesIdentity) {
    Quaternion q = Quaternion::LookRotation({1, 0, 0}, {0, 1, 0});
    ExpectNear(q * Vector3(0, 0, 1), {1, 0, 0});
    // Compared without wrapping, so here an angle of 0 must not read back as 359.99.
    ExpectNear(q.eulerAngles(), {0, 90, 0});
    // A zero forward vector has no direction to face, so the result must leave +z where it is.
    Quaternion id = Quaternion::LookRotation({0, 0, 0}, {0, 1, 0});
    ExpectNear(id * Vector3(0, 0, 1), {0, 0, 1});
}

TEST(MathfTest, RoundIsHalfToEven) {
    EXPECT_EQ(fw::Mathf::Round(0.5f), 0.0f);
    EXPECT_EQ(fw::Mathf::Round(1.5f), 2.0f);
    // 1.5 and 2.5 both give 2, the even neighbour; rounding halves away from zero would give 3
    // here.
    EXPECT_EQ(fw::Mathf::Round(2.5f), 2.0f);
    // -0.0f equals 0.0f, so the sign of the zero is not checked.
    EXPECT_EQ(fw::Mathf::Round(-0.5f), -0.0f);
    EXPECT_EQ(fw::Mathf::Round(0.51f), 1.0f);
}

TEST(TransformTest, ParentingKeepsWorldPoseOrLocalPose) {
    fw::World w;
    auto& parent = w.CreateObject("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler({0, 90, 0}));
    auto& kept = w.CreateObject("kept");
    kept.transform().SetPosition({0, 1, 5});
    // With true the world pose stays and the local pose absorbs the parent's offset and yaw.
    kept.transform().SetParent(&parent.transform(), true);
    ExpectNear(kept.transform().position(), {0, 1, 5});
    ExpectSameAngles(kept.transform().eulerAngles(), {0, 0, 0});

    auto& local = w.CreateObject("local");
    local.transform().SetPosition({0, 0, 1});
    // With false the local numbers stay: the parent's yaw turns (0, 0, 1) into (1, 0, 0), and its
    // position adds 10 to x.
    local.transform().SetParent(&parent.transform(), false);
    ExpectNear(local.transform().localPosition(), {0, 0, 1});
    ExpectNear(local.transform().position(), {11, 0, 0});  // forward of a parent facing +x
    ExpectNear(parent.transform().InverseTransformPoint(local.transform().position()), {0, 0, 1});

    EXPECT_EQ(parent.transform().Find("local"), &local.transform());
    EXPECT_EQ(parent.transform().Find("missing"), nullptr);
}
