/*
 * Counts physics steps and resumes each waiting stunt routine in the step where its wait ends;
 * Start queues only routines that reach a wait.
 */
#include "game/bike/StuntRoutine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Time.h"

void StuntRoutine::promise_type::unhandled_exception() {
    std::terminate();
}

std::int64_t StuntSchedule::ResumeStep(float seconds) const {
    const float dt = fw::Time::fixedDeltaTime;
    // With a 0.02 s step, 0.1 s is 5 steps: at step_ 10 that gives 15 inside a step, 16 between
    // steps. Negative waits count as 0.
    const std::int64_t steps = dt > 0.0f ? std::llround(std::fmax(seconds, 0.0f) / dt) : 0;
    return (inStep_ ? step_ : step_ + 1) + steps;
}

void StuntSchedule::Start(StuntRoutine routine) {
    routine.Resume();
    if (routine.done()) return;
    const std::int64_t at = ResumeStep(routine.wait());
    running_.push_back({std::move(routine), at});
}

void StuntSchedule::Step() {
    ++step_;
    inStep_ = true;
    // By index: a routine may start another one while it runs (the vector grows).
    for (std::size_t i = 0; i < running_.size(); ++i) {
        // A wait that rounds to zero steps is due at once, so it resumes again within this step.
        while (!running_[i].routine.done() && running_[i].resumeAt <= step_) {
            // Moved out first, because a Start inside Resume may reallocate running_.
            StuntRoutine r = std::move(running_[i].routine);
            r.Resume();
            const std::int64_t at = r.done() ? 0 : ResumeStep(r.wait());
            running_[i].routine = std::move(r);
            running_[i].resumeAt = at;
        }
    }
    running_.erase(
        std::remove_if(running_.begin(), running_.end(), [](const Running& r) { return r.routine.done(); }),
        running_.end());
    inStep_ = false;
}
