#pragma once
// The sound system: the scene's AudioSystem advances every source's playing state at the end of each frame
// and hands the playing voices to the sound device. The device is process-wide: the SDL device of a windowed
// run (mixing in software, pitch by resampling) or the null device (silent; the default, and headless runs).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace fw {

class AudioSource;

/// The listener: global loudness of everything the game plays.
struct AudioListener {
    /// Master volume 0..1 (the game's sound on/off switch).
    static inline float volume = 1.0f;
    /// Loudness 0..1 of the sources in the music group, under the master volume.
    static inline float musicVolume = 1.0f;
    /// Loudness 0..1 of every other source (sound effects), under the master volume.
    static inline float effectsVolume = 1.0f;
    /// Silences every source (playing state still advances).
    static inline bool pause = false;
    /// The app is in the background: nothing is heard, whatever the game sets (playing state still advances).
    static inline bool background = false;
};

/// A voice as the device mixes it.
struct MixVoice {
    uint64_t serial = 0;
    std::shared_ptr<AudioClip> clip;
    double position = 0;  ///< frames into the clip where the device starts it
    float pitch = 1;
    float gain = 1;  ///< volume x one-shot scale (0 when muted)
    bool loop = false;
};

/// Where mixed sound goes.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Replaces the set of voices: new serials start at their position, missing ones stop, others keep their
    /// own play position and take the new pitch, gain and loop.
    virtual void Submit(const std::vector<MixVoice>& voices, float masterVolume) = 0;
    /// True for a device that makes sound.
    virtual bool audible() const = 0;
    /// Stops (true) or restarts (false) the output at once, without waiting for the next frame's voices.
    virtual void SetSuspended(bool suspended) {}
};

/// The software mixer used by the SDL device: voices resampled (linear) to the output rate and summed.
class AudioMixer {
public:
    /// Output rate in Hz and channels (1 or 2).
    AudioMixer(int frequency, int channels);
    /// As AudioDevice::Submit.
    void Submit(const std::vector<MixVoice>& voices, float masterVolume);
    /// Writes frames x channels interleaved samples (clipped to -1..1) and advances the voices.
    void Mix(float* out, int frames);
    /// Voices still sounding.
    int voiceCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Playing {
        MixVoice voice;
        double position;
    };
    int frequency_, channels_;
    float master_ = 1.0f;
    std::vector<Playing> voices_;
    std::vector<uint64_t> finished_;  // ended here while the game may still list them
};

class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    /// After the renderer's submission.
    int order() const override { return 1100; }
    /// Advances the sources by the frame's real seconds and submits their voices to the device.
    void EndFrame(float dt) override;

    void Register(AudioSource* s);
    void Unregister(AudioSource* s);
    /// Sources registered (active and enabled).
    int sourceCount() const { return static_cast<int>(sources_.size()); }

    /// The process-wide device (the null device until a back end opens one).
    static AudioDevice& Device();
    /// Installs a device (nullptr: back to the null device).
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    /// Opens the default SDL output device (SDL's audio subsystem is started if needed); nullptr with an
    /// error line when there is none.
    static std::unique_ptr<AudioDevice> OpenSdlDevice(int frequency = 48000);
    /// The app went to the background (true: silent at once, the device suspended) or came back (false).
    static void SetInBackground(bool background);

private:
    std::vector<AudioSource*> sources_;
    std::vector<MixVoice> scratch_;
};

}  // namespace fw
