#pragma once
// Game time. The world updates these at the start of every frame and fixed step; components read them.

#include <cstdint>

namespace fw {

struct Time {
    /// Scaled seconds of the current frame (or of the fixed step, inside FixedUpdate).
    static inline float deltaTime = 0.0f;
    /// Real seconds of the current frame, not scaled.
    static inline float unscaledDeltaTime = 0.0f;
    /// Smoothed scaled frame time, seconds (a low-pass of deltaTime).
    static inline float smoothDeltaTime = 0.0f;
    /// Seconds of one physics step.
    static inline float fixedDeltaTime = 0.02f;
    /// Multiplies the passing of game time; 0 stops fixed steps, delayed calls and routine waits.
    static inline float timeScale = 1.0f;
    /// Scaled seconds since the application started, at the start of this frame.
    static inline double time = 0.0;
    /// Scaled seconds of fixed steps run so far.
    static inline double fixedTime = 0.0;
    /// Real seconds since the application started.
    static inline double unscaledTime = 0.0;
    /// Frames run so far.
    static inline int64_t frameCount = 0;
    /// Longest scaled frame time taken into the fixed-step accumulator, seconds (caps steps per frame).
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    /// True while FixedUpdate and the physics step run.
    static inline bool inFixedTimeStep = false;

    /// Back to the values of a fresh start (tests).
    static void Reset() {
        deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        time = fixedTime = unscaledTime = 0.0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace fw
