#include "engine/platform/Clock.h"

#include <atomic>
#include <chrono>

namespace fw {
namespace {
std::atomic<bool> gHasOverride{false};
std::atomic<int64_t> gOverride{0};
std::atomic<int64_t> gOffset{0};

std::chrono::steady_clock::time_point Start() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}
}  // namespace

int64_t UnixMillis() {
    if (gHasOverride.load()) return gOverride.load();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + gOffset.load();
}

double MonotonicSeconds() {
    // The start is fixed before the clock is read: the two operands of one subtraction may be evaluated in
    // either order, and a first call that read the clock before fixing the start would return less than 0.
    const auto start = Start();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SetClockOverride(std::optional<int64_t> millis) {
    // The value is stored before the flag, so a reader that sees the flag just raised cannot pick
    // up the earlier value.
    if (millis) gOverride.store(*millis);
    gHasOverride.store(millis.has_value());
}

void SetClockOffset(int64_t millis) {
    gOffset.store(millis);
}

}  // namespace fw
