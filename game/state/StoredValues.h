#pragma once
// What every stored whole number may hold, and the one checked read the game uses for them. A store edited
// by hand (or damaged and repaired) can hold any 32-bit value under any key; a value outside its key's range
// is replaced by what the game can use (held to the range, or the key's default) and said in one error line,
// once per key in a run, however often it is read. The writers keep every value in range, so saved data
// never meets a replacement.

#include <cstdint>
#include <span>
#include <string_view>

namespace stored {

/// What a value outside the range becomes.
enum class Beyond {
    Clamp,     ///< the nearer end of the range (a balance below 0 is 0)
    Fallback,  ///< the key's fallback (an unknown rider is the first one)
};

/// The values a key may hold.
struct Range {
    int32_t min = INT32_MIN;
    int32_t max = INT32_MAX;
    Beyond beyond = Beyond::Fallback;
    int32_t fallback = 0;
    /// The value the game uses for `value`.
    int32_t Use(int32_t value) const;
};

/// A key, or a family of numbered keys (the prefix, then the index), with its range.
struct KeyRange {
    std::string_view key;
    bool numbered = false;
    Range range;
    /// What a value outside the range means for the player, for the line ("the first rider rides").
    const char* becomes = nullptr;
};

/// Every key of the catalogue whose values are limited, and the keys of their own with one; keys that take
/// any value (the map and sound switches, the locks, ownership) are not listed. The settings and the key
/// bindings check their own keys with their own tables through ReadIn.
std::span<const KeyRange> Ranges();
/// The entry for `key` (its own, or its family's), nullptr for a key any value suits.
const KeyRange* RangeOf(std::string_view key);

/// The stored value of `key` as the game uses it: checked against its entry in Ranges().
int32_t Read(std::string_view key);
/// The stored value of `key` checked against `range`; `becomes` says in the line what the game does instead.
int32_t ReadIn(std::string_view key, const Range& range, std::string_view becomes = {});
/// Says, once per key in a run, that `key` holds `value`, which the game cannot use, and what it does instead.
void SayOutOfRange(std::string_view key, int32_t value, std::string_view why, std::string_view becomes);

}  // namespace stored
