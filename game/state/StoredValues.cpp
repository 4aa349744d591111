/*
 * Guards reads of the preference store against values the game cannot use. Read looks the key up
 * in a table of ranges, and ReadIn fetches the value, replaces it when it falls outside and logs
 * what is used instead. Keys without a row pass through unchanged. The stored value itself is not
 * rewritten here, so a bad one is replaced again at each read.
 */
#include "game/state/StoredValues.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/state/PrefKeys.h"

namespace stored {
namespace {

// Takes a count, not a maximum: Index(10) accepts 0..9, and anything else gives the fallback.
constexpr Range Index(int count, int fallback = 0) {
    return {0, count - 1, Beyond::Fallback, fallback};
}
constexpr Range AtLeastZero() {
    return {0, INT32_MAX, Beyond::Clamp, 0};
}

// The level and colour locks and the ownership keys take any value (2, or non-zero, is their only meaning),
// as do the map, sound, ghost and route-map switches (0, or any other value).
const std::array<KeyRange, 18> kRanges = {{
    {keys::LevelMode, false, Index(3), "the ride is a free ride"},
    {keys::PointLevels, false, Index(10), "level 1 is played"},
    {keys::CityLevels, false, Index(10), "level 1 is played"},
    {keys::StuntLevels, false, Index(10), "level 1 is played"},
    {keys::BikeNumber, false, Index(keys::kBicycleCount), "the first bicycle rides"},
    {keys::MyCharcter, false, Index(keys::kRiderCount), "the first rider rides"},
    {keys::BikeValue, false, Index(keys::kBicycleCount), "the store shows the first bicycle"},
    {keys::CurrentChar, false, Index(keys::kRiderCount), "the store shows the first rider"},
    {keys::TotalCoins, false, AtLeastZero(), "the balance is 0 and rewards count from there"},
    {keys::CheckPointRemaining, false, AtLeastZero(), "no checkpoint is shown as remaining"},
    {keys::QualityLevel, false, Index(4), "the picture quality is the default one"},
    {keys::InterstialAdType, false, {0, 6, Beyond::Fallback, -1}, "nothing follows the advertisement"},
    {keys::RewardedVideoType, false, {0, 4, Beyond::Fallback, -1}, "the advertisement gives no reward"},
    {keys::PauseInterAd, false, Index(2), "the next pause shows no advertisement"},
    {keys::ControlsCardShown, false, {0, 1, Beyond::Fallback, 1}, "the controls card counts as shown"},
    {keys::BestTimeMountain, true, AtLeastZero(), "the level has no record"},
    {keys::BestTimeCity, true, AtLeastZero(), "the level has no record"},
    {keys::BestTimeStunt, true, AtLeastZero(), "the level has no record"},
}};

// A numbered key is its prefix followed by plain decimal digits.
bool InFamily(std::string_view key, std::string_view prefix) {
    // The size test must reject the bare prefix, because all_of is true for an empty run of
    // digits. "BestTimeCity3" matches; "BestTimeCity" and "BestTimeCityX" do not.
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
    return std::all_of(key.begin() + static_cast<long>(prefix.size()), key.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The fallback is returned without a range check, so it may lie outside on purpose: an
// InterstialAdType of 9 gives -1, which is none of the codes 0..6. With Clamp the nearest bound is
// used, so TotalCoins of -5 gives 0.
int32_t Range::Use(int32_t value) const {
    if (value >= min && value <= max) return value;
    if (beyond == Beyond::Clamp) return std::clamp(value, min, max);
    return fallback;
}

std::span<const KeyRange> Ranges() {
    return kRanges;
}

// The result points into the constant table, so callers do not own it; nullptr means the key has
// no range.
const KeyRange* RangeOf(std::string_view key) {
    for (const KeyRange& r : Ranges())
        if (r.numbered ? InFamily(key, r.key) : key == r.key) return &r;
    return nullptr;
}

int32_t Read(std::string_view key) {
    const KeyRange* r = RangeOf(key);
    if (!r) return fw::PlayerPrefs::GetInt(key);
    // A string_view must not be built from a null pointer, so a row without wording passes an
    // empty text and ReadIn names the number used.
    return ReadIn(key, r->range, r->becomes ? r->becomes : "");
}

int32_t ReadIn(std::string_view key, const Range& range, std::string_view becomes) {
    const int32_t value = fw::PlayerPrefs::GetInt(key);
    const int32_t use = range.Use(value);
    // Tests the range again rather than comparing value with use: a stored InterstialAdType of -1
    // equals its fallback, yet is still reported.
    if (value < range.min || value > range.max) {
        const std::string why = "outside " + std::to_string(range.min) + ".." + std::to_string(range.max);
        SayOutOfRange(key, value, why,
                      becomes.empty() ? "the game uses " + std::to_string(use) : std::string(becomes));
    }
    return use;
}

void SayOutOfRange(std::string_view key, int32_t value, std::string_view why, std::string_view becomes) {
    // The first argument holds the key without the value, so different bad values of one key share
    // it.
    fw::Log::ErrorOnce("stored value " + std::string(key),
                       "Stored value " + std::string(key) + " holds " + std::to_string(value) + ", " +
                           std::string(why) + "; " + std::string(becomes));
}

}  // namespace stored
