#include <gtest/gtest.h>

#include "app/FrameTimes.h"

TEST(FrameTimesTest, MedianAndSlowestTwentiethAfterTheWarmUp) {
    app::FrameTimes t(0.95);
    double run = 0;
    // A slow first second (loading) that must not count.
    for (int i = 0; i < 10; ++i) t.Add(0.1, run += 0.1);
    EXPECT_EQ(t.count(), 0u);
    // 100 frames: 90 of 10 ms, 10 of 30 ms.
    // The process uses 25 ms of processor time a frame (several threads), 4 ms of it on the main thread (the
    // part the software renderer cannot share out).
    double cpu = 0, main = 0;
    for (int i = 0; i < 100; ++i)
        t.Add(i % 10 == 0 ? 0.03 : 0.01, run += i % 10 == 0 ? 0.03 : 0.01, cpu += 0.025, main += 0.004);
    EXPECT_EQ(t.count(), 100u);
    EXPECT_DOUBLE_EQ(t.Quantile(0.5), 0.01);
    EXPECT_DOUBLE_EQ(t.Quantile(0.95), 0.03);
    EXPECT_DOUBLE_EQ(t.Quantile(0.0), 0.01);
    EXPECT_NEAR(t.CpuPerFrame(), 0.025, 1e-9);
    EXPECT_NEAR(t.MainThreadCpuPerFrame(), 0.004, 1e-9);
    const std::string s = t.Summary();
    EXPECT_NE(
        s.find(
            "100 frames, median 10.00 ms (100.0 fps), slowest 5 % 30.00 ms (33.3 fps), processor 25.00 ms a "
            "frame, main thread 4.00 ms a frame"),
        std::string::npos)
        << s;
}

TEST(FrameTimesTest, NoFramesSaysSo) {
    app::FrameTimes t(5.0);
    t.Add(0.016, 1.0);
    EXPECT_EQ(t.Quantile(0.5), 0.0);
    EXPECT_NE(t.Summary().find("no frame was timed"), std::string::npos);
}
