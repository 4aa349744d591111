// The catalogue of texts: look-ups, places, plural forms, the fall-back to English and a catalogue that
// cannot be read, on small catalogues written for each test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Lang.h"
#include "engine/platform/Locale.h"
#include "engine/platform/Paths.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Each LangTest case gets its own temporary assets folder whose lang subfolder starts with a small
// English catalogue. Tests add languages with Write, switch with lang::Use, then check look-ups
// and the lines added to the log. The language in force, the assets folder and the log are shared
// by the whole process, so SetUp sets the folder before lang::Reset, and TearDown resets before
// deleting the files. The LangRules cases need no catalogue files of their own and check the
// choice of plural form and language directly.
class LangTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a modifiable
        // string and dir_ is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "fw-lang-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "lang");
        Write("en", R"({"language": "English", "texts": {
            "menu.play": "PLAY", "menu.exit": "EXIT", "keys.taken": "{0} is already used by {1}",
            "coins": {"one": "{n} coin", "other": "{n} coins"}}})");
        SetAssetsDir(dir_.string());
        Log::SetQuiet(true);
        lang::Reset();
    }
    void TearDown() override {
        lang::Reset();
        SetAssetsDir("");
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the catalogue is complete on
    // disk before a test calls lang::Use. Writing the same code again replaces the earlier file.
    void Write(const std::string& code, const std::string& json) {
        std::ofstream(dir_ / "lang" / (code + ".json")) << json;
    }
    fs::path dir_;
};

TEST_F(LangTest, TextsInTheLanguageInForceWithTheirPlacesFilled) {
    Write("de", R"({"texts": {"menu.play": "SPIELEN", "menu.exit": "BEENDEN",
        "keys.taken": "{0} ist schon belegt mit {1}", "coins": {"one": "{n} Münze", "other": "{n} Münzen"}}})");
    EXPECT_EQ(Tr("menu.play"), "PLAY");
    EXPECT_EQ(Tr("keys.taken", "P", "Pause"), "P is already used by Pause");
    const uint64_t before = lang::Generation();
    lang::Use("de");
    EXPECT_EQ(lang::Current(), "de");
    EXPECT_GT(lang::Generation(), before);
    EXPECT_EQ(Tr("menu.play"), "SPIELEN");
    EXPECT_EQ(Tr("keys.taken", "P", "Pause"), "P ist schon belegt mit Pause");
    EXPECT_EQ(TrN("coins", 1), "1 Münze");
    EXPECT_EQ(TrN("coins", 500), "500 Münzen");
    // What is shown in one language is found again by its key, so a label can follow a change.
    EXPECT_EQ(lang::KeyOf("PLAY", "en"), "menu.play");
    EXPECT_EQ(lang::KeyOf("SPIELEN", "de"), "menu.play");
    // The catalogue holds "{n} Münze" with its place unfilled, so the finished text "1 Münze"
    // leads back to no key.
    EXPECT_EQ(lang::KeyOf("1 Münze", "de"), std::nullopt);
}

TEST_F(LangTest, AMissingTextIsEnglishWithOneLineNamingItsKey) {
    Write("de", R"({"texts": {"menu.play": "SPIELEN"}})");
    lang::Use("de");
    // Counted after the switch, so only lines caused by the look-ups below are compared.
    const std::size_t from = Log::LineCount();
    EXPECT_EQ(Tr("menu.exit"), "EXIT");
    EXPECT_EQ(Tr("menu.exit"), "EXIT");
    EXPECT_EQ(TrN("coins", 2), "2 coins");
    const auto lines = Log::LinesSince(from);
    // Three look-ups give two lines: the repeated menu.exit is reported once, and coins adds its
    // own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("'menu.exit' is missing from the 'de' catalogue"), std::string::npos);
    EXPECT_NE(lines[1].find("'coins'"), std::string::npos);
    // A key no catalogue has shows as itself.
    EXPECT_EQ(Tr("no.such.key"), "no.such.key");
    EXPECT_TRUE(Log::Contains("Text 'no.such.key' is in no catalogue", from));
}

TEST_F(LangTest, ACatalogueThatCannotBeReadIsOneLineAndEnglish) {
    struct Case {
        const char* code;
        const char* bytes;  // nullptr: no file
        const char* why;
    };
    const Case cases[] = {
        {"fr", nullptr, "no such file"},
        {"it", "{\"texts\": {\"menu.play\": ", "not valid JSON"},
        {"ru", "{\"words\": {}}", "no \"texts\" object"},
        {"pl", "{\"texts\": {\"menu.play\": 3}}", "neither a text nor an object of plural forms"},
        {"tr", "{\"texts\": {\"coins\": {\"two\": \"x\"}}}", "not one, few, many or other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Starts each case afresh, so a failure in the previous language cannot affect this one.
        lang::Reset();
        if (c.bytes) Write(c.code, c.bytes);
        // The count precedes lang::Use, so the single line allowed covers both the failed switch
        // and the English look-up after it.
        const std::size_t from = Log::LineCount();
        lang::Use(c.code);
        EXPECT_EQ(lang::Current(), "en");
        EXPECT_EQ(Tr("menu.play"), "PLAY");
        const auto lines = Log::LinesSince(from);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("the game's texts are in English"), std::string::npos);
    }
    const std::size_t from = Log::LineCount();
    // Unlike fr above, whose file is merely absent, xx is not among the shipped languages and gets
    // a different message.
    lang::Use("xx");
    EXPECT_EQ(lang::Current(), "en");
    EXPECT_TRUE(Log::Contains("No language 'xx' is shipped", from));
}

TEST(LangRules, PluralFormsOfEachLanguage) {
    struct Case {
        const char* code;
        long long n;
        const char* form;
    };
    // Russian goes by the last digits: 21 is "one" and 24 "few", but 11 and 12 are "many". Polish
    // keeps "one" for 1 itself, so 21 is "many" while 22 is "few". French and Brazilian Portuguese
    // count 0 as "one".
    const Case cases[] = {
        {"en", 1, "one"},   {"en", 0, "other"},   {"en", 500, "other"}, {"de", 1, "one"},
        {"fr", 0, "one"},   {"fr", 1, "one"},     {"fr", 2, "other"},   {"pt-BR", 0, "one"},
        {"es", 0, "other"}, {"ru", 1, "one"},     {"ru", 21, "one"},    {"ru", 11, "many"},
        {"ru", 2, "few"},   {"ru", 24, "few"},    {"ru", 12, "many"},   {"ru", 500, "many"},
        {"ru", 40, "many"}, {"pl", 1, "one"},     {"pl", 21, "many"},   {"pl", 22, "few"},
        {"pl", 14, "many"}, {"pl", 1000, "many"}, {"tr", 1, "one"},     {"tr", 5, "other"},
        {"id", 1, "other"},
    };
    for (const Case& c : cases) EXPECT_EQ(lang::PluralForm(c.code, c.n), c.form) << c.code << " " << c.n;
}

TEST(LangRules, TheSystemsLocalesPickAShippedLanguage) {
    struct Case {
        std::vector<std::string> preferred;
        const char* code;
    };
    // Region, encoding and letter case do not prevent a match, and pt_PT settles for pt-BR.
    // Preferences are tried in order: ja_JP has no match, so ru_RU decides. With nothing usable
    // the answer is en.
    const Case cases[] = {
        {{}, "en"},           {{"de_DE"}, "de"},    {{"de-AT.UTF-8"}, "de"},
        {{"pt_PT"}, "pt-BR"}, {{"pt-BR"}, "pt-BR"}, {{"ja_JP", "ru_RU"}, "ru"},
        {{"ja"}, "en"},       {{"ID_id"}, "id"},    {{"C"}, "en"},
    };
    for (const Case& c : cases) EXPECT_EQ(lang::Match(c.preferred), c.code);
}

TEST(LangRules, AHeadlessRunHearsOnlyFwLang) {
    SetSystemLocalesIgnored(true);
    // The variable may be set in the environment running the tests, which would make the list
    // below non-empty.
    unsetenv("FW_LANG");
    EXPECT_TRUE(PreferredLocales().empty());
    setenv("FW_LANG", "tr", 1);
    EXPECT_EQ(PreferredLocales(), std::vector<std::string>{"tr"});
    EXPECT_EQ(lang::SystemLanguage(), "tr");
    // The checks above are EXPECTs, which do not leave the test on failure, so this clean-up of
    // process-wide state is still reached.
    unsetenv("FW_LANG");
    SetSystemLocalesIgnored(false);
}

}  // namespace
}  // namespace fw
