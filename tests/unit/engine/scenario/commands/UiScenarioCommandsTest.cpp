/*
 * Runs short scenarios against a small UI of buttons, a label and a covering box, and checks what
 * the click, expect and pointer commands do to it. The buttons report through Say, which writes
 * the caller and a running click count into the status label, so a scenario can read back which
 * button was hit. Run steps one UI frame for each frame the scenario asks for and returns the
 * printed output, where failures begin with the scenario's name and the number of the line. The
 * caller makes the context and reads the passed and failed counts from it afterwards.
 */
#include <string>

#include "engine/scenario/Scenario.h"
#include "engine/scenario/commands/UiScenarioCommands.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "unit/engine/ui/UiFixture.h"

using fw::Scenario;
using fw::ScenarioContext;

namespace {

class UiScenarioCommandsTest : public UiFixture {
protected:
    // The world and root come from the base fixture, so its SetUp has to run first. The buttons
    // stand in a row with gaps between them, so a click at the centre of one cannot land on
    // another.
    void SetUp() override {
        UiFixture::SetUp();
        Scenario::RegisterCoreCommands();
        fw::RegisterUiScenarioCommands();
        status = &fw::CreateText(world, "Status", root(), fw::UiRect::At({0, 1}, {0, 0}, {300, 40}), "");
        // Two buttons for the same operation: the inactive one comes first and must not be clicked.
        auto& idle =
            fw::CreateButton(world, "ResumeBtnFunction.menu", root(),
                             fw::UiRect::At({0, 0}, {0, 0}, {200, 80}), "Resume", [this] { Say("menu"); });
        idle.gameObject().SetActive(false);
        fw::CreateButton(world, "ResumeBtnFunction.pause", root(),
                         fw::UiRect::At({0, 0}, {300, 0}, {200, 80}), "Resume", [this] { Say("pause"); });
        fw::CreateButton(world, "SkipLevelWatchVideoBtn", root(), fw::UiRect::At({0, 0}, {600, 0}, {200, 80}),
                         "Skip")
            .interactable = false;
        fw::CreateButton(world, "Covered", root(), fw::UiRect::At({0, 0}, {900, 0}, {200, 80}), "");
        // Spans x 850 to 1150 and y 0 to 300, so it lies over the whole of Covered, which spans
        // 900 to 1100 and 0 to 80.
        Box("Curtain", 850, 0, 300, 300);
    }
    // Counts before it writes, so the first click gives "pause 1"; a second click on the same
    // button would change the text too.
    void Say(const std::string& who) { status->text = who + " " + std::to_string(++clicks); }

    // Runs a scenario the way the game loop does.
    std::string Run(const std::string& text, ScenarioContext& ctx) {
        auto s = Scenario::Parse(text, "ui.scn");
        EXPECT_TRUE(s->ok());
        testing::internal::CaptureStdout();
        while (s->BeforeFrame(ctx)) Frame();
        s->Finish(ctx);
        return testing::internal::GetCapturedStdout();
    }

    // Not owned: it points into the world and is set anew for each test.
    fw::Text* status = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(UiScenarioCommandsTest, ClickTextAndButtonStates) {
    ScenarioContext ctx(world, kFrame);
    std::string out =
        Run("click ResumeBtnFunction\n"
            "frames 1\n"
            "expect text Status \"pause 1\"\n"
            "expect text ResumeBtnFunction \"Resume\"\n"  // the label below the button
            "expect interactable ResumeBtnFunction\n"
            "expect noninteractable SkipLevelWatchVideoBtn\n"
            "click SkipLevelWatchVideoBtn\n"
            "frames 1\n"
            "expect text Status \"pause 1\"\n"
            "expect interactable SkipLevelWatchVideoBtn\n"
            "expect text Status \"menu 1\"\n"
            "click Covered\n"
            "click Nowhere\n"
            "expect noninteractable Status\n",
            ctx);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ctx.passed(), 5);
    EXPECT_EQ(ctx.failed(), 5);
    EXPECT_NE(
        out.find("ui.scn:10: expected SkipLevelWatchVideoBtn interactable, found SkipLevelWatchVideoBtn "
                 "noninteractable"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("ui.scn:11: expected text Status \"menu 1\", found \"pause 1\""), std::string::npos)
        << out;
    // The centre is worked out from the rectangle: 900 + 200 / 2 and 0 + 80 / 2.
    EXPECT_NE(out.find("ui.scn:12: click Covered: its centre (1000, 40) is covered by Curtain"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("ui.scn:13: no active UI object Nowhere"), std::string::npos) << out;
    EXPECT_NE(out.find("ui.scn:14: expected Status noninteractable, found Status has no button"),
              std::string::npos)
        << out;
}

// Pointer commands feed the input package: they reach the UI in the next frame; bad numbers fail the line.
TEST_F(UiScenarioCommandsTest, PointerCommands) {
    ScenarioContext ctx(world, kFrame);
    std::string out =
        Run("pointer down 400 40 2\n"
            "frames 1\n"
            "pointer drag 900 600 2\n"
            "pointer up 900 600 2\n"
            "pointer down 400 40\n"
            "pointer up 400 40\n"
            "frames 1\n"
            "pointer down left 40\n"
            "pointer up 1 2 1.5\n",
            ctx);
    EXPECT_EQ(clicks, 1);  // the first press left the button before its up
    // Only the two lines with bad numbers fail; the pointer lines before them add nothing to the
    // count.
    EXPECT_EQ(ctx.failed(), 2);
    EXPECT_NE(out.find("ui.scn:8: pointer x 'left' is not a number"), std::string::npos) << out;
    EXPECT_NE(out.find("ui.scn:9: pointer id '1.5' is not a whole number"), std::string::npos) << out;
}
