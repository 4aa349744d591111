#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace fw {

namespace {
std::atomic<uint64_t> gNextSerial{1};
}

AudioSource::AudioSource(const AudioSource& o)
    : Behaviour<AudioSource>(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      pitch(o.pitch),
      volume(o.volume),
      mute(o.mute),
      music(o.music) {}

// Sources leave their system in OnDisable, which the world calls before removing a component.
AudioSource::~AudioSource() = default;

void AudioSource::Play() {
    // As with any engine call on a switched-off source: nothing plays.
    if (!clip || clip->frames() == 0 || !isActiveAndEnabled()) return;
    Join();
    std::erase_if(voices_, [](const Voice& v) { return v.main; });
    voices_.push_back({clip, 0.0, 1.0f, true, gNextSerial++, true});
}

void AudioSource::Stop() {
    voices_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || oneShot->frames() == 0 || !isActiveAndEnabled()) return;
    Join();
    voices_.push_back({std::move(oneShot), 0.0, volumeScale, false, gNextSerial++, true});
}

bool AudioSource::isPlaying() const {
    return !voices_.empty();
}

float AudioSource::time() const {
    for (const Voice& v : voices_)
        if (v.main) return static_cast<float>(v.position / v.clip->frequency());
    return 0.0f;
}

void AudioSource::Advance(double seconds) {
    const double rate = std::max(0.0f, pitch);
    for (Voice& v : voices_) {
        // A voice started this frame begins at its start when the frame's sound goes out.
        if (v.fresh) {
            v.fresh = false;
            continue;
        }
        v.position += seconds * rate * v.clip->frequency();
        const double frames = static_cast<double>(v.clip->frames());
        if (v.position >= frames && v.main && loop) v.position = std::fmod(v.position, frames);
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return v.position >= static_cast<double>(v.clip->frames()); });
}

// A source kept across a scene load lost the system it was registered with; playing joins the current one.
void AudioSource::Join() {
    gameObject().world().GetSystem<AudioSystem>().Register(this);
}

void AudioSource::OnEnable() {
    gameObject().world().GetSystem<AudioSystem>().Register(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (auto* sys = gameObject().world().FindSystem<AudioSystem>()) sys->Unregister(this);
}

}  // namespace fw
