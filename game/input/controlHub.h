#pragma once
// The control hub: the one record through which the rider's commands reach the bicycle. Input components
// write it; the bicycle, the pedals and the rider read it. It lives on the scene object "gameScenario".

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

    /// The hub every reader uses: the controlHub of the object "gameScenario". A scene without one is a
    /// configuration error: it is logged (naming `who`) and nullptr comes back, so the reader does nothing.
    static controlHub* FindInScene(fw::World& world, const char* who);
};
