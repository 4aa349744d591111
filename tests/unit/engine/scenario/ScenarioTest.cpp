#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scenario/Scenario.h"

using fw::Scenario;
using fw::ScenarioContext;

namespace {

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before any Parse call, because a command that is not registered counts as a
        // parse error.
        Scenario::RegisterCoreCommands();
        fw::Time::Reset();
        fw::Input::Reset();
        store = fw::PrefsStore::Open(":memory:");
        // PlayerPrefs gets a raw pointer while the fixture owns the store, so TearDown has to
        // detach it before the fixture's members are destroyed.
        fw::PlayerPrefs::SetStore(store.get());
        fw::World::RegisterScene("ScnA", [](fw::World& w) { w.CreateObject("thing"); });
        fw::World::RegisterScene("ScnB", [](fw::World& w) { w.CreateObject("other").SetActive(false); });
        world.MakeCurrent();
        world.LoadSceneNow("ScnA");
    }
    void TearDown() override { fw::PlayerPrefs::SetStore(nullptr); }

    // Runs a scenario the way the game loop does; returns the number of frames it ran.
    int Run(Scenario& s, ScenarioContext& ctx, int maxFrames = 100000) {
        int frames = 0;
        // BeforeFrame runs the commands that are due and returns false when the script has ended.
        // It goes first so that keys it presses are seen by BeginFrame and Step in the same round.
        // The frame limit stops a script that would otherwise never end.
        while (s.BeforeFrame(ctx) && frames < maxFrames) {
            fw::Input::BeginFrame(ctx.frameSeconds);
            world.Step(ctx.frameSeconds);
            ++frames;
            // Called after the step, while the input state of the frame just played can still be
            // read.
            if (onFrame) onFrame();
        }
        return frames;
    }

    std::unique_ptr<fw::PrefsStore> store;
    fw::World world;
    std::function<void()> onFrame;
};

}  // namespace

TEST(ScenarioLineTest, SplitsWordsKeepsQuotedTextsAndDropsComments) {
    auto w = fw::SplitScenarioLine(R"(log expect "Scene loaded: Boot"  # a comment)");
    ASSERT_TRUE(w);
    EXPECT_EQ(*w, (std::vector<std::string>{"log", "expect", "Scene loaded: Boot"}));
    // A line with nothing but a comment is valid and gives an empty list; an unclosed quote gives
    // no list at all, which is how the two are told apart.
    EXPECT_EQ(fw::SplitScenarioLine("   # only a comment")->size(), 0u);
    EXPECT_FALSE(fw::SplitScenarioLine(R"(expect text X "open)"));
}

TEST(ScenarioCompareTest, RealValuesAllowAThousandth) {
    using fw::CompareOp;
    struct Case {
        double found;
        const char* op;
        double expected;
        bool ok;
    } cases[] = {{3.6, "==", 3.6005, true}, {3.6, "==", 3.602, false}, {1, "!=", 1.0005, false},
                 {1, "!=", 1.01, true},     {2, "<", 2, false},        {2, "<=", 2, true},
                 {3, ">", 2, true},         {2, ">=", 2.5, false}};
    for (const Case& c : cases) {
        auto op = fw::ParseCompareOp(c.op);
        ASSERT_TRUE(op);
        EXPECT_EQ(fw::Compare(c.found, *op, c.expected), c.ok) << c.found << c.op << c.expected;
    }
    EXPECT_FALSE(fw::ParseCompareOp("=~"));
    EXPECT_FALSE(fw::ParseNumber("12abc"));
    EXPECT_EQ(*fw::ParseNumber("-2.5"), -2.5);
}

TEST_F(ScenarioTest, MalformedLinesFailWithTheirLineNumbers) {
    testing::internal::CaptureStdout();
    auto s =
        Scenario::Parse("wait 1\nfly away\n\nwait\nkey down \"A\nexpect pref TotalCoins == 0\n", "t.scn");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(s->ok());
    EXPECT_EQ(s->parseErrors(), 3);
    EXPECT_NE(out.find("t.scn:2: unknown command 'fly away'"), std::string::npos) << out;
    EXPECT_NE(out.find("t.scn:4:"), std::string::npos) << out;
    EXPECT_NE(out.find("t.scn:5:"), std::string::npos) << out;
}

TEST_F(ScenarioTest, TimeCommandsRunTheirFramesAndExpectationsCount) {
    auto s = Scenario::Parse(
        "pref set TotalCoins 500\n"
        "expect pref TotalCoins == 500\n"
        "wait 0.5\n"
        "frames 10\n"
        "expect scene ScnA\n"
        "expect active thing\n"
        "expect inactive other\n"
        "expect pref TotalCoins > 600\n",
        "t.scn");
    ASSERT_TRUE(s->ok());
    ScenarioContext ctx(world, 1 / 60.0f);
    testing::internal::CaptureStdout();
    int frames = Run(*s, ctx);
    int status = s->Finish(ctx);
    // Output is taken back before the checks, so that failure messages of the test itself are
    // printed and not swallowed by the capture.
    std::string out = testing::internal::GetCapturedStdout();
    // 0.5 s at 60 frames per second is 30 frames, plus the 10 asked for. The pref and expect lines
    // take no frames.
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(ctx.passed(), 4);
    EXPECT_EQ(ctx.failed(), 1);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("t.scn:8: expected pref TotalCoins > 600, found 500"), std::string::npos) << out;
    EXPECT_NE(out.find("4 passed, 1 failed"), std::string::npos) << out;
}

TEST_F(ScenarioTest, HoldKeepsTheKeyDownForItsTimeAndTapForOneFrame) {
    auto s = Scenario::Parse("hold Up 0.1\nframes 2\ntap Space\nframes 3\n", "t.scn");
    ASSERT_TRUE(s->ok());
    ScenarioContext ctx(world, 0.02f);
    int upFrames = 0, spaceFrames = 0, spaceDowns = 0;
    onFrame = [&] {
        upFrames += fw::Input::GetKey(fw::KeyCode::UpArrow);
        spaceFrames += fw::Input::GetKey(fw::KeyCode::Space);
        spaceDowns += fw::Input::GetKeyDown(fw::KeyCode::Space);
    };
    // Five frames of 0.02 s for the hold, then 2 and 3 for the two frames commands. The tap adds
    // none of its own: Space is down during one of the frames that follow it.
    EXPECT_EQ(Run(*s, ctx), 10);
    EXPECT_EQ(upFrames, 5);
    EXPECT_EQ(spaceFrames, 1);
    EXPECT_EQ(spaceDowns, 1);
}

TEST_F(ScenarioTest, SceneWaitsForTheLoadAndFailsAfterItsTime) {
    auto s = Scenario::Parse("scene ScnB 1\nscene ScnA 0.5\n", "t.scn");
    ASSERT_TRUE(s->ok());
    ScenarioContext ctx(world, 0.1f);
    int frames = 0;
    onFrame = [&] {
        if (++frames == 3) world.LoadScene("ScnB");
    };
    testing::internal::CaptureStdout();
    Run(*s, ctx);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ctx.passed(), 1);
    EXPECT_EQ(ctx.failed(), 1);
    EXPECT_NE(out.find("t.scn:2: expected scene ScnA within 0.5 s, found scene ScnB"), std::string::npos)
        << out;
}

// A window's frames are as long as the display or the machine makes them: the loop sets each coming frame's
// length before asking the script. Waits, holds and the limit of `scene` count that time, not frames, so they
// last the same at 60 frames a second, drawing as fast as possible or at an uneven rate.
TEST_F(ScenarioTest, WaitsHoldsAndSceneLimitsCountTheFramesTimeAtAnyRate) {
    struct Case {
        const char* name;
        std::vector<float> frames;  // repeated in turn
    } cases[] = {
        {"60 fps", {1 / 60.0f}}, {"uncapped", {1 / 300.0f}}, {"uneven", {1 / 30.0f, 1 / 240.0f, 1 / 90.0f}}};
    for (const Case& c : cases) {
        auto s = Scenario::Parse("wait 1\nhold Up 0.5\nscene ScnB 2\n", "t.scn");
        ASSERT_TRUE(s->ok());
        ScenarioContext ctx(world, c.frames[0]);
        double time = 0, upTime = 0, waitEnded = -1;
        testing::internal::CaptureStdout();
        for (std::size_t i = 0; i < 100000; ++i) {
            const float dt = c.frames[i % c.frames.size()];
            ctx.frameSeconds = dt;
            if (!s->BeforeFrame(ctx)) break;
            fw::Input::BeginFrame(dt);
            if (waitEnded < 0 && fw::Input::GetKey(fw::KeyCode::UpArrow)) waitEnded = time;
            world.Step(dt);
            if (fw::Input::GetKey(fw::KeyCode::UpArrow)) upTime += dt;
            time += dt;
        }
        const std::string out = testing::internal::GetCapturedStdout();
        const float longest = *std::max_element(c.frames.begin(), c.frames.end());
        EXPECT_NEAR(waitEnded, 1.0, longest) << c.name;
        EXPECT_NEAR(upTime, 0.5, longest) << c.name;
        EXPECT_NEAR(time, 3.5, 2 * longest) << c.name;
        EXPECT_NE(out.find("t.scn:3: expected scene ScnB within 2 s, found scene ScnA"), std::string::npos)
            << c.name << ": " << out;
        fw::Input::Reset();
    }
}

TEST_F(ScenarioTest, BadArgumentsFailTheLine) {
    auto s = Scenario::Parse("key down Banana\naxis Sideways 1\naxis Horizontal 3\nload Nowhere\n", "t.scn");
    // Key names, axis names, ranges and scene names are not checked by Parse, so the script is
    // accepted and the four lines fail one by one when run. A failed line does not stop the ones
    // after it, and the failed load leaves the current scene in place.
    ASSERT_TRUE(s->ok());
    ScenarioContext ctx(world, 0.02f);
    testing::internal::CaptureStdout();
    Run(*s, ctx);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ctx.failed(), 4) << out;
    EXPECT_EQ(world.sceneName(), "ScnA");
}

// Times and counts that are too large or not whole fail their line instead of passing at once.
TEST_F(ScenarioTest, NumbersOutOfRangeOrNotWholeFailTheirLine) {
    const char* lines[] = {"wait 1e39",           "wait -1",
                           "frames 1e19",         "frames 2.5",
                           "hold A 1e300",        "scene ScnA 1e300",
                           "axis Vertical 1e999", "pref set K 2147483648",
                           "pref set K 0.5",      "expect pref K == 1e999"};
    for (const char* line : lines) {
        auto s = Scenario::Parse(std::string(line) + "\n", "t.scn");
        ASSERT_TRUE(s->ok()) << line;
        ScenarioContext ctx(world, 0.02f);
        testing::internal::CaptureStdout();
        int frames = Run(*s, ctx, 1000);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ctx.failed(), 1) << line << ": " << out;
        EXPECT_EQ(frames, 0) << line;
        EXPECT_NE(out.find("t.scn:1: "), std::string::npos) << out;
    }
}

TEST(ScenarioFormatTest, WholeNumbersPrintExactly) {
    EXPECT_EQ(fw::FormatNumber(2147483647), "2147483647");
    EXPECT_EQ(fw::FormatNumber(-2147483648.0), "-2147483648");
    EXPECT_EQ(fw::FormatNumber(100), "100");
    EXPECT_EQ(fw::FormatNumber(2.5), "2.5");
    EXPECT_EQ(fw::FormatNumber(0.001), "0.001");
    EXPECT_EQ(fw::FormatNumber(-0.0), "0");
}

TEST_F(ScenarioTest, RepeatRunsItsBlockNTimesAndNests) {
    struct Case {
        const char* text;
        int frames;
    } cases[] = {
        {"repeat 3\nframes 2\nend\nframes 1\n", 7},
        {"repeat 2\n  repeat 3\n    frames 1\n  end\n  frames 10\nend\n", 26},
        {"repeat 0\nframes 5\nend\nframes 1\n", 1},
        {"repeat 1e2\nframes 1\nend\n", 100},
    };
    for (const Case& c : cases) {
        auto s = Scenario::Parse(c.text, "t.scn");
        ASSERT_TRUE(s->ok()) << c.text;
        ScenarioContext ctx(world, 0.02f);
        EXPECT_EQ(Run(*s, ctx), c.frames) << c.text;
        EXPECT_TRUE(s->finished());
        EXPECT_EQ(ctx.failed(), 0) << c.text;
    }
}

TEST_F(ScenarioTest, AFailureInARepeatNamesItsLineAndRound) {
    auto s = Scenario::Parse(
        "pref set Count 0\n"
        "repeat 200\n"
        "  frames 1\n"
        "  expect pref Count < 3\n"
        "  pref set Count 5\n"
        "end\n"
        "expect pref Count == 2147483647\n",
        "t.scn");
    ASSERT_TRUE(s->ok());
    ScenarioContext ctx(world, 0.02f);
    testing::internal::CaptureStdout();
    Run(*s, ctx);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ctx.passed(), 1);
    EXPECT_EQ(ctx.failed(), 200);
    EXPECT_NE(out.find("t.scn:4: in round 2 of 200: expected pref Count < 3, found 5"), std::string::npos)
        << out;
    EXPECT_NE(out.find("t.scn:4: in round 200 of 200: expected"), std::string::npos) << out;
    EXPECT_NE(out.find("t.scn:7: expected pref Count == 2147483647, found 5\n"), std::string::npos) << out;
}

TEST_F(ScenarioTest, AfterAThousandFailuresTheRestAreCountedNotShown) {
    auto s = Scenario::Parse("repeat 100\n  repeat 30\n    expect pref Count == 1\n  end\nend\n", "t.scn");
    ASSERT_TRUE(s->ok());
    ScenarioContext ctx(world, 0.02f);
    testing::internal::CaptureStdout();
    Run(*s, ctx);
    const int status = s->Finish(ctx);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ctx.failed(), 3000);
    EXPECT_NE(status, 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1000 + 2)
        << "the shown failures, the note, the summary";
    EXPECT_NE(out.find("in round 34 of 100: in round 10 of 30: expected pref Count == 1"), std::string::npos);
    EXPECT_EQ(out.find("in round 35 of 100:"), std::string::npos) << "failure 1001 is not printed";
    EXPECT_NE(out.find("t.scn: more than 1000 failures; the rest are counted, not shown"), std::string::npos);
    EXPECT_NE(out.find("0 passed, 3000 failed"), std::string::npos) << out.substr(out.size() - 200);
}

TEST_F(ScenarioTest, BadRepeatBlocksFailTheFileWithTheirLine) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"repeat 3\nframes 1\n", "t.scn:1: repeat without end"},
        {"frames 1\nend\n", "t.scn:2: end without repeat"},
        {"repeat 2.5\nend\n", "t.scn:1: repeat count '2.5' is not a whole number"},
        {"repeat -1\nend\n", "t.scn:1: repeat count '-1' is out of range (0 to 1000000)"},
        {"repeat 1e9\nend\n", "t.scn:1: repeat count '1e9' is out of range"},
        {"repeat\nend\n", "t.scn:1: 'repeat' does not fit: repeat N"},
        {"repeat 2 times\nend\n", "t.scn:1: 'repeat 2 times' does not fit: repeat N"},
        {"repeat 2\nend now\n", "t.scn:2: 'end now' does not fit: end"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        auto s = Scenario::Parse(c.text, "t.scn");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(s->ok()) << c.text;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.text << "\n" << out;
    }
}
