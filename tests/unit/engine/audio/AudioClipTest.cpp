#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"

using fw::AudioClip;

namespace {

std::string TempPath(const std::string& name) {
    return (std::filesystem::path(FW_BINARY_DIR) / ("audio_test_" + name)).string();
}

}  // namespace

TEST(AudioClipTest, AGeneratedWavLoadsBackWithItsRateChannelsAndSamples) {
    struct Case {
        int channels, rate;
    };
    for (const Case c : {Case{1, 22050}, Case{2, 44100}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        std::vector<float> samples;
        // 441 frames with interleaved channels: mono has 441 values, stereo 882. The length
        // checked at the end counts frames, so it is 0.02 s at 22050 Hz and 0.01 s at 44100 Hz.
        for (int i = 0; i < 441 * c.channels; ++i)
            samples.push_back(0.8f * std::sin(0.05f * static_cast<float>(i)));
        auto clip = AudioClip::FromSamples("tone", samples, c.channels, c.rate);
        const std::string path = TempPath("tone.wav");
        ASSERT_TRUE(clip->SaveWav(path));
        fw::AudioClipLoad back = AudioClip::LoadWav(path);
        ASSERT_TRUE(back.ok()) << back.error;
        EXPECT_EQ(back.clip->channels(), c.channels);
        EXPECT_EQ(back.clip->frequency(), c.rate);
        // The loaded clip is named after its file, prefix included, not after the "tone" it was
        // created with.
        EXPECT_EQ(back.clip->name(), "audio_test_tone.wav");
        ASSERT_EQ(back.clip->samples().size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(back.clip->samples()[i], samples[i], 1.0f / 16000) << "sample " << i;
        EXPECT_NEAR(back.clip->length(), 441.0f / c.rate, 1e-6);
    }
}

TEST(AudioClipTest, BadFilesGiveAClearErrorNamingTheFile) {
    const std::string garbage = TempPath("garbage.wav");
    {
        // The inner scope closes the stream, so the text is on disk before the loader opens the
        // file.
        std::ofstream out(garbage, std::ios::binary);
        // Starts with the real RIFF tag, so looking at the first four bytes alone would not reject
        // it.
        out << "RIFF this is not a sound file at all";
    }
    const std::string missing = TempPath("missing.wav");
    // Clears a leftover file; removing one that does not exist is no error.
    std::filesystem::remove(missing);
    for (const std::string& path : {garbage, missing}) {
        fw::AudioClipLoad r = AudioClip::LoadWav(path);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.clip, nullptr);
        EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    }
    EXPECT_NE(AudioClip::LoadWav(missing).error.find("no such file"), std::string::npos);
}

// A WAV file that is only its header has no sound in it: an error, not an empty clip made from a null buffer.
TEST(AudioClipTest, AWavThatIsOnlyAHeaderIsAnError) {
    auto header = [](uint32_t dataBytes) {
        std::string h = "RIFF";
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) h += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        auto u16 = [&](uint16_t v) {
            h += static_cast<char>(v & 0xFF);
            h += static_cast<char>(v >> 8);
        };
        u32(36 + dataBytes);
        h += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(22050);
        u32(44100);
        u16(2);
        u16(16);
        h += "data";
        u32(dataBytes);
        return h;
    };
    for (uint32_t claimed : {0u, 1000u}) {
        const std::string path = TempPath("header_only.wav");
        std::ofstream(path, std::ios::binary) << header(claimed);
        fw::AudioClipLoad r = AudioClip::LoadWav(path);
        EXPECT_FALSE(r.ok()) << "claimed " << claimed;
        EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
    }
}

// A chunk that claims more bytes than the file has (a file cut short, or a size of 4 GB in a 76-byte file)
// is read as far as the file goes: SDL would allocate what the chunk claims before reading it.
TEST(AudioClipTest, ChunksThatClaimMoreThanTheFileHasAreReadAsFarAsItGoes) {
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        wav += static_cast<char>(v & 0xFF);
        wav += static_cast<char>(v >> 8);
    };
    u32(68);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    wav += "data";
    u32(0xFF000020u);
    for (int i = 0; i < 16; ++i) u16(static_cast<uint16_t>(i * 1000));
    fw::AudioClipLoad r = AudioClip::DecodeWav(wav, "claims.wav");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.clip->frames(), 16);
    EXPECT_NEAR(r.clip->samples()[1], 1000.0f / 32768, 1e-4);

    // The same chunks without the RIFF header around them, which SDL also reads.
    fw::AudioClipLoad bare = AudioClip::DecodeWav(wav.substr(8), "bare.wav");
    ASSERT_TRUE(bare.ok()) << bare.error;
    EXPECT_EQ(bare.clip->frames(), 16);

    std::string fmtTooLong = wav;
    fmtTooLong[16] = '\xff';  // the format chunk claims 255 bytes and swallows the data chunk
    EXPECT_FALSE(AudioClip::DecodeWav(fmtTooLong, "fmt.wav").ok());
}
