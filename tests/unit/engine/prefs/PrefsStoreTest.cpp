// The preference store: first-run defaults, saving across runs, crash durability, damaged and unwritable
// files.
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SizeLimit.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// Opens preference stores, mainly on real files in a scratch folder, and checks what a later run
// would read back. A typical test prepares or damages a file, opens a store, writes, destroys the
// store and opens the same path again, then looks at values, log lines and files moved aside.
// Helpers work on the raw bytes, run SQL behind the store's back or make places unwritable. File
// flags and size limits changed to provoke failures have to be undone before cleanup, or later
// steps fail too.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content; an empty string leaves a file of zero bytes.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string RandomBytes(std::size_t n, unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed, so a test can call this again
    // with the same arguments to get the expected bytes instead of keeping them.
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

// Sets or clears the immutable flag, which stops even root from creating or changing entries. False when the
// file system or our privileges do not allow it.
bool SetImmutable(const fs::path& p, bool on) {
    // The flag is changed through an open descriptor. Opening read-only works for folders as well
    // as files.
    int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first so that the other attributes survive the change.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Runs SQL on a database file directly, as an outside program (or a person editing the file) would.
void RawSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied and the database closed before the result is asserted, because a
    // failing ASSERT returns at once and would leave both behind. The pointer stays null when the
    // statement succeeds.
    std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::size_t LinesWith(const std::string& text, std::size_t from) {
    std::size_t n = 0;
    for (const std::string& line : Log::LinesSince(from)) n += line.find(text) != std::string::npos;
    return n;
}

// A fresh folder under /tmp, removed with everything in it afterwards.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // A writable array, since mkdtemp replaces the X characters in place.
        char name[] = "/tmp/fw-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
        file_ = dir_ / "prefs.db";
    }
    void TearDown() override {
        std::error_code ec;
        // The immutable flag goes first, because neither changing permissions nor deleting works
        // while it is set. Owner access to the folder is restored next, as removing its entries
        // needs write permission on the folder.
        for (const fs::path& p : immutable_) SetImmutable(p, false);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
        Log::SetQuiet(false);
    }
    // Makes `p` unwritable even for root where possible; false when this machine cannot.
    bool MakeUnwritable(const fs::path& p) {
        // The immutable flag is tried first because it binds root too. Paths that got it are
        // remembered, so TearDown can lift it again.
        if (SetImmutable(p, true)) {
            immutable_.push_back(p);
            return true;
        }
        if (::geteuid() == 0) return false;  // root writes through permission bits
        std::error_code ec;
        // Removes the write bits and leaves the others, so the path can still be read.
        fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
        return !ec;
    }
    // Names of the entries in the folder other than the live database and its log files.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string n = e.path().filename().string();
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. Log files moved along with a database match as well.
            if (n.rfind("prefs.db.corrupt-", 0) == 0) names.push_back(n);
        }
        // Directory order is unspecified, so the names are sorted to make two listings comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    fs::path file_;
    std::vector<fs::path> immutable_;
};

TEST_F(PrefsStoreTest, FirstRunReadsZeroWithoutCreatingKeys) {
    auto store = PrefsStore::Open(file_);
    ASSERT_TRUE(store->durable());
    EXPECT_EQ(store->path(), file_.string());
    for (std::string key :
         {"TotalCoins", "LevelMode", "MyMusic", "PauseInterAd", "MyPointLevellocked0", ""}) {
        EXPECT_EQ(store->GetInt(key), 0) << key;
        EXPECT_FALSE(store->HasKey(key)) << key;
    }
    EXPECT_EQ(store->size(), 0u);
    EXPECT_TRUE(fs::exists(file_));
}

TEST_F(PrefsStoreTest, WritesAreVisibleAtOnceAndInTheNextRun) {
    {
        // The store is destroyed at the end of this block, which stands for the end of one run.
        auto store = PrefsStore::Open(file_);
        store->SetInt("TotalCoins", 1234);
        EXPECT_EQ(store->GetInt("TotalCoins"), 1234);
        store->SetInt("TotalCoins", store->GetInt("TotalCoins") * 2);
        store->SetInt("LevelMode", 2);
        store->SetInt("LevelMode", 0);  // back to the default value: still a written key
        store->SetInt("PauseInterAd", 1);
        EXPECT_EQ(store->GetInt("TotalCoins"), 2468);
        EXPECT_TRUE(store->HasKey("LevelMode"));
        // Five writes went to three different keys.
        EXPECT_EQ(store->size(), 3u);
    }
    auto next = PrefsStore::Open(file_);
    EXPECT_TRUE(next->durable());
    EXPECT_EQ(next->GetInt("TotalCoins"), 2468);
    EXPECT_EQ(next->GetInt("LevelMode"), 0);
    EXPECT_TRUE(next->HasKey("LevelMode"));
    EXPECT_EQ(next->GetInt("PauseInterAd"), 1);
    EXPECT_EQ(next->size(), 3u);
}

TEST_F(PrefsStoreTest, AnyKeyTextAndTheFullValueRangeRoundTrip) {
    struct Case {
        std::string key;
        int32_t value;
    };
    const std::vector<Case> cases = {
        {"a'b; DROP TABLE prefs;--", 7},
        {"\"); DELETE FROM prefs; --", 8},
        {"", INT32_MIN},
        {"TotalCoins", INT32_MAX},
        {"totalcoins", -1},  // keys are case-sensitive
        {"?1 ?2 :key @v $x %_*", 11},
        {"Bmx_Bike (1)", 1},
        {"\xc3\xbcn\xc3\xaf"
         "c\xc3\xb6"
         "de \xe9\x8d\xb5 \xf0\x9f\x9a\xb2",
         12},
        {"tab\tnew\nline", 13},
        {std::string("nul\0inside", 10), 14},
        {"nul", 15},  // must stay apart from the key above
        {std::string(5000, 'k'), 16},
    };
    {
        auto store = PrefsStore::Open(file_);
        for (const Case& c : cases) store->SetInt(c.key, c.value);
        EXPECT_EQ(store->size(), cases.size());
    }
    auto next = PrefsStore::Open(file_);
    EXPECT_EQ(next->size(), cases.size());
    for (const Case& c : cases) {
        EXPECT_TRUE(next->HasKey(c.key)) << c.key;
        EXPECT_EQ(next->GetInt(c.key), c.value) << c.key;
    }
}

TEST(NumberedKeyTest, AppendsThePlainDecimalIndex) {
    struct Case {
        const char* prefix;
        int index;
        const char* key;
    };
    const Case cases[] = {
        {"MyPointLevellocked", 0, "MyPointLevellocked0"},
        {"MyPointLevellocked", 9, "MyPointLevellocked9"},
        {"MyCityLevellocked", 10, "MyCityLevellocked10"},
        {"ColorLock", 123, "ColorLock123"},
        {"", 7, "7"},
        {"MyStuntLevellocked", INT_MAX, "MyStuntLevellocked2147483647"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberedKey(c.prefix, c.index), c.key);
}

TEST(NumberedKeyTest, NegativeIndexIsAProgrammingError) {
    // The macro catches the nonfatal failure raised inside and requires its text to contain the
    // given condition. It fails if the call passes quietly.
    EXPECT_NONFATAL_FAILURE(NumberedKey("ColorLock", -1), "index >= 0");
}

TEST(PrefsMemoryTest, MemoryStoreWorksButIsNotDurable) {
    auto store = PrefsStore::Open(":memory:");
    EXPECT_FALSE(store->durable());
    EXPECT_EQ(store->path(), ":memory:");
    store->SetInt("TotalCoins", 5);
    EXPECT_EQ(store->GetInt("TotalCoins"), 5);
    // The special name must not end up as a file in the working directory.
    EXPECT_FALSE(fs::exists(":memory:"));
    // Opened while the first store is still alive, so sharing between the two would show up as 5.
    auto other = PrefsStore::Open(":memory:");
    EXPECT_EQ(other->GetInt("TotalCoins"), 0);  // each memory store is its own
}

TEST(PlayerPrefsTest, UsesTheInstalledStoreElseTheProcessStore) {
    // Null removes an installed store and makes PlayerPrefs use the process-wide one, whatever an
    // earlier test left behind.
    PlayerPrefs::SetStore(nullptr);
    PrefsStore* processStore = PlayerPrefs::Store();
    ASSERT_NE(processStore, nullptr);
    EXPECT_FALSE(processStore->durable());
    // This value marks the process store: it must be hidden while another store is installed and
    // be back afterwards.
    PlayerPrefs::SetInt("BikeValue", 3);

    auto installed = PrefsStore::Open(":memory:");
    // Only a raw pointer is handed over and the test keeps ownership, so the store is uninstalled
    // below before it is destroyed.
    PlayerPrefs::SetStore(installed.get());
    EXPECT_EQ(PlayerPrefs::Store(), installed.get());
    EXPECT_EQ(PlayerPrefs::GetInt("BikeValue"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("BikeValue"));
    PlayerPrefs::SetInt("BikeNumber", 4);
    EXPECT_EQ(installed->GetInt("BikeNumber"), 4);

    PlayerPrefs::SetStore(nullptr);
    EXPECT_EQ(PlayerPrefs::Store(), processStore);
    EXPECT_EQ(PlayerPrefs::GetInt("BikeValue"), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("BikeValue"));
    EXPECT_FALSE(PlayerPrefs::HasKey("BikeNumber"));
}

TEST_F(PrefsStoreTest, MissingFoldersAreCreated) {
    fs::path deep = dir_ / "data" / "freewheel" / "prefs.db";
    {
        auto store = PrefsStore::Open(deep);
        ASSERT_TRUE(store->durable());
        store->SetInt("MyCharcter", 6);
    }
    EXPECT_TRUE(fs::is_regular_file(deep));
    // The temporary store lives until the end of this statement, long enough for the read.
    EXPECT_EQ(PrefsStore::Open(deep)->GetInt("MyCharcter"), 6);
}

TEST_F(PrefsStoreTest, CompletedWritesSurviveSigkill) {
    constexpr int kKeys = 200;
    int ready[2];
    // The pipe tells the parent when the last write has returned, so the kill cannot come too
    // early.
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        auto store = PrefsStore::Open(file_);
        // _exit leaves without running the test framework's or the parent's cleanup code in the
        // child. The separate codes show which step failed.
        if (!store->durable()) ::_exit(3);
        // The values run from -500000 at index 0 to 1075881 at index 199, so a lost or swapped
        // entry stands out and both signs occur.
        for (int i = 0; i < kKeys; ++i) store->SetInt(NumberedKey("Key", i), i * 7919 - 500000);
        char done = 'x';
        if (::write(ready[1], &done, 1) != 1) ::_exit(4);
        // The store is never closed, so whatever the parent finds must have been saved by the
        // writes themselves and not by the destructor.
        for (;;) ::pause();  // the parent kills us here, with the database still open
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the child reports. The parent closed its own write end first, so a child that
    // exits early makes this return 0 instead of waiting forever.
    ssize_t got = ::read(ready[0], &byte, 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    // Checked after the child has been killed and reaped, so a failure here leaves no process
    // behind.
    ASSERT_EQ(got, 1) << "the writer did not finish; exit status " << status;
    // Confirms that the signal ended the child and that it did not exit in an orderly way.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = PrefsStore::Open(file_);
    ASSERT_TRUE(store->durable());
    EXPECT_EQ(store->size(), static_cast<std::size_t>(kKeys));
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(store->GetInt(NumberedKey("Key", i)), i * 7919 - 500000) << i;
}

TEST_F(PrefsStoreTest, StoreFileUsesWriteAheadLogging) {
    // The temporary store is closed at the end of this statement. Write-ahead mode is recorded in
    // the database file itself, so the separate connection below can see it.
    PrefsStore::Open(file_)->SetInt("MyMusic", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Going to the background flushes the store: the database file alone (without its write-ahead log, which a
// phone may lose with a killed app's cache) holds every value written so far.
TEST_F(PrefsStoreTest, FlushPutsEveryValueIntoTheDatabaseFileItself) {
    auto store = PrefsStore::Open(file_);
    store->SetInt("TotalCoins", 1234);
    store->SetInt("PauseInterAd", 1);
    const fs::path wal = file_.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(fs::file_size(wal), 0u);
    // The file on its own, copied while the store is still open.
    const fs::path alone = dir_ / "alone.db";
    fs::copy_file(file_, alone);
    auto copy = PrefsStore::Open(alone);
    EXPECT_EQ(copy->GetInt("TotalCoins"), 1234);
    EXPECT_EQ(copy->GetInt("PauseInterAd"), 1);
    EXPECT_TRUE(PrefsStore::Open(":memory:")->Flush());
}

// Damaged or foreign files: each is moved aside untouched and a working, empty store takes its place.
TEST_F(PrefsStoreTest, DamagedFilesAreMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"random bytes", [](const fs::path& f) { WriteFile(f, RandomBytes(8192, 1)); }},
        {"random bytes with log files",
         [](const fs::path& f) {
             WriteFile(f, RandomBytes(4096, 2));
             WriteFile(f.string() + "-wal", RandomBytes(3000, 3));
             WriteFile(f.string() + "-shm", RandomBytes(1000, 4));
         }},
        {"text file", [](const fs::path& f) { WriteFile(f, "TotalCoins=500\nLevelMode=1\n"); }},
        {"wrong column types",
         [](const fs::path& f) {
             RawSql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
         }},
        {"missing primary key",
         [](const fs::path& f) { RawSql(f, "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL)"); }},
        {"extra column every write would have to fill",
         [](const fs::path& f) {
             RawSql(f,
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL, note TEXT NOT NULL)");
         }},
        {"another program's database",
         [](const fs::path& f) { RawSql(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
        {"damaged pages",
         [](const fs::path& f) {
             RawSql(f,
                    "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT "
                    "NULL);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                    "INSERT INTO prefs SELECT printf('Key%d-%s', i, hex(randomblob(40))), i FROM n;");
             std::string bytes = ReadFile(f);
             ASSERT_GT(bytes.size(), 8192u);
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
             WriteFile(f, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
        c.make(file_);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string before = ReadFile(file_);
        const bool hadWal = fs::exists(file_.string() + "-wal");
        const std::string walBefore = hadWal ? ReadFile(file_.string() + "-wal") : "";
        const std::size_t logFrom = Log::LineCount();

        {
            auto store = PrefsStore::Open(file_);
            EXPECT_TRUE(store->durable());
            EXPECT_EQ(store->size(), 0u);
            store->SetInt("TotalCoins", 42);
        }
        std::vector<std::string> aside = AsideFiles();
        ASSERT_GE(aside.size(), 1u);
        const fs::path moved = dir_ / aside.front();
        EXPECT_EQ(ReadFile(moved), before);
        if (hadWal) {
            EXPECT_EQ(ReadFile(moved.string() + "-wal"), walBefore);
        }
        EXPECT_TRUE(Log::Contains(file_.string(), logFrom));
        EXPECT_TRUE(Log::Contains(moved.string(), logFrom));

        auto next = PrefsStore::Open(file_);
        EXPECT_TRUE(next->durable());
        EXPECT_EQ(next->GetInt("TotalCoins"), 42);
        EXPECT_EQ(AsideFiles(), aside);  // the fresh store is not taken for damaged again
    }
}

TEST_F(PrefsStoreTest, EmptyFileIsAFreshStoreNotADamagedOne) {
    // SQLite accepts a file of zero bytes as an empty database, so it must not be moved aside.
    WriteFile(file_, "");
    const std::size_t logFrom = Log::LineCount();
    auto store = PrefsStore::Open(file_);
    EXPECT_TRUE(store->durable());
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_FALSE(Log::Contains("moved it aside", logFrom));
}

TEST_F(PrefsStoreTest, SecondDamagedFileInOneSecondGetsItsOwnName) {
    WriteFile(file_, RandomBytes(2048, 5));
    // The returned store is destroyed at once, which closes the file before it is overwritten.
    PrefsStore::Open(file_);
    WriteFile(file_, RandomBytes(2048, 6));  // damaged again within the same second
    // Removes log files the first store may have left, so they are not paired with the new
    // content. Removing a missing file is not an error.
    for (const char* c : {"-wal", "-shm"}) fs::remove(file_.string() + c);
    PrefsStore::Open(file_);
    std::vector<std::string> aside = AsideFiles();
    std::vector<std::string> mains;
    for (const std::string& n : aside)
        if (n.find("-wal") == std::string::npos && n.find("-shm") == std::string::npos) mains.push_back(n);
    ASSERT_EQ(mains.size(), 2u);
    // The test does not depend on which name belongs to which file, so contents and expectation
    // are both sorted. If the second move had overwritten the first, one of them would be gone.
    std::vector<std::string> contents = {ReadFile(dir_ / mains[0]), ReadFile(dir_ / mains[1])};
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {RandomBytes(2048, 5), RandomBytes(2048, 6)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

TEST_F(PrefsStoreTest, RowsAnEditorBrokeAreIgnoredAndKeptInTheFile) {
    // SQLite's INTEGER columns accept these rows: 'two' stays text and 1.5 stays a real number.
    // 5000000000 is an integer but exceeds the 32-bit range, and a TEXT primary key may be NULL.
    RawSql(file_,
           "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
           "INSERT INTO prefs VALUES('TotalCoins', 900), ('BikeNumber', 'two'), ('LevelMode', 1.5),"
           "('MyCharcter', 5000000000), (NULL, 3);");
    const std::size_t logFrom = Log::LineCount();
    auto store = PrefsStore::Open(file_);
    ASSERT_TRUE(store->durable());
    EXPECT_EQ(store->GetInt("TotalCoins"), 900);
    for (const char* bad : {"BikeNumber", "LevelMode", "MyCharcter"}) {
        EXPECT_FALSE(store->HasKey(bad)) << bad;
        EXPECT_TRUE(Log::Contains(std::string("\"") + bad + "\"", logFrom)) << bad;
    }
    // Of the five rows just TotalCoins counts; the row without a key is left out as well.
    EXPECT_EQ(store->size(), 1u);
    // Bad rows alone do not make the file a damaged one.
    EXPECT_TRUE(AsideFiles().empty());
    store->SetInt("BikeNumber", 2);  // the game's next write replaces the broken row
    // Closes the store so that the next one reads from the file.
    store.reset();
    auto next = PrefsStore::Open(file_);
    EXPECT_EQ(next->GetInt("BikeNumber"), 2);
    EXPECT_EQ(next->GetInt("TotalCoins"), 900);
}

// Places the game cannot write: the store runs in memory and says so.
TEST_F(PrefsStoreTest, UnwritablePlacesGiveAMemoryStoreAndAnErrorLine) {
    const fs::path plainFile = dir_ / "not-a-folder";
    WriteFile(plainFile, "x");
    const fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    std::vector<fs::path> paths = {plainFile / "sub" / "prefs.db", plainFile / "prefs.db"};
    if (MakeUnwritable(locked)) paths.push_back(locked / "prefs.db");
    for (const fs::path& p : paths) {
        SCOPED_TRACE(p.string());
        const std::size_t logFrom = Log::LineCount();
        auto store = PrefsStore::Open(p);
        EXPECT_FALSE(store->durable());
        EXPECT_EQ(store->path(), p.string());
        EXPECT_TRUE(Log::Contains(p.string(), logFrom));
        EXPECT_TRUE(Log::Contains("in memory", logFrom));
        store->SetInt("TotalCoins", 10);
        EXPECT_EQ(store->GetInt("TotalCoins"), 10);
        EXPECT_FALSE(fs::exists(p));
    }
    if (paths.size() < 3)
        GTEST_SKIP() << "cannot make a folder unwritable here; checked only paths under a file";
}

TEST_F(PrefsStoreTest, StoreOnAReadOnlyDiskKeepsItsSavedValuesForTheRun) {
    {
        auto store = PrefsStore::Open(file_);
        store->SetInt("TotalCoins", 750);
        store->SetInt("MyMusic", 1);
    }
    ASSERT_FALSE(fs::exists(file_.string() + "-wal"));  // a clean close folds the log back into the file
    // File and folder are both locked, because a writable folder would still allow log files
    // beside the database or moving it aside.
    if (!MakeUnwritable(file_) || !MakeUnwritable(dir_)) GTEST_SKIP() << "cannot make files unwritable here";
    const std::size_t logFrom = Log::LineCount();
    {
        auto store = PrefsStore::Open(file_);
        EXPECT_FALSE(store->durable());
        EXPECT_TRUE(Log::Contains(file_.string(), logFrom));
        EXPECT_EQ(store->GetInt("TotalCoins"), 750);
        EXPECT_EQ(store->GetInt("MyMusic"), 1);
        // The new value counts for this run only; the reopened file at the end still holds 750.
        store->SetInt("TotalCoins", 760);
        EXPECT_EQ(store->GetInt("TotalCoins"), 760);
    }
    // Being unwritable must not be mistaken for being damaged.
    EXPECT_TRUE(AsideFiles().empty());
    // The locks are lifted here and not left to TearDown, because the test opens the file for
    // writing once more. Both the flag and the permission bits are undone, since either may have
    // been used.
    for (const fs::path& p : immutable_) SetImmutable(p, false);
    immutable_.clear();
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    auto later = PrefsStore::Open(file_);
    EXPECT_TRUE(later->durable());
    EXPECT_EQ(later->GetInt("TotalCoins"), 750);  // the file was left as it was
}

// Writes that fail at run time (here: the file may not grow) keep their values and are saved once writing
// works again.
TEST_F(PrefsStoreTest, FailedWritesStayInMemoryAndAreSavedLater) {
    constexpr int kKeys = 300;
    auto store = PrefsStore::Open(file_);
    ASSERT_TRUE(store->durable());
    store->SetInt("TotalCoins", 1);

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    std::uintmax_t biggest = 0;
    for (const char* f : {"", "-wal", "-shm"}) biggest = std::max(biggest, fs::file_size(file_.string() + f));
    rlimit small = old;
    small.rlim_cur = biggest + 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::size_t logFrom = Log::LineCount();
    for (int i = 0; i < kKeys; ++i) store->SetInt(NumberedKey("Key", i) + std::string(200, 'p'), i);
    const std::size_t unsaved = store->unsavedCount();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    ASSERT_GT(unsaved, 0u) << "the size limit did not stop any write";
    for (int i = 0; i < kKeys; ++i)
        EXPECT_EQ(store->GetInt(NumberedKey("Key", i) + std::string(200, 'p')), i);
    std::size_t failureLines = 0;
    for (const std::string& line : Log::LinesSince(logFrom))
        if (line.find("could not be saved") != std::string::npos) ++failureLines;
    EXPECT_EQ(failureLines, 1u) << "one error line per kind of failure";

    store->SetInt("TotalCoins", 1);  // unchanged value, but the next write is what saves the rest
    store->SetInt("TotalCoins", 2);
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_TRUE(Log::Contains("saving works again", logFrom));
    store.reset();
    auto next = PrefsStore::Open(file_);
    EXPECT_EQ(next->size(), static_cast<std::size_t>(kKeys + 1));
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(next->GetInt(NumberedKey("Key", i) + std::string(200, 'p')), i);
    EXPECT_EQ(next->GetInt("TotalCoins"), 2);
}

TEST_F(PrefsStoreTest, ValuesStillUnsavedAtCloseAreNamedInTheLog) {
    auto store = PrefsStore::Open(file_);
    store->SetInt("TotalCoins", 1);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit none = old;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    const std::size_t logFrom = Log::LineCount();
    for (int i = 0; i < 50; ++i) store->SetInt(NumberedKey("ColorLock", i), 2);
    const std::size_t unsaved = store->unsavedCount();
    store.reset();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    ASSERT_GT(unsaved, 0u);
    EXPECT_TRUE(
        Log::Contains(std::to_string(unsaved) + " values could not be saved before closing", logFrom));
}

// A disk with 1 MB of room: saving one key 600 times must keep working, since the store itself needs only a
// few pages; the log must not eat the room.
TEST_F(PrefsStoreTest, ANearlyFullDiskKeepsEverySaveThatFits) {
    constexpr int kSaves = 600;
    auto store = PrefsStore::Open(file_);
    ASSERT_TRUE(store->durable());
    store->SetInt("MyMusic", 1);
    {
        SizeLimit disk(1 << 20);
        ASSERT_TRUE(disk.ok());
        for (int i = 1; i <= kSaves; ++i) {
            store->SetInt("TotalCoins", i);
            ASSERT_EQ(store->unsavedCount(), 0u) << "save " << i << " failed";
        }
        EXPECT_LT(fs::file_size(file_.string() + "-wal"), std::uintmax_t{1} << 20);
        store.reset();
    }
    auto next = PrefsStore::Open(file_);
    EXPECT_EQ(next->GetInt("TotalCoins"), kSaves);
    EXPECT_EQ(next->GetInt("MyMusic"), 1);
}

// A disk with no room left at all, then room made during the run: what was written meanwhile is saved, and
// the failure was said once, with its cause.
TEST_F(PrefsStoreTest, AFullDiskThenFreedLosesNothing) {
    auto store = PrefsStore::Open(file_);
    ASSERT_TRUE(store->durable());
    for (int i = 0; i < 40; ++i) store->SetInt(NumberedKey("Old", i), i);
    const std::size_t logFrom = Log::LineCount();
    SizeLimit disk(0);
    ASSERT_TRUE(disk.ok());
    for (int i = 1; i <= 300; ++i) store->SetInt("TotalCoins", i * 10);
    for (int i = 0; i < 30; ++i) store->SetInt(NumberedKey("ColorLock", i), 2);
    EXPECT_GT(store->unsavedCount(), 0u) << "the size limit did not stop any write";
    EXPECT_EQ(store->GetInt("TotalCoins"), 3000);
    EXPECT_EQ(LinesWith("could not be saved", logFrom), 1u) << "said once";
    EXPECT_TRUE(Log::Contains("size", logFrom)) << "and why: " << [&] {
        std::string all;
        for (const std::string& l : Log::LinesSince(logFrom)) all += l + "\n";
        return all;
    }();
    disk.Lift();
    store.reset();  // the end of the run: nothing written since the room came back
    auto next = PrefsStore::Open(file_);
    EXPECT_EQ(next->GetInt("TotalCoins"), 3000);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(next->GetInt(NumberedKey("ColorLock", i)), 2);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(next->GetInt(NumberedKey("Old", i)), i);
}

// ---- writes of several keys

TEST_F(PrefsStoreTest, SeveralKeysAreWrittenAndSavedTogether) {
    {
        auto store = PrefsStore::Open(file_);
        ASSERT_TRUE(store->durable());
        store->SetInts({{"TotalCoins", 900}, {"CycleRoad", 1}, {"TotalCoins", 400}});
        EXPECT_EQ(store->GetInt("TotalCoins"), 400) << "a key named twice takes its last value";
        EXPECT_EQ(store->GetInt("CycleRoad"), 1);
        store->SetInts({});
        store->SetInts({{"TotalCoins", 400}});  // nothing changed
        PlayerPrefs::SetStore(store.get());
        PlayerPrefs::SetInts({{"PointLevels", 3}, {"InterstialAdType", 2}});
        PlayerPrefs::SetStore(nullptr);
    }
    auto next = PrefsStore::Open(file_);
    EXPECT_EQ(next->size(), 4u);
    EXPECT_EQ(next->GetInt("TotalCoins"), 400);
    EXPECT_EQ(next->GetInt("CycleRoad"), 1);
    EXPECT_EQ(next->GetInt("PointLevels"), 3);
    EXPECT_EQ(next->GetInt("InterstialAdType"), 2);
}

// A kill in the middle of a write of several keys leaves the file with all of them or none: the child
// writes two keys that must always agree, over and over, and is killed at random moments.
TEST_F(PrefsStoreTest, AKillNeverLeavesHalfAWriteOfSeveralKeys) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    for (int kill = 0; kill < 40; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            auto store = PrefsStore::Open(file_);
            if (!store->durable()) ::_exit(3);
            char go = 'g';
            if (::write(ready[1], &go, 1) != 1) ::_exit(4);
            for (int32_t i = store->GetInt("A") + 1;; ++i) store->SetInts({{"A", i}, {"B", -i}, {"C", i}});
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayUs(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        auto store = PrefsStore::Open(file_);
        ASSERT_TRUE(store->durable());
        ASSERT_EQ(store->GetInt("B"), -store->GetInt("A")) << "kill " << kill;
        ASSERT_EQ(store->GetInt("C"), store->GetInt("A")) << "kill " << kill;
    }
}

// Values held back by a full disk: a write of several keys stays whole in memory, goes to the file the moment
// there is room (without waiting for another write), and saving says that it works again.
TEST_F(PrefsStoreTest, HeldBackValuesAreSavedAsSoonAsThereIsRoom) {
    auto store = PrefsStore::Open(file_);
    ASSERT_TRUE(store->durable());
    store->SetInts({{"TotalCoins", 100000}, {"CycleRoad", 0}});
    const std::size_t logFrom = Log::LineCount();
    SizeLimit disk(0);
    ASSERT_TRUE(disk.ok());
    store->SetInts({{"TotalCoins", 50000}, {"CycleRoad", 1}});
    EXPECT_EQ(store->unsavedCount(), 2u);
    EXPECT_FALSE(store->Flush());
    store->RetryUnsaved(std::chrono::steady_clock::now() + std::chrono::seconds(2));
    EXPECT_EQ(store->unsavedCount(), 2u);
    EXPECT_EQ(LinesWith("saving is failing", logFrom), 1u);
    EXPECT_TRUE(Log::Contains("kept in memory", logFrom));
    {
        // Another program reading the file meanwhile sees the state before the purchase, whole.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key='TotalCoins'", -1, &q, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(q, 0), 100000);
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    disk.Lift();
    store->RetryUnsaved();  // too soon after the last try: nothing happens yet
    EXPECT_EQ(store->unsavedCount(), 2u);
    store->RetryUnsaved(std::chrono::steady_clock::now() +
                        std::chrono::seconds(2));  // what the game loop does
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(Log::Contains("saving works again", logFrom));
    // Killed right now, the file already holds the purchase.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &q, nullptr),
              SQLITE_OK);
    std::vector<std::pair<std::string, int>> rows;
    while (sqlite3_step(q) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_int(q, 1));
    sqlite3_finalize(q);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{"CycleRoad", 1}, {"TotalCoins", 50000}}));
}
}  // namespace
}  // namespace fw

namespace fw {
namespace {

// Runs `body` in a child process that must end within `seconds`; the child's exit status, or -1 when it was
// stopped for taking longer (a read that never returns).
template <typename Body>
int InChildWithin(unsigned seconds, Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- a disk full when the game starts

// The store cannot be written from the start (the disk is full): it plays on in memory, says why in a
// player's words, keeps trying to open its file, and once there is room saves everything kept meanwhile.
TEST_F(PrefsStoreTest, ADiskFullAtTheStartIsUsedOnceThereIsRoom) {
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "a store saved before" : "a first run");
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        if (existing) PrefsStore::Open(file_)->SetInts({{"Old", 7}, {"TotalCoins", 100}});
        const std::size_t logFrom = Log::LineCount();
        auto disk = std::make_unique<SizeLimit>(0);
        ASSERT_TRUE(disk->ok());
        auto store = PrefsStore::Open(file_);
        EXPECT_FALSE(store->durable());
        EXPECT_TRUE(Log::Contains("largest size", logFrom)) << "the cause, not only \"disk I/O error\"";
        EXPECT_NE(store->savingProblem().find("largest size"), std::string::npos) << store->savingProblem();
        EXPECT_EQ(store->GetInt("Old"), existing ? 7 : 0) << "what was saved before is played with";
        store->SetInt("TotalCoins", 500);
        store->SetInts({{"Bmx_Bike", 1}, {"TotalCoins", 400}});
        const auto now = std::chrono::steady_clock::now();
        store->RetryUnsaved(now + std::chrono::seconds(2));
        EXPECT_FALSE(store->durable()) << "still no room";
        disk.reset();
        store->RetryUnsaved(now + std::chrono::seconds(4));
        EXPECT_TRUE(store->durable()) << "opened once there was room";
        EXPECT_EQ(store->savingProblem(), "");
        EXPECT_EQ(store->recoveries(), 1);
        EXPECT_TRUE(Log::Contains("saving works again", logFrom));
        store->SetInt("MyMusic", 1);
        store.reset();
        auto next = PrefsStore::Open(file_);
        EXPECT_EQ(next->GetInt("TotalCoins"), 400);
        EXPECT_EQ(next->GetInt("Bmx_Bike"), 1);
        EXPECT_EQ(next->GetInt("MyMusic"), 1);
        EXPECT_EQ(next->GetInt("Old"), existing ? 7 : 0);
    }
}

// ---- paths that are not a store file

// A folder, a FIFO or any other thing that is not a plain file is never moved aside or opened as a store:
// the run plays in memory with one line, and the thing is left as it was.
TEST_F(PrefsStoreTest, SomethingThatIsNotAFileIsRefusedAndLeftAlone) {
    const fs::path folder = dir_ / "Documents";
    fs::create_directory(folder);
    WriteFile(folder / "letter.txt", "dear");
    const fs::path fifo = dir_ / "pipe.db";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& p : {folder, fifo}) {
        SCOPED_TRACE(p.string());
        const int status = InChildWithin(10, [&] {
            const std::size_t logFrom = Log::LineCount();
            auto store = PrefsStore::Open(p.string());
            if (store->durable()) return 1;
            if (LinesWith(p.string(), logFrom) != 1) return 2;
            store->SetInt("TotalCoins", 5);
            store->RetryUnsaved(std::chrono::steady_clock::now() + std::chrono::seconds(2));
            return store->durable() ? 3 : 0;
        });
        EXPECT_EQ(status, 0) << "-1: it hung; 1: opened; 2: not one line; 3: opened later";
        EXPECT_TRUE(AsideFiles().empty());
        for (const auto& e : fs::directory_iterator(dir_))
            EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    }
    EXPECT_EQ(ReadFile(folder / "letter.txt"), "dear");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A path the player named (--prefs) is set aside only when it is a damaged store; a file of any other kind
// is refused and left exactly as it was.
TEST_F(PrefsStoreTest, APathThePlayerNamedIsNeverMovedUnlessItIsADamagedStore) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
        bool setAside;
    };
    const Case cases[] = {
        {"a text file", [](const fs::path& f) { WriteFile(f, "Notes for Monday\n"); }, false},
        {"a picture", [](const fs::path& f) { WriteFile(f, "\x89PNG\r\n\x1a\n" + RandomBytes(500, 9)); },
         false},
        {"another program's database",
         [](const fs::path& f) { RawSql(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); }, false},
        {"a store with damaged pages",
         [](const fs::path& f) {
             RawSql(f,
                    "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT "
                    "NULL); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                    "INSERT INTO prefs SELECT printf('Key%d-%s', i, hex(randomblob(40))), i FROM n;");
             std::string bytes = ReadFile(f);
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
             WriteFile(f, bytes);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        const fs::path named = dir_ / "mine.db";
        c.make(named);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string before = ReadFile(named);
        const std::size_t logFrom = Log::LineCount();
        auto store = PrefsStore::Open(named.string(), {.namedByPlayer = true});
        std::size_t aside = 0;
        for (const auto& e : fs::directory_iterator(dir_))
            aside += e.path().filename().string().find("corrupt") != std::string::npos;
        if (c.setAside) {
            EXPECT_TRUE(store->durable());
            EXPECT_GE(aside, 1u);
            EXPECT_EQ(store->refusal(), "");
        } else {
            EXPECT_FALSE(store->durable());
            EXPECT_EQ(aside, 0u);
            EXPECT_EQ(ReadFile(named), before) << "left exactly as it was";
            EXPECT_NE(store->refusal(), "");
            EXPECT_EQ(LinesWith(named.string(), logFrom), 1u);
        }
    }
}

// ---- damaged but readable stores; objects that are not the game's

// A bit flipped in a key of the table leaves the quick check content ("ok") while the index still holds the
// key as it was. The full check at open finds it, the index is rebuilt, the key as the index held it is
// kept (so an owned bicycle stays owned), and the log says so.
TEST_F(PrefsStoreTest, AKeyDamagedInTheTableIsFoundAndRepairedAtOpen) {
    RawSql(file_,
           "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
           "INSERT INTO prefs VALUES ('TotalCoins', 777), ('Bmx_Bike', 1), ('MyCharcter', 3), "
           "('MyPointLevellocked0', 2), ('ColorLock2', 2);");
    // The table's page is page 2 (the first after the schema); its copy of the key is the one to damage.
    std::string bytes = ReadFile(file_);
    const std::size_t pageSize = 4096;
    ASSERT_GE(bytes.size(), 3 * pageSize);
    std::size_t at = bytes.find("Bmx_Bike", pageSize);
    ASSERT_LT(at, 2 * pageSize) << "the table page holds the key";
    bytes[at + 7] ^= 0x01;  // "Bmx_Bikd"
    WriteFile(file_, bytes);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "ok")
            << "the quick check misses it";
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    const std::size_t logFrom = Log::LineCount();
    {
        auto store = PrefsStore::Open(file_);
        ASSERT_TRUE(store->durable());
        EXPECT_EQ(store->GetInt("Bmx_Bike"), 1) << "the bicycle is still owned";
        EXPECT_EQ(store->GetInt("TotalCoins"), 777);
        EXPECT_EQ(store->GetInt("MyCharcter"), 3);
        EXPECT_TRUE(Log::Contains("Bmx_Bike", logFrom));
        EXPECT_TRUE(Log::Contains("repaired", logFrom));
        store->SetInt("Bmx_Bike", 1);
        store->SetInt("TotalCoins", 778);
    }
    EXPECT_TRUE(AsideFiles().empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "ok");
    sqlite3_finalize(q);
    sqlite3_close(db);
    auto next = PrefsStore::Open(file_);
    EXPECT_EQ(next->GetInt("TotalCoins"), 778);
    EXPECT_EQ(next->GetInt("Bmx_Bike"), 1);
}

// Tables, indexes, views, triggers and columns someone added that leave the game's own table working are
// kept, and the store is used as it is.
TEST_F(PrefsStoreTest, ObjectsThatDoNotBreakTheGamesTableAreAccepted) {
    struct Case {
        const char* name;
        const char* sql;
        const char* object;  // the name it has in the schema
    } const cases[] = {
        {"a table", "CREATE TABLE notes(t TEXT)", "notes"},
        {"an index", "CREATE INDEX prefs_by_value ON prefs(value)", "prefs_by_value"},
        {"a view", "CREATE VIEW rich AS SELECT key FROM prefs WHERE value > 100", "rich"},
        {"a trigger on another table",
         "CREATE TABLE diary(d TEXT); CREATE TRIGGER dated AFTER INSERT ON diary BEGIN SELECT 1; END",
         "dated"},
        {"a column", "ALTER TABLE prefs ADD COLUMN note TEXT", nullptr},
        {"a column with a default", "ALTER TABLE prefs ADD COLUMN seen INTEGER NOT NULL DEFAULT 0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
        RawSql(file_,
               "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
               "INSERT INTO prefs VALUES ('TotalCoins', 250), ('Bmx_Bike', 1);");
        RawSql(file_, c.sql);
        {
            auto store = PrefsStore::Open(file_);
            ASSERT_TRUE(store->durable());
            EXPECT_EQ(store->GetInt("TotalCoins"), 250);
            EXPECT_EQ(store->GetInt("Bmx_Bike"), 1);
            store->SetInts({{"TotalCoins", 260}, {"MyMusic", 1}});
            EXPECT_EQ(store->unsavedCount(), 0u);
        }
        EXPECT_TRUE(AsideFiles().empty());
        auto next = PrefsStore::Open(file_);
        EXPECT_EQ(next->GetInt("TotalCoins"), 260);
        EXPECT_EQ(next->GetInt("MyMusic"), 1);
        if (c.object) {
            next.reset();
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
            sqlite3_stmt* q = nullptr;
            ASSERT_EQ(
                sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = ?1", -1, &q, nullptr),
                SQLITE_OK);
            sqlite3_bind_text(q, 1, c.object, -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
            EXPECT_EQ(sqlite3_column_int(q, 0), 1) << "left in the file";
            sqlite3_finalize(q);
            sqlite3_close(db);
        }
    }
}

// A kill between the renames that set a store aside leaves the store's log under its old name, beside no
// database. It belongs with the store set aside: the next start moves it there instead of letting the fresh
// store's log replace it.
TEST_F(PrefsStoreTest, ALogLeftBehindBySettingAStoreAsideJoinsIt) {
    const fs::path aside = dir_ / "prefs.db.corrupt-1700000000";
    WriteFile(aside, RandomBytes(4096, 11));
    const std::string wal = RandomBytes(8272, 12), shm = RandomBytes(32768, 13);
    WriteFile(file_.string() + "-wal", wal);
    WriteFile(file_.string() + "-shm", shm);
    {
        auto store = PrefsStore::Open(file_);
        ASSERT_TRUE(store->durable());
        store->SetInt("TotalCoins", 10);
    }
    EXPECT_EQ(ReadFile(aside.string() + "-wal"), wal);
    EXPECT_EQ(ReadFile(aside.string() + "-shm"), shm);
    EXPECT_EQ(PrefsStore::Open(file_)->GetInt("TotalCoins"), 10);

    // A log with no store set aside at all is kept too, under a name of its own.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    WriteFile(file_.string() + "-wal", wal);
    PrefsStore::Open(file_)->SetInt("TotalCoins", 11);
    bool kept = false;
    for (const auto& e : fs::directory_iterator(dir_))
        if (e.path().filename().string().find("corrupt") != std::string::npos && ReadFile(e.path()) == wal)
            kept = true;
    EXPECT_TRUE(kept);
}

// Another copy of the game holding the file for longer than a plain write waits (a slow disk's sync under
// load): a change read and written in one transaction waits for it, and neither copy's change is lost. Before,
// the change gave up after a fifth of a second and wrote the balance this copy had last seen over the other's.
TEST_F(PrefsStoreTest, AChangeWaitsForAnotherCopyHoldingTheFileAndLosesNothing) {
    auto store = PrefsStore::Open(file_.string());
    ASSERT_TRUE(store->durable());
    store->SetInt("TotalCoins", 1000);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET value = value + 100 WHERE key = 'TotalCoins'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    const bool changed =
        store->Update("TotalCoins", [](int32_t coins) { return std::optional<int32_t>(coins + 10); });
    holder.join();
    sqlite3_close(other);
    EXPECT_TRUE(changed);
    EXPECT_EQ(store->GetInt("TotalCoins"), 1110);
    store.reset();
    EXPECT_EQ(PrefsStore::Open(file_.string())->GetInt("TotalCoins"), 1110);
}

}  // namespace
}  // namespace fw
