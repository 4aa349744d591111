#pragma once
// Game time. The world updates these at the start of every frame and fixed step; components read them.

#include <algorithm>
#include <cstdint>
#include <vector>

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

    /// Holds or releases the game's time for one holder (something in front of the game, such as a
    /// full-screen advertisement). While anyone holds it, scaled time stands still whatever timeScale says:
    /// deltaTime is 0 and no fixed step, routine wait, delayed call or delayed destruction advances. Real
    /// time and real-time delayed calls run on; timeScale keeps its value for when the hold ends.
    static void Hold(const void* holder, bool on) {
        auto it = std::find(holders_.begin(), holders_.end(), holder);
        if (on && it == holders_.end()) holders_.push_back(holder);
        if (!on && it != holders_.end()) holders_.erase(it);
    }
    /// True while some holder holds the game's time.
    static bool held() { return !holders_.empty(); }

    /// Back to the values of a fresh start (tests).
    static void Reset() {
        deltaTime = unscaledDeltaTime = smoothDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        time = fixedTime = unscaledTime = 0.0;
        frameCount = 0;
        inFixedTimeStep = false;
        holders_.clear();
    }

private:
    static inline std::vector<const void*> holders_;
};

}  // namespace fw
