// The gameplay scene: loading it, one physics step of a ride, and one frame of game logic with render
// submission, on each map.

#include <benchmark/benchmark.h>

#include <memory>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "tools/bot/TestRider.h"

namespace {

namespace PlayerPrefs = fw::PlayerPrefs;

// map 0 mountain, 1 city, 2 stunt park; the hardest level of each.
void ChooseRide(int map) {
    PlayerPrefs::SetInt(keys::LevelMode, map == 2 ? 2 : 1);
    PlayerPrefs::SetInt(keys::checkpointMode, map == 1 ? 1 : 0);
    PlayerPrefs::SetInt(keys::PointLevels, 9);
    PlayerPrefs::SetInt(keys::CityLevels, 9);
    PlayerPrefs::SetInt(keys::StuntLevels, 9);
}

struct Session {
    std::unique_ptr<fw::PrefsStore> store = fw::PrefsStore::Open(":memory:");
    fw::World world;
    explicit Session(int map) {
        fw::Log::SetQuiet(true);
        PlayerPrefs::SetStore(store.get());
        content::RegisterScenes();
        fw::Time::Reset();
        fw::Input::Reset();
        ChooseRide(map);
        world.MakeCurrent();
    }
    ~Session() {
        world.Clear();
        PlayerPrefs::SetStore(nullptr);
    }
    // Loads the ride and lets the test rider ride a few seconds so the bicycle is moving.
    void Ride() {
        world.LoadSceneNow("GamePlay");
        bot::SetTestRider(world, true);
        for (int i = 0; i < 240; ++i) Frame();
    }
    void Frame() {
        fw::Input::BeginFrame(1 / 60.0f);
        world.Step(1 / 60.0f);
    }
};

void BM_LoadGamePlay(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.world.LoadSceneNow("GamePlay");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadGamePlay)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Loading and the first frame after it, where the renderer merges the map's static pieces.
void BM_LoadGamePlayAndFirstFrame(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.world.LoadSceneNow("GamePlay");
        s.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadGamePlayAndFirstFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_RidePhysicsStep(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    s.Ride();
    // One fixed step: every FixedUpdate, the Bullet step and the trigger events, as the frame runs them.
    fw::Time::timeScale = 1;
    for (auto _ : state) s.world.StepFixedOnly();
}
BENCHMARK(BM_RidePhysicsStep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The same step while the bicycle is still riding. Fixed steps alone leave the test rider's last inputs in
// place, so after some seconds the bicycle of BM_RidePhysicsStep stands still, or on the city map leans on a
// building; here every run starts a fresh ride and times only the 3 seconds after the rider's first 4.
void BM_RideMovingStep(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    s.Ride();
    fw::Time::timeScale = 1;
    for (auto _ : state) s.world.StepFixedOnly();
}
BENCHMARK(BM_RideMovingStep)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(150)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);

void BM_RideFrame(benchmark::State& state) {
    Session s(static_cast<int>(state.range(0)));
    s.Ride();
    for (auto _ : state) s.Frame();
}
BENCHMARK(BM_RideFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One frame on the test ground while riding: every component, the physics steps due, and render submission.
void BM_TestGroundFrame(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    auto store = fw::PrefsStore::Open(":memory:");
    fw::PlayerPrefs::SetStore(store.get());
    content::RegisterScenes();
    fw::Time::Reset();
    fw::Input::Reset();
    {
        fw::World world;
        world.MakeCurrent();
        world.LoadSceneNow("TestGround");
        fw::Input::FeedKey(fw::KeyCode::UpArrow, true, fw::Input::kScript);
        for (int i = 0; i < 120; ++i) {
            fw::Input::BeginFrame(1 / 60.0f);
            world.Step(1 / 60.0f);
        }
        for (auto _ : state) {
            fw::Input::BeginFrame(1 / 60.0f);
            world.Step(1 / 60.0f);
        }
        fw::Input::Reset();
        world.Clear();
    }
    fw::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_TestGroundFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
