#include <gtest/gtest.h>

#include <algorithm>

#include "app/Options.h"

using app::ParseOptions;

TEST(OptionsTest, GoodCommandLines) {
    auto r = ParseOptions({"--headless", "--dt", "0.02", "--prefs", "/tmp/p.db", "--offline",
                           "--scene=GamePlay", "--seconds", "5", "--frames", "300", "--scenario", "a.scn",
                           "--touch-controls", "--vsync", "0", "--quality=low", "--bench", "--pass-times"});
    ASSERT_EQ(r.error, "");
    const app::Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.prefs, "/tmp/p.db");
    EXPECT_TRUE(o.offline);
    EXPECT_EQ(o.scene, "GamePlay");
    EXPECT_DOUBLE_EQ(*o.seconds, 5.0);
    EXPECT_EQ(*o.frames, 300);
    EXPECT_EQ(o.scenario, "a.scn");
    EXPECT_TRUE(o.touchControls);
    EXPECT_FALSE(o.vsync);
    EXPECT_EQ(o.quality, "low");
    EXPECT_TRUE(o.bench);
    EXPECT_TRUE(o.passTimes);

    auto d = ParseOptions({});
    ASSERT_EQ(d.error, "");
    EXPECT_FALSE(d.options.headless);
    EXPECT_FLOAT_EQ(d.options.dt, 1 / 60.0f);
    EXPECT_FALSE(d.options.seconds);
    EXPECT_TRUE(d.options.vsync);
    EXPECT_EQ(d.options.quality, "");
    EXPECT_FALSE(d.options.bench);
}

TEST(OptionsTest, BadCommandLinesGiveAOneLineError) {
    const std::vector<std::vector<std::string>> bad = {
        {"--fly"},           {"--dt"},
        {"--dt", "0"},       {"--dt", "fast"},
        {"--seconds", "-1"}, {"--frames", "2.5"},
        {"--headless=yes"},  {"--scene"},
        {"--prefs", ""},     {"--screenshot-at", "2"},
        {"--width", "10"},   {"extra"},
        {"--version=1"},     {"--vsync", "2"},
        {"--vsync"},         {"--quality", "ultra"},
        {"--bench=1"},       {"--pass-times"},
    };
    for (const auto& args : bad) {
        auto r = ParseOptions(args);
        EXPECT_NE(r.error, "") << args[0];
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
}

// Numbers out of the range a run can use, or of the wrong kind, are refused before the run starts.
TEST(OptionsTest, NumbersOutOfRangeOrOfTheWrongKindAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--dt", "1e-300"}, "--dt"},  // a frame time of 0 would never advance the game
        {{"--dt", "0.00001"}, "--dt"},
        {{"--dt", "1e999"}, "--dt"},
        {{"--seconds", "1e300"}, "--seconds"},
        {{"--screenshot", "a.png", "--screenshot-at", "1e39"}, "--screenshot-at"},
        {{"--frames", "1e19"}, "--frames"},
        {{"--frames", "99999999999999999999"}, "--frames"},
        {{"--frames", "2.5"}, "whole"},
        {{"--width", "1e3.5"}, "--width"},
        {{"--headless", "--screenshot", "a.png"}, "window"},
    };
    for (const Case& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.args[1] << ": '" << r.error << "'";
    }
    EXPECT_EQ(ParseOptions({"--dt", "0.0001", "--frames", "1e3"}).error, "");
    EXPECT_EQ(*ParseOptions({"--frames", "1e3"}).options.frames, 1000);
}

// The help text (and the manual page written from it) lists every option the parser takes: each "--" name of
// the tables begins a line of the help's option list, alone or with its value ("  --dt S", "  --width W,
// ..."). The short "-h" is the same option as "--help" and is not listed on its own.
TEST(OptionsTest, TheHelpListsEveryOption) {
    const std::string help = "\n" + app::HelpText();
    const auto names = app::OptionNames();
    EXPECT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        if (name.rfind("--", 0) != 0) continue;
        const bool listed = help.find("\n  " + name + " ") != std::string::npos ||
                            help.find(", " + name + " ") != std::string::npos;
        EXPECT_TRUE(listed) << name << " is not in the help text";
    }
    // The option list the manual page is written from has no entry the parser does not take.
    std::size_t at = 0;
    while ((at = help.find("\n  --", at)) != std::string::npos) {
        const std::size_t end = help.find_first_of(" \n", at + 3);
        const std::string name = help.substr(at + 3, end - at - 3);
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << name << " is listed but not taken";
        at = end;
    }
}

// An option whose value is missing never takes the next option as its value ("--prefs --headless" is not a
// store named "--headless"); a value that starts with dashes can still be given as "--name=VALUE".
TEST(OptionsTest, AnOptionIsNeverTheValueOfTheOneBeforeIt) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--prefs", "--headless"}, "--prefs needs a value"},
        {{"--scenario", "--offline", "a.scn"}, "--scenario needs a value"},
        {{"--scene", "-h"}, "--scene needs a value"},
        {{"--screenshot", "--bench"}, "--screenshot needs a value"},
        {{"--dt", "--headless"}, "--dt needs a number of seconds"},
        {{"--frames", "--seconds", "3"}, "--frames needs a number of frames"},
        {{"--quality", "--vsync", "0"}, "--quality needs low, medium or high"},
    };
    for (const Case& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.args[0] << ": '" << r.error << "'";
        EXPECT_NE(r.error.find(c.args[1]), std::string::npos) << "names what it found: " << r.error;
    }
    auto inlined = ParseOptions({"--prefs=--odd-name.db"});
    ASSERT_EQ(inlined.error, "");
    EXPECT_EQ(inlined.options.prefs, "--odd-name.db");
    EXPECT_EQ(ParseOptions({"--prefs", "-"}).options.prefs, "-");
}
