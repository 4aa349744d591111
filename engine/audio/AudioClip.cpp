/*
 * Turns WAV bytes into clips of 32-bit float samples and writes clips back as 16-bit WAV. Loading
 * runs from the file's bytes through a repair of the chunk sizes, SDL's WAV reader and SDL's
 * converter to a clip that keeps the file's sample rate. Failures while decoding come back as an
 * error text in the result, and a failed write is logged. Samples pass through as whole frames,
 * since the clip's constructor asserts that.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/File.h"

namespace fw {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {
    FW_ASSERT(channels == 1 || channels == 2);
    FW_ASSERT(frequency > 0);
    // Checks the member, because the parameter samples has already been moved from.
    FW_ASSERT(samples_.size() % static_cast<std::size_t>(channels) == 0);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int channels,
                                                  int frequency) {
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

AudioClipLoad AudioClip::LoadWav(const std::string& path) {
    FileBytes file = ReadFile(path);
    if (!file.ok()) {
        AudioClipLoad out;
        out.error = "Sound '" + path + "' couldn't be loaded: " + file.error;
        return out;
    }
    return DecodeWav(file.bytes, path);
}

namespace {

// Reads through unsigned char so bytes above 127 aren't sign-extended. The caller makes sure four
// bytes exist at this offset.
uint32_t Le32(const std::string& b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void PutLe32(std::string& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// SDL allocates what a chunk claims before it reads it, so a few bytes could ask for gigabytes. A chunk that
// claims more than the file holds is cut to what is there, as a file cut short is read.
std::string ClampChunks(std::string_view in) {
    std::string b(in);
    std::size_t at = 0;
    if (b.size() >= 12 && b.compare(0, 4, "RIFF") == 0) {
        // The size field counts what follows its own 8 bytes: a 100-byte file may claim at most
        // 92.
        if (Le32(b, 4) > b.size() - 8) PutLe32(b, 4, static_cast<uint32_t>(b.size() - 8));
        at = 12;
    } else if (b.size() >= 4 && b.compare(0, 4, "WAVE") == 0) {
        at = 4;  // SDL also takes the chunks without the RIFF header around them
    } else {
        return b;
    }
    // The subtraction is unsigned, so at must not pass b.size() here.
    while (b.size() - at >= 8) {
        const std::size_t room = b.size() - at - 8;
        uint32_t size = Le32(b, at + 4);
        if (size > room) {
            size = static_cast<uint32_t>(room);
            PutLe32(b, at + 4, size);
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1u);
        // An odd last chunk without its pad byte puts at one past the end, where the loop's
        // subtraction would wrap around.
        if (at > b.size()) break;
    }
    return b;
}

}  // namespace

// DecodeWav without its guard against running out of memory.
static AudioClipLoad DecodeWavBytes(std::string_view raw, const std::string& path) {
    const std::string bytes = ClampChunks(raw);
    AudioClipLoad out;
    // SDL_RWFromConstMem takes its size as an int, hence the upper limit.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        out.error =
            "Sound '" + path + "' couldn't be loaded: " + (bytes.empty() ? "the file is empty" : "too large");
        return out;
    }
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, /*freesrc=*/1, &spec, &buf, &len)) {
        out.error = "Sound '" + path + "' couldn't be loaded: " + SDL_GetError();
        return out;
    }
    // SDL's buffer is freed however this function ends.
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buf, [](Uint8* b) { SDL_FreeWAV(b); });
    // A file that is only its header gives no buffer at all: there is no sound to copy.
    if (!buf || len == 0 || spec.channels == 0 || spec.freq <= 0) {
        out.error = "Sound '" + path + "' couldn't be loaded: it holds no sound";
        return out;
    }
    // Mono stays mono and everything else becomes stereo, the two layouts a clip accepts.
    const int channels = spec.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // The same rate goes in and out, so only sample format and channels change; the mixer
    // resamples during playback.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), spec.freq) < 0) {
        out.error = "Sound '" + path + "' couldn't be converted: " + SDL_GetError();
        return out;
    }
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 16-bit
    // samples grow to 2000 as floats.
    std::vector<Uint8> work(static_cast<std::size_t>(len) *
                            static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buf, len);
    // The bytes are in work now, so SDL's copy is released before more memory is taken; buf must
    // not be used after this.
    owned.reset();
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        out.error = "Sound '" + path + "' couldn't be converted: " + SDL_GetError();
        return out;
    }
    // len_cvt is set by the conversion; without one the data is already float and keeps its
    // length.
    const std::size_t converted = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : len;
    std::vector<float> samples(std::min(converted, work.size()) / sizeof(float));
    // Drops an incomplete last frame: 7 stereo samples become 6.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    if (samples.empty()) {
        out.error = "Sound '" + path + "' couldn't be loaded: it holds no whole sample";
        return out;
    }
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    out.clip = AudioClip::FromSamples(std::filesystem::path(path).filename().string(), std::move(samples),
                                      channels, spec.freq);
    return out;
}

AudioClipLoad AudioClip::DecodeWav(std::string_view raw, const std::string& path) {
    // The copies made while decoding scale with the file, so running out of memory is reported
    // like other load errors. Unwinding still frees SDL's buffer through its owner.
    try {
        return DecodeWavBytes(raw, path);
    } catch (const std::bad_alloc&) {
        AudioClipLoad out;
        out.error = "Sound '" + path + "' couldn't be loaded: not enough memory";
        return out;
    }
}

bool AudioClip::SaveWav(const std::string& path) const {
    std::string f;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) f += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        f += static_cast<char>(v & 0xFF);
        f += static_cast<char>(v >> 8);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
    // chunk's name and size.
    f.reserve(44 + dataBytes);
    f += "RIFF";
    // Counts the bytes after this field: the 44-byte header less its first 8, plus the data.
    u32(36 + dataBytes);
    f += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(static_cast<uint16_t>(channels_));
    u32(static_cast<uint32_t>(frequency_));
    // Bytes per second: 48000 Hz stereo gives 48000 * 2 * 2 = 192000.
    u32(static_cast<uint32_t>(frequency_ * channels_ * 2));
    u16(static_cast<uint16_t>(channels_ * 2));
    u16(16);
    f += "data";
    u32(dataBytes);
    for (float s : samples_) {
        // Clamped before scaling so loud samples can't wrap round in 16 bits: 1.5 is written as
        // 32767, and -1 as -32767.
        float c = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
    }
    // WriteFile's result is the reason for a failure; an empty one means the file was written.
    if (std::string why = WriteFile(path, f); !why.empty()) {
        Log::Error("Sound '" + path + "' couldn't be written: " + why);
        return false;
    }
    return true;
}

}  // namespace fw
