// The main menu: loading the "MainMenu" scene (garage, bicycles, riders, panels), and one frame of the menu
// with render submission, on the main menu and in the rider store (where all eight riders are drawn).

#include <benchmark/benchmark.h>

#include <memory>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Network.h"
#include "engine/prefs/PrefsStore.h"
#include "game/menu/MainMenuMannager.h"
#include "game/state/PrefKeys.h"

namespace {

struct MenuRun {
    std::unique_ptr<fw::PrefsStore> store = fw::PrefsStore::Open(":memory:");
    fw::World world;
    MenuRun() {
        fw::Log::SetQuiet(true);
        fw::PlayerPrefs::SetStore(store.get());
        fw::SetNetworkOverride(false);
        content::RegisterScenes();
        fw::Time::Reset();
        fw::Input::Reset();
        world.MakeCurrent();
    }
    ~MenuRun() {
        world.Clear();
        fw::PlayerPrefs::SetStore(nullptr);
        fw::SetNetworkOverride(std::nullopt);
    }
    void Frame() {
        fw::Input::BeginFrame(1 / 60.0f);
        world.Step(1 / 60.0f);
    }
};

void BM_LoadMainMenu(benchmark::State& state) {
    MenuRun run;
    for (auto _ : state) {
        run.world.LoadSceneNow("MainMenu");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadMainMenu)->Unit(benchmark::kMillisecond);

// 0: the main menu; 1: the rider store with the carousel moving.
void BM_MenuFrame(benchmark::State& state) {
    MenuRun run;
    run.world.LoadSceneNow("MainMenu");
    for (int i = 0; i < 30; ++i) run.Frame();
    MainMenuMannager& menu = *MainMenuMannager::InstanceMainMenu;
    if (state.range(0) == 1) {
        menu.CycleStoreBtnFuntion();
        menu.HumanStoreBtnFunction();
    }
    int frame = 0;
    for (auto _ : state) {
        // In the rider store, browse every second so that the riders keep gliding.
        if (state.range(0) == 1 && ++frame % 60 == 0) menu.RightCBtn();
        run.Frame();
    }
}
BENCHMARK(BM_MenuFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
