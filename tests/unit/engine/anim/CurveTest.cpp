#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"

using fw::AnimationClip;
using fw::AnimationCurve;
using fw::HumanBone;
using fw::Keyframe;
using fw::Quaternion;
using fw::Vector3;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct CurveCase {
    const char* what;
    std::vector<Keyframe> keys;
    float t;
    float expected;
};

class HermiteTable : public ::testing::TestWithParam<CurveCase> {};

TEST_P(HermiteTable, Evaluates) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(AnimationCurve(c.keys).Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, HermiteTable,
    ::testing::Values(
        // Flat tangents: the smoothstep shape h01(s) = 3s^2 - 2s^3.
        CurveCase{"flat middle", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},
        CurveCase{"flat quarter", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
        // Tangents equal to the chord slope: a straight line.
        CurveCase{"linear", {{0, 0, 2, 2}, {2, 4, 2, 2}}, 0.5f, 1.0f},
        // Only the out tangent of the first key: h10(s) * span * m0.
        CurveCase{"out tangent", {{0, 0, 0, 1}, {1, 0, 0, 0}}, 0.5f, 0.125f},
        // Tangents are per second: the segment's length scales them.
        CurveCase{"span scales", {{0, 0, 0, 1}, {2, 0, 1, 0}}, 0.5f, 0.1875f},
        // The in tangent of the left key and the out tangent of the right key play no part in the segment.
        CurveCase{"unused sides", {{0, 0, 50, 0}, {1, 1, 0, -50}}, 0.5f, 0.5f},
        CurveCase{"three keys, second segment", {{0, 0, 0, 0}, {1, 1, 0, 0}, {3, -1, 0, 0}}, 2.0f, 0.0f},
        CurveCase{"on a key", {{0, 0, 0, 0}, {1, 7, 3, 3}, {2, 0, 0, 0}}, 1.0f, 7.0f},
        // Constant outside the keys, whatever the tangents say.
        CurveCase{"before first", {{1, 3, 5, 5}, {2, 4, 5, 5}}, -10.0f, 3.0f},
        CurveCase{"after last", {{1, 3, 5, 5}, {2, 4, 5, 5}}, 10.0f, 4.0f},
        CurveCase{"single key", {{0.5f, 2, 9, 9}}, 3.0f, 2.0f}, CurveCase{"no keys", {}, 1.0f, 0.0f},
        CurveCase{"NaN time", {{0, 1, 0, 0}, {1, 2, 0, 0}}, std::nanf(""), 1.0f},
        // An infinite tangent holds the left key until the next one.
        CurveCase{"step", {{0, 1, 0, kInf}, {1, 5, 0, 0}}, 0.99f, 1.0f},
        // The bicycle's default steering limit: 20 degrees at rest to 1 degree from 100 km/h up.
        CurveCase{"steering limit at 30 km/h", {{0, 20, 0, 0}, {100, 1, 0, 0}}, 30.0f, 15.896f},
        // Keys given out of order are sorted.
        CurveCase{"unsorted", {{1, 1, 0, 0}, {0, 0, 0, 0}}, 0.5f, 0.5f}),
    [](const auto& tc) {
        std::string n = tc.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(AnimationCurve, AddKeyKeepsOrderAndReplacesSameTime) {
    AnimationCurve c;
    c.AddKey(1.0f, 10.0f);
    c.AddKey(0.0f, 0.0f);
    c.AddKey(1.0f, 20.0f);
    ASSERT_EQ(c.keys().size(), 2u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[1].value, 20.0f);
}

TEST(AnimationCurve, SmoothTangentsPassThroughKeysAndFollowNeighbours) {
    AnimationCurve c({{0, 0}, {1, 2}, {2, 0}, {3, 2}});
    c.SmoothTangents();
    for (const auto& k : c.keys()) EXPECT_FLOAT_EQ(c.Evaluate(k.time), k.value);
    EXPECT_FLOAT_EQ(c.keys()[0].outTangent, 0.0f);  // flat at the ends
    EXPECT_FLOAT_EQ(c.keys()[1].outTangent, 0.0f);  // (0 - 0) / 2
    AnimationCurve ramp({{0, 0}, {1, 1}, {2, 2}});
    ramp.SmoothTangents();
    EXPECT_FLOAT_EQ(ramp.keys()[1].inTangent, 1.0f);
    // Between a key with slope 1 and a flat end key: 0.5 * 1 + 0.125 * 1 + 0.5 * 2 = 1.625.
    EXPECT_FLOAT_EQ(ramp.Evaluate(1.5f), 1.625f);
}

TEST(AnimationCurve, LoopTangentsMatchAcrossTheSeam) {
    // A loop 0 -> 1 -> 0 -> -1 -> 0 over 4 s: the slope at the seam comes from the keys at 3 s and 1 s.
    AnimationCurve c({{0, 0}, {1, 1}, {2, 0}, {3, -1}, {4, 0}});
    c.SmoothTangents(4.0f);
    EXPECT_FLOAT_EQ(c.keys().front().outTangent, 1.0f);
    EXPECT_FLOAT_EQ(c.keys().back().inTangent, 1.0f);
}

TEST(AnimationCurve, LinearTangentsMakeAPolyline) {
    AnimationCurve c({{0, 0}, {1, 2}, {3, 0}});
    c.LinearTangents();
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 1, 2, 3).Evaluate(1.0f), 2.0f);
}

TEST(AnimationClip, RotationKeysTakeTheShortWayRound) {
    AnimationClip clip("turn");
    clip.SetRotationKey(HumanBone::Head, 0.0f, Quaternion::Euler(0, 170, 0));
    // -q is the same rotation: stored in the first key's hemisphere the midpoint is near 180, not near 0.
    Quaternion q = Quaternion::Euler(0, -170, 0);
    clip.SetRotationKey(HumanBone::Head, 1.0f, {-q.x, -q.y, -q.z, -q.w});
    for (auto& c : clip.Track(HumanBone::Head).rotation) c.LinearTangents();
    Quaternion mid = clip.FindTrack(HumanBone::Head)->SampleRotation(0.5f);
    EXPECT_LT(Quaternion::Angle(mid, Quaternion::Euler(0, 180, 0)), 0.5f);
    EXPECT_EQ(clip.duration(), 1.0f);
}

TEST(AnimationClip, FromPosesLoopsBackToTheFirstPose) {
    auto clip = AnimationClip::FromPoses(
        "pedal", {{{HumanBone::LeftUpperLeg, {30, 0, 0}}}, {{HumanBone::LeftUpperLeg, {-30, 0, 0}}}}, 0.5f,
        true);
    EXPECT_FLOAT_EQ(clip->duration(), 1.0f);
    const auto* tr = clip->FindTrack(HumanBone::LeftUpperLeg);
    ASSERT_NE(tr, nullptr);
    EXPECT_LT(Quaternion::Angle(tr->SampleRotation(0.0f), Quaternion::Euler(30, 0, 0)), 0.01f);
    EXPECT_LT(Quaternion::Angle(tr->SampleRotation(0.5f), Quaternion::Euler(-30, 0, 0)), 0.01f);
    EXPECT_LT(Quaternion::Angle(tr->SampleRotation(1.0f), Quaternion::Euler(30, 0, 0)), 0.01f);
    EXPECT_FALSE(tr->hasPosition());
}

}  // namespace
