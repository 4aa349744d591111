// The plan queries the level checks rely on: ground heights as triangulated, ride-piece tops, obstacle
// distances with clearance and headroom, and the slope and step profile of a straight ride.
#include <gtest/gtest.h>

#include <cmath>

#include "content/maps/HeightGrid.h"
#include "content/maps/MapPlan.h"

using content::maps::HeightGrid;
using content::maps::MapPlan;
using content::maps::Obstacle;
using content::maps::ObstacleKind;
using content::maps::PieceShape;
using content::maps::RidePiece;
using fw::Vector2;

namespace {

// 2 x 2 cells of 2 m: heights chosen so the two triangles of a cell give different answers from bilinear.
HeightGrid SmallGrid() {
    HeightGrid g;
    g.minX = -2;
    g.minZ = -2;
    g.cell = 2;
    g.countX = 3;
    g.countZ = 3;
    g.heights = {0, 1, 2,  //
                 0, 3, 0,  //
                 4, 0, 1};
    return g;
}

}  // namespace

TEST(HeightGridTest, HeightFollowsTheTrianglesOfEachCell) {
    const HeightGrid g = SmallGrid();
    struct Case {
        float x, z, expected;
    } cases[] = {
        {-2, -2, 0},     // corner sample
        {0, 0, 3},       // centre sample
        {-1, -2, 0.5f},  // along the first row
        // Cell (0, 0): corners h0 = 0 (-2, -2), h1 = 1 (0, -2), h2 = 0 (-2, 0), h3 = 3 (0, 0). Below the
        // diagonal from (0, -2) to (-2, 0) the surface is the plane through h0, h1, h2; above it the one
        // through h1, h2, h3.
        {-1.5f, -1.5f, 0.25f},  // fx = fz = 0.25: h0 + 0.25 * (h1 - h0) + 0.25 * (h2 - h0)
        {-0.5f, -0.5f, 1.75f},  // fx = fz = 0.75: h3 + 0.25 * (h2 - h3) + 0.25 * (h1 - h3)
        {-1, -1, 0.5f},         // on the diagonal both planes agree: (h1 + h2) / 2
        {5, 5, 1},              // outside: clamped to the last sample
    };
    for (const Case& c : cases) EXPECT_NEAR(g.HeightAt(c.x, c.z), c.expected, 1e-5f) << c.x << ", " << c.z;
}

TEST(HeightGridTest, NormalsLeanAwayFromTheRise) {
    HeightGrid g = HeightGrid::Sample(0, 0, 1, 5, 5, [](float x, float) { return 0.5f * x; });
    const fw::Vector3 n = g.NormalAt(2, 2);
    EXPECT_NEAR(n.x, -0.5f / std::sqrt(1.25f), 1e-5f);
    EXPECT_NEAR(n.y, 1.0f / std::sqrt(1.25f), 1e-5f);
    EXPECT_NEAR(n.z, 0, 1e-6f);
    EXPECT_NEAR(g.HeightAt(3.3f, 1.7f), 1.65f, 1e-5f);
}

TEST(RidePieceTest, TopsOfBlocksRampsAndQuarterPipes) {
    const RidePiece block{.halfSize = {1, 2}, .shape = PieceShape::Block, .highHeight = 1.5f};
    const RidePiece ramp{
        .halfSize = {1, 3}, .shape = PieceShape::Ramp, .lowHeight = 0.2f, .highHeight = 1.4f};
    const RidePiece pipe{.halfSize = {2, 1.5f}, .shape = PieceShape::QuarterPipe, .radius = 3};
    EXPECT_FLOAT_EQ(block.TopAt(-2), 1.5f);
    EXPECT_FLOAT_EQ(ramp.TopAt(-3), 0.2f);
    EXPECT_FLOAT_EQ(ramp.TopAt(0), 0.8f);
    EXPECT_FLOAT_EQ(ramp.TopAt(3), 1.4f);
    EXPECT_FLOAT_EQ(pipe.TopAt(-1.5f), 0);
    EXPECT_NEAR(pipe.TopAt(1.5f), 3 - std::sqrt(9 - 9.0f), 1e-5f);
    EXPECT_NEAR(pipe.TopAt(0), 3 - std::sqrt(9 - 2.25f), 1e-5f);
}

TEST(RidePieceTest, TurnedFootprintCoversWhatItsYawSays) {
    // A ramp turned to face +x: its own z runs along world x.
    const RidePiece ramp{
        .center = {10, 0}, .halfSize = {1, 3}, .yaw = 90, .shape = PieceShape::Ramp, .highHeight = 1};
    MapPlan plan;
    plan.ground = HeightGrid::Sample(-20, -20, 40, 2, 2, [](float, float) { return 0.0f; });
    plan.pieces = {ramp};
    EXPECT_NEAR(plan.SurfaceHeight(7, 0), 0, 1e-5f);
    EXPECT_NEAR(plan.SurfaceHeight(10, 0.9f), 0.5f, 1e-5f);
    EXPECT_NEAR(plan.SurfaceHeight(12.4f, 0), 0.9f, 1e-4f);
    EXPECT_NEAR(plan.SurfaceHeight(10, 1.5f), 0, 1e-5f);  // beside it
}

TEST(MapPlanTest, BlockingHonoursClearanceShapeAndHeadroom) {
    MapPlan plan;
    plan.ground = HeightGrid::Sample(-50, -50, 100, 2, 2, [](float, float) { return 0.0f; });
    plan.obstacles = {
        Obstacle{.center = {0, 5}, .radius = 1, .bottom = 0, .top = 2, .kind = ObstacleKind::Tree},
        // A wall turned 45 degrees whose corner points at the ride along z = -5.
        Obstacle{.center = {0, -7}, .halfSize = {1, 1}, .yaw = 45, .bottom = 0, .top = 3},
        // A canopy well above a rider's head.
        Obstacle{.center = {20, 0}, .radius = 3, .bottom = 3, .top = 8, .kind = ObstacleKind::Tree},
    };
    struct Case {
        Vector2 a, b;
        float clearance;
        int blocker;  // index into obstacles, -1 for clear
    } cases[] = {
        {{-10, 5}, {10, 5}, 0.5f, 0},         // straight through the tree
        {{-10, 6.6f}, {10, 6.6f}, 0.5f, -1},  // 0.6 m past its edge
        {{-10, 6.6f}, {10, 6.6f}, 1.0f, 0},   // the same line with a wider berth
        {{-10, -5}, {10, -5}, 0.5f, -1},      // the wall's corner reaches z = -7 + 1.414
        {{-10, -5}, {10, -5}, 0.7f, 1},      {{5, 0}, {30, 0}, 1.0f, -1},  // under the canopy
        {{-3, 5}, {-3, 5}, 2.5f, 0},                                       // a standing point within reach
    };
    for (const Case& c : cases) {
        const Obstacle* o = plan.Blocking(c.a, c.b, c.clearance);
        const int got = o ? static_cast<int>(o - plan.obstacles.data()) : -1;
        EXPECT_EQ(got, c.blocker) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
    // Headroom counts from the surface: on a 2 m platform the canopy is in the way.
    plan.pieces = {
        RidePiece{.center = {20, 0}, .halfSize = {6, 6}, .shape = PieceShape::Block, .highHeight = 2}};
    EXPECT_EQ(plan.Blocking({15, 0}, {25, 0}, 1.0f), &plan.obstacles[2]);
}

TEST(MapPlanTest, ProfileFindsSlopesAndSteps) {
    MapPlan plan;
    plan.ground = HeightGrid::Sample(-50, -50, 100, 2, 2, [](float, float) { return 0.0f; });
    // A 10 degree ramp up to a 1 m deck along +z, then a sheer 1 m drop.
    const float rise = 1.0f, run = rise / std::tan(10 * fw::kDeg2Rad);
    plan.pieces = {
        RidePiece{.center = {0, run * 0.5f},
                  .halfSize = {2, run * 0.5f},
                  .shape = PieceShape::Ramp,
                  .highHeight = rise},
        RidePiece{.center = {0, run + 2}, .halfSize = {2, 2}, .shape = PieceShape::Block, .highHeight = rise},
    };
    const auto up = plan.Profile({0, -5}, {0, run + 3}, 0.5f);
    EXPECT_NEAR(up.maxUphillDeg, 10, 0.2f);
    EXPECT_NEAR(up.maxDownhillDeg, 0, 1e-3f);
    EXPECT_LT(up.maxStep, 0.05f);
    EXPECT_NEAR(up.maxY, 1, 1e-4f);
    EXPECT_NEAR(up.length, run + 8, 1e-3f);
    const auto off = plan.Profile({0, run + 1}, {0, run + 10}, 0.5f);
    EXPECT_NEAR(off.maxStep, 1, 1e-3f);
    const auto across = plan.Profile({-5, run + 2}, {5, run + 2}, 0.5f);  // onto the deck from the side
    EXPECT_NEAR(across.maxStep, 1, 1e-3f);
}
