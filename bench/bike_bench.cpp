// The bicycle on the test ground: one physics step as the frame runs it (every FixedUpdate, the physics
// world's step with the wheel colliders, the trigger events), and its parts on their own.

#include <benchmark/benchmark.h>

#include "content/TestGround.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/pedalControls.h"
#include "game/input/controlHub.h"
#include "game/state/MyStaticMannager.h"

namespace {

// The test ground with the bicycle riding straight on, pedalling and steering a little.
struct Ride {
    fw::World world;
    controlHub* hub = nullptr;
    bicycle_code* bike = nullptr;
    pedalControls* pedals = nullptr;

    Ride() {
        fw::Log::SetQuiet(true);
        fw::Time::Reset();
        fw::Input::Reset();
        content::RegisterTestGround();
        world.MakeCurrent();
        world.LoadSceneNow(content::kTestGround);
        for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
        hub = world.Find("gameScenario")->GetComponent<controlHub>();
        bike = world.FindObjectOfType<bicycle_code>();
        pedals = world.FindObjectOfType<pedalControls>();
    }
    void Command() {
        hub->Vertical = 0.8f;
        hub->Horizontal = 0.05f;
    }
    // What the frame does for one physics step: every FixedUpdate, the physics world's step, the triggers.
    void FixedStep() { world.StepFixedOnly(); }
    // Back to the start now and then, so that the ride stays on the test ground's straight.
    void KeepOnTheGround(int64_t step) {
        if (step % 1500 != 0) return;
        bike->transform().SetPositionAndRotation(content::testground::kStart, fw::Quaternion::identity());
    }
};

void BM_BikePhysicsStep(benchmark::State& state) {
    Ride ride;
    int64_t step = 0;
    for (auto _ : state) {
        ride.Command();
        ride.FixedStep();
        ride.KeepOnTheGround(++step);
    }
    MyStaticMannager::ResetForNewRun();
}
BENCHMARK(BM_BikePhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BicycleCodeFixedUpdate(benchmark::State& state) {
    Ride ride;
    ride.Command();
    for (auto _ : state) ride.bike->FixedUpdate();
    MyStaticMannager::ResetForNewRun();
}
BENCHMARK(BM_BicycleCodeFixedUpdate)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_PhysicsWorldStepOfTheRide(benchmark::State& state) {
    Ride ride;
    ride.Command();
    auto& physics = ride.world.GetSystem<fw::PhysicsWorld>();
    int64_t step = 0;
    for (auto _ : state) {
        physics.FixedStep(fw::Time::fixedDeltaTime);
        physics.AfterFixedStep();
        ride.KeepOnTheGround(++step);
    }
    MyStaticMannager::ResetForNewRun();
}
BENCHMARK(BM_PhysicsWorldStepOfTheRide)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
