#pragma once
// The control hub: the one record through which the rider's commands reach the bicycle. Input components
// write it; the bicycle, the pedals and the rider read it. It lives on the scene object "gameScenario".
//
// Readers take the commands through Read(), one rule for all of them:
//   - a value that is not a finite number (a broken input source) reads 0, and one error line says so each
//     time it happens;
//   - a value outside -1..1 (a source that overshoots) reads as the nearer end, -1 or 1, with one error line
//     each time it happens: every reader can rely on the ranges below;
//   - inside a physics step a flag reads set when it is set now or was set at the end of any frame since the
//     last physics step. A source may hold a request for a single frame (the keyboard's C, a restart key
//     tapped), and a frame does not always run a physics step: without this a fast screen would lose most
//     such presses and a slow one would not.

#include "engine/core/Object.h"

namespace fw {
class World;
}

class controlHub : public fw::Behaviour<controlHub> {
public:
    /// Pedal (> 0, forwards or backwards in reverse mode) and front brake (< 0, in proportion), -1..1.
    float Vertical = 0.0f;
    /// Steering: negative turns left, positive turns right, -1..1.
    float Horizontal = 0.0f;
    /// Fore-and-aft weight shift of the rider: positive moves the centre of mass forwards, -1..1.
    float VerticalMassShift = 0.0f;
    /// Sideways weight shift of the rider: positive moves the centre of mass to the right, -1..1.
    float HorizontalMassShift = 0.0f;
    /// Rear brake held.
    bool rearBrakeOn = false;
    /// Put the bicycle back on its wheels where it stands.
    bool restartBike = false;
    /// With restartBike, also move the bicycle to the fixed start pose; alone it does nothing.
    bool fullRestartBike = false;
    /// Asks to toggle reverse mode; the bicycle clears it when it acts on it (only at a standstill).
    bool reverse = false;

    /// The commands as a reader takes them (see the file comment).
    struct Commands {
        float Vertical = 0.0f, Horizontal = 0.0f, VerticalMassShift = 0.0f, HorizontalMassShift = 0.0f;
        bool rearBrakeOn = false, restartBike = false, fullRestartBike = false, reverse = false;
    };

    /// Runs after every other component in each phase: it keeps the frame's flags for the next physics
    /// step, and lets them go once a step has read them.
    static constexpr int kExecutionOrder = 1000000;
    controlHub() { SetExecutionOrder(kExecutionOrder); }
    controlHub(const controlHub& o) = default;

    /// The commands for this moment: finite values, and inside a physics step the flags kept since the last
    /// one.
    Commands Read();
    /// Clears the reverse request, also the one kept for the physics step (the bicycle has acted on it).
    void ConsumeReverse();

    void LateUpdate() override;
    void FixedUpdate() override;

    /// One step of a ramp toward a command of -1..1, as the rider's lean and the keys' weight shift take:
    /// while `value` is short of the command's end (1 for a positive command, -1 for a negative one) it
    /// moves `step` toward it, and stops at the command; a value already past the command on that side
    /// comes back to it at once. A zero or non-finite command leaves the value. True when it stepped.
    static bool RampToward(float& value, float command, float step);

    /// The hub every reader uses: the controlHub of the object "gameScenario". A scene without one is a
    /// configuration error: it is logged (naming `who`) and nullptr comes back, so the reader does nothing.
    static controlHub* FindInScene(fw::World& world, const char* who);

private:
    // Flags seen set at the end of a frame and not yet read by a physics step.
    bool keptRearBrake_ = false, keptRestart_ = false, keptFullRestart_ = false, keptReverse_ = false;
    // A non-finite value has been reported and has not been finite since.
    bool badReported_ = false;
    // A value outside -1..1 has been reported and every value has not been within range since.
    bool outsideReported_ = false;
};
