// Stored values out of range (an edited or repaired store): every key the game reads is held to what the game
// can use, through one checked read, and each one out of range is said in exactly one line a run, however
// often it is read; values in range, and keys that take any value, are read as they are and never said.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/state/Coins.h"
#include "game/state/GameSettings.h"
#include "game/state/KeyBindings.h"
#include "game/state/PrefKeys.h"
#include "game/state/QualityLevel.h"
#include "game/state/StoredValues.h"

using settings::Setting;

namespace {

class StoredValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        fw::Log::SetQuiet(true);
    }
    void TearDown() override {
        fw::Log::SetQuiet(false);
        fw::PlayerPrefs::SetStore(nullptr);
    }
    // Lines since `from` that say `key` holds `value`.
    static int Said(std::size_t from, const std::string& key, int value) {
        int n = 0;
        const std::string text = "Stored value " + key + " holds " + std::to_string(value) + ",";
        for (const std::string& l : fw::Log::LinesSince(from)) n += l.find(text) != std::string::npos;
        return n;
    }
    std::unique_ptr<fw::PrefsStore> store;
};

using Reader = std::function<int(const std::string&)>;
int Checked(const std::string& key) {
    return stored::Read(key);
}
Reader Setting_(Setting s) {
    return [s](const std::string&) { return settings::Get(s); };
}
Reader Binding(int action) {
    return [action](const std::string&) { return static_cast<int>(keybindings::Bound(action)); };
}
int Balance(const std::string&) {
    return coins::Balance();
}
int Quality(const std::string&) {
    return static_cast<int>(quality::Stored());
}

struct Row {
    std::string key;
    int32_t stored;
    int32_t used;
    Reader read = Checked;
};

constexpr int kUp = static_cast<int>(fw::KeyCode::UpArrow);
constexpr int kMedium = static_cast<int>(quality::Level::Medium);

const std::vector<Row>& OutOfRange() {
    static const std::vector<Row> rows = {
        {"LevelMode", -1, 0},
        {"LevelMode", 3, 0},
        {"PointLevels", -1, 0},
        {"PointLevels", 10, 0},
        {"CityLevels", INT_MIN, 0},
        {"CityLevels", 10, 0},
        {"StuntLevels", -7, 0},
        {"StuntLevels", INT_MAX, 0},
        {"BikeNumber", -1, 0},
        {"BikeNumber", 5, 0},
        {"MyCharcter", -1, 0},
        {"MyCharcter", 8, 0},
        {"BikeValue", -2, 0},
        {"BikeValue", 5, 0},
        {"CurrentChar", -1, 0},
        {"CurrentChar", 8, 0},
        {"TotalCoins", INT_MIN, 0, Balance},
        {"TotalCoins", -1, 0},
        {"CheckPointRemaining", INT_MIN, 0},
        {"QualityLevel", -1, kMedium, Quality},
        {"QualityLevel", 4, kMedium, Quality},
        {"InterstialAdType", -1, -1},
        {"InterstialAdType", 7, -1},
        {"RewardedVideoType", -1, -1},
        {"RewardedVideoType", 5, -1},
        {"PauseInterAd", -1, 0},
        {"PauseInterAd", 2, 0},
        {"ControlsCardShown", -1, 1},
        {"ControlsCardShown", 2, 1},
        {"BestTimeMountain0", -1, 0},
        {"BestTimeCity9", INT_MIN, 0},
        {"BestTimeStunt4", -3000, 0},
        {"MusicVolume", -1, 0, Setting_(Setting::MusicVolume)},
        {"MusicVolume", 101, 100, Setting_(Setting::MusicVolume)},
        {"EffectsVolume", INT_MIN, 0, Setting_(Setting::EffectsVolume)},
        {"EffectsVolume", INT_MAX, 100, Setting_(Setting::EffectsVolume)},
        {"CameraDistance", 79, 80, Setting_(Setting::CameraDistance)},
        {"CameraDistance", 201, 200, Setting_(Setting::CameraDistance)},
        {"CameraHeight", -4, 50, Setting_(Setting::CameraHeight)},
        {"CameraHeight", 900, 170, Setting_(Setting::CameraHeight)},
        {"SteeringSensitivity", 0, 50, Setting_(Setting::Steering)},
        {"SteeringSensitivity", 151, 150, Setting_(Setting::Steering)},
        {"FullScreen", -1, 0, Setting_(Setting::FullScreen)},
        {"FullScreen", 2, 1, Setting_(Setting::FullScreen)},
        {"ShowFrameRate", -1, 0, Setting_(Setting::FrameRate)},
        {"ShowFrameRate", 7, 1, Setting_(Setting::FrameRate)},
        {"RenderScale", 10, 50, Setting_(Setting::RenderScale)},
        {"RenderScale", 101, 100, Setting_(Setting::RenderScale)},
        {"KeyPedal", 0, kUp, Binding(0)},
        {"KeyPedal", fw::kKeyCount, kUp, Binding(0)},
        {"KeyPedal", static_cast<int>(fw::KeyCode::Escape), kUp, Binding(0)},
        {"KeyHorn", -1, static_cast<int>(fw::KeyCode::H), Binding(23)},
    };
    return rows;
}

}  // namespace

// Each key with a value below its range and one above: the game uses the value of the table, read as often as
// the game reads it (every frame for the coins), and the store keeps what it holds (nothing is lost by
// reading). One line per key a run; a new run says it again.
TEST_F(StoredValuesTest, EachValueOutOfRangeIsHeldToTheRangeAndSaidOncePerRun) {
    for (const Row& r : OutOfRange()) {
        SCOPED_TRACE(r.key + " = " + std::to_string(r.stored));
        fw::Log::ForgetSaid();  // a run of its own for each row
        fw::PlayerPrefs::SetInt(r.key, r.stored);
        const std::size_t from = fw::Log::LineCount();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(r.read(r.key), r.used);
        EXPECT_EQ(Said(from, r.key, r.stored), 1);
        EXPECT_EQ(fw::PlayerPrefs::GetInt(r.key), r.stored) << "reading changes nothing in the store";
        fw::Log::ForgetSaid();
        const std::size_t next = fw::Log::LineCount();
        EXPECT_EQ(r.read(r.key), r.used);
        r.read(r.key);
        EXPECT_EQ(Said(next, r.key, r.stored), 1) << "the next run says it once again";
        store = fw::PrefsStore::Open(":memory:");  // the next row starts from an empty store
        fw::PlayerPrefs::SetStore(store.get());
    }
}

// The ends of each range, and keys whose every value means something (the map and sound switches: 0 or any
// other value; locks: 2 or any other; ownership: non-zero), are read as stored, without a line.
TEST_F(StoredValuesTest, ValuesInRangeAndKeysOfAnyValueAreReadAsTheyAreWithoutALine) {
    const std::vector<Row> rows = {
        {"LevelMode", 2, 2},
        {"StuntLevels", 9, 9},
        {"BikeNumber", 4, 4},
        {"CurrentChar", 7, 7},
        {"TotalCoins", INT_MAX, INT_MAX, Balance},
        {"TotalCoins", 0, 0},
        {"InterstialAdType", 6, 6},
        {"RewardedVideoType", 0, 0},
        {"BestTimeCity3", INT_MAX, INT_MAX},
        {"checkpointMode", -5, -5},
        {"FreeMode", INT_MAX, INT_MAX},
        {"MyMusic", INT_MIN, INT_MIN},
        {"GhostRiderOff", 9, 9},
        {"RouteMapFreeRide", -1, -1},
        {"MyPointLevellocked0", 7, 7},
        {"ColorLock12", -2, -2},
        {"bike_downhill", 3, 3},
        {"BestTimeCity", -1, -1},  // not a numbered key of the family: no record key at all
        {"CameraHeight", 50, 50, Setting_(Setting::CameraHeight)},
        {"KeyPedal", static_cast<int>(fw::KeyCode::T), static_cast<int>(fw::KeyCode::T), Binding(0)},
    };
    const std::size_t from = fw::Log::LineCount();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key + " = " + std::to_string(r.stored));
        fw::PlayerPrefs::SetInt(r.key, r.stored);
        EXPECT_EQ(r.read(r.key), r.used);
    }
    EXPECT_EQ(fw::Log::LinesSince(from), std::vector<std::string>{});
}

// A balance below 0 is a fault: it reads 0 and coins earned count from 0, never from the negative balance.
TEST_F(StoredValuesTest, RewardsNeverAddToANegativeBalance) {
    fw::PlayerPrefs::SetInt(keys::TotalCoins, INT_MIN);
    EXPECT_EQ(coins::Balance(), 0);
    coins::Add(500);
    EXPECT_EQ(fw::PlayerPrefs::GetInt(keys::TotalCoins), 500);
    EXPECT_EQ(coins::Balance(), 500);
}

// The game's code reads stored values only through the checked read: no reader outside it asks the store
// directly, so no key can be read unchecked.
TEST(StoredValuesCode, EveryReaderGoesThroughTheCheckedRead) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(FW_SOURCE_ASSETS).parent_path();
    const std::regex raw(R"(PlayerPrefs::GetInt\s*\(|->GetInt\s*\()");
    std::vector<std::string> found;
    int files = 0;
    for (const char* top : {"game", "content", "app"}) {
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const auto ext = e.path().extension();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (e.path().filename() == "StoredValues.cpp") continue;
            ++files;
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (std::regex_search(line.substr(0, line.find("//")), raw))
                    found.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(n));
        }
    }
    EXPECT_GT(files, 50);
    std::string list;
    for (const auto& f : found) list += f + "\n";
    EXPECT_TRUE(found.empty()) << "stored values read without the check:\n" << list;
}
