// The app going to the background and coming back: in a ride (it pauses through the pause step, sound goes
// quiet at once and the store is made safe on disk; back in front it stays paused until the player resumes,
// with sound), and in the menu (nothing changes).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Lifecycle.h"
#include "content/Scenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Lifecycle.h"
#include "engine/prefs/PrefsStore.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"

namespace PlayerPrefs = fw::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// What the sound device was last given, and whether it is suspended.
struct Heard {
    std::vector<fw::MixVoice> voices;
    bool suspended = false;
};

class RecordingDevice final : public fw::AudioDevice {
public:
    explicit RecordingDevice(Heard& heard) : heard_(heard) {}
    void Submit(const std::vector<fw::MixVoice>& voices, float) override { heard_.voices = voices; }
    bool audible() const override { return true; }
    void SetSuspended(bool suspended) override { heard_.suspended = suspended; }

private:
    Heard& heard_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Log::SetQuiet(true);
        std::string pattern = (fs::temp_directory_path() / "fw-lifecycle-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        store = fw::PrefsStore::Open((dir / "prefs.db").string());
        PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        fw::Time::Reset();
        fw::Input::Reset();
        content::RegisterScenes();
        fw::AudioSystem::SetDevice(std::make_unique<RecordingDevice>(heard));
        world.MakeCurrent();
        watch = std::make_unique<app::LifecycleWatch>(world, *store);
    }
    void TearDown() override {
        watch.reset();
        world.Clear();
        fw::AudioSystem::SetDevice(nullptr);
        PlayerPrefs::SetStore(nullptr);
        store.reset();
        MyStaticMannager::ResetForNewRun();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            fw::Input::BeginFrame(1.0f / 60.0f);
            world.Step(1.0f / 60.0f);
        }
    }
    // Loads a checkpoint race on the mountain map and rides into it for a second.
    MyCanvasMannager& StartRide() {
        PlayerPrefs::SetInt(keys::LevelMode, 1);
        PlayerPrefs::SetInt(keys::checkpointMode, 0);
        PlayerPrefs::SetInt(keys::PointLevels, 0);
        EXPECT_TRUE(world.LoadSceneNow("GamePlay"));
        Frames(60);
        EXPECT_NE(MyCanvasMannager::Instance, nullptr);
        return *MyCanvasMannager::Instance;
    }
    fw::Rigidbody* Bike(MyCanvasMannager& c) {
        fw::GameObject* bike =
            c.MyPlayerCycle.at(static_cast<std::size_t>(PlayerPrefs::GetInt(keys::BikeNumber)));
        fw::Rigidbody* rb = bike->GetComponent<fw::Rigidbody>();
        return rb ? rb : bike->GetComponentInChildren<fw::Rigidbody>(true);
    }
    // Voices the device would make heard.
    int Audible() const {
        int n = 0;
        for (const fw::MixVoice& v : heard.voices) n += v.gain > 0.0f ? 1 : 0;
        return n;
    }

    fs::path dir;
    std::unique_ptr<fw::PrefsStore> store;
    Heard heard;
    fw::World world;
    std::unique_ptr<app::LifecycleWatch> watch;
};

TEST_F(LifecycleTest, BackgroundPausesTheRideAndSilencesItForegroundKeepsItPaused) {
    MyCanvasMannager& c = StartRide();
    ASSERT_TRUE(c.GamePlayPannel->activeSelf());
    ASSERT_TRUE(MyStaticMannager::Timmer);
    ASSERT_GT(Audible(), 0) << "the ride makes no sound to silence";
    const int pausesBefore = PlayerPrefs::GetInt(keys::PauseInterAd);

    fw::SetInBackground(true);
    // The pause step: bicycle frozen, countdown stopped, heads-up display away, pause panel up.
    EXPECT_TRUE(Bike(c)->isKinematic);
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_FALSE(c.GamePlayPannel->activeSelf());
    EXPECT_TRUE(c.PausePannel->activeSelf());
    EXPECT_NE(PlayerPrefs::GetInt(keys::PauseInterAd), pausesBefore);
    // Silent at once, and every frame after.
    EXPECT_TRUE(heard.suspended);
    Frames(30);
    EXPECT_EQ(Audible(), 0);
    // The store is safe on disk: its log folded into the database file.
    EXPECT_EQ(fs::file_size(dir / "prefs.db-wal"), 0u);

    // Told twice, or told again while paused, the game counts one pause only.
    const int pauses = PlayerPrefs::GetInt(keys::PauseInterAd);
    fw::SetInBackground(true);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::PauseInterAd), pauses);

    const float seconds = MyStaticMannager::seconds;
    fw::SetInBackground(false);
    EXPECT_FALSE(heard.suspended);
    Frames(120);
    EXPECT_GT(Audible(), 0);
    EXPECT_TRUE(c.PausePannel->activeSelf());
    EXPECT_FALSE(c.GamePlayPannel->activeSelf());
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_TRUE(Bike(c)->isKinematic);
    EXPECT_FLOAT_EQ(MyStaticMannager::seconds, seconds);

    // Away again while paused: still one pause.
    fw::SetInBackground(true);
    fw::SetInBackground(false);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::PauseInterAd), pauses);

    // The player resumes.
    c.ResumeBtnFunction();
    EXPECT_TRUE(MyStaticMannager::Timmer);
    EXPECT_FALSE(Bike(c)->isKinematic);
}

// Which objects are active, by name and count.
std::map<std::string, int> ActiveObjects(const fw::World& w) {
    std::map<std::string, int> names;
    for (const fw::GameObject* o : w.AllObjects())
        if (o->activeInHierarchy()) ++names[o->name];
    return names;
}

TEST_F(LifecycleTest, BackgroundInTheMenuChangesNothing) {
    ASSERT_TRUE(world.LoadSceneNow("MainMenu"));
    Frames(30);
    const auto before = ActiveObjects(world);
    const int coins = PlayerPrefs::GetInt(keys::TotalCoins);
    const int pauses = PlayerPrefs::GetInt(keys::PauseInterAd);

    fw::SetInBackground(true);
    Frames(30);
    EXPECT_EQ(Audible(), 0);
    fw::SetInBackground(false);
    Frames(30);

    EXPECT_EQ(world.sceneName(), "MainMenu");
    EXPECT_EQ(ActiveObjects(world), before);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::TotalCoins), coins);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::PauseInterAd), pauses);
    EXPECT_FALSE(heard.suspended);
}

TEST_F(LifecycleTest, AGameOverOrAPausedRunIsNotPausedAgain) {
    MyCanvasMannager& c = StartRide();
    c.PauseStep();
    const int pauses = PlayerPrefs::GetInt(keys::PauseInterAd);
    fw::SetInBackground(true);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::PauseInterAd), pauses);
    fw::SetInBackground(false);

    // The finish has been crossed: the completion is on its way, the run is not paused.
    c.ResumeBtnFunction();
    c.Invoke("CompleteLevelFunction", 5.0f);
    fw::SetInBackground(true);
    EXPECT_FALSE(c.PausePannel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::PauseInterAd), pauses);
}

}  // namespace
