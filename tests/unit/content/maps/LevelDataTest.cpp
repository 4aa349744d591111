// Reading level files: a good file gives its levels in order; a bad one gives an error that names the file,
// the place in it and the cause, and no half-read levels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/maps/LevelData.h"

using content::maps::LevelLayout;
using content::maps::LoadLevelSet;
using content::maps::ParseLevelSet;

namespace {

// Feeds JSON text to the level parser and checks both outcomes: the layouts it builds and the
// error it reports. One well-formed text with two levels is shared by the reading test and the
// placement test, so changing its coordinates changes the expected numbers in both. Malformed
// texts run through a table that pairs each with a piece of its error message. The placement test
// carries a parsed level on to a map plan, which supplies the heights that the JSON points lack.
const char* kGood = R"({
  "map": "mountain",
  "levels": [
    {"name": "One", "start": {"x": 1, "z": -2, "yaw": 90}, "checkpoints": [[4, -2], [4, 2.5]], "finish": [0, 2.5]},
    {"start": {"x": 0, "z": 0, "yaw": -45.5}, "checkpoints": [[3, 4]], "finish": [3, 10]}
  ]
})";

}  // namespace

TEST(LevelDataTest, ReadsLevelsInOrder) {
    const auto load = ParseLevelSet(kGood, "good.json");
    ASSERT_TRUE(load.ok()) << load.error;
    EXPECT_EQ(load.set.map, "mountain");
    // Asserted rather than expected, because the lines below index into the list and must not run
    // if it is short.
    ASSERT_EQ(load.set.levels.size(), 2u);
    const LevelLayout& a = load.set.levels[0];
    EXPECT_EQ(a.name, "One");
    // Points in the file hold only x and z, so y stays 0 until the level is placed on a map.
    EXPECT_EQ(a.start.position, (fw::Vector3{1, 0, -2}));
    EXPECT_FLOAT_EQ(a.start.yaw, 90);
    ASSERT_EQ(a.checkpoints.size(), 2u);
    EXPECT_EQ(a.checkpoints[1], (fw::Vector3{4, 0, 2.5f}));
    EXPECT_EQ(a.finish, (fw::Vector3{0, 0, 2.5f}));
    const auto route = a.Route();
    ASSERT_EQ(route.size(), 4u);
    EXPECT_EQ(route.front(), a.start.position);
    EXPECT_EQ(route.back(), a.finish);
    // Flat legs: (1, -2) to (4, -2) is 3, on to (4, 2.5) is 4.5, and back to (0, 2.5) is 4, 11.5
    // in all.
    EXPECT_FLOAT_EQ(a.RouteLength(), 3 + 4.5f + 4);
    // The second level has no "name" key: a name is optional and reads as empty.
    EXPECT_EQ(load.set.levels[1].name, "");
    EXPECT_FLOAT_EQ(load.set.levels[1].start.yaw, -45.5f);
    EXPECT_FLOAT_EQ(load.set.levels[1].RouteLength(), 5 + 6);
}

TEST(LevelDataTest, BadFilesSayWhereAndWhy) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{\n  \"map\": \"city\",\n  \"levels\": [ oops ]\n}", "bad.json: line 3, column 15"},
        {"", "bad.json: line 1"},
        {"[1, 2]", "bad.json: expected an object"},
        {R"({"levels": []})", "bad.json: map: missing map name"},
        {R"({"map": "city"})", "bad.json: levels: missing list of levels"},
        {R"({"map": "city", "levels": []})", "levels: the list is empty"},
        {R"({"map": "city", "levels": [7]})", "levels[0]: expected an object"},
        {R"({"map": "city", "levels": [{"checkpoints": [[0, 1]], "finish": [0, 2]}]})",
         "levels[0].start: missing start"},
        {R"({"map": "city", "levels": [{"start": {"x": 0, "z": 0}, "checkpoints": [[0, 1]], "finish": [0, 2]}]})",
         "levels[0].start: missing \"yaw\""},
        {R"({"map": "city", "levels": [{"start": {"x": 0, "z": "far", "yaw": 0}, "checkpoints": [[0, 1]], "finish": [0, 2]}]})",
         "levels[0].start.z: expected a number"},
        {R"({"map": "city", "levels": [{"start": {"x": 0, "z": 0, "yaw": 0}, "checkpoints": [], "finish": [0, 2]}]})",
         "levels[0].checkpoints: the chain has no checkpoints"},
        {R"({"map": "city", "levels": [{"start": {"x": 0, "z": 0, "yaw": 0}, "checkpoints": [[0, 1], [2]], "finish": [0, 2]}]})",
         "levels[0].checkpoints[1]: expected a point [x, z]"},
        {R"({"map": "city", "levels": [{"start": {"x": 0, "z": 0, "yaw": 0}, "checkpoints": [[0, true]], "finish": [0, 2]}]})",
         "levels[0].checkpoints[0][1]: expected a number"},
        {R"({"map": "city", "levels": [{"start": {"x": 0, "z": 0, "yaw": 0}, "checkpoints": [[0, 1e9]], "finish": [0, 2]}]})",
         "levels[0].checkpoints[0][1]: the number is out of range"},
        {R"({"map": "city", "levels": [{"start": {"x": 0, "z": 0, "yaw": 0}, "checkpoints": [[0, 1]]}]})",
         "levels[0].finish: missing finish"},
        {R"({"map": "city", "levels": [{"start": {"x": 0, "z": 0, "yaw": 0}, "checkpoints": [[0, 1]], "finish": [0, 2]}, {"start": {"x": 0, "z": 0, "yaw": 0}, "checkpoints": [[0, 1]], "finish": {"x": 1}}]})",
         "levels[1].finish: expected a point [x, z]"},
        // A number too large for a double is the library's range error, not its syntax error.
        {R"({"map": "city", "levels": [{"start": {"x": 1e999, "z": 0, "yaw": 0}, "checkpoints": [[0, 1]], "finish": [0, 2]}]})",
         "bad.json: number overflow parsing '1e999'"},
        {"{\"map\": \"city\", \"levels\": [-1e400]}", "bad.json: number overflow"},
    };
    for (const Case& c : cases) {
        const auto load = ParseLevelSet(c.text, "bad.json");
        EXPECT_FALSE(load.ok()) << c.text;
        // Matches a part of the message, so a row may leave out the file name or the tail of the
        // text.
        EXPECT_NE(load.error.find(c.expected), std::string::npos)
            << "got: " << load.error << "\nwanted: " << c.expected;
        // Matters most for the row whose levels[1] is bad: levels[0] is sound there, yet must not
        // be returned.
        EXPECT_TRUE(load.set.levels.empty()) << c.text;
    }
}

TEST(LevelDataTest, MissingFileNamesThePath) {
    const auto load = LoadLevelSet("/nonexistent/levels/nowhere.json");
    EXPECT_FALSE(load.ok());
    EXPECT_EQ(load.error, "/nonexistent/levels/nowhere.json: no such file");
}

TEST(LevelDataTest, PointsTakeTheSurfaceHeightAndCheckpointsFaceAlongTheRoute) {
    content::maps::MapPlan plan;
    // Four samples 40 m apart span -20 to 20 on both axes. The slope is linear, so heights between
    // samples are exactly 0.1 * x.
    plan.ground =
        content::maps::HeightGrid::Sample(-20, -20, 40, 2, 2, [](float x, float) { return 0.1f * x; });
    // Covers x 3 to 5 and z 1.5 to 3.5, so of the route's points only the second checkpoint lies
    // on it.
    plan.pieces = {content::maps::RidePiece{.center = {4, 2.5f}, .halfSize = {1, 1}, .highHeight = 2}};
    auto load = ParseLevelSet(kGood, "good.json");
    ASSERT_TRUE(load.ok()) << load.error;
    LevelLayout a = load.set.levels[0];
    content::maps::PlaceOnGround(a, plan);
    EXPECT_NEAR(a.start.position.y, 0.1f, 1e-5f);
    EXPECT_NEAR(a.checkpoints[0].y, 0.4f, 1e-5f);
    // The ground here is 0.4, but the piece's height is not added to it: the result is 2.0, not
    // 2.4.
    EXPECT_NEAR(a.checkpoints[1].y, 2.0f, 1e-5f);  // on top of the block, which stands at y = 0
    EXPECT_NEAR(a.finish.y, 0, 1e-5f);
    // Route: start (1, -2) east to (4, -2), north to (4, 2.5), west to the finish (0, 2.5).
    EXPECT_FLOAT_EQ(content::maps::RouteYawAt(a, 0), 90);
    // Yaw 0 faces +z and 90 faces +x. A checkpoint faces halfway between its legs: in at 90 and
    // out at 0 gives 45, then in at 0 and out at -90 gives -45. The finish has no leg out and
    // keeps the -90 of its arrival.
    EXPECT_NEAR(content::maps::RouteYawAt(a, 1), 45, 1e-4f);
    EXPECT_NEAR(content::maps::RouteYawAt(a, 2), -45, 1e-4f);
    EXPECT_NEAR(content::maps::RouteYawAt(a, 3), -90, 1e-4f);
}
