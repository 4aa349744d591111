#include "SessionFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "game/bike/bicycle_code.h"
#include "game/session/Timer.h"
#include "game/state/GameSettings.h"
#include "game/state/PrefKeys.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {

class TimerTest : public SessionFixture {
protected:
    // A mountain checkpoint level with a Timer showing in "timertext".
    MyCanvasMannager& Ride(int level) {
        // Both prefs are stored before Build so that the scene is set up for this level.
        PlayerPrefs::SetInt(keys::LevelMode, 1);
        PlayerPrefs::SetInt(keys::PointLevels, level);
        auto& c = Build();
        auto& timer = Obj("Timer").AddComponent<Timer>();
        timer.timertext = &TextObj("timertext");
        return c;
    }
    std::string Shown() { return w.Find("timertext")->GetComponent<fw::Text>()->text; }
    // Frames of 0.02 s until the countdown stops (at most 10 minutes).
    int FramesUntilTimeOver() {
        // Gives up at 30000 frames, so a countdown that does not stop yields a wrong count instead
        // of a hang.
        int n = 0;
        while (MyStaticMannager::Timmer && n < 30000) {
            w.Step(0.02f);
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST(TimerFormatTest, TwoDigitMinutesAndSeconds) {
    EXPECT_EQ(Timer::Format(4, 5), "04:05");
    EXPECT_EQ(Timer::Format(0, 59), "00:59");
    EXPECT_EQ(Timer::Format(12, 0), "12:00");
    // Sixty seconds or more carry into the minutes.
    EXPECT_EQ(Timer::Format(0, 60), "01:00");
    EXPECT_EQ(Timer::Format(1, 75), "02:15");
}

TEST_F(TimerTest, SixtySecondsShowTheMinuteFirstAndLastTheFullMinute) {
    MyStaticMannager::miliSec = 0;
    auto& c = Ride(0);
    w.Step(0.02f);
    EXPECT_EQ(Shown(), "01:00");
    int frames = 1 + FramesUntilTimeOver();
    EXPECT_NEAR(frames * 0.02, 60.0, 0.05);
    EXPECT_EQ(Shown(), "00:00");
    // Time over: the extra-time offer, the message, the heads-up display hidden, game over one second later.
    EXPECT_NE(w.Find("ExteraTimmerBtn"), nullptr);
    EXPECT_EQ(w.Find("SkipLevelBtn"), nullptr);
    EXPECT_EQ(w.Find("GamePlayPannel"), nullptr);
    EXPECT_EQ(c.failText->text, "Time Over Play Again Or  Watch Video Ads To Get Extera Time.");
    EXPECT_TRUE(c.IsInvoking("GameoverFunction"));
}

// However many frames a second takes, the run lasts the level's time to within one frame: what a frame
// overshoots at the end of each second counts toward the next one.
TEST_F(TimerTest, TheRunLastsTheLevelsTimeWithinOneFrameAtEveryFrameRate) {
    struct Case {
        int level;
        double seconds;
    } levels[] = {{0, 60.0}, {9, 315.0}};
    for (const Case& l : levels) {
        for (int fps : {30, 60, 120, 144}) {
            SCOPED_TRACE(::testing::Message() << "level " << l.level << " at " << fps << " fps");
            w.Clear();
            MyCanvasMannager::Instance = nullptr;
            MyStaticMannager::ResetForNewRun();
            MyStaticMannager::miliSec = 0;
            Ride(l.level);
            const float dt = 1.0f / static_cast<float>(fps);
            int frames = 0;
            bool sawLast = false;
            while (MyStaticMannager::Timmer && frames < 400 * fps) {
                w.Step(dt);
                ++frames;
                if (frames == 1) {
                    EXPECT_EQ(Shown(), l.level == 0 ? "01:00" : "05:15");
                }
                sawLast = sawLast || Shown() == "00:00";
            }
            EXPECT_TRUE(sawLast);
            // One frame, and a hair for the rounding of 32-bit hundredths.
            EXPECT_NEAR(frames * static_cast<double>(dt), l.seconds, dt * 1.001);
        }
    }
}

// The last run's hundredths (here 37, left by a restart in the middle of a second) do not carry into the
// new run: its first second is a whole one, and the level's own time shows from the first frame, before
// the countdown has run at all.
TEST_F(TimerTest, ANewRunStartsOnAWholeSecondWhateverTheLastRunLeft) {
    for (float left : {37.0f, -3.0f, 100.0f}) {
        SCOPED_TRACE(left);
        w.Clear();
        MyCanvasMannager::Instance = nullptr;
        MyStaticMannager::ResetForNewRun();
        MyStaticMannager::miliSec = left;
        Ride(0);  // 0:60
        w.Step(0.02f);
        EXPECT_EQ(Shown(), "01:00");
        int frames = 1;
        while (Shown() == "01:00") {
            w.Step(0.02f);
            ++frames;
        }
        EXPECT_EQ(frames, 50) << "the first second lasts a whole second (50 frames of 0.02 s)";
        EXPECT_EQ(Shown(), "00:59");
    }
}

TEST_F(TimerTest, CrossingAMinute) {
    MyStaticMannager::miliSec = 0;
    Ride(2);  // 1:15
    // With no hundredths left over, the first frame already turns 01:15 into 01:14, so 01:00 comes
    // up after about 14 s and still stands at 15 s.
    for (int i = 0; i < 50 * 15; ++i) w.Step(0.02f);
    EXPECT_EQ(Shown(), "01:00");
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    EXPECT_EQ(Shown(), "00:59");
    EXPECT_EQ(MyStaticMannager::minutes, 0.0f);
}

TEST_F(TimerTest, StoppedCountdownStaysPut) {
    Ride(0);
    MyStaticMannager::Timmer = false;
    MyStaticMannager::miliSec = 50;
    for (int i = 0; i < 100; ++i) w.Step(0.02f);
    EXPECT_EQ(MyStaticMannager::miliSec, 50.0f);
    EXPECT_EQ(MyStaticMannager::seconds, 60.0f);
}

using HudTest = SessionFixture;

TEST_F(HudTest, TextsShowDistanceRoundedDownAndTheStoredCounts) {
    auto& c = Build();
    MyStaticMannager::MyDistance = 12.9f;
    // Stored after Build, so the texts match only if the step reads the prefs again.
    PlayerPrefs::SetInt(keys::TotalCoins, 1530);
    PlayerPrefs::SetInt(keys::CheckPointRemaining, 4);
    w.Step(0.02f);
    EXPECT_EQ(c.MyDistance->text, "12");
    EXPECT_EQ(c.MyTotalCoins->text, "1530");
    EXPECT_EQ(c.MyCheckPointRemaing->text, "4");
}

// The speedometer shows the chosen bicycle's speed in whole km/h, and goes when the settings hide it (and
// comes back when they show it again), in the same frame.
TEST_F(HudTest, TheSpeedometerShowsWholeKmhUnlessTheSettingsHideIt) {
    PlayerPrefs::SetInt(keys::BikeNumber, 1);
    auto& c = Build();
    c.MySpeedImage = &Obj("MySpeedImage");
    c.MySpeed = &TextObj("MySpeed");
    auto& code = c.MyPlayerCycle[1]->AddComponent<bicycle_code>();
    code.SetEnabled(false);  // only its speed is read
    for (float kmh : {0.0f, 12.4f, 12.6f, 47.0f}) {
        code.bikeSpeed = kmh;
        w.Step(0.02f);
        EXPECT_EQ(c.MySpeed->text, std::to_string(std::lround(kmh)));
    }
    EXPECT_TRUE(c.MySpeedImage->activeSelf());
    settings::Set(settings::Setting::Speedometer, 0);
    w.Step(0.02f);
    EXPECT_FALSE(c.MySpeedImage->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("SpeedometerOff"), 1);
    settings::Set(settings::Setting::Speedometer, 1);
    w.Step(0.02f);
    EXPECT_TRUE(c.MySpeedImage->activeSelf());
}

TEST_F(HudTest, HornLoopsWhileHeldAndFinishesItsCycleAfterRelease) {
    auto& c = Build();
    auto& horn = Obj("Horn").AddComponent<fw::AudioSource>();
    horn.playOnAwake = false;
    horn.clip = fw::AudioClip::FromSamples("horn", std::vector<float>(22050, 0.1f), 1, 44100);
    c.MyHornAudioSource = &horn;
    auto frame = [&](bool h) {
        fw::Input::FeedKey(fw::KeyCode::H, h, fw::Input::kScript);
        fw::Input::BeginFrame(0.02f);
        w.Step(0.02f);
    };
    frame(true);
    EXPECT_TRUE(horn.isPlaying());
    EXPECT_TRUE(horn.loop);
    for (int i = 0; i < 60; ++i) frame(true);  // 1.2 s: longer than the 0.5 s clip
    EXPECT_TRUE(horn.isPlaying());
    frame(false);
    EXPECT_FALSE(horn.loop);
    frame(true);  // pressed again while the last cycle plays: no restart, no loop
    EXPECT_FALSE(horn.loop);
    // 0.6 s outlasts the 0.5 s clip. H is still down, yet the horn stays silent: holding the key
    // does not start it again.
    for (int i = 0; i < 30; ++i) frame(true);
    EXPECT_FALSE(horn.isPlaying());
    // Key state is static and H is still down, so it would carry over into the next test.
    fw::Input::Reset();
}

TEST_F(HudTest, ViewToggleSwapsThirdAndFirstPerson) {
    PlayerPrefs::SetInt(keys::BikeNumber, 1);
    auto& c = Build();
    c.CameraChangeBtnFunction();
    EXPECT_EQ(w.Find("MyMainCamera"), nullptr);
    EXPECT_NE(w.Find("FrontCamera1"), nullptr);
    EXPECT_NE(w.Find("FrontHands1"), nullptr);
    // Down and up within one frame must still count as a press, and the key must undo what the
    // button function did above.
    fw::Input::FeedKey(fw::KeyCode::L, true, fw::Input::kScript);
    fw::Input::FeedKey(fw::KeyCode::L, false, fw::Input::kScript);
    fw::Input::BeginFrame(0.02f);
    w.Step(0.02f);
    EXPECT_NE(w.Find("MyMainCamera"), nullptr);
    EXPECT_EQ(w.Find("FrontCamera1"), nullptr);
    EXPECT_EQ(w.Find("FrontHands1"), nullptr);
    fw::Input::Reset();
}
