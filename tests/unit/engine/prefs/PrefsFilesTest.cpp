// Files kept with the preference store: saved next to the database and read back in the next run, replaced
// whole, refused for names that would leave the folder, and kept in memory by a store in memory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "SizeLimit.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class PrefsFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        char name[] = "/tmp/fw-prefs-files-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        Log::SetQuiet(false);
    }
    fs::path dir_;
};

TEST_F(PrefsFilesTest, AFileIsSavedBesideTheDatabaseAndReadInTheNextRun) {
    const std::string bytes("ghost\0data\xff", 11);
    {
        auto store = PrefsStore::Open((dir_ / "prefs.db").string());
        EXPECT_FALSE(store->ReadFile("BestTimeCity3.ghost").has_value()) << "nothing saved yet";
        ASSERT_TRUE(store->WriteFile("BestTimeCity3.ghost", "old"));
        ASSERT_TRUE(store->WriteFile("BestTimeCity3.ghost", bytes)) << "a second write replaces the file";
        EXPECT_EQ(store->FilePath("BestTimeCity3.ghost"),
                  (dir_ / "records" / "BestTimeCity3.ghost").string());
    }
    auto again = PrefsStore::Open((dir_ / "prefs.db").string());
    ASSERT_TRUE(again->ReadFile("BestTimeCity3.ghost").has_value());
    EXPECT_EQ(*again->ReadFile("BestTimeCity3.ghost"), bytes);
    // Only the file itself is left: the temporary one was renamed over it.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "records")) {
        ++entries;
        EXPECT_EQ(e.path().filename(), "BestTimeCity3.ghost");
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(PrefsFilesTest, NamesThatWouldLeaveTheFolderOrHideAFileAreRefused) {
    auto store = PrefsStore::Open((dir_ / "prefs.db").string());
    for (const char* bad : {"", "../prefs.db", "a/b", ".hidden", "name with blank", "x\\y",
                            "a234567890123456789012345678901234567890123456789012345678901234567890"}) {
        const std::size_t before = Log::LineCount();
        EXPECT_FALSE(store->WriteFile(bad, "x")) << bad;
        EXPECT_TRUE(Log::Contains("refused to write", before)) << bad;
        EXPECT_FALSE(store->ReadFile(bad).has_value()) << bad;
    }
    EXPECT_FALSE(fs::exists(dir_ / "records" / "b"));
    EXPECT_TRUE(fs::exists(dir_ / "prefs.db")) << "the database was not touched";
}

TEST_F(PrefsFilesTest, AStoreInMemoryKeepsItsFilesInMemory) {
    auto store = PrefsStore::Open(":memory:");
    ASSERT_TRUE(store->WriteFile("run.ghost", "abc"));
    EXPECT_EQ(store->ReadFile("run.ghost").value_or(""), "abc");
    EXPECT_EQ(store->FilePath("run.ghost"), "");
    auto other = PrefsStore::Open(":memory:");
    EXPECT_FALSE(other->ReadFile("run.ghost").has_value()) << "each store has its own files";
}

TEST_F(PrefsFilesTest, AFolderThatCannotBeMadeFailsTheWriteAndKeepsNothingHalfWritten) {
    auto store = PrefsStore::Open((dir_ / "prefs.db").string());
    // A plain file where the folder should be.
    std::ofstream(dir_ / "records") << "in the way";
    const std::size_t before = Log::LineCount();
    EXPECT_FALSE(store->WriteFile("run.ghost", "abc"));
    EXPECT_TRUE(Log::Contains("records/run.ghost", before)) << "the error line names the file";
    EXPECT_FALSE(store->ReadFile("run.ghost").has_value());
}

// What the ghost of a record of `hundredths` holds, for the tests: the record's time and some poses.
std::string GhostOf(int32_t hundredths) {
    std::string bytes = "ghost of " + std::to_string(hundredths) + ";";
    bytes.resize(6000, static_cast<char>('a' + hundredths % 26));
    return bytes;
}

// A record and its ghost are one change: a child saves faster and faster records with their ghosts and is
// killed at random moments, also between the ghost's write and the record's. Every time, the record read
// back finds its own ghost, and a ghost is there for every record.
TEST_F(PrefsFilesTest, AKillNeverLeavesARecordWithoutItsGhostOrTheReverse) {
    const std::string path = (dir_ / "prefs.db").string();
    constexpr int kKills = 300;
    std::mt19937 random(24);
    std::uniform_int_distribution<int> delayUs(0, 6000);
    int records = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            auto store = PrefsStore::Open(path);
            if (!store->durable()) ::_exit(3);
            char go = 'g';
            if (::write(ready[1], &go, 1) != 1) ::_exit(4);
            for (int32_t t = store->GetInt("BestTimeCity3") + 1;; ++t)
                store->SetIntWithFile("BestTimeCity3", t, "BestTimeCity3.ghost", GhostOf(t));
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        auto store = PrefsStore::Open(path);
        ASSERT_TRUE(store->durable());
        const int32_t record = store->GetInt("BestTimeCity3");
        const auto ghost = store->ReadFile("BestTimeCity3.ghost",
                                           [&](std::string_view bytes) { return bytes == GhostOf(record); });
        if (record == 0) continue;
        ++records;
        ASSERT_TRUE(ghost.has_value()) << "kill " << kill << ": the record " << record << " has no ghost";
        ASSERT_EQ(ghost->substr(0, 20), GhostOf(record).substr(0, 20)) << "kill " << kill;
    }
    EXPECT_GT(records, kKills / 2) << "the kills came too early to test anything";
}

// A disk full when a record is set: the record and its ghost are both kept in memory (the ghost rides in
// this run), the file keeps the old pair, and both are saved, ghost first, once there is room.
TEST_F(PrefsFilesTest, AGhostAFullDiskHeldBackIsSavedWithItsRecordLater) {
    const std::string path = (dir_ / "prefs.db").string();
    auto store = PrefsStore::Open(path);
    store->SetIntWithFile("BestTimeStunt0", 5000, "BestTimeStunt0.ghost", GhostOf(5000));
    auto disk = std::make_unique<SizeLimit>(0);
    ASSERT_TRUE(disk->ok());
    store->SetIntWithFile("BestTimeStunt0", 4000, "BestTimeStunt0.ghost", GhostOf(4000));
    store->SetInt("TotalCoins", 100);
    EXPECT_EQ(store->GetInt("BestTimeStunt0"), 4000);
    EXPECT_TRUE(store->ReadFile("BestTimeStunt0.ghost").value_or("") == GhostOf(4000));
    const auto now = std::chrono::steady_clock::now();
    store->RetryUnsaved(now + std::chrono::seconds(2));
    disk.reset();
    store->RetryUnsaved(now + std::chrono::seconds(4));
    EXPECT_EQ(store->unsavedCount(), 0u);
    store.reset();
    auto next = PrefsStore::Open(path);
    EXPECT_EQ(next->GetInt("BestTimeStunt0"), 4000);
    EXPECT_TRUE(next->ReadFile("BestTimeStunt0.ghost").value_or("") == GhostOf(4000))
        << "the ghost of the record kept";
    EXPECT_EQ(next->GetInt("TotalCoins"), 100);
}

// A FIFO (or anything else that is not a plain file) where a recording should be is refused with a line,
// never read: reading it would wait forever.
TEST_F(PrefsFilesTest, AFifoInPlaceOfARecordingIsRefused) {
    const std::string path = (dir_ / "prefs.db").string();
    auto store = PrefsStore::Open(path);
    fs::create_directories(dir_ / "records");
    ASSERT_EQ(::mkfifo((dir_ / "records" / "BestTimeCity0.ghost").c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        const std::size_t before = Log::LineCount();
        const bool read = store->ReadFile("BestTimeCity0.ghost").has_value();
        ::_exit(read ? 1 : Log::Contains("BestTimeCity0.ghost", before) ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the read hung";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read as a file; 2: no line";
}

}  // namespace
}  // namespace fw
