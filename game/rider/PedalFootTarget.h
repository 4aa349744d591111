#pragma once
// Where a rider's foot goes on a pedal: the ankle's place a little above and behind the pedal's spindle,
// kept level with the bicycle's frame while the crank turns (the pedal object itself turns with the crank).
// The rider component reads it as its foot goal.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class PedalFootTarget : public fw::Behaviour<PedalFootTarget> {
public:
    /// The pedal followed.
    fw::Transform* pedal = nullptr;
    /// The bicycle's frame the foot stays level with.
    fw::Transform* frame = nullptr;
    /// The ankle from the pedal's spindle, metres in the frame's axes (up by the sole, back by the ball of
    /// the foot).
    fw::Vector3 offset{0.0f, 0.09f, -0.13f};
    /// The foot's turn relative to the frame.
    fw::Quaternion tilt = fw::Quaternion::identity();

    /// Places the target on its pedal now.
    void Follow();
    void Update() override { Follow(); }

private:
    void RemapReferences(const fw::CloneMap& map) override;
};
