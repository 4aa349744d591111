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
            return {LevelMode::FreeRide, mapValue != 0 ? RideMap::City : RideMap::Mountain, -1};
    }
}

RideChoice RideChoice::Stored() {
    const int32_t mode = stored::Read(keys::LevelMode);
    switch (mode) {
        case static_cast<int32_t>(LevelMode::CheckpointRace): {
            const int32_t map = stored::Read(keys::checkpointMode);
            return FromStored(mode, map, stored::Read(map != 0 ? keys::CityLevels : keys::PointLevels));
        }
        case static_cast<int32_t>(LevelMode::Stunt):
            return FromStored(mode, 0, stored::Read(keys::StuntLevels));
        default:
            return FromStored(mode, stored::Read(keys::FreeMode), -1);
    }
}

std::string_view RideChoice::levelKey() const {
    if (!timed()) return {};
    switch (map) {
        case RideMap::Mountain:
            return keys::PointLevels;
        case RideMap::City:
            return keys::CityLevels;
        case RideMap::StuntPark:
            return keys::StuntLevels;
    }
    return {};
}

std::string_view RideChoice::lockPrefix() const {
    if (!timed()) return {};
    switch (map) {
        case RideMap::Mountain:
            return keys::MyPointLevellocked;
        case RideMap::City:
            return keys::MyCityLevellocked;
        case RideMap::StuntPark:
            return keys::MyStuntLevellocked;
    }
    return {};
}
