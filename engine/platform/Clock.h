#pragma once
// The device clock: wall-clock time (what the device's date and time say) and a monotonic clock for
// measuring intervals. Tests and scenarios can fix or shift the wall clock; the monotonic clock is never faked.

#include <cstdint>
#include <optional>

namespace fw {

/// Wall-clock time, milliseconds since 1970-01-01 00:00 UTC: the override when one is set, else the system
/// clock plus the offset.
int64_t UnixMillis();
/// Seconds since the first call in this run from a clock that never jumps back (not affected by overrides).
double MonotonicSeconds();
/// Fixes UnixMillis() at `millis` (tests, scenarios); std::nullopt goes back to the system clock.
void SetClockOverride(std::optional<int64_t> millis);
/// Shifts the system clock seen through UnixMillis() by `millis` (may be negative; 0 = no shift). Ignored
/// while an override is set.
void SetClockOffset(int64_t millis);

}  // namespace fw
