#pragma once
// Audio clips: sound samples held in memory as 32-bit floats (-1..1), interleaved by channel.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class AudioClip;

/// Result of loading a sound file: a clip, or an error message naming the file and the cause.
struct AudioClipLoad {
    std::shared_ptr<AudioClip> clip;
    std::string error;
    bool ok() const { return clip != nullptr; }
};

class AudioClip {
public:
    /// Loads a WAV file (PCM 8/16/32-bit or float, any rate, mono or stereo; more channels are mixed down).
    static AudioClipLoad LoadWav(const std::string& path);
    /// Decodes the bytes of a WAV file; `path` names it in the error.
    static AudioClipLoad DecodeWav(std::string_view bytes, const std::string& path);
    /// A clip from interleaved samples -1..1 (channels 1 or 2, frequency in Hz > 0).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency);

    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    /// Writes the clip as a 16-bit PCM WAV file; false with an error line.
    bool SaveWav(const std::string& path) const;

    /// Name (the file name without folder for loaded clips).
    const std::string& name() const { return name_; }
    /// Channels per frame: 1 or 2.
    int channels() const { return channels_; }
    /// Frames per second, Hz.
    int frequency() const { return frequency_; }
    /// Frames (samples per channel).
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    /// Length in seconds at pitch 1.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
    /// Interleaved samples -1..1.
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int frequency_;
};

}  // namespace fw
