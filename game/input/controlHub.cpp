/*
 * Hands the rider's commands to their readers in a checked form and carries short flag presses
 * over to the next physics step. LateUpdate collects the flags at the end of a frame, Read merges
 * them with the live ones during a step, and FixedUpdate drops them when the step is done. This
 * works only while the hub runs last in each phase. Read leaves the four axis fields as they are
 * and corrects only the copy it returns.
 */
#include "game/input/controlHub.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

// With step 0.1 and command 0.5, a value of -0.3 goes to -0.2, and 0.8 drops straight to 0.5. A
// value already at 0.5 stays there and still returns true.
bool controlHub::RampToward(float& value, float command, float step) {
    if (command > 0.0f && value < 1.0f) {
        value = std::fmin(value + step, command);
        return true;
    }
    if (command < 0.0f && value > -1.0f) {
        value = std::fmax(value - step, command);
        return true;
    }
    return false;
}

controlHub::Commands controlHub::Read() {
    std::string bad, outside;
    auto held = [&](float value, const char* name) {
        // Tested before the range, because a NaN fails both range comparisons and would pass
        // through as valid.
        if (!std::isfinite(value)) {
            bad += bad.empty() ? name : std::string(", ") + name;
            return 0.0f;
        }
        if (value < -1.0f || value > 1.0f) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
            outside += (outside.empty() ? "" : ", ") + std::string(name) + " = " + text;
            return value < 0.0f ? -1.0f : 1.0f;
        }
        return value;
    };
    Commands c;
    c.Vertical = held(Vertical, "Vertical");
    c.Horizontal = held(Horizontal, "Horizontal");
    c.VerticalMassShift = held(VerticalMassShift, "VerticalMassShift");
    c.HorizontalMassShift = held(HorizontalMassShift, "HorizontalMassShift");
    // One latch serves all four axes and all readers: a second axis that goes bad while the first
    // still is adds no new line.
    if (!bad.empty() && !badReported_)
        fw::Log::Error("controlHub: the hub holds a value that is not a finite number (" + bad +
                       "); the bicycle, the pedals and the rider read it as 0");
    badReported_ = !bad.empty();
    if (!outside.empty() && !outsideReported_)
        fw::Log::Error("controlHub: the hub holds a value outside -1..1 (" + outside +
                       "); the bicycle, the pedals and the rider read it as the nearer end");
    outsideReported_ = !outside.empty();

    const bool step = fw::Time::inFixedTimeStep;
    c.rearBrakeOn = rearBrakeOn || (step && keptRearBrake_);
    c.restartBike = restartBike || (step && keptRestart_);
    c.fullRestartBike = fullRestartBike || (step && keptFullRestart_);
    c.reverse = reverse || (step && keptReverse_);
    return c;
}

// Both copies must go: Read joins them, and a live flag left set would be kept again by the next
// LateUpdate.
void controlHub::ConsumeReverse() {
    reverse = false;
    keptReverse_ = false;
}

void controlHub::LateUpdate() {
    // Every source has written this frame by now (pointer events and keys in Update).
    keptRearBrake_ = keptRearBrake_ || rearBrakeOn;
    keptRestart_ = keptRestart_ || restartBike;
    keptFullRestart_ = keptFullRestart_ || fullRestartBike;
    keptReverse_ = keptReverse_ || reverse;
}

// If a frame runs several steps, only the first sees a kept press; a flag still held reads as set
// in all of them.
void controlHub::FixedUpdate() {
    // Last in the step: every reader of this step has seen the kept flags.
    keptRearBrake_ = keptRestart_ = keptFullRestart_ = keptReverse_ = false;
}

controlHub* controlHub::FindInScene(fw::World& world, const char* who) {
    fw::GameObject* scenario = world.Find("gameScenario");
    controlHub* hub = scenario ? scenario->GetComponent<controlHub>() : nullptr;
    if (!hub)
        fw::Log::Error(
            std::string(who) +
            ": the scene has no \"gameScenario\" object with a controlHub; the rider's commands are "
            "not read");
    return hub;
}
