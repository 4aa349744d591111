// The advertising scenario commands script the scripted network and check what is on screen.
#include <gtest/gtest.h>

#include "engine/ads/AdSystem.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Draw2D.h"
#include "engine/scenario/Scenario.h"
#include "engine/scenario/commands/AdScenarioCommands.h"
#include "unit/engine/ads/AdTestSupport.h"

namespace fw::adtest {
namespace {

// Shows an interstitial 0.5 s after it loads and counts rewards of rewarded ones; the way a game would.
struct AdUser : Behaviour<AdUser> {
    // Both pointers are set from the load callbacks and stay null after a failed load, which is
    // how the tests see that nothing was loaded.
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
    int rewards = 0;
    void Start() override {
        // Invoke finds a method by its name, so a method has to be registered here before a load
        // callback or a test can ask for it by string.
        RegisterMethod("ShowInterstitial", &AdUser::ShowInterstitial);
        RegisterMethod("LoadRewarded", &AdUser::LoadRewarded);
        InterstitialAd::Load(kUnit, {},
                             [this](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
                                 // Stored even when null; only a real ad schedules the show, since
                                 // ShowInterstitial uses the pointer without a check.
                                 interstitial = ad;
                                 if (ad) Invoke("ShowInterstitial", 0.5f);
                             });
    }
    void ShowInterstitial() { interstitial->Show(); }
    void LoadRewarded() {
        RewardedAd::Load(kUnit, {}, [this](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError>) {
            rewarded = ad;
            if (ad) ad->Show([this](Reward) { ++rewards; });
        });
    }
};

class CommandsTest : public AdTest {
protected:
    // The commands are registered before any scenario is parsed, and the scene before it is
    // loaded. Loading the scene puts an AdUser in the world, whose Start asks for an interstitial,
    // so each test begins with that load already under way.
    void SetUp() override {
        AdTest::SetUp();
        Scenario::RegisterCoreCommands();
        RegisterAdScenarioCommands();
        Time::Reset();
        Input::Reset();
        store = PrefsStore::Open(":memory:");
        PlayerPrefs::SetStore(store.get());
        World::RegisterScene("AdsScn", [](World& w) { w.CreateObject("user").AddComponent<AdUser>(); });
        world.MakeCurrent();
        world.LoadSceneNow("AdsScn");
        AdSystem::EnsureIn(world);
    }
    void TearDown() override {
        // PlayerPrefs was given a raw pointer to the store, so it is detached here, before the
        // fixture's members are destroyed.
        PlayerPrefs::SetStore(nullptr);
        Draw2D::Clear();
        AdTest::TearDown();
    }
    // Runs a scenario as the game loop does; returns "passed failed".
    std::string Run(const std::string& text) {
        testing::internal::CaptureStdout();
        auto s = Scenario::Parse(text, "ads.scn");
        // Frames are 0.1 s long, so "wait 0.5" takes about five of them. Each run has a context of
        // its own and its counts start again from zero, while the world and the network carry on
        // from the run before.
        ScenarioContext ctx(world, 0.1f);
        int frames = 0;
        // The cap of 10000 frames, 1000 s of game time, ends a scenario that would otherwise never
        // finish. A text that does not parse runs no frames at all.
        while (s->ok() && s->BeforeFrame(ctx) && frames++ < 10000) {
            // Input moves on before the world steps, so the step sees the input of its own frame.
            Input::BeginFrame(ctx.frameSeconds);
            world.Step(ctx.frameSeconds);
            // Nobody shows what the step drew; clearing it keeps the draw list from growing with
            // the length of the run.
            Draw2D::Clear();
        }
        if (s->ok()) s->Finish(ctx);
        // Kept in a member so that a test can search it for messages and print it when a check
        // fails.
        output = testing::internal::GetCapturedStdout();
        return std::to_string(ctx.passed()) + " " + std::to_string(ctx.failed());
    }
    AdUser& user() { return *world.Find("user")->GetComponent<AdUser>(); }

    World world;
    std::unique_ptr<PrefsStore> store;
    std::string output;
};

TEST_F(CommandsTest, ScriptedOutcomesDriveAWholeShowAndTheScreenChecksSeeIt) {
    // The first load was asked for when the scene started; the commands before the first wait still come
    // before its answer.
    EXPECT_EQ(Run("ads load fill\n"
                  "ads show early\n"
                  "ads show reward\n"
                  "frames 1\n"
                  "expect ad none\n"
                  "wait 0.5\n"
                  "expect ad interstitial\n"
                  "wait 1\n"
                  "expect ad none\n"),
              "3 0")
        << output;
    // The first show took "early", which leaves "reward" at the head of the script for this one.
    // No load outcome is scripted for it, so the network fills it by default.
    world.Find("user")->GetComponent<AdUser>()->Invoke("LoadRewarded", 0);
    EXPECT_EQ(Run("frames 2\nexpect ad rewarded\nwait 1\nexpect ad none\n"), "2 0") << output;
    EXPECT_EQ(user().rewards, 1) << "the early close went to the interstitial; the rewarded one earned";
    // Each scripted outcome was used by exactly one load or show; one left over would go to the
    // next ad and change the steps below.
    EXPECT_EQ(net->pendingScript(), 0u);
    // A held rewarded ad earns as soon as it is up and stays on screen for its hold.
    user().Invoke("LoadRewarded", 0);
    // Two frames and 2.2 s make at most 2.4 s on screen, still inside the hold of 2.5 s. The
    // further 0.5 s brings it to at least 2.7 s, so the ad is gone by then.
    EXPECT_EQ(
        Run("ads hold 2.5\nads show reward\nframes 2\nexpect ad rewarded\nwait 2.2\nexpect ad rewarded\n"
            "wait 0.5\nexpect ad none\n"),
        "3 0")
        << output;
    EXPECT_EQ(user().rewards, 2);
}

TEST_F(CommandsTest, LoadOutcomesAndBannerChecks) {
    // The scene's own load is still unanswered, so it is the one that gets the error. A run
    // without expect lines counts nothing, hence "0 0".
    EXPECT_EQ(Run("ads load error\nframes 2\n"), "0 0") << output;
    EXPECT_FALSE(user().interstitial);
    EXPECT_EQ(net->loads().back().outcome, LoadOutcome::Error);

    auto view = BannerView::Create(kUnit, AdSize::MediumRectangle(), AdPosition::TopRight);
    view->LoadAd({});
    // No banner was made at the top, and a position without one counts as hidden.
    EXPECT_EQ(Run("frames 2\nexpect banner topright shown\nexpect banner top hidden\n"), "2 0") << output;
    EXPECT_EQ(Run("ads load nofill banner\nframes 1\n"), "0 0") << output;
    view->LoadAd({});
    // The outcome is recorded as soon as the load is asked for, with no frame in between.
    EXPECT_EQ(net->loads().back().outcome, LoadOutcome::NoFill);
    // Both lines are meant to fail: the banner filled earlier is still on screen and no rewarded
    // ad is up. This checks that a failure is counted and tells what was found.
    EXPECT_EQ(Run("expect banner topright hidden\nexpect ad rewarded\n"), "0 2") << output;
    EXPECT_NE(output.find("expected banner topright hidden, found banner topright shown"), std::string::npos)
        << output;
}

TEST_F(CommandsTest, BadWordsAndANetworkThatIsNotScriptedFailTheLine) {
    // The message is only a part of the expected output, enough to tell which check refused the
    // line.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"ads load maybe", "ads load takes fill, error, empty"},
        {"ads load fill interstitial", "only 'banner'"},
        {"ads load empty banner", "use nofill"},
        {"ads show later", "ads show takes close, fail, early or reward"},
        {"ads init perhaps", "ads init takes ok or fail"},
        {"ads hold soon", "seconds an ad stays on screen 'soon' is not a number"},
        {"ads hold -1", "seconds an ad stays on screen '-1' is out of range (0 to 1000000)"},
        {"ads hold 1e300", "seconds an ad stays on screen '1e300' is out of range"},
        {"expect ad popup", "expect ad takes none"},
        {"expect banner middle shown", "unknown banner position 'middle'"},
        {"expect banner top visible", "takes shown or hidden"},
    };
    for (const Case& c : cases) {
        // "0 1" also shows that the text was parsed: the bad word fails when its line runs, not
        // when the scenario is read.
        EXPECT_EQ(Run(std::string(c.line) + "\n"), "0 1") << c.line;
        EXPECT_NE(output.find(c.message), std::string::npos) << c.line << ": " << output;
    }
    // Left to the end because it replaces the network for the rest of the test. "ads show fail" is
    // a valid line, so the network is the only thing that can fail it.
    SetCurrentAdNetwork(std::make_shared<LocalAdNetwork>());
    EXPECT_EQ(Run("ads show fail\n"), "0 1");
    EXPECT_NE(output.find("not the scripted one"), std::string::npos) << output;
}

}  // namespace
}  // namespace fw::adtest
