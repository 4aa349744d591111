/*
 * Carries the playing voices of a scene's sources to one process-wide output device, once per
 * frame. EndFrame advances the sources on the game's clock, flattens their voices into a list and
 * submits it; the SDL device's mixer then plays that list on the audio thread with play positions
 * of its own. The serial of a voice ties the two sides together, so a voice already sounding
 * continues and one missing from the list stops. Mixer state is touched by both threads, so the
 * SDL device submits under the device lock.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace fw {

namespace {

// Discards the voices. Sources still advance and end as usual, because EndFrame moves them on
// without asking the device.
class NullDevice final : public AudioDevice {
public:
    void Submit(const std::vector<MixVoice>&, float) override {}
    bool audible() const override { return false; }
};

// The SDL output: its callback runs on SDL's audio thread and mixes under the device lock.
class SdlDevice final : public AudioDevice {
public:
    // Closing the device ends the callback before mixer_ is destroyed with the members. The audio
    // subsystem is shut down only if Open started it.
    ~SdlDevice() override {
        if (id_) SDL_CloseAudioDevice(id_);
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Must succeed before Submit is called, since it creates both the device id and the mixer.
    bool Open(int frequency) {
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                Log::Error(std::string("No sound: the audio system couldn't start: ") + SDL_GetError());
                return false;
            }
            ownsSubsystem_ = true;
        }
        SDL_AudioSpec want{};
        want.freq = frequency;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        // 1024 frames per callback is about 21 ms at 48000 Hz.
        want.samples = 1024;
        want.callback = &SdlDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // Only the rate may differ from the request; SDL converts other differences itself, so
        // Callback can rely on stereo floats. The mixer therefore takes its rate from have, not
        // want.
        id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (id_ == 0) {
            Log::Error(std::string("No sound: no audio device could be opened: ") + SDL_GetError());
            return false;
        }
        // The device starts paused, so the callback cannot run before the mixer exists.
        mixer_ = std::make_unique<AudioMixer>(have.freq, 2);
        SDL_PauseAudioDevice(id_, 0);
        Log::Info("Sound device open: " + std::to_string(have.freq) + " Hz");
        return true;
    }
    void SetSuspended(bool suspended) override { SDL_PauseAudioDevice(id_, suspended ? 1 : 0); }

    void Submit(const std::vector<MixVoice>& voices, float master) override {
        // Keeps the callback out while the voice list is being replaced.
        SDL_LockAudioDevice(id_);
        mixer_->Submit(voices, master);
        SDL_UnlockAudioDevice(id_);
    }
    bool audible() const override { return true; }

private:
    static void Callback(void* self, Uint8* stream, int len) {
        auto* d = static_cast<SdlDevice*>(self);
        // len is in bytes and a stereo float frame takes 8, so 8192 bytes are 1024 frames.
        d->mixer_->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
    }
    SDL_AudioDeviceID id_ = 0;
    std::unique_ptr<AudioMixer> mixer_;
    bool ownsSubsystem_ = false;
};

// The static is made on first use, so a device is there however early a caller asks.
std::unique_ptr<AudioDevice>& DeviceSlot() {
    static std::unique_ptr<AudioDevice> device = std::make_unique<NullDevice>();
    return device;
}

// Linear interpolation between neighbouring frames of one channel; past the end is silence (or the loop's
// start).
float SampleAt(const AudioClip& clip, double pos, int channel, bool loop) {
    // Position 2.25 with frames 2 and 3 at 0.4 and 0.8 gives 0.4 + 0.4 * 0.25 = 0.5. The position
    // must not be negative.
    const int64_t frames = clip.frames();
    const int ch = clip.channels();
    // A mono clip gives its one channel to both outputs.
    const int c = std::min(channel, ch - 1);
    const auto i0 = static_cast<int64_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i0));
    int64_t i1 = i0 + 1;
    // -1 marks silence as the neighbour, so a clip that doesn't loop fades to zero across its last
    // frame.
    if (i1 >= frames) i1 = loop ? 0 : -1;
    const auto& s = clip.samples();
    const float a = i0 < frames ? s[static_cast<std::size_t>(i0 * ch + c)] : 0.0f;
    const float b = i1 >= 0 ? s[static_cast<std::size_t>(i1 * ch + c)] : 0.0f;
    return a + (b - a) * frac;
}

}  // namespace

// ---------------- mixer ----------------

AudioMixer::AudioMixer(int frequency, int channels) : frequency_(frequency), channels_(channels) {}

// Rebuilds the voice list from the game's, so voices no longer listed stop.
void AudioMixer::Submit(const std::vector<MixVoice>& voices, float master) {
    master_ = master;
    std::vector<Playing> next;
    next.reserve(voices.size());
    for (const MixVoice& v : voices) {
        if (!v.clip) continue;
        // A voice that ended here but is still listed (the game's clock lags by a frame) is not restarted.
        if (std::find(finished_.begin(), finished_.end(), v.serial) != finished_.end()) continue;
        auto it = std::find_if(voices_.begin(), voices_.end(),
                               [&](const Playing& p) { return p.voice.serial == v.serial; });
        // A known voice keeps the mixer's position, as jumping to the game's clock each frame
        // would be heard; a new one starts where the game says.
        Playing p{v, it != voices_.end() ? it->position : v.position};
        next.push_back(std::move(p));
    }
    // A finished serial is remembered only while the game still lists it, which keeps this list
    // short.
    std::erase_if(finished_, [&](uint64_t s) {
        return std::none_of(voices.begin(), voices.end(), [&](const MixVoice& v) { return v.serial == s; });
    });
    voices_.swap(next);
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels_, 0.0f);
    for (Playing& p : voices_) {
        const AudioClip& clip = *p.voice.clip;
        // Clip frames per output frame: a 44100 Hz clip on a 48000 Hz device at pitch 1 moves by
        // 0.91875. A negative pitch counts as 0.
        const double step =
            std::max(0.0f, p.voice.pitch) * clip.frequency() / static_cast<double>(frequency_);
        const double length = static_cast<double>(clip.frames());
        const float gain = p.voice.gain * master_;
        // A voice that ends partway leaves the rest of the buffer to the others, which add to the
        // same samples.
        for (int i = 0; i < frames && p.position < length; ++i) {
            if (channels_ == 1) {
                float s = clip.channels() == 1 ? SampleAt(clip, p.position, 0, p.voice.loop)
                                               : 0.5f * (SampleAt(clip, p.position, 0, p.voice.loop) +
                                                         SampleAt(clip, p.position, 1, p.voice.loop));
                out[i] += s * gain;
            } else {
                for (int c = 0; c < channels_; ++c)
                    out[i * channels_ + c] += SampleAt(clip, p.position, c, p.voice.loop) * gain;
            }
            p.position += step;
            // Keeps the overshoot so the loop stays in time: 1000.4 in a clip of 1000 frames
            // continues at 0.4.
            if (p.position >= length && p.voice.loop) p.position = std::fmod(p.position, length);
        }
    }
    // Ended serials are noted before the voices are erased, or the next Submit would start them
    // again.
    for (const Playing& p : voices_)
        if (p.position >= static_cast<double>(p.voice.clip->frames())) finished_.push_back(p.voice.serial);
    std::erase_if(voices_,
                  [](const Playing& p) { return p.position >= static_cast<double>(p.voice.clip->frames()); });
    // Clipped only after all voices are summed: 0.8 + 0.7 comes out as 1.0.
    for (int i = 0; i < frames * channels_; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// ---------------- system ----------------

AudioSystem::AudioSystem(World& world) {
    // Sources on objects kept across a scene load were registered with the previous scene's system.
    for (GameObject* g : world.AllObjects())
        if (g->activeInHierarchy())
            for (auto* s : g->GetComponents<AudioSource>())
                if (s->enabled()) Register(s);
}

// The scene's sources are gone with it: nothing of theirs may go on sounding (a looping voice would loop
// forever). Sources kept across the load are handed to the next scene's system and sound again from there.
AudioSystem::~AudioSystem() {
    Device().Submit({}, Mathf::Clamp01(AudioListener::volume));
}

// Sources register on enabling and again on each play; a duplicate entry would advance them twice
// a frame.
void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

// The list holds bare pointers, so a source has to leave before it is destroyed. Removing one that
// isn't listed does nothing.
void AudioSystem::Unregister(AudioSource* s) {
    std::erase(sources_, s);
}

void AudioSystem::EndFrame(float) {
    // Sound runs on real time: pausing the game by time scale does not freeze what is playing.
    const double seconds = Time::unscaledDeltaTime;
    scratch_.clear();
    for (AudioSource* s : sources_) {
        // Advancing comes first, so finished voices are already gone from the list and a new one
        // goes out at its start.
        s->Advance(seconds);
        const bool silent = s->mute || AudioListener::pause || AudioListener::background;
        const float group =
            Mathf::Clamp01(s->music ? AudioListener::musicVolume : AudioListener::effectsVolume);
        // Silent voices are still submitted, with gain 0, so they keep their place and are heard
        // again from there. Otherwise volume 0.5, group 0.8 and a one-shot scale of 0.5 give 0.2;
        // the master volume is applied in the mixer.
        const float gain = silent ? 0.0f : Mathf::Clamp01(s->volume) * group;
        for (const AudioSource::Voice& v : s->voices())
            scratch_.push_back(
                {v.serial, v.clip, v.position, s->pitch, gain * v.volumeScale, v.main && s->loop});
    }
    Device().Submit(scratch_, Mathf::Clamp01(AudioListener::volume));
}

AudioDevice& AudioSystem::Device() {
    return *DeviceSlot();
}

// The previous device is destroyed here, so references obtained from Device() before this call are
// no longer valid.
void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    DeviceSlot() = device ? std::move(device) : std::make_unique<NullDevice>();
    // A newly opened SDL device is already running, so the background state has to be applied to
    // it again.
    if (AudioListener::background) DeviceSlot()->SetSuspended(true);
}

// Only opens the device; it becomes the output once passed to SetDevice. A failed one is destroyed
// here, along with the subsystem if it had started that.
std::unique_ptr<AudioDevice> AudioSystem::OpenSdlDevice(int frequency) {
    auto device = std::make_unique<SdlDevice>();
    if (!device->Open(frequency)) return nullptr;
    return device;
}

// The flag makes later frames submit zero gain and reaches devices installed afterwards;
// suspending the current device takes effect without waiting for a frame.
void AudioSystem::SetInBackground(bool background) {
    AudioListener::background = background;
    Device().SetSuspended(background);
}

}  // namespace fw
