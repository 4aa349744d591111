#include <gtest/gtest.h>

#include <cmath>

#include "game/bike/HermiteCurve.h"

namespace {

// The default steering limit of the bicycle: 20 degrees at rest, 1 degree from 100 km/h up, flat tangents.
TEST(HermiteCurveTest, SteeringLimitCurveValues) {
    const HermiteCurve curve{{0.0f, 20.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 0.0f, 0.0f}};
    struct Case {
        float t, value, tolerance;
    } cases[] = {
        {-5.0f, 20.0f, 0.0f}, {0.0f, 20.0f, 0.0f},  {30.0f, 15.896f, 1e-4f}, {50.0f, 10.5f, 1e-5f},
        {100.0f, 1.0f, 0.0f}, {250.0f, 1.0f, 0.0f}, {NAN, 20.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.value, c.tolerance) << "t " << c.t;
    EXPECT_NEAR(std::nearbyint(curve.Evaluate(30.0f) * 10.0f) / 10.0f, 15.9f, 1e-5f);
}

TEST(HermiteCurveTest, TangentsShapeTheSegmentAndKeysSortByTime) {
    // A straight line through tangents equal to its slope is reproduced exactly; keys given out of order
    // sort.
    const HermiteCurve line{{10.0f, 3.0f, 0.5f, 0.5f}, {0.0f, -2.0f, 0.5f, 0.5f}};
    for (float t : {0.0f, 2.5f, 5.0f, 7.5f, 10.0f}) EXPECT_NEAR(line.Evaluate(t), -2.0f + 0.5f * t, 1e-5f);
    EXPECT_EQ(line.keys().front().time, 0.0f);
    // Three keys: the middle one is hit exactly, each segment uses its own keys.
    const HermiteCurve bump{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f, 0.0f}};
    EXPECT_EQ(bump.Evaluate(1.0f), 4.0f);
    EXPECT_NEAR(bump.Evaluate(0.5f), 2.0f, 1e-6f);
    EXPECT_NEAR(bump.Evaluate(2.0f), 2.0f, 1e-6f);
    EXPECT_EQ(HermiteCurve{}.Evaluate(1.0f), 0.0f);
}

}  // namespace
