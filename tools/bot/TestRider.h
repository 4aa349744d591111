#pragma once
// The test rider: a robot that rides the active bicycle through a timed level. It writes only the control
// hub, as a player's inputs would: it steers toward the checkpoint the arrow points at (the active object
// tagged "Arrow"), pedals toward a cruising speed, slows before sharp turns, and puts the bicycle back on its
// wheels after a crash or when it is stuck.

#include "engine/core/Object.h"

class bicycle_code;
class controlHub;

namespace bot {

class TestRider : public fw::Behaviour<TestRider> {
public:
    /// Cruising speed on straight lines, km/h.
    float cruiseSpeed = 19.0f;
    /// Speed for turns sharper than sharpTurn degrees, km/h.
    float turnSpeed = 10.0f;
    float sharpTurn = 35.0f;
    /// Heading error, degrees, that gives full steering.
    float fullSteerAngle = 25.0f;

    void LateUpdate() override;

    /// Restarts the bot asked for (crashes and stuck spells), for reports.
    int restarts() const { return restarts_; }

private:
    // The bicycle, its control hub and the checkpoint ridden to, found once and looked for again only when
    // they are gone or switched off (a scene load, another bicycle, the next checkpoint).
    fw::WeakRef<bicycle_code> bike_;
    fw::WeakRef<controlHub> hub_;
    fw::WeakRef<fw::GameObject> target_;
    float crashedFor_ = 0.0f;
    float stuckFor_ = 0.0f;
    int restarts_ = 0;
    bool restartSent_ = false;
};

/// Switches the test rider on (a persistent object "TestRider" that follows the run across scene loads) or
/// off.
void SetTestRider(fw::World& world, bool on);

/// Registers the scenario commands `bot on` and `bot off`.
void RegisterBotScenarioCommands();

}  // namespace bot
