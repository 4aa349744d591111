// A full-screen advertisement, and the curtain before it, stop the game under it: no game time passes, so
// no physics step, countdown, routine or delayed call of the game moves, while the advertising flow itself
// runs on; the time scale is what it was once the ad has gone.
#include "AdRunFixture.h"
#include "engine/ads/AdNetwork.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/session/Timer.h"

namespace {

using fw::ShowOutcome;

// Counts what the game's time drives: physics steps, a delayed call by name and a routine. It survives
// scene loads so it sees a reward that changes the scene.
class TimeProbe : public fw::Behaviour<TimeProbe> {
public:
    // Invoke looks a method up by its registered name, so the delayed "Ring" below reaches Ring()
    // through this line.
    TimeProbe() { RegisterMethod("Ring", &TimeProbe::Ring); }
    void FixedUpdate() override { ++steps; }
    void Ring() { ++rings; }
    fw::Routine Wait(float seconds) {
        // The wait is measured in game time, so resumed stays 0 for as long as an advertisement
        // holds the game.
        co_await fw::WaitForSeconds{seconds};
        ++resumed;
    }
    int steps = 0, rings = 0, resumed = 0;
};

class FreezeTest : public AdRunTest {
protected:
    TimeProbe& Probe() {
        auto& o = w.CreateObject("TimeProbe");
        w.DontDestroyOnLoad(o);
        return o.AddComponent<TimeProbe>();
    }
    // Runs frames until the shown advertisement is of the kind asked (or none); false after 10 s.
    bool Until(bool adShown) {
        // The state is tested before a frame runs, so a state already reached costs no time and
        // the caller continues on the very frame of the change; the holds below are measured from
        // there.
        for (int i = 0; i < 500; ++i) {
            if ((net->shownAd() != nullptr) == adShown) return true;
            Frames(1);
        }
        return false;
    }
};

TEST_F(FreezeTest, EveryKindOfFullScreenAdAndItsCurtainHoldTheGameAndLeaveTheTimeScaleAsItWas) {
    struct Case {
        const char* name;
        void (MyAdmobAds_Manager::*request)();
    } cases[] = {
        {"interstitial", &MyAdmobAds_Manager::RequestInterstitial},
        {"rewarded", &MyAdmobAds_Manager::RequestRewardedVideo},
        {"app open", &MyAdmobAds_Manager::RequestAppOpenAd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Clear();
        fw::Time::Reset();
        MyAdmobAds_Manager::ResetForNewRun();
        Ride();
        SetPref(keys::InterstialAdType, 99);  // no continuation: the ride stays as it is
        SetPref(keys::RewardedVideoType, 99);
        // The app-open flow ends in "MainMenu" whatever the stored codes say, so in that case the
        // ride is unloaded and only a probe that outlives scenes can still be read at the end.
        TimeProbe& probe = Probe();
        Frames(1);
        // A scale other than 1 tells a flow that restores the earlier value from one that merely
        // sets 1 again.
        fw::Time::timeScale = 0.75f;
        net->ScriptHold(6.0f);
        net->ScriptShow(ShowOutcome::Close);
        (Ads().*c.request)();
        Frames(1);  // the load answers and the curtain goes up
        ASSERT_NE(Curtain() ? Curtain() : OpenAdCurtain(), nullptr);
        Frames(1);
        // Both are armed once the curtain is up, so any progress they made would be game time
        // leaking through the curtain or the ad.
        probe.Invoke("Ring", 0.5f);
        probe.StartCoroutine(probe.Wait(0.5f));
        const double gameTime = fw::Time::time;
        const int steps = probe.steps;

        ASSERT_TRUE(Until(true)) << "the flow goes on: the ad is shown 1.2 s after its curtain";
        Seconds(5.8f);
        ASSERT_NE(net->shownAd(), nullptr) << "held for 6 s";
        EXPECT_EQ(fw::Time::time, gameTime) << "no game time under the curtain and the ad";
        EXPECT_EQ(probe.steps, steps);
        EXPECT_EQ(probe.rings, 0);
        EXPECT_EQ(probe.resumed, 0);

        ASSERT_TRUE(Until(false));
        Frames(1);
        EXPECT_EQ(fw::Time::timeScale, 0.75f);
        // One real second at scale 0.75 is 0.75 s of game time, enough for the two waits of 0.5 s
        // to end, once each.
        Seconds(1.0f);
        EXPECT_GT(fw::Time::time, gameTime) << "the game runs again";
        EXPECT_GT(probe.steps, steps);
        EXPECT_EQ(probe.rings, 1);
        EXPECT_EQ(probe.resumed, 1);
    }
}

TEST_F(FreezeTest, ExtraTimeWatchedOnAHeldRewardedAdIsWholeWhenTheRideResumes) {
    SetPref(keys::LevelMode, 1);
    MyCanvasMannager& c = Ride();
    auto& timer = w.CreateObject("Timer").AddComponent<Timer>();
    timer.timertext = &w.CreateObject("timertext").AddComponent<fw::Text>();
    MyStaticMannager::minutes = 0;
    MyStaticMannager::seconds = 0;
    // The clock is on its last tick: the next frame runs it out and leaves GameoverFunction
    // pending. The two Until calls then pass through the game-over interstitial, after which its
    // panel is up.
    MyStaticMannager::miliSec = 1;
    Frames(1);
    ASSERT_TRUE(c.IsInvoking("GameoverFunction"));
    ASSERT_TRUE(Until(true));
    ASSERT_TRUE(Until(false));
    Frames(1);
    ASSERT_TRUE(Shown("GameOverPannel"));

    // Scripted only now, so the hold applies to the rewarded ad and not to the interstitial before
    // it.
    net->ScriptHold(10.0f);
    net->ScriptShow(ShowOutcome::Reward);
    c.ExteraTimeBtnFunction();
    ASSERT_TRUE(Until(true));
    Frames(1);
    EXPECT_TRUE(MyStaticMannager::Timmer) << "the reward comes as soon as the ad is up";
    Seconds(9.5f);
    ASSERT_NE(net->shownAd(), nullptr);
    // The reward sets 40 s and the Timer in this scene has taken one off. Had the 9.5 s behind the
    // ad counted, about 30 would be left.
    EXPECT_EQ(MyStaticMannager::minutes, 0.0f);
    EXPECT_EQ(MyStaticMannager::seconds, 39.0f) << "the countdown waits behind the ad";
    ASSERT_TRUE(Until(false));
    Seconds(1.1f);
    EXPECT_EQ(MyStaticMannager::seconds, 38.0f) << "and runs once the player is back";
}

TEST_F(FreezeTest, ARideLoadedByARewardUnderTheAdStartsWhenTheAdCloses) {
    SetPref(keys::LevelMode, 1);
    SetPref(keys::PointLevels, 3);
    MyCanvasMannager& c = Ride();
    TimeProbe& probe = Probe();
    // Counted after the first ride has loaded, so the one further load expected below is the
    // reward's.
    const int loads = w.sceneLoadCount();
    net->ScriptHold(8.0f);
    net->ScriptShow(ShowOutcome::Reward);
    c.SkipLevelBtnFunction();
    ASSERT_TRUE(Until(true));
    Frames(2);
    ASSERT_EQ(Pref(keys::PointLevels), 4) << "the skip came at the start of the ad";
    ASSERT_EQ(w.sceneLoadCount(), loads + 1) << "a new ride under the ad";
    // The reference c belongs to the ride that was just unloaded, so from here on the session is
    // reached through Instance.
    ASSERT_NE(MyCanvasMannager::Instance, nullptr);
    const double gameTime = fw::Time::time;
    const int steps = probe.steps;
    Seconds(7.0f);
    ASSERT_NE(net->shownAd(), nullptr);
    EXPECT_EQ(fw::Time::time, gameTime);
    EXPECT_EQ(probe.steps, steps) << "the new ride's bicycle has not moved";
    ASSERT_TRUE(Until(false));
    Frames(2);
    EXPECT_GT(probe.steps, steps);
}

TEST_F(FreezeTest, TheHornAndTheViewKeysWaitBehindTheAdToo) {
    MyCanvasMannager& c = Ride();
    auto& horn = w.CreateObject("Horn").AddComponent<fw::AudioSource>();
    horn.playOnAwake = false;
    // 22050 samples at 44100 Hz last 0.5 s, while the two taps take four frames, 0.08 s: a horn
    // started by the key would still be sounding when it is checked.
    horn.clip = fw::AudioClip::FromSamples("horn", std::vector<float>(22050, 0.1f), 1, 44100);
    c.MyHornAudioSource = &horn;
    SetPref(keys::InterstialAdType, 99);
    net->ScriptHold(3.0f);
    Ads().RequestInterstitial();
    ASSERT_TRUE(Until(true));
    Tap(fw::KeyCode::H);
    Tap(fw::KeyCode::L);
    EXPECT_FALSE(horn.isPlaying());
    EXPECT_TRUE(c.MainCamera->activeSelf()) << "the view is as the player left it";
    ASSERT_TRUE(Until(false));
    Frames(1);
    Tap(fw::KeyCode::L);
    EXPECT_FALSE(c.MainCamera->activeSelf()) << "back in the ride the keys work";
}

}  // namespace
