// The ride choice: the menu's stored integers decoded in one place.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/state/PrefKeys.h"
#include "game/state/RideChoice.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {

TEST(RideChoiceTest, TheStoredIntegersNameModeMapAndLevel) {
    struct Row {
        // Every row fills all the keys, also those its mode must ignore, so a value taken from the
        // wrong key shows up. With mode 1 and checkpoint map 2 the ride is in the city, so the
        // level is the city's 7 and not the 4 of PointLevels, and free map 0 plays no part.
        int mode, freeMap, checkpointMap, stuntLevel, pointLevel, cityLevel;
        // A free ride carries level -1 and has an empty level key and lock prefix, since it has no
        // level to store or unlock.
        RideChoice ride;
        const char* levelKey;
        const char* lockPrefix;
    } rows[] = {
        {0, 0, 1, 5, 5, 5, {LevelMode::FreeRide, RideMap::Mountain, -1}, "", ""},
        {0, 3, 0, 5, 5, 5, {LevelMode::FreeRide, RideMap::City, -1}, "", ""},
        {1,
         1,
         0,
         5,
         4,
         7,
         {LevelMode::CheckpointRace, RideMap::Mountain, 4},
         "PointLevels",
         "MyPointLevellocked"},
        {1, 0, 2, 5, 4, 7, {LevelMode::CheckpointRace, RideMap::City, 7}, "CityLevels", "MyCityLevellocked"},
        {2, 1, 1, 9, 4, 7, {LevelMode::Stunt, RideMap::StuntPark, 9}, "StuntLevels", "MyStuntLevellocked"},
        // An edited store: a mode that is none is a free ride, a level outside 0..9 is level 0 (each with
        // its line, as every stored value the game cannot use).
        {7, 1, 1, 9, 4, 7, {LevelMode::FreeRide, RideMap::City, -1}, "", ""},
        {1,
         0,
         0,
         5,
         42,
         7,
         {LevelMode::CheckpointRace, RideMap::Mountain, 0},
         "PointLevels",
         "MyPointLevellocked"},
    };
    fw::Log::SetQuiet(true);
    for (const Row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode));
        // All six keys are rewritten for each row, so nothing from the row before can decide the
        // result.
        PlayerPrefs::SetInt(keys::LevelMode, r.mode);
        PlayerPrefs::SetInt(keys::FreeMode, r.freeMap);
        PlayerPrefs::SetInt(keys::checkpointMode, r.checkpointMap);
        PlayerPrefs::SetInt(keys::StuntLevels, r.stuntLevel);
        PlayerPrefs::SetInt(keys::PointLevels, r.pointLevel);
        PlayerPrefs::SetInt(keys::CityLevels, r.cityLevel);
        const RideChoice ride = RideChoice::Stored();
        EXPECT_EQ(ride, r.ride);
        EXPECT_EQ(ride.timed(), r.ride.mode != LevelMode::FreeRide);
        EXPECT_EQ(ride.levelKey(), r.levelKey);
        EXPECT_EQ(ride.lockPrefix(), r.lockPrefix);
        // Reading it changes nothing in the store.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::LevelMode), r.mode);
    }
    fw::Log::SetQuiet(false);
}

// The three arguments are the mode, map and level as plain integers, so the decoding is checked
// without choosing keys.
TEST(RideChoiceTest, FromStoredTakesTheMapValueOfItsMode) {
    EXPECT_EQ(RideChoice::FromStored(1, 7, 3), (RideChoice{LevelMode::CheckpointRace, RideMap::City, 3}))
        << "any non-zero map value is the city";
    // Map value 1 would be the city in the other two modes; here it is ignored.
    EXPECT_EQ(RideChoice::FromStored(2, 1, 3), (RideChoice{LevelMode::Stunt, RideMap::StuntPark, 3}))
        << "the stunt park has one map";
    EXPECT_EQ(RideChoice::FromStored(0, 0, 3), (RideChoice{LevelMode::FreeRide, RideMap::Mountain, -1}))
        << "a free ride has no level";
    // A mode below the range falls back to a free ride just as 7 does in the table above. The map
    // value still counts, so 1 gives the city, while level 3 is dropped for -1.
    EXPECT_EQ(RideChoice::FromStored(-1, 1, 3), (RideChoice{LevelMode::FreeRide, RideMap::City, -1}));
}

}  // namespace
