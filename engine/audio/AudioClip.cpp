/*
 * Turns WAV files into interleaved float samples and writes such samples back as 16-bit WAV.
 * Loading has SDL decode the file, converts the bytes to floats in place and hands them to
 * FromSamples, so loaded and generated clips pass the same constructor checks. A failed load
 * returns a message in the result, while a failed save logs its error and returns false.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace fw {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {
    // channels_ and frequency_ are divisors in frames() and length(), so neither may be zero, and
    // the samples must form whole frames.
    FW_ASSERT(channels == 1 || channels == 2);
    FW_ASSERT(frequency > 0);
    FW_ASSERT(samples_.size() % static_cast<std::size_t>(channels) == 0);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

AudioClipLoad AudioClip::LoadWav(const std::string& path) {
    AudioClipLoad out;
    std::error_code ec;
    // With the error code passed in, a path that can't be queried counts as missing instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        out.error = "Sound '" + path + "' couldn't be loaded: no such file";
        return out;
    }
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
        out.error = "Sound '" + path + "' couldn't be loaded: " + SDL_GetError();
        return out;
    }
    const int channels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // Source and target rate are both spec.freq, so only sample format and channel count change
    // here; the mixer resamples during playback.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), spec.freq) < 0) {
        out.error = "Sound '" + path + "' couldn't be converted: " + SDL_GetError();
        SDL_FreeWAV(buf);
        return out;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size: 1000 bytes of
    // 8-bit mono grow to 4000 bytes as floats.
    std::vector<Uint8> work(static_cast<std::size_t>(len) *
                            static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        out.error = "Sound '" + path + "' couldn't be converted: " + SDL_GetError();
        return out;
    }
    // len_cvt is the size after conversion; without a conversion the bytes are already floats and
    // keep their loaded length.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : len;
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    // Drops a trailing partial frame, which the constructor would reject: 7 stereo samples become
    // 6.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    out.clip =
        FromSamples(std::filesystem::path(path).filename().string(), std::move(samples), channels, spec.freq);
    return out;
}

bool AudioClip::SaveWav(const std::string& path) const {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Error("Sound '" + path + "' couldn't be written");
        return false;
    }
    // Writes byte by byte, lowest first, so the file is little-endian on any host.
    auto u32 = [&](uint32_t v) {
        uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
        std::fwrite(b, 1, 4, f);
    };
    auto u16 = [&](uint16_t v) {
        uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        std::fwrite(b, 1, 2, f);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels_));
    u32(static_cast<uint32_t>(frequency_));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    u32(static_cast<uint32_t>(frequency_ * channels_ * 2));
    u16(static_cast<uint16_t>(channels_ * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    for (float s : samples_) {
        float c = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        // Scaling by 32767 keeps both ends in 16-bit range: 1.0 gives 32767 and -1.0 gives -32767.
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    // The error flag is sticky, so one check covers every write above. fclose can still fail while
    // flushing, and it stands first in the condition so that the file is closed either way.
    const bool ok = std::ferror(f) == 0;
    if (std::fclose(f) != 0 || !ok) {
        Log::Error("Sound '" + path + "' couldn't be written completely");
        return false;
    }
    return true;
}

}  // namespace fw
