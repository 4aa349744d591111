#pragma once
// Stunt routines on physics time. A stunt acts, waits some seconds, acts again; its pushes act for one
// physics step each, and the bicycle's weight on its wheels and its angular drag change every step, so what a
// stunt does depends on how many physics steps lie between its pushes. A routine resumed by frames pushed in
// the first frame after each wait, 0.1 to 0.12 s after the last by the frame rate: the back flip's crash
// protection lasted 1.70 to 1.92 s and the hop and shift went 1.15 to 1.30 m sideways. These routines run at
// once up to their first wait, like any routine, and then resume at the start of the physics step in which
// their push acts, so each push comes exactly the wait's number of steps after the last one at every frame
// rate and wherever a frame ends between two steps.
//
//   StuntRoutine Hop() { Push(); co_await StuntWait{0.1f}; Kick(); }
//   stunts.Start(Hop());      // from a frame (a key) or from a physics step
//   stunts.Step();            // first thing in every physics step of the owner
//
// Waits count physics time, which follows scaled game time, so stunts pause while the time scale is 0.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"

/// Suspends a stunt routine for seconds of physics time (rounded to whole physics steps).
struct StuntWait {
    float seconds = 0.0f;
};

class StuntRoutine {
public:
    struct promise_type {
        float wait = 0.0f;  // seconds asked for by the current wait
        StuntRoutine get_return_object() {
            return StuntRoutine(fw::coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        fw::coro::suspend_always initial_suspend() noexcept { return {}; }
        fw::coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        fw::coro::suspend_always await_transform(StuntWait w) {
            wait = w.seconds;
            return {};
        }
    };
    using Handle = fw::coro::coroutine_handle<promise_type>;

    StuntRoutine() = default;
    explicit StuntRoutine(Handle h) : h_(h) {}
    StuntRoutine(StuntRoutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    StuntRoutine& operator=(StuntRoutine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    StuntRoutine(const StuntRoutine&) = delete;
    StuntRoutine& operator=(const StuntRoutine&) = delete;
    ~StuntRoutine() { Destroy(); }

    /// True when the routine ran to its end (or is empty).
    bool done() const { return !h_ || h_.done(); }
    /// Runs until the next wait or the end.
    void Resume() {
        if (h_ && !h_.done()) h_.resume();
    }
    /// Seconds of the wait the routine stands at.
    float wait() const { return h_ ? h_.promise().wait : 0.0f; }

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

/// The stunt routines under way for one component. A copy (of a template's component) starts with none.
class StuntSchedule {
public:
    StuntSchedule() = default;
    StuntSchedule(const StuntSchedule&) {}
    StuntSchedule& operator=(const StuntSchedule&) { return *this; }

    /// Runs the routine up to its first wait and keeps it until it ends.
    void Start(StuntRoutine routine);
    /// The start of a physics step: resumes every routine whose wait ends with this step.
    void Step();
    /// Stops every routine.
    void Clear() { running_.clear(); }

private:
    // The step that resumes a routine waiting `seconds` from now: a push made now acts in the next physics
    // step (this one, inside a step), and the wait counts from that step.
    std::int64_t ResumeStep(float seconds) const;
    struct Running {
        StuntRoutine routine;
        std::int64_t resumeAt = 0;
    };
    std::vector<Running> running_;
    std::int64_t step_ = 0;  // physics steps begun
    bool inStep_ = false;
};
