#pragma once
// The rear shock absorber of a full-suspension bicycle: every frame the shock turns to face its mount on the
// swing arm and its spring part stretches with the swing arm's angle.

#include "engine/core/Object.h"

class rear_suspensionAmmo : public fw::Behaviour<rear_suspensionAmmo> {
public:
    /// The point the shock's own object faces every frame.
    fw::Transform* target = nullptr;
    /// The spring part of the shock, scaled along its local y.
    fw::Transform* ammoSpring = nullptr;
    /// The swing arm whose rotation sets the spring's length.
    fw::Transform* pendulumAngle = nullptr;

    void Update() override;

private:
    void RemapReferences(const fw::CloneMap& map) override;
};
