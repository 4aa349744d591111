#pragma once
// Routines: C++20 coroutines that act, wait some scaled seconds, and act again.
//
//   fw::Routine Flip() { Push(); co_await fw::WaitForSeconds{0.5f}; Land(); }
//   StartCoroutine(Flip());
//
// A routine runs at once up to its first wait. After a wait it resumes in the first frame (after Update) in
// which the scaled time has passed the wait. Several may run at once. They stop when their component's
// object is destroyed or deactivated, or by StopCoroutine/StopAllCoroutines.

#include <exception>
#include <utility>
#include "engine/core/Coroutine.h"

namespace fw {

/// Suspends a routine for scaled seconds.
struct WaitForSeconds {
    float seconds = 0.0f;
};
/// Suspends a routine until the next frame.
struct NextFrame {};

class Routine {
public:
    struct promise_type {
        double resumeAt = 0.0;  // scaled time at which to resume
        bool waitFrame = false;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        coro::suspend_always await_transform(WaitForSeconds w);
        coro::suspend_always await_transform(NextFrame);
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    /// True when the routine ran to its end (or is empty).
    bool done() const { return !h_ || h_.done(); }
    /// Runs until the next wait or the end.
    void Resume() {
        if (h_ && !h_.done()) h_.resume();
    }
    /// Scaled time at which the current wait is over.
    double resumeAt() const { return h_ ? h_.promise().resumeAt : 0.0; }
    /// True when waiting for the next frame rather than a time.
    bool waitingFrame() const { return h_ && h_.promise().waitFrame; }
    void ClearFrameWait() {
        if (h_) h_.promise().waitFrame = false;
    }

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_{};
};

}  // namespace fw
