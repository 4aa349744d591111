#include "game/rider/RidingSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/bicycle_code.h"
#include "game/input/controlHub.h"

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

fw::AudioSource* RidingSound::MakeSource(const char* name, const std::shared_ptr<fw::AudioClip>& clip,
                                         bool loop) {
    auto& holder = gameObject().world().CreateObject(name, &transform());
    auto& s = holder.AddComponent<fw::AudioSource>();
    s.clip = clip;
    s.loop = loop;
    s.playOnAwake = false;
    s.volume = 0.0f;
    if (loop) s.Play();
    return &s;
}

void RidingSound::Start() {
    linkToBike = gameObject().GetComponent<bicycle_code>();
    outsideControls = controlHub::FindInScene(gameObject().world(), "RidingSound");
    if (!linkToBike || !linkToBike->coll_frontWheel || !linkToBike->coll_rearWheel)
        fw::Log::Error("RidingSound: '" + gameObject().name +
                       "' has no bicycle_code with both wheel colliders; the ride is silent");
    for (int k = 0; k < GroundSurface::kKinds; ++k)
        roll_[static_cast<std::size_t>(k)].source =
            MakeSource("RollSound", rollClips[static_cast<std::size_t>(k)], true);
    freewheel_.source = MakeSource("FreewheelSound", freewheelClip, true);
    wind_.source = MakeSource("WindSound", windClip, true);
    brake_.source = MakeSource("BrakeSound", brakeClip, true);
    land_ = MakeSource("LandSound", landClip, false);
    land_->volume = landVolume;
}

void RidingSound::OnDisable() {
    // A bicycle put away (or a scene left) stops its loops at once; they start again at no volume.
    for (Loop* l : {&roll_[0], &roll_[1], &roll_[2], &roll_[3], &freewheel_, &wind_, &brake_}) l->level = 0;
}

void RidingSound::Fade(Loop& loop, float target, float volume, float pitch, float dt, bool silent) {
    if (!loop.source) return;
    if (silent) {
        loop.level = 0;
    } else {
        const float step = fadeRate * dt;
        loop.level =
            loop.level < target ? std::min(target, loop.level + step) : std::max(target, loop.level - step);
    }
    loop.source->volume = loop.level * volume;
    loop.source->pitch = std::clamp(pitch, 0.3f, 3.0f);
    // A loop that stopped (its source switched off and on again) starts again.
    if (loop.level > 0 && !loop.source->isPlaying()) loop.source->Play();
}

void RidingSound::Update() {
    const bicycle_code* bike = linkToBike;
    if (!bike || !bike->coll_frontWheel || !bike->coll_rearWheel) return;
    // Real time for the fades, so a hold that ends does not find the sounds where they were.
    const float dt = std::min(fw::Time::unscaledDeltaTime, 0.1f);
    // Nothing of the ride is heard while its time stands still.
    const bool silent = fw::Time::held() || fw::Time::timeScale <= 0.0f;
    for (Loop* l : {&roll_[0], &roll_[1], &roll_[2], &roll_[3], &freewheel_, &wind_, &brake_})
        if (l->source) l->source->mute = silent;
    if (land_) land_->mute = silent;

    const fw::WheelCollider& front = *bike->coll_frontWheel;
    const fw::WheelCollider& rear = *bike->coll_rearWheel;
    const float v = std::max(0.0f, bike->bikeSpeed);
    fw::WheelHit hit;
    const bool rearDown = rear.GetGroundHit(hit);
    bool grounded = rearDown;
    if (!rearDown) grounded = front.GetGroundHit(hit);
    if (grounded) surface_ = GroundSurface::Under(hit.collider, hit.point);

    // The tyres: the surface's loop, pitched with the speed (the clips are recorded at about 20 km/h).
    const float roll = grounded && v > 1.0f ? std::pow(Clamp01(v / fullRollSpeed), 0.7f) : 0.0f;
    const float rollPitch = 0.55f + 0.45f * v / 20.0f;
    for (int k = 0; k < GroundSurface::kKinds; ++k)
        Fade(roll_[static_cast<std::size_t>(k)], k == surface_ ? roll : 0.0f, rollVolume, rollPitch, dt,
             silent);

    // The freewheel ticks while the wheel turns and the pedals do not drive it; the ticks come faster with
    // the speed.
    const float pedal = outsideControls ? outsideControls->Vertical : 0.0f;
    const bool coasting = pedal <= 0.01f && v > 2.0f && !bike->crashed;
    Fade(freewheel_, coasting ? Clamp01(v / 12.0f) : 0.0f, freewheelVolume, std::clamp(v / 20.0f, 0.4f, 2.4f),
         dt, silent);

    // The wind, from a little above walking pace.
    const float wind = std::pow(Clamp01((v - windFromSpeed) / 40.0f), 1.3f);
    Fade(wind_, wind, windVolume, 0.85f + v / 100.0f, dt, silent);

    // A brake holding a moving wheel on the ground squeals, the harder the louder.
    const float P = std::max(1.0f, bike->frontBrakePower);
    const float torque = std::max(front.brakeTorque, rear.brakeTorque);
    const float squeal = grounded && v > 3.0f ? Clamp01(torque / P) * Clamp01((v - 3.0f) / 15.0f) : 0.0f;
    Fade(brake_, squeal, brakeVolume, 0.95f + v / 200.0f, dt, silent);

    // The landing: both wheels off the ground long enough, then one of them back on it.
    const bool airborne = !rear.isGrounded() && !front.isGrounded();
    if (airborne) {
        airTime_ += fw::Time::deltaTime;
    } else {
        if (airTime_ >= landAfterAir && land_ && landClip && !silent) {
            land_->PlayOneShot(landClip, std::clamp(0.35f + 0.6f * airTime_, 0.35f, 1.0f));
            ++landings_;
        }
        airTime_ = 0;
    }
}

void RidingSound::RemapReferences(const fw::CloneMap& map) {
    map.Remap(linkToBike);
    map.Remap(outsideControls);
}
