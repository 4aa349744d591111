// Damaged asset files: every loader says what is wrong with which file in one line a run, and the scenes
// still build and run.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "content/Scenes.h"
#include "content/bike/BikePaint.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Paths.h"
#include "engine/prefs/PrefsStore.h"
#include "game/state/MyStaticMannager.h"

namespace {
namespace fs = std::filesystem;

class DamagedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Log::SetQuiet(true);
        std::string pattern = (fs::temp_directory_path() / "fw-assets-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::copy(fw::AssetsDir(), dir, fs::copy_options::recursive);
        fw::SetAssetsDir(dir.string());
        fw::PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        fw::Time::Reset();
        content::RegisterScenes();
        w.MakeCurrent();
    }
    void TearDown() override {
        w.Clear();
        fw::PlayerPrefs::SetStore(nullptr);
        MyStaticMannager::ResetForNewRun();
        content::RestoreAuthoredPaint();
        fw::SetAssetsDir("");
        fw::Log::SetQuiet(false);
        fs::remove_all(dir);
    }
    void Damage(const std::string& file, const std::string& bytes) {
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Error lines since `from` that name `file`.
    int LinesNaming(std::size_t from, const std::string& file) {
        int n = 0;
        for (const std::string& l : fw::Log::LinesSince(from)) n += l.find(file) != std::string::npos;
        return n;
    }
    fs::path dir;
    std::unique_ptr<fw::PrefsStore> store = fw::PrefsStore::Open(":memory:");
    fw::World w;
};

}  // namespace

TEST_F(DamagedAssetsTest, EachBadFileIsOneLineNamingItAndTheScenesRunOn) {
    // A WAV that is only its header (44 bytes claiming 1000 bytes of sound).
    const std::string wav(
        "RIFF\x24\x04\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00"
        "\x44\xac\x00\x00\x02\x00\x10\x00"  // a hex escape would swallow the "da" of "data"
        "data\xe8\x03\x00\x00",
        44);
    const struct {
        std::string file, bytes;
    } damaged[] = {
        {"levels/mountain.json", R"({"map": "mountain", "levels": [{"start": {"x": 1e999}}]})"},
        {"levels/city.json", "{\"map\": \"city\", \"levels\": [" + std::string(50, '[')},
        {"bikes/hardtail.json", R"({"mass": 1e999})"},
        {"bikes/bmx.json", std::string("\xff\xfe\x00garbage", 10)},
        {"menu/sponsor_first.png", "\x89PNG\r\n\x1a\n truncated"},
        {"sounds/music_menu.wav", wav},
        {"sounds/click.wav", "RIFF"},
    };
    for (const auto& d : damaged) Damage(d.file, d.bytes);
    const std::size_t from = fw::Log::LineCount();
    // A run: the menu, three rides with the menu between them; the scenes read their files at every load.
    for (int ride = 0; ride < 3; ++ride) {
        ASSERT_TRUE(w.LoadSceneNow("MainMenu"));
        for (int i = 0; i < 30; ++i) w.Step(1 / 60.0f);
        ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
        for (int i = 0; i < 30; ++i) w.Step(1 / 60.0f);
    }
    // Each damaged file is named in one line a run, however often the scenes read it.
    for (const auto& d : damaged) EXPECT_EQ(LinesNaming(from, d.file), 1) << d.file;
    EXPECT_EQ(w.sceneName(), "GamePlay");
}

TEST_F(DamagedAssetsTest, BadLinksLeaveTheMenuWithoutAddresses) {
    Damage("menu/links.json", R"({"links": [{"title": 5}]})");
    const std::size_t from = fw::Log::LineCount();
    ASSERT_TRUE(w.LoadSceneNow("MainMenu"));
    for (int i = 0; i < 30; ++i) w.Step(1 / 60.0f);
    EXPECT_EQ(LinesNaming(from, "menu/links.json"), 1);
    EXPECT_EQ(LinesNaming(from, "LoadMenuPicture"), 0);  // no second complaint about the pictures it named
    EXPECT_EQ(w.sceneName(), "MainMenu");
}
