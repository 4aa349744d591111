// The device clock, screen sleep and the application's quit and headless state.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Screen.h"

namespace fw {
namespace {

// Reads the system clock directly as an independent reference for UnixMillis. The tests below
// change process-wide state: the clock override and offset, the sleep timeout and its listener,
// and the quit and headless flags. ClockTest resets the clock after each test, while the sleep
// test expects the system setting to be in force when it starts.
int64_t SystemMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetClockOverride(std::nullopt);
        SetClockOffset(0);
    }
};

TEST_F(ClockTest, OverrideFixesWallClockUntilCleared) {
    SetClockOverride(1'700'000'000'123);
    EXPECT_EQ(UnixMillis(), 1'700'000'000'123);
    SetClockOffset(60'000);  // ignored while overridden
    EXPECT_EQ(UnixMillis(), 1'700'000'000'123);
    // Zero is a real override, the Unix epoch, and must not be mistaken for "no override".
    SetClockOverride(0);
    EXPECT_EQ(UnixMillis(), 0);
    SetClockOverride(std::nullopt);
    SetClockOffset(0);
    // The two clocks are read at slightly different moments, hence a tolerance of one second.
    EXPECT_LE(std::llabs(UnixMillis() - SystemMillis()), 1000);
}

TEST_F(ClockTest, OffsetShiftsTheSystemClock) {
    // One hour ahead and one day back, so both signs are covered.
    for (int64_t offset : {int64_t{3'600'000}, int64_t{-86'400'000}}) {
        SetClockOffset(offset);
        EXPECT_LE(std::llabs(UnixMillis() - SystemMillis() - offset), 1000) << offset;
    }
}

TEST_F(ClockTest, MonotonicClockNeverGoesBackAndIgnoresOverrides) {
    const double a = MonotonicSeconds();
    // If the monotonic clock were derived from the wall clock, this jump to the epoch would make
    // the second reading fall below the first.
    SetClockOverride(0);
    const double b = MonotonicSeconds();
    SetClockOverride(std::nullopt);
    const double c = MonotonicSeconds();
    EXPECT_GE(a, 0.0);
    EXPECT_LE(a, b);
    EXPECT_LE(b, c);
}

TEST(ScreenSleep, AcceptsEngineValuesAndSecondsAndTellsTheListener) {
    EXPECT_EQ(SleepTimeout(), kSleepSystemSetting);
    std::vector<int> heard;
    SetSleepTimeoutListener([&](int v) { heard.push_back(v); });
    EXPECT_EQ(heard, (std::vector<int>{kSleepSystemSetting}));  // applied at once

    SetSleepTimeout(kSleepNever);
    EXPECT_EQ(SleepTimeout(), -1);
    SetSleepTimeout(30);
    EXPECT_EQ(SleepTimeout(), 30);

    Log::SetQuiet(true);
    // Zero and negatives other than the two named settings are refused; -3 lies directly past
    // kSleepSystemSetting, which is -2.
    for (int bad : {0, -3, -100}) {
        const std::size_t before = Log::LineCount();
        SetSleepTimeout(bad);
        EXPECT_EQ(SleepTimeout(), 30) << bad;
        EXPECT_TRUE(Log::Contains("Refusing screen sleep timeout " + std::to_string(bad), before));
    }
    SetSleepTimeout(kSleepSystemSetting);
    // The listener heard -2 on registration, then -1, 30 and -2. The refused values left no entry.
    EXPECT_EQ(heard, (std::vector<int>{-2, -1, 30, -2}));

    // The listener refers to the local vector, so it is removed before that vector goes away.
    // Later changes still take effect without it.
    SetSleepTimeoutListener({});
    SetSleepTimeout(kSleepNever);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(SleepTimeout(), kSleepNever);
}

TEST(ApplicationState, QuitRequestIsLoggedAndCanBeWithdrawn) {
    Log::SetQuiet(true);
    // The quit flag is shared by the process, so the test starts by clearing it.
    ResetQuit();
    EXPECT_FALSE(QuitRequested());
    const std::size_t before = Log::LineCount();
    Quit();
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(Log::Contains("Application quit requested", before));
    ResetQuit();
    EXPECT_FALSE(QuitRequested());

    SetHeadless(true);
    EXPECT_TRUE(IsHeadless());
    SetHeadless(false);
    EXPECT_FALSE(IsHeadless());
}

}  // namespace
}  // namespace fw
