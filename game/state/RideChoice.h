#pragma once
// The ride the player chose in the menu: its mode, its map and, for a timed ride, its level. The menu saves
// the choice as plain integers ("LevelMode", "FreeMode" or "checkpointMode", and the level key of the map);
// the session reads it from the store once, when the ride is set up, and hands it to whatever asks.

#include <cstdint>
#include <string_view>

/// The ride's mode as "LevelMode" stores it; each value is fixed.
enum class LevelMode : int32_t {
    FreeRide = 0,        ///< no clock, no checkpoints: the mountain or the city map at the player's pace
    CheckpointRace = 1,  ///< against the clock through the gates of the mountain or the city map
    Stunt = 2,           ///< against the clock round the stunt park
};

/// The map a ride is on.
enum class RideMap { Mountain = 0, City = 1, StuntPark = 2 };

struct RideChoice {
    LevelMode mode = LevelMode::FreeRide;
    RideMap map = RideMap::Mountain;
    /// The level of a timed ride, 0..9 as read from the store (which reads a value outside as 0, with its
    /// line); FromStored keeps any value it is given. -1 in free ride.
    int level = -1;

    /// A ride from its stored integers: the mode, the map value (free ride: "FreeMode"; checkpoint race:
    /// "checkpointMode"; 0 the mountain, any other value the city; the stunt park has one map) and the level
    /// (ignored in free ride). A mode outside 0..2 is a free ride.
    static RideChoice FromStored(int32_t levelMode, int32_t mapValue, int32_t level);
    /// The ride the store's choices name now.
    static RideChoice Stored();

    /// A checkpoint race or a stunt level: the clock runs and the level has checkpoints.
    bool timed() const { return mode != LevelMode::FreeRide; }
    /// The key of the timed ride's level ("PointLevels", "CityLevels" or "StuntLevels"); empty in free ride.
    std::string_view levelKey() const;
    /// The prefix of the map's level locks ("MyPointLevellocked", "MyCityLevellocked",
    /// "MyStuntLevellocked"); empty in free ride.
    std::string_view lockPrefix() const;
    /// The prefix of the map's records ("BestTimeMountain", "BestTimeCity", "BestTimeStunt"); empty in free
    /// ride.
    std::string_view bestTimePrefix() const;

    bool operator==(const RideChoice&) const = default;
};
