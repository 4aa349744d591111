// File locations: the data folder from the environment, overrides, and folder creation.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

namespace fw {
namespace {
namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    // The old value is copied before the variable changes, because the pointer from getenv may not
    // survive setenv. An empty value sets the variable to an empty string, while nullopt removes
    // it; the tests need both.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // A variable that was unset before is removed again rather than left empty.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the
        // finished name is read back from the same string.
        std::string pattern = (fs::temp_directory_path() / "fw-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // An empty string clears an override, so the next test starts from the environment and the
        // normal search.
        SetDataDir("");
        SetAssetsDir("");
        // With an error code, remove_all reports a failure without throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(PathsTest, DataDirFollowsXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/rider");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(DataDir(), "/data/xdg/freewheel");
        EXPECT_EQ(DefaultPrefsPath(), "/data/xdg/freewheel/prefs.db");
        EXPECT_EQ(DefaultLogPath(), "/data/xdg/freewheel/freewheel.log");
    }
    {
        // A trailing slash in the variable must not end up doubled in the result.
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg/");
        EXPECT_EQ(DataDir(), "/data/xdg/freewheel");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(DataDir(), "/home/rider/.local/share/freewheel");
        EXPECT_EQ(DefaultPrefsPath(), "/home/rider/.local/share/freewheel/prefs.db");
    }
    {
        // Set but empty counts the same as unset, so the HOME location is used.
        ScopedEnv xdg("XDG_DATA_HOME", "");
        EXPECT_EQ(DataDir(), "/home/rider/.local/share/freewheel");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
        EXPECT_EQ(DataDir(), "/home/rider/.local/share/freewheel");
    }
}

TEST_F(PathsTest, SetDataDirOverridesUntilCleared) {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    SetDataDir("/tmp/elsewhere");
    EXPECT_EQ(DataDir(), "/tmp/elsewhere");
    EXPECT_EQ(DefaultPrefsPath(), "/tmp/elsewhere/prefs.db");
    EXPECT_EQ(DefaultLogPath(), "/tmp/elsewhere/freewheel.log");
    SetDataDir("");
    EXPECT_EQ(DataDir(), "/data/xdg/freewheel");
}

TEST_F(PathsTest, EnsureDirCreatesNestedFoldersAndAcceptsExistingOnes) {
    const fs::path nested = dir / "a" / "b" / "c";
    EXPECT_TRUE(EnsureDir(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(EnsureDir(nested.string()));
    // A trailing slash on a folder that already exists is accepted too.
    EXPECT_TRUE(EnsureDir(nested.string() + "/"));
}

TEST_F(PathsTest, EnsureDirFailsWithAnErrorLineWhenAFileIsInTheWay) {
    const fs::path file = dir / "plain";
    std::ofstream(file) << "x";
    // Two ways to be blocked: "plain/sub/deeper" needs a folder where a file lies, and "plain"
    // itself exists but is no folder. The second shows that mere existence is not enough for
    // success.
    for (const fs::path& target : {file / "sub" / "deeper", file}) {
        SCOPED_TRACE(target.string());
        // Only lines logged from this count on are searched, so the message of an earlier round
        // cannot satisfy the check.
        const std::size_t before = Log::LineCount();
        EXPECT_FALSE(EnsureDir(target.string()));
        EXPECT_TRUE(Log::Contains("Could not create the folder " + target.string(), before));
    }
    // The failed attempts must leave the file in place.
    EXPECT_TRUE(fs::is_regular_file(file));
    const std::size_t before = Log::LineCount();
    // An empty path has no name to report, so its error line is worded differently.
    EXPECT_FALSE(EnsureDir(""));
    EXPECT_TRUE(Log::Contains("Could not create a folder", before));
}

TEST_F(PathsTest, AssetsDirOverrideAndSearchFallback) {
    SetAssetsDir((dir / "assets").string());
    EXPECT_EQ(AssetsDir(), (dir / "assets").string());
    SetAssetsDir("");
    const fs::path found = AssetsDir();
    EXPECT_EQ(found.filename(), "assets");
    // The search result depends on where the test program lies. It may be the plain relative
    // "assets", which need not exist; an absolute result must be a real folder.
    if (found.is_absolute()) {
        EXPECT_TRUE(fs::is_directory(found));
    }
}

// Where a program finds its assets, by where it lies: installed, unpacked, in its build folder, or copied
// elsewhere (which must never fall back to the source tree it was built from).
TEST_F(PathsTest, AssetsAreFoundByWhereTheProgramLies) {
    // Parent folders are made as well, so "source/build/release/tests" also creates the build
    // folder itself.
    auto mk = [&](const fs::path& p) { fs::create_directories(dir / p); };
    mk("source/assets/levels");
    mk("source/build/release/tests");
    mk("usr/bin");
    mk("usr/share/freewheel/levels");
    mk("portable/assets/levels");
    mk("copy/bin");
    mk("source/build-other");
    // The build and source folders are passed to FindAssetsDir as arguments, so a made-up tree in
    // the temporary folder can play every layout.
    const std::string build = (dir / "source/build/release").string();
    const std::string src = (dir / "source/assets").string();
    struct Case {
        const char* program;
        std::string expected;
    };
    const Case cases[] = {
        {"usr/bin", (dir / "usr/share/freewheel").string()},
        {"portable", (dir / "portable/assets").string()},
        {"source/build/release", src},
        {"source/build/release/tests", src},
        {"source/build-other", "assets"},  // a sibling whose name only starts like the build folder
        {"copy/bin", "assets"},
    };
    // For "usr/bin" the answer is the neighbouring "usr/share/freewheel", and for "portable" the
    // "assets" folder beside the program. A program in the build folder or below it gets the
    // source assets, and "copy/bin" matches nothing and gets the relative "assets".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(FindAssetsDir((dir / c.program).string(), build, src), c.expected);
    }
    // An installed program whose share folder lacks the game's levels is not taken for an installed one.
    fs::remove_all(dir / "usr/share/freewheel/levels");
    // The share folder itself still exists here; only its "levels" folder is gone.
    EXPECT_EQ(FindAssetsDir((dir / "usr/bin").string(), build, src), "assets");
    // Without a build folder (a packaged program) the source tree is never read.
    EXPECT_EQ(FindAssetsDir((dir / "source/build/release").string(), "", src), "assets");
    // An unknown program folder also ends at the relative name, even though build and source
    // folders are given.
    EXPECT_EQ(FindAssetsDir("", build, src), "assets");
}

TEST_F(PathsTest, AssetPathJoinsInsideTheAssetsFolder) {
    // The folder is given with its slash, so the join must not add a second one.
    SetAssetsDir("/opt/fw/share/freewheel/");
    EXPECT_EQ(AssetPath("levels/mountain.json"), "/opt/fw/share/freewheel/levels/mountain.json");
}

// The folder SDL gives on other platforms, as the data folder.
TEST_F(PathsTest, DataDirFromThePlatformsPrefPath) {
    // The closing separator is dropped, whether it is a slash or a backslash.
    EXPECT_EQ(DataDirFromPrefPath("/data/user/0/org.freewheel/files/"), "/data/user/0/org.freewheel/files");
    EXPECT_EQ(DataDirFromPrefPath("C:\\Users\\rider\\AppData\\Roaming\\freewheel\\"),
              "C:\\Users\\rider\\AppData\\Roaming\\freewheel");
    // The cast gives both list elements the same type, which the loop needs to deduce one. Null
    // and empty alike give the relative "freewheel" and a log line.
    for (const char* none : {static_cast<const char*>(nullptr), ""}) {
        const std::size_t before = Log::LineCount();
        EXPECT_EQ(DataDirFromPrefPath(none), "freewheel");
        EXPECT_TRUE(Log::Contains("The platform gives no folder for the game's data", before));
    }
}

}  // namespace
}  // namespace fw
