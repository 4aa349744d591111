#pragma once
// The skid sound: plays when the rear tyre loses its grip (the rear brake lowers its sideways stiffness) or
// the front brake is fully on, as long as the bicycle moves faster than 1 km/h. Both wheels drive one source,
// so stopping it for one wheel silences the other wheel's skid too. Sits on "rigid_bike" next to
// bicycle_code.

#include <memory>

#include "engine/core/Object.h"

namespace fw {
class AudioClip;
class AudioSource;
}  // namespace fw
class bicycle_code;
class controlHub;

class bike_sound : public fw::Behaviour<bike_sound> {
public:
    /// The bicycle_code on this object, taken at start.
    bicycle_code* linkToBike = nullptr;
    /// The source the skid plays on; made at start on this object.
    fw::AudioSource* skidSound = nullptr;
    /// The skid sound.
    std::shared_ptr<fw::AudioClip> skid;
    /// The sound was started for the front wheel and not stopped since.
    bool isSkidingFront = false;
    /// The sound was started for the rear wheel and not stopped since.
    bool isSkidingRear = false;
    /// The scene object "gameScenario" and its hub (located at start, not read).
    fw::GameObject* ctrlHub = nullptr;
    controlHub* outsideControls = nullptr;

    void Start() override;
    void Update() override;

private:
    void RemapReferences(const fw::CloneMap& map) override;
};
