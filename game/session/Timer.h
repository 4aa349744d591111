#pragma once
// The countdown of a timed run: counts the session flags down each frame, shows the time left as "mm:ss"
// (rounded up to whole seconds, so a level of one minute shows 01:00 until its first second has passed and
// 00:00 once the time is over), and ends the run when the time is up.

#include "engine/core/Object.h"

namespace fw {
class Text;
}

class Timer : public fw::Behaviour<Timer> {
public:
    /// The countdown display.
    fw::Text* timertext = nullptr;

    /// Shows the run's time before its first frame.
    void Start() override;
    void Update() override;
    void RemapReferences(const fw::CloneMap& map) override { map.Remap(timertext); }

    /// "{0:00}:{1:00}": minutes and seconds rounded to whole numbers, at least two digits each; 60 seconds
    /// or more carry into the minutes.
    static std::string Format(float minutes, float seconds);
    /// The display of the session flags: the time left, rounded up to a whole second.
    static std::string Shown();
};
