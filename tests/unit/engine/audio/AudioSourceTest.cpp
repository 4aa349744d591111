/*
 * Steps a World in frames of 1/50 s and checks when AudioSource voices start, restart and end, and
 * which gain, pitch and master volume come out at the audio device. AudioSystem hands the voices
 * to a recording device, and the tests read the last list it was given. The device, the listener
 * settings and the clock are static state shared between tests, so the fixture sets them up before
 * a test and puts the volumes back after it.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using fw::AudioClip;
using fw::AudioSource;

namespace {

// A device that records what it was handed, standing in for the sound card.
class RecordingDevice : public fw::AudioDevice {
public:
    // Replaces the previous list instead of adding to it, so a test sees just the latest
    // submission, and an empty list means nothing is sounding.
    void Submit(const std::vector<fw::MixVoice>& v, float masterVolume) override {
        voices = v;
        master = masterVolume;
        ++submits;
    }
    bool audible() const override { return false; }
    std::vector<fw::MixVoice> voices;
    float master = -1;
    int submits = 0;
};

// Builds a mono clip of seconds * rate equal samples: 0.3 s at 1000 gives 300. The tests look at
// timing and gain, so the sample value has no bearing on them.
std::shared_ptr<AudioClip> Tone(float seconds, int rate = 1000) {
    return AudioClip::FromSamples("tone", std::vector<float>(static_cast<std::size_t>(seconds * rate), 0.25f),
                                  1, rate);
}

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Time::Reset();
        fw::AudioListener::volume = 1;
        fw::AudioListener::pause = false;
        w.MakeCurrent();
        auto dev = std::make_unique<RecordingDevice>();
        // Ownership moves to AudioSystem on the next line, so the raw pointer is taken first; it
        // is good only while the recorder stays installed.
        device = dev.get();
        fw::AudioSystem::SetDevice(std::move(dev));
    }
    void TearDown() override {
        fw::AudioSystem::SetDevice(nullptr);
        fw::AudioListener::volume = 1;
        // These two group volumes are static and SetUp does not touch them, so a test that changes
        // them would leak into the next without this line.
        fw::AudioListener::musicVolume = fw::AudioListener::effectsVolume = 1;
    }
    AudioSource& Source(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
        auto& go = w.CreateObject("Speaker");
        // The object is off while the component is set up, because playOnAwake acts when the
        // source is enabled. On an active object that moment would pass before the clip and the
        // flag were assigned.
        go.SetActive(false);
        auto& s = go.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        s.playOnAwake = playOnAwake;
        go.SetActive(true);
        return s;
    }
    // Runs frames until the source stops (or a limit); returns the game seconds that passed.
    float SecondsUntilSilent(AudioSource& s, float limit = 10) {
        float t = 0;
        // isPlaying is asked before the step, so the frame in which the voice ends is counted in
        // full. The limit keeps a sound that never ends from hanging the test.
        while (s.isPlaying() && t < limit) {
            w.Step(kDt);
            t += kDt;
        }
        return t;
    }
    static constexpr float kDt = 1.0f / 50.0f;
    fw::World w;
    RecordingDevice* device = nullptr;
};

}  // namespace

// Headless runs have no sound card, but the game still asks whether a sound is playing.
TEST_F(AudioSourceTest, APlayingClipStopsAfterItsLengthOverPitch) {
    struct Case {
        float length, pitch, expected;
    };
    // Expected time is length / pitch: 0.6 s at pitch 0.5 lasts 1.2 s.
    const Case cases[] = {{1.0f, 1.0f, 1.0f}, {1.0f, 2.0f, 0.5f}, {0.6f, 0.5f, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " s at pitch " << c.pitch);
        AudioSource& s = Source(Tone(c.length));
        s.pitch = c.pitch;
        EXPECT_FALSE(s.isPlaying());
        s.Play();
        EXPECT_TRUE(s.isPlaying());
        // Ending is only seen at frame borders, so up to about two frames over the exact time are
        // accepted: 1.2 s may read as 1.20 to 1.24.
        EXPECT_NEAR(SecondsUntilSilent(s), c.expected + kDt, kDt * 1.01f);
    }
}

TEST_F(AudioSourceTest, LoopingPlaysOnUntilStoppedAndPlayRestartsFromTheStart) {
    AudioSource& s = Source(Tone(0.3f));
    s.loop = true;
    s.Play();
    // 50 frames are 1 s, more than three passes through the 0.3 s clip, so a time below 0.3 shows
    // that the position wraps.
    for (int i = 0; i < 50; ++i) w.Step(kDt);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(s.time(), 0.3f);
    s.Play();
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(s.voiceCount(), 1) << "Play while playing restarts, it does not add a voice";
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainVoiceAndEndOnTheirOwn) {
    AudioSource& s = Source(Tone(2.0f));
    s.Play();
    auto click = Tone(0.2f);
    s.PlayOneShot(click, 0.5f);
    w.Step(kDt);
    s.PlayOneShot(click);
    EXPECT_EQ(s.voiceCount(), 3);
    w.Step(kDt);
    // The main voice comes first and the one-shots follow in the order they were started, so index
    // 1 is the click played at half volume.
    ASSERT_EQ(device->voices.size(), 3u);
    EXPECT_FLOAT_EQ(device->voices[1].gain, 0.5f);
    // The first click ends a frame before the second; the main voice plays on.
    for (int i = 0; i < 10; ++i) w.Step(kDt);
    // The first click has now had 12 steps and the second 11. A 0.2 s click spans 10 frames and is
    // dropped by its twelfth step, so one more step removes the second.
    EXPECT_EQ(s.voiceCount(), 2);
    w.Step(kDt);
    EXPECT_EQ(s.voiceCount(), 1);
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    // The device learns of the stop from the next submission, hence one more frame before looking.
    w.Step(kDt);
    EXPECT_TRUE(device->voices.empty());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    AudioSource& s = Source(Tone(1.0f), true);
    EXPECT_TRUE(s.isPlaying());
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Created at run time with no clip yet (as a component adding its own source does): nothing plays.
    auto& added = w.CreateObject("Horn").AddComponent<AudioSource>();
    EXPECT_FALSE(added.isPlaying());
    added.Play();
    EXPECT_FALSE(added.isPlaying());
}

TEST_F(AudioSourceTest, ASceneLoadSilencesItsSoundsWhileAKeptSourcePlaysOn) {
    fw::World::RegisterScene("AudioTestQuiet", [](fw::World&) {});
    AudioSource& music = Source(Tone(1.0f));
    music.loop = true;
    w.DontDestroyOnLoad(music.gameObject());
    AudioSource& engine = Source(Tone(1.0f));
    engine.loop = true;
    music.Play();
    engine.Play();
    w.Step(kDt);
    EXPECT_EQ(device->voices.size(), 2u);
    w.LoadSceneNow("AudioTestQuiet");
    // No frame runs between the load and this check, so the load itself has to empty the device's
    // list.
    EXPECT_TRUE(device->voices.empty()) << "the scene's looping sound must not go on forever";
    // The kept source joins the new scene when it plays again.
    music.Play();
    w.Step(kDt);
    ASSERT_EQ(device->voices.size(), 1u);
    EXPECT_TRUE(music.isPlaying());
    // A switched-off source does not start.
    music.SetEnabled(false);
    music.Play();
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(AudioSourceTest, VolumeMuteListenerVolumeAndPauseReachTheDevice) {
    AudioSource& s = Source(Tone(5.0f));
    s.volume = 0.4f;
    s.pitch = 1.5f;
    s.Play();
    fw::AudioListener::volume = 0.5f;
    w.Step(kDt);
    ASSERT_EQ(device->voices.size(), 1u);
    // The listener volume is not multiplied into the gain: the voice keeps 0.4 and the 0.5 travels
    // separately as the master volume.
    EXPECT_FLOAT_EQ(device->voices[0].gain, 0.4f);
    EXPECT_FLOAT_EQ(device->voices[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(device->master, 0.5f);
    s.mute = true;
    w.Step(kDt);
    // A muted voice stays in the list with gain 0 instead of being removed, so it keeps its place
    // in the clip; pausing the listener works the same way.
    EXPECT_EQ(device->voices[0].gain, 0.0f);
    s.mute = false;
    fw::AudioListener::pause = true;
    w.Step(kDt);
    EXPECT_EQ(device->voices[0].gain, 0.0f);
    EXPECT_TRUE(s.isPlaying()) << "paused sound still advances";
    fw::AudioListener::pause = false;
}

TEST_F(AudioSourceTest, MusicAndEffectsVolumesEachReachOnlyTheirOwnSources) {
    AudioSource& effect = Source(Tone(5.0f));
    AudioSource& music = Source(Tone(5.0f));
    music.music = true;
    effect.volume = music.volume = 0.8f;
    effect.Play();
    music.Play();
    fw::AudioListener::musicVolume = 0.25f;
    fw::AudioListener::effectsVolume = 0.5f;
    w.Step(kDt);
    ASSERT_EQ(device->voices.size(), 2u);
    // Gain is the source volume times its group volume: 0.8 * 0.5 = 0.4 for the effect and 0.8 *
    // 0.25 = 0.2 for the music.
    EXPECT_FLOAT_EQ(device->voices[0].gain, 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(device->voices[1].gain, 0.8f * 0.25f);
    // Out-of-range group volumes are held to 0..1.
    fw::AudioListener::musicVolume = 3.0f;
    fw::AudioListener::effectsVolume = -1.0f;
    w.Step(kDt);
    EXPECT_FLOAT_EQ(device->voices[0].gain, 0.0f);
    EXPECT_FLOAT_EQ(device->voices[1].gain, 0.8f);
}

TEST_F(AudioSourceTest, SoundRunsOnRealTimeWhileTheGameIsPausedByTimeScale) {
    AudioSource& s = Source(Tone(0.5f));
    s.Play();
    fw::Time::timeScale = 0;
    // Had the voices followed scaled time, they would not advance at scale 0 and the loop would
    // run to its 10 s limit.
    EXPECT_NEAR(SecondsUntilSilent(s), 0.5f + kDt, kDt * 1.01f);
    fw::Time::timeScale = 1;
}

TEST_F(AudioSourceTest, TemplateCopiesTakeTheSettingsNotWhatIsPlaying) {
    auto& tmpl = w.CreateTemplate("Checkpoint");
    auto& ts = tmpl.AddComponent<AudioSource>();
    // Unlike in Source, nothing has to be switched off first: a template does not wake, so its own
    // playOnAwake starts no sound.
    ts.clip = Tone(1.0f);
    ts.volume = 0.3f;
    ts.playOnAwake = true;
    auto& copy = w.Instantiate(tmpl, {0, 0, 0}, fw::Quaternion::identity());
    auto* cs = copy.GetComponent<AudioSource>();
    EXPECT_FLOAT_EQ(cs->volume, 0.3f);
    EXPECT_TRUE(cs->isPlaying()) << "a copy plays on awake";
    EXPECT_FALSE(ts.isPlaying());
}
