/*
 * Checks what building a session makes of the stored choices: the clock and checkpoint count, the
 * map and level layout, the camera's range, the bicycle and the rider. Each test writes its
 * preferences first and then calls Build(), since the set-up reads them only while it runs. The
 * results are read back from the static clock, the preferences and the objects found by name in
 * the world. Stored values outside their lists must end in the first entry and not stop the ride.
 */
#include "SessionFixture.h"
#include "engine/core/Log.h"
#include "game/state/PrefKeys.h"

namespace PlayerPrefs = fw::PlayerPrefs;

using LevelSetUpTest = SessionFixture;

// The same ten rows must hold for the mountain and the city map, so the table runs twice and only
// the level key, the object names and the camera's range differ.
TEST_F(LevelSetUpTest, CheckpointTableOnBothMaps) {
    struct Row {
        int level;
        float minutes, seconds;
        int remaining;
    } rows[] = {{0, 0, 60, 5}, {1, 0, 60, 5},  {2, 1, 15, 7},  {3, 2, 15, 10}, {4, 3, 15, 11},
                {5, 4, 0, 13}, {6, 4, 15, 13}, {7, 2, 30, 10}, {8, 4, 0, 13},  {9, 5, 15, 19}};
    for (int city = 0; city < 2; ++city) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << (city ? "city " : "mountain ") << r.level);
            // Only the return value is checked here, as it tells whether the level has a row; the
            // numbers are checked through the built session below.
            MyCanvasMannager::LevelRow row{};
            ASSERT_TRUE(MyCanvasMannager::CheckpointLevelRow(r.level, row));
            PlayerPrefs::SetInt(keys::LevelMode, 1);
            PlayerPrefs::SetInt(keys::checkpointMode, city);
            PlayerPrefs::SetInt(city ? keys::CityLevels : keys::PointLevels, r.level);
            Build();
            EXPECT_EQ(MyStaticMannager::minutes, r.minutes);
            EXPECT_EQ(MyStaticMannager::seconds, r.seconds);
            EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), r.remaining);
            EXPECT_TRUE(MyStaticMannager::Timmer);
            EXPECT_NE(w.Find(std::string(city ? "CityLevel" : "MountainLevel") + std::to_string(r.level)),
                      nullptr);
            EXPECT_NE(w.Find(city ? "CityEnvironment" : "VillageEnvironment"), nullptr);
            EXPECT_EQ(MainCam().farClipPlane, city ? 50.0f : 100.0f);
            EXPECT_NE(w.Find("MyArrow(Clone)"), nullptr);
            for (const char* g : {"MyTimeImage", "MyRemaingCheckPointImage", "MyDistanceImage"})
                EXPECT_NE(w.Find(g), nullptr) << g;
        }
    }
}

// StuntLevelRow has no way to report a missing level, so it answers 12 and -1 with a fallback row
// of 5:15 and 5 checkpoints.
TEST_F(LevelSetUpTest, StuntTableWithItsFallbackRow) {
    struct Row {
        int level;
        float minutes, seconds;
        int remaining;
    } rows[] = {{0, 0, 45, 4},  {1, 1, 30, 6},  {2, 2, 30, 11}, {3, 2, 30, 11},
                {4, 2, 30, 17}, {5, 3, 15, 22}, {6, 5, 15, 26}, {7, 2, 30, 11},
                {8, 3, 15, 22}, {9, 4, 45, 26}, {12, 5, 15, 5}, {-1, 5, 15, 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        auto row = MyCanvasMannager::StuntLevelRow(r.level);
        EXPECT_EQ(row.minutes, r.minutes);
        EXPECT_EQ(row.seconds, r.seconds);
        EXPECT_EQ(row.checkpoints, r.remaining);
    }
    // A stored level outside 0..9 is the first level, its layout and its row alike.
    PlayerPrefs::SetInt(keys::LevelMode, 2);
    // The built session does not use that fallback row. A stored 12 becomes level 0 before the
    // lookup, which gives 0:45 and 4 checkpoints.
    PlayerPrefs::SetInt(keys::StuntLevels, 12);
    Build();
    EXPECT_EQ(MyStaticMannager::minutes, 0.0f);
    EXPECT_EQ(MyStaticMannager::seconds, 45.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), 4);
    EXPECT_EQ(MainCam().farClipPlane, 250.0f);
    EXPECT_NE(w.Find("StuntEnvironment"), nullptr);
}

TEST_F(LevelSetUpTest, CheckpointLevelOutsideTheTableIsTheFirstLevel) {
    // The values set beforehand differ from the first level's 0:60 and 5, so a set-up that left
    // the clock or the count alone would fail. Level 10 is the first one past the table.
    MyStaticMannager::minutes = 1;
    MyStaticMannager::seconds = 7;
    PlayerPrefs::SetInt(keys::CheckPointRemaining, 3);
    PlayerPrefs::SetInt(keys::LevelMode, 1);
    PlayerPrefs::SetInt(keys::PointLevels, 10);
    // Taking the line count before Build() limits the search to what this set-up logs.
    std::size_t from = fw::Log::LineCount();
    Build();
    // The first level's time and count, its layout, and one error line.
    EXPECT_EQ(MyStaticMannager::minutes, 0.0f);
    EXPECT_EQ(MyStaticMannager::seconds, 60.0f);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), 5);
    EXPECT_NE(w.Find("MountainLevel0"), nullptr);
    int lines = 0;
    for (const std::string& l : fw::Log::LinesSince(from))
        lines += l.find("PointLevels holds 10") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(LevelSetUpTest, FreeRideShowsNoTimedPartsAndUsesTheMapsFirstStart) {
    for (int city = 0; city < 2; ++city) {
        SCOPED_TRACE(city);
        // The stopped clock, the 33 seconds and the 4 checkpoints are markers: a free ride must
        // leave all of them as they were.
        MyStaticMannager::Timmer = false;
        MyStaticMannager::seconds = 33;
        PlayerPrefs::SetInt(keys::LevelMode, 0);
        PlayerPrefs::SetInt(keys::FreeMode, city);
        PlayerPrefs::SetInt(keys::CheckPointRemaining, 4);
        PlayerPrefs::SetInt(keys::BikeNumber, 1);
        Build();
        EXPECT_FALSE(MyStaticMannager::Timmer);
        EXPECT_EQ(MyStaticMannager::seconds, 33.0f);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), 4);
        EXPECT_EQ(w.Find("MyArrow(Clone)"), nullptr);
        for (const char* g : {"MyTimeImage", "MyRemaingCheckPointImage", "MyDistanceImage"})
            EXPECT_EQ(w.Find(g), nullptr) << g;
        EXPECT_EQ(MainCam().farClipPlane, city ? 50.0f : 100.0f);
        fw::GameObject* bike = w.Find("bike1");
        ASSERT_NE(bike, nullptr);
        EXPECT_EQ(w.Find("bike0"), nullptr);
        fw::Transform& start = w.Find(city ? "CityStart0" : "MountainStart0")->transform();
        // The bicycle must stand on the start point of its map, within a small tolerance for float
        // rounding, and face the right way.
        EXPECT_NEAR((bike->transform().position() - start.position()).magnitude(), 0.0f, 1e-4f);
        EXPECT_NEAR(bike->transform().eulerAngles().y, 30.0f, 1e-3f);
    }
}

TEST_F(LevelSetUpTest, RiderModelIsSeatedOnTheChosenBicycle) {
    PlayerPrefs::SetInt(keys::LevelMode, 2);
    PlayerPrefs::SetInt(keys::StuntLevels, 3);
    PlayerPrefs::SetInt(keys::BikeNumber, 1);
    PlayerPrefs::SetInt(keys::MyCharcter, 5);
    auto& c = Build();
    ASSERT_NE(c.CurrentHuman, nullptr);
    EXPECT_EQ(c.CurrentHuman->name, "character(Clone)");
    // The rider hangs under the hips of the chosen bicycle, so it moves with it; being present in
    // the scene would not be enough.
    EXPECT_EQ(c.CurrentHuman->transform().parent(),
              &w.Find("bike1")->transform().Find("hips")->gameObject().transform());
    fw::Transform& start = w.Find("StuntStart3")->transform();
    EXPECT_NEAR((w.Find("bike1")->transform().position() - start.position()).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(w.Find("bike1")->transform().eulerAngles().y, 33.0f, 1e-3f);
}

TEST_F(LevelSetUpTest, StoredIndexesOutsideTheListsFallBackToTheFirstEntry) {
    PlayerPrefs::SetInt(keys::LevelMode, 1);
    PlayerPrefs::SetInt(keys::BikeNumber, 7);
    PlayerPrefs::SetInt(keys::MyCharcter, 12);
    std::size_t from = fw::Log::LineCount();
    auto& c = Build();
    EXPECT_NE(w.Find("bike0"), nullptr);
    // BikeIndex() gives the entry in use, 0, and not the stored 7, so code that indexes the
    // bicycle list with it stays in range.
    EXPECT_EQ(c.BikeIndex(), 0);
    EXPECT_NE(c.CurrentHuman, nullptr);
    EXPECT_TRUE(fw::Log::Contains("BikeNumber holds 7", from));
    EXPECT_TRUE(fw::Log::Contains("MyCharcter holds 12", from));
}

TEST_F(LevelSetUpTest, StartPublishesTheControllerAndTheRunHasBegun) {
    // A slowed time scale is set first, so the check for 1 proves that the start of a run resets
    // it.
    fw::Time::timeScale = 0.3f;
    auto& c = Build();
    EXPECT_EQ(MyCanvasMannager::Instance, &c);
    EXPECT_TRUE(MyStaticMannager::GameStart);
    EXPECT_EQ(fw::Time::timeScale, 1.0f);
}
