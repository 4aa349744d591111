// Every one of the thirty levels can be ridden straight from point to point by a fair rider: the chain has
// the level table's number of checkpoints, each stretch is clear of buildings, trees, fences and water,
// climbs no steeper than 10 degrees, has no kerb or ledge on it, and the whole route at 5 m/s takes well
// under the level's time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "content/maps/CityEnvironment.h"
#include "content/maps/LevelData.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/VillageEnvironment.h"
#include "engine/platform/Paths.h"

using namespace content::maps;

namespace {

struct TableRow {
    int minutes, seconds, checkpoints;
    int Limit() const { return minutes * 60 + seconds; }
};

// The level tables: minutes, seconds and checkpoints to pass for levels 0 to 9.
constexpr TableRow kCheckpointTable[10] = {{0, 60, 5}, {0, 60, 5},  {1, 15, 7},  {2, 15, 10}, {3, 15, 11},
                                           {4, 0, 13}, {4, 15, 13}, {2, 30, 10}, {4, 0, 13},  {5, 15, 19}};
constexpr TableRow kStuntTable[10] = {{0, 45, 4},  {1, 30, 6},  {2, 30, 11}, {2, 30, 11}, {2, 30, 17},
                                      {3, 15, 22}, {5, 15, 26}, {2, 30, 11}, {3, 15, 22}, {4, 45, 26}};

struct MapCase {
    const char* name;
    const MapPlan& (*plan)();
    const TableRow* table;
};

const MapCase kMaps[] = {{"mountain", VillagePlan, kCheckpointTable},
                         {"city", CityPlan, kCheckpointTable},
                         {"stunt", StuntPlan, kStuntTable}};

constexpr float kRideSpeed = 5.0f;  // m/s, a fair rider at 18 km/h
constexpr float kTimeShare = 0.8f;  // the straight route may use at most this share of the time
constexpr float kClearance = 1.0f;  // metres from the line to anything solid
constexpr float kMaxClimbDeg = 10.0f;
constexpr float kMaxDescentDeg = 20.0f;  // landing ramps
constexpr float kMaxStep = 0.05f;        // metres between samples 10 cm apart
// A rider turning sharply at a checkpoint swings wide and settles back onto the line over the next stretch:
// after a turn of more than kSharpTurnDeg the first kSettle metres need kWideClearance on either side.
constexpr float kSharpTurnDeg = 45.0f;
constexpr float kSettle = 25.0f;
constexpr float kWideClearance = 3.0f;

class LevelRoutesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fw::SetAssetsDir(FW_SOURCE_ASSETS); }
    static void TearDownTestSuite() { fw::SetAssetsDir(""); }
};

std::string Where(fw::Vector3 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
}

}  // namespace

TEST_F(LevelRoutesTest, EveryLevelIsRideableInItsTime) {
    for (const MapCase& m : kMaps) {
        const MapPlan& plan = m.plan();
        ASSERT_EQ(plan.name, m.name);
        const LevelSetLoad load = LoadLevelsFor(plan);
        ASSERT_TRUE(load.ok()) << load.error;
        ASSERT_EQ(load.set.levels.size(), 10u) << m.name;
        for (int l = 0; l < 10; ++l) {
            SCOPED_TRACE(std::string(m.name) + " level " + std::to_string(l));
            const LevelLayout& level = load.set.levels[static_cast<std::size_t>(l)];
            EXPECT_EQ(static_cast<int>(level.checkpoints.size()), m.table[l].checkpoints);
            EXPECT_LE(level.RouteLength() / kRideSpeed, kTimeShare * static_cast<float>(m.table[l].Limit()));
            const auto route = level.Route();
            for (std::size_t i = 0; i + 1 < route.size(); ++i) {
                const fw::Vector3 a = route[i], b = route[i + 1];
                const std::string seg = "stretch " + std::to_string(i) + " " + Where(a) + " -> " + Where(b);
                const SegmentProfile p = plan.Profile({a.x, a.z}, {b.x, b.z}, kClearance);
                EXPECT_EQ(p.blocker, nullptr)
                    << seg << " runs into a " << KindName(p.blocker->kind) << " at (" << p.blocker->center.x
                    << ", " << p.blocker->center.y << ")";
                EXPECT_LE(p.maxUphillDeg, kMaxClimbDeg) << seg;
                EXPECT_LE(p.maxDownhillDeg, kMaxDescentDeg) << seg;
                EXPECT_LE(p.maxStep, kMaxStep) << seg;
                // Checkpoint triggers must not overlap, or passing one would pass the next at once.
                EXPECT_GE(p.length, 8.0f) << seg;
            }
            for (std::size_t i = 1; i + 1 < route.size(); ++i) {
                const fw::Vector3 in = route[i] - route[i - 1], out = route[i + 1] - route[i];
                const float turn = fw::Vector3::Angle({in.x, 0, in.z}, {out.x, 0, out.z});
                if (turn <= kSharpTurnDeg) continue;
                const fw::Vector2 a{route[i].x, route[i].z};
                const fw::Vector2 dir = fw::Vector2{out.x, out.z} / fw::Vector2{out.x, out.z}.magnitude();
                const float reach = std::min(kSettle, fw::Vector2{out.x, out.z}.magnitude());
                const Obstacle* o = plan.Blocking(a, a + dir * reach, kWideClearance);
                EXPECT_EQ(o, nullptr) << "after the turn at " << Where(route[i]) << " a " << KindName(o->kind)
                                      << " at (" << o->center.x << ", " << o->center.y << ") leaves no room";
            }
            for (const fw::Vector3& q : route) {
                EXPECT_NEAR(q.y, plan.SurfaceHeight(q.x, q.z), 1e-4f) << Where(q);
                EXPECT_GE(q.y, plan.GroundHeight(q.x, q.z) - 1e-4f) << Where(q);
                EXPECT_LT(std::fabs(q.x), plan.ground.maxX() - 20) << Where(q);
                EXPECT_LT(std::fabs(q.z), plan.ground.maxZ() - 20) << Where(q);
            }
            // The start marker faces the first checkpoint, so the rider sets off the right way.
            const fw::Vector3 d = route[1] - route[0];
            const float toFirst = std::atan2(d.x, d.z) * fw::kRad2Deg;
            EXPECT_LT(std::fabs(fw::Mathf::DeltaAngle(level.start.yaw, toFirst)), 5.0f);
        }
    }
}

TEST_F(LevelRoutesTest, RestartSpotIsOpenGroundOnEveryMap) {
    // A full restart drops the bicycle at (0, 1, -11) facing +z whatever the map: it must land on open
    // ground just below and have room to ride off.
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.name);
        const MapPlan& plan = m.plan();
        const float y = plan.SurfaceHeight(0, -11);
        EXPECT_GT(y, -0.5f);
        EXPECT_LT(y, 0.9f);
        const SegmentProfile ahead = plan.Profile({0, -11}, {0, 9}, 2.0f);
        EXPECT_EQ(ahead.blocker, nullptr);
        EXPECT_LE(ahead.maxStep, kMaxStep);
        EXPECT_LE(ahead.maxUphillDeg, kMaxClimbDeg);
    }
}

TEST_F(LevelRoutesTest, FreeRideStartsAreTheFirstLevelsStarts) {
    // The mountain and city free rides start on entry 0 of their lists: open, level, facing clear ground.
    for (const MapCase& m : {kMaps[0], kMaps[1]}) {
        SCOPED_TRACE(m.name);
        const MapPlan& plan = m.plan();
        const LevelSetLoad load = LoadLevelsFor(plan);
        ASSERT_TRUE(load.ok()) << load.error;
        const StartPose start = load.set.levels[0].start;
        const fw::Vector2 p{start.position.x, start.position.z};
        const fw::Vector2 ahead =
            p + fw::Vector2{std::sin(start.yaw * fw::kDeg2Rad), std::cos(start.yaw * fw::kDeg2Rad)} * 15.0f;
        EXPECT_EQ(plan.Profile(p, ahead, 2.0f).blocker, nullptr);
        EXPECT_LE(plan.Profile(p - (ahead - p) * 0.2f, p + (ahead - p) * 0.2f, 1.0f).maxUphillDeg, 3.0f);
    }
}

TEST_F(LevelRoutesTest, LevelFilesBelongToTheirMaps) {
    for (const MapCase& m : kMaps) {
        const LevelSetLoad load = LoadLevelSet(LevelFilePath(m.name));
        ASSERT_TRUE(load.ok()) << load.error;
        EXPECT_EQ(load.set.map, m.name);
    }
    // A city file put where the mountain's should be is refused by name.
    const std::string dir = ::testing::TempDir() + "maps_wrong_file";
    ASSERT_TRUE(fw::EnsureDir(dir + "/levels"));
    {
        std::ofstream out(dir + "/levels/mountain.json");
        out << R"({"map": "city", "levels": [{"start": {"x": 0, "z": 0, "yaw": 0}, "checkpoints": [[0, 9]], "finish": [0, 20]}]})";
    }
    fw::SetAssetsDir(dir);
    const LevelSetLoad wrong = LoadLevelsFor(VillagePlan());
    fw::SetAssetsDir(FW_SOURCE_ASSETS);
    EXPECT_FALSE(wrong.ok());
    EXPECT_NE(wrong.error.find("the file is for \"city\", not \"mountain\""), std::string::npos)
        << wrong.error;
}
