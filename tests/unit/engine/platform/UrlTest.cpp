// Web address checks and the launcher: what is opened, what is refused, and how the opener is started.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Url.h"

namespace fw {
namespace {
namespace fs = std::filesystem;

// Checks which web addresses are accepted and what happens to one on its way to the program that
// opens it. UrlTest swaps in an opener that only records what it receives, so the address rules,
// the log lines and the list of opened addresses can be compared without starting anything.
// UrlSpawnTest goes through the real launcher with a script in place of xdg-open, and must poll
// until each child is reaped before reading its output or removing its folder. The opener, the
// headless flag and the opened list outlive a test, so the fixtures set them anew.
class UrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        SetHeadless(false);
        ClearOpenedUrls();
        received.clear();
        // The opener captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        SetUrlOpener([this](std::string_view a) {
            received.emplace_back(a);
            return true;
        });
        logStart = Log::LineCount();
    }
    void TearDown() override {
        SetUrlOpener({});
        ClearOpenedUrls();
    }
    std::vector<std::string> received;
    std::size_t logStart = 0;
};

struct UrlCase {
    std::string address;
    bool accepted;
};

std::vector<UrlCase> UrlCases() {
    using namespace std::string_literals;
    return {
        {"http://ok.example/path?q=1&r=2", true},
        {"https://x.com", true},
        {"HTTPS://X.COM/Upper", true},
        {"https://x.com:8080/a/b#frag", true},
        {"https://[2001:db8::1]:443/", true},
        {"https://user@x.com/", true},
        {"https://x.com/a%20b%2F", true},
        {"https://x.com/$(id);a='b'&c=*!+,", true},
        {"https://x.com/" + std::string(2048 - 14, 'a'), true},
        {"https://x.com/a b", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://x.com/;rm -rf ~", false},
        {"", false},
        {"mailto:someone@x.com", false},
        {"ftp://x.com/file", false},
        {"market://details?id=x", false},
        {"//x.com/path", false},
        {"x.com", false},
        {"http:x.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/path", false},
        {"https://:80/path", false},
        {"https://[::1/path", false},
        {" https://x.com", false},
        {"https://x.com/\n", false},
        {"https://x.com/\tq", false},
        {"https://x.com/\x01", false},
        {"https://x.com/\x7f", false},
        {"https://x.com/a\0b"s, false},
        {"https://x.com/`id`", false},
        {"https://x.com/a|b", false},
        {"https://x.com/\"q\"", false},
        {"https://x.com/a\\b", false},
        {"https://x.com/<b>", false},
        {"https://x.com/{a}", false},
        {"https://x.com/caf\xC3\xA9", false},
        {"https://x.com/%zz", false},
        {"https://x.com/%2", false},
        {"https://x.com/" + std::string(2048 - 14 + 1, 'a'), false},
    };
}

TEST_F(UrlTest, AcceptsOnlyWellFormedWebAddressesAndPassesThemThroughUnchanged) {
    for (const UrlCase& c : UrlCases()) {
        // PrintToString writes control bytes as escapes, which keeps the trace readable for such
        // addresses.
        SCOPED_TRACE(testing::Message() << "address: " << testing::PrintToString(c.address));
        // Both lists are emptied for each case, so a size of one below can only come from this
        // address.
        received.clear();
        ClearOpenedUrls();
        const std::size_t before = Log::LineCount();
        // The check and the opening are compared with the same expectation, so the two cannot
        // drift apart.
        EXPECT_EQ(IsOpenableUrl(c.address), c.accepted);
        EXPECT_EQ(OpenURL(c.address), c.accepted);
        if (c.accepted) {
            // The size is asserted first because indexing an empty vector is undefined.
            ASSERT_EQ(received.size(), 1u);
            EXPECT_EQ(received[0], c.address);  // byte for byte
            ASSERT_EQ(OpenedUrls().size(), 1u);
            EXPECT_EQ(OpenedUrls()[0], c.address);
            EXPECT_TRUE(Log::Contains("Opening " + c.address, before));
        } else {
            EXPECT_TRUE(received.empty());
            EXPECT_TRUE(OpenedUrls().empty());
            EXPECT_TRUE(Log::Contains("Refusing to open", before));
            EXPECT_FALSE(Log::Contains("Opening ", before));
        }
    }
}

TEST_F(UrlTest, RefusedAddressesCannotForgeLogLines) {
    // Written raw, the line break would put the rest on a line of its own that reads like a real
    // "Opening" entry. The address has 444 characters, so the limit of 300 below holds only if the
    // line is shortened.
    const std::string address =
        std::string("https://x.com/\nOpening https://evil.example/") + std::string(400, 'z');
    EXPECT_FALSE(OpenURL(address));
    const auto lines = Log::LinesSince(logStart);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    // The line break must appear as the four visible characters \x0A.
    EXPECT_NE(lines[0].find("\\x0A"), std::string::npos);
    EXPECT_LT(lines[0].size(), 300u);  // a long address is cut short in the line
}

TEST_F(UrlTest, OpenerFailuresAreReportedAndNotRecorded) {
    SetUrlOpener([](std::string_view) { return false; });
    EXPECT_FALSE(OpenURL("https://x.com/a"));
    EXPECT_TRUE(OpenedUrls().empty());

    // An exception from the opener must not leave OpenURL; it becomes a false result, and its text
    // goes to the log.
    SetUrlOpener([](std::string_view) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_FALSE(OpenURL("https://x.com/b"));
    EXPECT_TRUE(OpenedUrls().empty());
    EXPECT_TRUE(Log::Contains("no browser", logStart));
}

TEST_F(UrlTest, OpenedUrlsKeepsTheRunsAddressesInOrder) {
    EXPECT_TRUE(OpenURL("https://a.example/"));
    // The refused address between two good ones must leave no trace in the list.
    EXPECT_FALSE(OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(OpenURL("https://b.example/"));
    EXPECT_EQ(OpenedUrls(), (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
}

// The real launcher, with a fake "xdg-open" first on PATH.
class UrlSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // An empty opener selects the real launcher.
        SetUrlOpener({});
        SetHeadless(false);
        ClearOpenedUrls();
        std::string pattern = (fs::temp_directory_path() / "fw-url-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        const char* path = std::getenv("PATH");
        // Remembered apart from the text, so that TearDown can tell an unset PATH from an empty
        // one.
        hadPath = path != nullptr;
        if (path) oldPath = path;
        logStart = Log::LineCount();
    }
    void TearDown() override {
        // Children may still be running the script or writing their output, so they are waited for
        // before the folder is removed.
        WaitForOpeners();
        if (hadPath)
            setenv("PATH", oldPath.c_str(), 1);
        else
            unsetenv("PATH");
        std::error_code ec;
        fs::remove_all(dir, ec);
        ClearOpenedUrls();
    }
    // Installs an "xdg-open" script with `body` and puts its folder first on PATH.
    void InstallOpener(const std::string& body) {
        const fs::path bin = dir / "bin";
        fs::create_directories(bin);
        const fs::path script = bin / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is started.
        std::ofstream(script) << "#!/bin/sh\n" << body;
        fs::permissions(script, fs::perms::owner_all);
        // The old PATH stays behind the new folder because the script itself needs mv.
        setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    }
    // The script writes the number of arguments and then each argument on its own line. It writes
    // to a temporary name and renames it at the end, so argv.txt is either absent or complete.
    void InstallRecordingOpener() {
        const std::string out = (dir / "argv.txt").string();
        InstallOpener("{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                      out + ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n");
    }
    // Polls until every opener has been reaped (bounded, so a hung child fails the test instead of hanging).
    static void WaitForOpeners() {
        // At most 1000 rounds with 10 ms pauses, so about ten seconds before giving up; callers
        // check the pending count afterwards.
        for (int i = 0; i < 1000 && PendingUrlOpeners() > 0; ++i) {
            PollUrlOpeners();
            if (PendingUrlOpeners() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::vector<std::string> ReadArgv() {
        std::ifstream in(dir / "argv.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Removed after reading, so the next address cannot pass on an old record.
        fs::remove(dir / "argv.txt");
        return lines;
    }
    fs::path dir;
    std::string oldPath;
    bool hadPath = false;
    std::size_t logStart = 0;
};

TEST_F(UrlSpawnTest, AddressArrivesAsOneArgumentWithoutShellInterpretation) {
    InstallRecordingOpener();
    const std::string d = dir.string();
    const std::vector<std::string> addresses = {
        "http://ok.example/path?q=1&r=2",
        // Through a shell these would run two touch commands (";" and "$(...)", with $IFS for the blanks).
        "https://x.com/a;touch$IFS" + d + "/pwned1&b=$(touch$IFS" + d + "/pwned2)",
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        ASSERT_TRUE(OpenURL(address));
        // A child counts as pending until a poll reaps it, even if it has already ended, so this
        // holds however fast the script is.
        EXPECT_EQ(PendingUrlOpeners(), 1u);
        WaitForOpeners();
        ASSERT_EQ(PendingUrlOpeners(), 0u);
        // The leading "1" proves that the address was not split, and the second line that nothing
        // in it was expanded.
        EXPECT_EQ(ReadArgv(), (std::vector<std::string>{"1", address}));
    }
    EXPECT_FALSE(fs::exists(dir / "pwned1"));
    EXPECT_FALSE(fs::exists(dir / "pwned2"));
    EXPECT_EQ(OpenedUrls(), addresses);
    EXPECT_FALSE(Log::Contains("xdg-open could not open", logStart));
}

TEST_F(UrlSpawnTest, OpenerFailureStatusIsLoggedWhenReaped) {
    InstallOpener("exit 3\n");
    // Starting the opener succeeds, so OpenURL returns true; the exit status is known only once
    // the child is reaped, and then goes to the log.
    ASSERT_TRUE(OpenURL("https://x.com/fails"));
    WaitForOpeners();
    EXPECT_EQ(PendingUrlOpeners(), 0u);
    EXPECT_TRUE(
        Log::Contains("xdg-open could not open https://x.com/fails: it exited with status 3", logStart));
}

TEST_F(UrlSpawnTest, MissingOpenerFailsWithAnErrorLine) {
    fs::create_directories(dir / "empty");
    // PATH now holds nothing but an empty folder, so no xdg-open can be found. The failure has to
    // show in the call itself, with no child left pending and no address recorded.
    setenv("PATH", (dir / "empty").c_str(), 1);
    EXPECT_FALSE(OpenURL("https://x.com/none"));
    EXPECT_EQ(PendingUrlOpeners(), 0u);
    EXPECT_TRUE(OpenedUrls().empty());
    EXPECT_TRUE(Log::Contains("Could not start xdg-open for https://x.com/none", logStart));
}

TEST_F(UrlSpawnTest, HeadlessRunRecordsWithoutStartingAnything) {
    // The recording script is installed so that a start by mistake would leave argv.txt behind.
    InstallRecordingOpener();
    SetHeadless(true);
    EXPECT_TRUE(OpenURL("https://x.com/headless"));
    SetHeadless(false);
    EXPECT_EQ(PendingUrlOpeners(), 0u);
    EXPECT_EQ(OpenedUrls(), (std::vector<std::string>{"https://x.com/headless"}));
    EXPECT_FALSE(fs::exists(dir / "argv.txt"));
}

}  // namespace
}  // namespace fw
