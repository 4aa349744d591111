// Building the three environments, as loading the gameplay scene does it. The first build of a map also
// generates its plan (terrain, placement of every house, tree and ramp), which later builds reuse; then the
// cost of switching a map on and drawing its first frame: colliders joining the physics world and the
// renderer merging the static tiles.

#include <benchmark/benchmark.h>

#include "content/maps/CityEnvironment.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/VillageEnvironment.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace {

using Builder = fw::GameObject& (*)(fw::World&);

void BuildOnce(benchmark::State& state, Builder build) {
    fw::Log::SetQuiet(true);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<fw::World>();
        world->MakeCurrent();
        state.ResumeTiming();
        benchmark::DoNotOptimize(&build(*world));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

void SwitchOnAndDraw(benchmark::State& state, Builder build) {
    fw::Log::SetQuiet(true);
    for (auto _ : state) {
        state.PauseTiming();
        fw::Time::Reset();
        auto world = std::make_unique<fw::World>();
        world->MakeCurrent();
        fw::GameObject& root = build(*world);
        auto& eye = world->CreateObject("MainCamera");
        eye.AddComponent<fw::Camera>().farClipPlane = 100;
        eye.transform().SetPosition({0, 2, -16});
        state.ResumeTiming();
        root.SetActive(true);
        world->Step(0.02f);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

// The first build of each map, plan included (runs once: the plan is kept for the rest of the run).
BENCHMARK_CAPTURE(BuildOnce, VillageFirst, &content::maps::VillageEnvironment)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOnce, CityFirst, &content::maps::CityEnvironment)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOnce, StuntFirst, &content::maps::StuntEnvironment)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Every later load of the scene.
BENCHMARK_CAPTURE(BuildOnce, Village, &content::maps::VillageEnvironment)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOnce, City, &content::maps::CityEnvironment)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BuildOnce, Stunt, &content::maps::StuntEnvironment)->Unit(benchmark::kMillisecond);
// Switching the chosen map on and running its first frame.
BENCHMARK_CAPTURE(SwitchOnAndDraw, Village, &content::maps::VillageEnvironment)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwitchOnAndDraw, City, &content::maps::CityEnvironment)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SwitchOnAndDraw, Stunt, &content::maps::StuntEnvironment)->Unit(benchmark::kMillisecond);

}  // namespace
