#pragma once
// The pedal crank "bicycle_pedals": turns the crank with the bicycle's speed while the rider pedals, keeps it
// turning on stored energy for a while after, sways the rider's weight with the crank, and starts the stunts.
// While a stunt wants it, stuntIsOn keeps the bicycle from counting a flip as a crash.

#include "engine/core/Object.h"
#include "game/bike/StuntRoutine.h"

namespace fw {
class Rigidbody;
}
class bicycle_code;
class controlHub;
class StuntRider;

class pedalControls : public fw::Behaviour<pedalControls> {
public:
    /// The bicycle on "rigid_bike", found at start.
    bicycle_code* linkToBike = nullptr;
    /// The rider on "char_anim", found at start; nullptr for a bicycle without a rider.
    StuntRider* linkToRider = nullptr;
    /// Left and right pedals.
    fw::GameObject* pedalLeft = nullptr;
    fw::GameObject* pedalRight = nullptr;
    /// The object "gameScenario" and its hub.
    fw::GameObject* ctrlHub = nullptr;
    controlHub* outsideControls = nullptr;
    /// Stored pedalling energy, about 0..10.
    float energy = 0.0f;
    /// The centre-of-mass marker whose sideways position the crank sways.
    fw::Transform* CoM = nullptr;
    /// Visual pivot of bicycle and rider: rolls with the sway, slides sideways with the steering.
    fw::Transform* veloMan = nullptr;
    /// The bicycle's physics object; the stunts push its rigid body.
    fw::Transform* stuntBike = nullptr;
    /// A stunt is under way: the bicycle neither detects crashes nor re-centres the weight.
    bool stuntIsOn = false;
    /// A long stunt (back flip, 180 degree turn) is under way.
    bool inStunt = false;

    pedalControls();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    /// The stunts under way stop with the component, as routines do.
    void OnDisable() override;

    /// Coasting: the crank turns on stored energy, slowing until the energy is spent.
    void EnergyWaste();

    /// The stunts; each returns its routine (the key handler starts it at once). Their waits count physics
    /// time (game/bike/StuntRoutine.h).
    StuntRoutine StuntBunnyHope();
    StuntRoutine StuntBackFlip360();
    StuntRoutine StuntTurnLeft180();
    StuntRoutine StuntBunnyShiftRight();
    StuntRoutine StuntHoldForOneSecond();
    /// Starts a stunt routine: it runs at once up to its first wait, then on physics steps.
    void StartStunt(StuntRoutine routine);
    /// Plays the manual animation; the full pedalling comes from the same key through the hub.
    void StuntManual();

private:
    void RemapReferences(const fw::CloneMap& map) override;
    void TurnCrank(float degrees);
    void PlayA(const char* name);
    fw::Rigidbody* StuntBody() const;
    fw::Vector3 CrankRight() const;

    StuntSchedule stunts_;
};
