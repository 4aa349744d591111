#pragma once
// AudioSource: plays clips from its object. One main voice (Play/Stop, optionally looping) and any number of
// overlapping one-shots. Sounds are not placed in space: every source is heard at its volume.
// Playback advances with real frame time (it goes on while the game is paused by time scale), on the sound
// device or, in headless runs, on the null device at the same rate.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"

namespace fw {

class AudioSource : public Behaviour<AudioSource> {
public:
    AudioSource() = default;
    /// Copies (templates) take the settings, not what is playing.
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    /// The clip Play() plays.
    std::shared_ptr<AudioClip> clip;
    /// The main voice starts again from the beginning when it ends.
    bool loop = false;
    /// Play() is called when the component becomes enabled in an active object.
    bool playOnAwake = true;
    /// Playback speed and pitch factor (0.01..3; 1 = as recorded), for the main voice and one-shots.
    float pitch = 1.0f;
    /// Loudness 0..1, for the main voice and one-shots.
    float volume = 1.0f;
    /// Silences the source without stopping it.
    bool mute = false;
    /// The source plays music: the listener's music volume applies to it instead of the effects volume.
    bool music = false;

    /// Plays clip from its start (restarts the main voice if it was playing). No clip, or the source switched
    /// off (component disabled or object inactive): nothing happens.
    void Play();
    /// Stops the main voice and every one-shot.
    void Stop();
    /// Plays a clip once on top of whatever is playing, at volumeScale x volume (several may overlap); not on
    /// a switched-off source.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    /// True while the main voice or a one-shot plays.
    bool isPlaying() const;
    /// Position of the main voice in its clip, seconds (0 when stopped).
    float time() const;
    /// Voices playing (main and one-shots).
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    void OnEnable() override;
    void OnDisable() override;

    /// One playing sound.
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;    ///< frames into the clip
        float volumeScale = 1;  ///< one-shot factor
        bool main = false;      ///< the Play() voice (loops with `loop`)
        uint64_t serial = 0;    ///< unique across the run (the device's key)
        bool fresh = true;      ///< started this frame, not advanced yet
    };
    /// Advances every voice by seconds of playback (pitch applied) and drops finished ones (AudioSystem's
    /// call).
    void Advance(double seconds);
    const std::vector<Voice>& voices() const { return voices_; }

private:
    void Join();
    std::vector<Voice> voices_;
};

}  // namespace fw
