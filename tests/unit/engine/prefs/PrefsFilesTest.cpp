// Files kept with the preference store: saved next to the database and read back in the next run, replaced
// whole, refused for names that would leave the folder, and kept in memory by a store in memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
}  // namespace fw
