/*
 * Drives the bicycle through scenario text and checks the commands by the pass and fail counts
 * they leave in the scenario context. The fixture resets the shared engine state, registers the
 * commands and the test ground, and makes its world current before a script runs. Most scripts go
 * through Run, which reloads the ground and steps the world until the script ends; two tests step
 * by hand to set a velocity first or to use a scene without a bicycle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/TestGround.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scenario/Scenario.h"
#include "game/bike/bicycle_code.h"
#include "game/state/MyStaticMannager.h"

namespace {

// Log, time, input and the session flags are process-wide, so they are reset around each test; the
// world is a member and therefore new for every test.
class BikeScenarioCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Log::SetQuiet(true);
        fw::Time::Reset();
        fw::Input::Reset();
        fw::Scenario::RegisterCoreCommands();
        content::RegisterTestGround();
        world.MakeCurrent();
    }
    void TearDown() override {
        fw::Input::Reset();
        MyStaticMannager::ResetForNewRun();
    }
    // Runs scenario text on the test ground; returns {passed, failed}.
    std::pair<int, int> Run(const std::string& text) {
        // Reloading gives each script a fresh bicycle, even when one test calls Run several times.
        EXPECT_TRUE(world.LoadSceneNow(content::kTestGround));
        auto s = fw::Scenario::Parse(text, "bike.scn");
        EXPECT_TRUE(s && s->ok());
        // A script that does not parse returns -1 failures, a count no run can produce, so a
        // caller's check on the failed count cannot match by accident.
        if (!s || !s->ok()) return {0, -1};
        fw::ScenarioContext ctx(world, 1.0f / 60.0f);
        // BeforeFrame runs the script's due lines and returns false at the end; input is then
        // advanced before the step, so the step sees what the script has just set.
        while (s->BeforeFrame(ctx)) {
            fw::Input::BeginFrame(ctx.frameSeconds);
            world.Step(ctx.frameSeconds);
        }
        return {ctx.passed(), ctx.failed()};
    }
    // Dereferences the search result directly, so a scene with a bicycle must be loaded first.
    bicycle_code& Bike() { return *world.FindObjectOfType<bicycle_code>(); }

    fw::World world;
};

TEST_F(BikeScenarioCommandsTest, PlaceTipAndEveryFieldReadBack) {
    // Heading is signed while yaw runs from 0 to 360: placed at -135, the bicycle reads heading
    // -135 and yaw 225. Tipping to 80 degrees must register as a crash within two frames yet leave
    // the heading alone, and placing it 5 m up must lift both wheels off the ground.
    auto [passed, failed] = Run(R"(
        bike place 3 0.65 7 90 0 0
        wait 1
        expect bike x > 2.9
        expect bike x < 3.1
        expect bike z > 6.9
        expect bike z < 7.1
        expect bike y > 0.4
        expect bike y < 0.7
        expect bike yaw > 89
        expect bike yaw < 91
        expect bike heading > 89
        expect bike heading < 91
        expect bike speed < 0.5
        expect bike crashed == 0
        expect bike frontGrounded == 1
        expect bike rearGrounded == 1
        bike place 0 0.65 0 -135 0 0
        wait 0.5
        expect bike heading < -134
        expect bike heading > -136
        expect bike yaw > 224
        expect bike yaw < 226
        bike tip 80
        expect bike roll == 80
        expect bike pitch == 0
        frames 2
        expect bike crashed == 1
        expect bike heading < -134
        expect bike heading > -136
        bike place 0 5 0
        frames 2
        expect bike frontGrounded == 0
        expect bike rearGrounded == 0
    )");
    EXPECT_EQ(failed, 0);
    // The script holds 25 expect lines; matching the count proves that all of them ran. Adjust it
    // when adding or removing one.
    EXPECT_EQ(passed, 25);
}

TEST_F(BikeScenarioCommandsTest, PlaceLeavesTheBicycleAtRestAndSpeedIsInKmh) {
    ASSERT_TRUE(world.LoadSceneNow(content::kTestGround));
    world.Step(1.0f / 60.0f);
    auto* rb = Bike().gameObject().GetComponent<fw::Rigidbody>();
    // 5 m/s times 3.6 is the 18 km/h the script expects.
    rb->SetVelocity({0, 0, 5});
    auto s =
        fw::Scenario::Parse("expect bike speed == 18\nbike place 1 0.65 1\nexpect bike speed == 0\n", "x");
    fw::ScenarioContext ctx(world, 1.0f / 60.0f);
    while (s->BeforeFrame(ctx)) world.Step(ctx.frameSeconds);
    EXPECT_EQ(ctx.failed(), 0);
    EXPECT_EQ(ctx.passed(), 2);
    // Speed shows only the linear part, so the spin is checked on the body itself.
    EXPECT_EQ(rb->angularVelocity(), fw::Vector3{});
}

// Each line parses but fails when it runs, and the message must quote the offending word or field.
// The last case is well formed and fails only because the newly loaded bicycle is not moving.
TEST_F(BikeScenarioCommandsTest, FailuresNameTheProblem) {
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"expect bike wobble == 1", "unknown bicycle field 'wobble'"},
        {"bike place 1 two 3", "'two' is not a number"},
        {"bike place 1 2 3 4", "X Y Z or X Y Z YAW PITCH ROLL"},
        {"bike tip nan", "'nan' is not a number"},
        {"expect bike speed > 1", "bike speed"},
    };
    for (const Case& c : cases) {
        // Failure messages go to standard output, so it is captured around the run and searched
        // afterwards.
        testing::internal::CaptureStdout();
        auto [passed, failed] = Run(c.line);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(failed, 1) << c.line;
        EXPECT_EQ(passed, 0) << c.line;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.line << " -> " << out;
    }
    // Without a bicycle in the scene the commands fail their line instead of crashing.
    fw::World::RegisterScene("Empty", [](fw::World& w) { w.CreateObject("nothing"); });
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
    auto s = fw::Scenario::Parse("expect bike speed == 0\nbike tip 10\n", "x");
    fw::ScenarioContext ctx(world, 1.0f / 60.0f);
    testing::internal::CaptureStdout();
    while (s->BeforeFrame(ctx)) world.Step(ctx.frameSeconds);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("there is no active bicycle"), std::string::npos);
    // Both lines count as failed, so the first failure does not stop the script.
    EXPECT_EQ(ctx.failed(), 2);
}

}  // namespace
