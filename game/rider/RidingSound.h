#pragma once
// The sounds of riding, beside the skid: the tyres rolling (louder and higher with the speed, in the voice
// of the ground under the rear tyre: asphalt, dirt, grass or paving), the freewheel ticking while the rider
// coasts, the wind rising with the speed, a brake's squeal while a brake holds a moving wheel, and the
// landing of a hop. Every sound is an effect (the effects volume scales it) and they all fall silent while
// the game's time is held (an advertisement, the first ride's controls card). Sits on "rigid_bike" next to
// bicycle_code and reads only its public fields, the wheels and the control hub.

#include <array>
#include <memory>

#include "engine/core/Object.h"
#include "game/rider/GroundSurface.h"

namespace fw {
class AudioClip;
class AudioSource;
}  // namespace fw
class bicycle_code;
class controlHub;

class RidingSound : public fw::Behaviour<RidingSound> {
public:
    /// The tyres rolling on each surface (by GroundSurface::Kind), loops recorded at about 20 km/h.
    std::array<std::shared_ptr<fw::AudioClip>, GroundSurface::kKinds> rollClips;
    /// The freewheel's ticks (a loop at about 20 km/h), the wind (a loop), the squeal (a loop), the landing.
    std::shared_ptr<fw::AudioClip> freewheelClip, windClip, brakeClip, landClip;

    /// Loudness 0..1 of each sound at its fullest, before the effects volume.
    float rollVolume = 0.75f;
    float freewheelVolume = 0.45f;
    float windVolume = 0.6f;
    float brakeVolume = 0.5f;
    float landVolume = 0.9f;
    /// Speed (km/h) at which the tyres are at their loudest; the wind at its loudest 40 km/h above
    /// windFromSpeed.
    float fullRollSpeed = 28.0f;
    float windFromSpeed = 6.0f;
    /// Seconds with both wheels off the ground before touching down counts as a landing.
    float landAfterAir = 0.3f;
    /// How fast (per real second, 0..1 of full) a sound swells or fades toward its level, so nothing clicks.
    float fadeRate = 6.0f;

    /// The bicycle_code on this object and the hub, taken at start.
    bicycle_code* linkToBike = nullptr;
    controlHub* outsideControls = nullptr;

    /// Makes the sources ("RollSound", "FreewheelSound", "WindSound", "BrakeSound", "LandSound", children
    /// of this object) and starts the loops at no volume.
    void Start() override;
    /// Sets every loop's level and pitch from the bicycle's state; plays the landing.
    void Update() override;
    void OnDisable() override;

    /// The surface under the rear tyre (the front one's when the rear is in the air) at the last frame.
    GroundSurface::Kind surface() const { return surface_; }
    /// The level (0..1 of the source's full volume) each loop had at the last frame.
    float rollLevel(GroundSurface::Kind k) const { return roll_[k].level; }
    float freewheelLevel() const { return freewheel_.level; }
    float windLevel() const { return wind_.level; }
    float brakeLevel() const { return brake_.level; }
    /// Landings played since the start.
    int landings() const { return landings_; }

private:
    struct Loop {
        fw::AudioSource* source = nullptr;
        float level = 0;
    };
    fw::AudioSource* MakeSource(const char* name, const std::shared_ptr<fw::AudioClip>& clip, bool loop);
    void Fade(Loop& loop, float target, float volume, float pitch, float dt, bool silent);
    void RemapReferences(const fw::CloneMap& map) override;

    std::array<Loop, GroundSurface::kKinds> roll_{};
    Loop freewheel_, wind_, brake_;
    fw::AudioSource* land_ = nullptr;
    GroundSurface::Kind surface_ = GroundSurface::Asphalt;
    float airTime_ = 0;
    int landings_ = 0;
};
