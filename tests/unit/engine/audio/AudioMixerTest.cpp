/*
 * Drives AudioMixer by hand: Submit hands over the list of voices with a master volume, Mix fills
 * a buffer, and the tests read the samples back. With no device or clock involved, the expected
 * values follow from how many frames were mixed before.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"

using fw::AudioClip;
using fw::MixVoice;

namespace {

// A mono ramp 0, 0.01, 0.02, ... so each output sample tells where the voice was reading.
std::shared_ptr<AudioClip> Ramp(int frames, int rate) {
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i);
    return AudioClip::FromSamples("ramp", std::move(s), 1, rate);
}

}  // namespace

TEST(AudioMixerTest, PitchAndRateChangeTheReadingSpeedByResampling) {
    struct Case {
        float pitch;
        int clipRate, outRate;
        float step;  // clip frames per output frame
    };
    // The step is pitch * clipRate / outRate. At pitch 0.5, output frame 1 reads the clip at 0.5,
    // between 0 and 0.01, and must give 0.005, so the mixer has to interpolate.
    const Case cases[] = {{1, 100, 100, 1}, {2, 100, 100, 2}, {0.5f, 100, 100, 0.5f}, {1, 200, 100, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " clip " << c.clipRate << " Hz");
        fw::AudioMixer mixer(c.outRate, 2);
        // 60 frames are plenty: the fastest case reads no further than frame 7 * 2 = 14, so no
        // voice ends during the test.
        mixer.Submit({MixVoice{1, Ramp(60, c.clipRate), 0, c.pitch, 1, false}}, 1);
        float out[2 * 8];
        mixer.Mix(out, 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(out[2 * i], 0.01f * c.step * i, 1e-5) << "frame " << i;
            EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "a mono clip plays on both sides";
        }
    }
}

TEST(AudioMixerTest, VoicesSumWithTheirGainsUnderTheMasterVolumeAndAreClipped) {
    fw::AudioMixer mixer(100, 1);
    auto one = AudioClip::FromSamples("one", std::vector<float>(10, 0.5f), 1, 100);
    mixer.Submit({MixVoice{1, one, 0, 1, 0.5f, false}, MixVoice{2, one, 0, 1, 1, false}}, 0.8f);
    float out[4];
    mixer.Mix(out, 4);
    EXPECT_NEAR(out[0], (0.25f + 0.5f) * 0.8f, 1e-6);
    // The same serials with new gains: 0.5 * 2 + 0.5 * 2 = 2, which is limited to exactly 1.
    mixer.Submit({MixVoice{1, one, 0, 1, 2, false}, MixVoice{2, one, 0, 1, 2, false}}, 1);
    mixer.Mix(out, 4);
    EXPECT_EQ(out[0], 1.0f);
}

TEST(AudioMixerTest, ResubmittedVoicesKeepTheirPlaceAndEndedOnesAreNotRestarted) {
    fw::AudioMixer mixer(100, 1);
    auto clip = Ramp(10, 100);
    mixer.Submit({MixVoice{7, clip, 0, 1, 1, false}}, 1);
    float out[6];
    mixer.Mix(out, 6);
    // The game re-sends the voice each frame with its own, lagging idea of the position.
    mixer.Submit({MixVoice{7, clip, 2, 1, 1, false}}, 1);
    // Six frames were mixed before, so reading goes on at frame 6 (0.06). Taking over the
    // submitted position 2 would give 0.02.
    mixer.Mix(out, 2);
    EXPECT_NEAR(out[0], 0.06f, 1e-6);
    // Only frames 8 and 9 are left; the rest of the buffer must be filled with silence and the
    // voice dropped.
    mixer.Mix(out, 6);
    EXPECT_EQ(mixer.voiceCount(), 0);
    EXPECT_EQ(out[5], 0.0f);
    mixer.Submit({MixVoice{7, clip, 9, 1, 1, false}}, 1);
    EXPECT_EQ(mixer.voiceCount(), 0) << "a voice that ended here is not played again";
    // Dropped by the game, the serial is forgotten; a looping voice wraps to its start.
    mixer.Submit({}, 1);
    mixer.Submit({MixVoice{8, clip, 8, 1, 1, true}}, 1);
    // Reads frames 8 and 9, then wraps to frame 0, whose value is 0.
    mixer.Mix(out, 3);
    EXPECT_NEAR(out[2], 0.0f, 1e-6);
    EXPECT_EQ(mixer.voiceCount(), 1);
}
