#pragma once
// Frame times of a --bench run: every frame's real length after a warm-up, summed up as the median and the
// slowest 5 % (the frame time that only one frame in twenty exceeds).

#include <string>
#include <vector>

namespace app {

class FrameTimes {
public:
    /// Frames that start before this many seconds of the run are not counted (scene loads, first uploads).
    explicit FrameTimes(double warmupSeconds = 2.0) : warmup_(warmupSeconds) {}

    /// One frame of `seconds` that ended `runSeconds` into the run, when the process had used `cpuSeconds`
    /// of processor time in all (every thread) and its main thread `mainCpuSeconds`.
    void Add(double seconds, double runSeconds, double cpuSeconds = 0, double mainCpuSeconds = 0);
    /// Processor time per counted frame, seconds (all threads: on a software renderer, the cost of drawing
    /// whatever else the machine is doing); 0 below two counted frames.
    double CpuPerFrame() const;
    /// The main thread's share of it, seconds a frame: the game, and the software renderer's serial work
    /// (vertices, triangle set-up) that its drawing threads wait for.
    double MainThreadCpuPerFrame() const;
    /// Frames counted.
    std::size_t count() const { return times_.size(); }
    /// The frame time at fraction q (0..1) of the sorted counted frames (nearest rank); 0 without frames.
    double Quantile(double q) const;
    /// "bench: N frames, median X ms (Y fps), slowest 5 % X ms (Y fps), processor X ms a frame, main thread X
    /// ms a frame".
    std::string Summary() const;

private:
    double warmup_;
    std::vector<double> times_;
    double cpuFirst_ = 0, cpuLast_ = 0, mainFirst_ = 0, mainLast_ = 0;
};

}  // namespace app
