/*
 * Turns the integers saved by the menu into a ride and tells which store keys belong to it. Stored
 * picks the keys by mode, reads them through the range-checked store and leaves the mapping to
 * FromStored. The three key getters share one table indexed by map, and give an empty view in free
 * ride.
 */
#include "game/state/RideChoice.h"

#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

RideChoice RideChoice::FromStored(int32_t levelMode, int32_t mapValue, int32_t level) {
    switch (levelMode) {
        case static_cast<int32_t>(LevelMode::CheckpointRace):
            return {LevelMode::CheckpointRace, mapValue != 0 ? RideMap::City : RideMap::Mountain, level};
        case static_cast<int32_t>(LevelMode::Stunt):
            return {LevelMode::Stunt, RideMap::StuntPark, level};
        default:
            // Level is forced to -1, so two free rides on the same map compare equal whatever
            // level was passed in.
            return {LevelMode::FreeRide, mapValue != 0 ? RideMap::City : RideMap::Mountain, -1};
    }
}

RideChoice RideChoice::Stored() {
    const int32_t mode = stored::Read(keys::LevelMode);
    switch (mode) {
        case static_cast<int32_t>(LevelMode::CheckpointRace): {
            const int32_t map = stored::Read(keys::checkpointMode);
            // The map must be read first because it picks the level key: map 1 reads CityLevels,
            // map 0 PointLevels.
            return FromStored(mode, map, stored::Read(map != 0 ? keys::CityLevels : keys::PointLevels));
        }
        case static_cast<int32_t>(LevelMode::Stunt):
            return FromStored(mode, 0, stored::Read(keys::StuntLevels));
        default:
            return FromStored(mode, stored::Read(keys::FreeMode), -1);
    }
}

namespace {

// By map (RideMap's order): its level key, the prefix of its level locks and of its records.
struct MapKeys {
    std::string_view level, lock, bestTime;
};
// Rows must stay in RideMap's numeric order, since KeysOf indexes by the enum value: StuntPark (2)
// takes the third row.
constexpr MapKeys kMapKeys[] = {
    {keys::PointLevels, keys::MyPointLevellocked, keys::BestTimeMountain},
    {keys::CityLevels, keys::MyCityLevellocked, keys::BestTimeCity},
    {keys::StuntLevels, keys::MyStuntLevellocked, keys::BestTimeStunt},
};

const MapKeys* KeysOf(const RideChoice& ride) {
    return ride.timed() ? &kMapKeys[static_cast<int>(ride.map)] : nullptr;
}

}  // namespace

std::string_view RideChoice::levelKey() const {
    const MapKeys* k = KeysOf(*this);
    return k ? k->level : std::string_view{};
}

std::string_view RideChoice::lockPrefix() const {
    const MapKeys* k = KeysOf(*this);
    return k ? k->lock : std::string_view{};
}

std::string_view RideChoice::bestTimePrefix() const {
    const MapKeys* k = KeysOf(*this);
    return k ? k->bestTime : std::string_view{};
}
