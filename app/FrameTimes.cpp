/*
 * Gathers the lengths of frames past a warm-up and reduces them to quantiles and mean processor
 * time. Add does the filtering, so Summary's figures rest on counted frames alone.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

void FrameTimes::Add(double seconds, double runSeconds, double cpuSeconds, double mainCpuSeconds) {
    // The difference is the frame's start: with a 2 s warm-up, a 0.5 s frame ending at 2.3 s began
    // at 1.8 s and is dropped. The negated test also drops a NaN length.
    if (runSeconds - seconds < warmup_ || !(seconds > 0)) return;
    if (times_.empty()) {
        cpuFirst_ = cpuSeconds;
        mainFirst_ = mainCpuSeconds;
    }
    cpuLast_ = cpuSeconds;
    mainLast_ = mainCpuSeconds;
    times_.push_back(seconds);
}

double FrameTimes::MainThreadCpuPerFrame() const {
    if (times_.size() < 2) return 0.0;
    // The readings are running totals taken at frame ends, so N frames span N - 1 intervals.
    return (mainLast_ - mainFirst_) / static_cast<double>(times_.size() - 1);
}

double FrameTimes::CpuPerFrame() const {
    // The first counted frame's processor time is where the count starts.
    if (times_.size() < 2) return 0.0;
    return (cpuLast_ - cpuFirst_) / static_cast<double>(times_.size() - 1);
}

double FrameTimes::Quantile(double q) const {
    if (times_.empty()) return 0.0;
    std::vector<double> sorted = times_;
    const double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    // With 20 frames, q = 0.95 gives rank 18.05, hence index 18, the second longest.
    const auto k = static_cast<std::size_t>(std::lround(rank));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end());
    return sorted[k];
}

std::string FrameTimes::Summary() const {
    if (times_.empty()) return "bench: no frame was timed (the run ended during the warm-up)";
    const double median = Quantile(0.5), slow = Quantile(0.95);
    char line[280];
    // Add admits only positive lengths, so neither 1.0 / median nor 1.0 / slow divides by zero.
    std::snprintf(line, sizeof line,
                  "bench: %zu frames, median %.2f ms (%.1f fps), slowest 5 %% %.2f ms (%.1f fps), processor "
                  "%.2f ms a frame, main thread %.2f ms a frame",
                  times_.size(), median * 1e3, 1.0 / median, slow * 1e3, 1.0 / slow, CpuPerFrame() * 1e3,
                  MainThreadCpuPerFrame() * 1e3);
    return line;
}

}  // namespace app
