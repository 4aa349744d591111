#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SessionLog.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Each OpenSessionLog is a session of the game, as when it starts again.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        char name[] = "/tmp/fw-log-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
        path_ = (dir_ / "freewheel.log").string();
    }
    void TearDown() override {
        Log::CloseFile();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::SetQuiet(false);
    }
    void Session(int n) {
        ASSERT_TRUE(OpenSessionLog(path_));
        Log::Info("session " + std::to_string(n) + " rides");
        Log::Error("session " + std::to_string(n) + " fails");
    }
    std::vector<std::string> Lines() {
        std::ifstream in(path_);
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    // The sessions whose lines are in the file, in the file's order.
    std::vector<int> SessionsInFile() {
        std::vector<int> out;
        for (const std::string& l : Lines())
            if (auto at = l.find("[info] session "); at != std::string::npos)
                out.push_back(std::stoi(l.substr(at + 15)));
        return out;
    }
    fs::path dir_;
    std::string path_;
};

TEST(KeepLastSessionsTest, DropsTheOldestSessionsOnly) {
    const std::string a =
        "2027-01-01 10:00:00.000 [info] Session started\n2027-01-01 10:00:01.000 [info] a\n";
    const std::string b =
        "2027-01-02 10:00:00.000 [info] Session started\n2027-01-02 10:00:01.000 [error] b\n";
    const std::string c = "2027-01-03 10:00:00.000 [info] Session started\n";
    // Older lines without a session start, and a line that only looks like one.
    const std::string old = "an old line\n2027-01-01 09:00:00.000 [error] Session started twice\n";
    struct Case {
        std::string text;
        int keep;
        std::string kept;
    } cases[] = {{a + b + c, 2, b + c},
                 {a + b + c, 3, a + b + c},
                 {a + b + c, 9, a + b + c},
                 {a + b + c, 0, ""},
                 {old + a, 1, a},
                 {old + a, 2, old + a},
                 {"", 1, ""},
                 {c + "no end of line", 1, c + "no end of line"}};
    for (const Case& k : cases)
        EXPECT_EQ(KeepLastSessions(k.text, k.keep), k.kept) << k.text << " keep " << k.keep;
}

TEST_F(LogFileTest, KeepsItsLastSessionsWholeAndInOrder) {
    for (int n = 1; n <= kLogSessions + 3; ++n) Session(n);
    Log::CloseFile();
    std::vector<int> expected;
    for (int n = 4; n <= kLogSessions + 3; ++n) expected.push_back(n);
    EXPECT_EQ(SessionsInFile(), expected);
    // Each kept session is whole: its start, its information and its error lines.
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u * kLogSessions);
    EXPECT_NE(lines[0].find("[info] Session started"), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("[error] session 4 fails"), std::string::npos) << lines[2];
    EXPECT_FALSE(fs::exists(path_ + ".part"));
}

TEST_F(LogFileTest, AnOldLogWithoutSessionStartsCountsAsOneSession) {
    {
        std::ofstream old(path_);
        for (int i = 0; i < 1000; ++i)
            old << "2026-12-01 10:00:00.000 [info] an older game's line " << i << "\n";
    }
    for (int n = 1; n < kLogSessions; ++n) Session(n);
    Log::CloseFile();
    EXPECT_NE(Lines().front().find("an older game's line 0"), std::string::npos)
        << "kept while there is room";
    Session(kLogSessions);
    Log::CloseFile();
    EXPECT_NE(Lines().front().find("[info] Session started"), std::string::npos) << Lines().front();
    EXPECT_EQ(Lines().size(), 3u * kLogSessions);
}

// The old sessions go to a new file that takes the old one's place; when that file cannot be made (here a
// folder is in its way) the log says so and the session is still written, and the next session that can drops
// them.
TEST_F(LogFileTest, OldSessionsThatCannotBeDroppedAreSaidAndTheSessionStillWritten) {
    for (int n = 1; n <= kLogSessions; ++n) Session(n);
    fs::create_directory(path_ + ".part");
    const std::size_t from = Log::LineCount();
    Session(kLogSessions + 1);
    Log::CloseFile();
    EXPECT_TRUE(Log::Contains("The log file " + path_ + " keeps its old sessions", from));
    EXPECT_EQ(SessionsInFile().size(), static_cast<std::size_t>(kLogSessions + 1));
    fs::remove(path_ + ".part");
    Session(kLogSessions + 2);
    Log::CloseFile();
    EXPECT_EQ(SessionsInFile().front(), 3);
    EXPECT_EQ(SessionsInFile().size(), static_cast<std::size_t>(kLogSessions));
}

}  // namespace
}  // namespace fw
