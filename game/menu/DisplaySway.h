#pragma once
// Turns a bicycle on the display ring gently to and fro about its upright axis, so the store shows it from a
// little in front and a little behind. Runs on real time, so it keeps moving whatever the time scale.

#include "engine/core/Object.h"

class DisplaySway : public fw::Behaviour<DisplaySway> {
public:
    /// Heading at the middle of the swing, degrees.
    float baseYaw = 90.0f;
    /// Largest turn either way, degrees.
    float amplitude = 16.0f;
    /// Seconds of one swing there and back (> 0).
    float period = 14.0f;

    void OnEnable() override;
    void Update() override;

private:
    float phase_ = 0.0f;
};
