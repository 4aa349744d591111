// The ghost's recording: how fast a ride's poses are stored and read back, and how many bytes a pose takes
// (the "bytes_per_pose" counter). The ride: five minutes of poses, ten a second, of a bicycle winding along
// at 8 m/s over rolling ground.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "game/session/GhostRecording.h"

namespace {

GhostRecording FiveMinutes() {
    GhostRecording r;
    r.bestHundredths = 30000;
    for (int i = 0; i < 3000; ++i) {
        const float t = static_cast<float>(i) * GhostRecording::kInterval;
        const float yaw = 40.0f * std::sin(0.05f * t);
        r.poses.push_back(
            {{8.0f * t * std::sin(yaw / 57.3f), 2.0f * std::sin(0.2f * t), 8.0f * t * std::cos(yaw / 57.3f)},
             fw::Quaternion::Euler({4.0f * std::sin(0.3f * t), yaw, 6.0f * std::sin(0.7f * t)})});
    }
    return r;
}

void BM_GhostEncode(benchmark::State& state) {
    const GhostRecording r = FiveMinutes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string s = r.Encode();
        bytes = s.size();
        benchmark::DoNotOptimize(s);
    }
    state.counters["bytes_per_pose"] = static_cast<double>(bytes) / static_cast<double>(r.poses.size());
}
BENCHMARK(BM_GhostEncode);

void BM_GhostDecode(benchmark::State& state) {
    const std::string bytes = FiveMinutes().Encode();
    std::string why;
    for (auto _ : state) {
        auto r = GhostRecording::Decode(bytes, why);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_GhostDecode);

void BM_GhostPoseAt(benchmark::State& state) {
    const GhostRecording r = FiveMinutes();
    float t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.PoseAt(t));
        t = t > 299.0f ? 0.0f : t + 0.02f;
    }
}
BENCHMARK(BM_GhostPoseAt);

}  // namespace
