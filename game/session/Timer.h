#pragma once
// The countdown of a timed run: counts the session flags down each frame, shows "mm:ss", and ends the run
// when the time is up.

#include "engine/core/Object.h"

namespace fw {
class Text;
}

class Timer : public fw::Behaviour<Timer> {
public:
    /// The countdown display.
    fw::Text* timertext = nullptr;

    void Update() override;
    void RemapReferences(const fw::CloneMap& map) override { map.Remap(timertext); }

    /// "{0:00}:{1:00}": minutes and seconds rounded to whole numbers, at least two digits each.
    static std::string Format(float minutes, float seconds);
};
