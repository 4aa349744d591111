// One frame of game logic for a scene of 1,000 objects, each with a component that moves it every frame
// and every physics step.

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

class Spinner : public fw::Behaviour<Spinner> {
public:
    float speed = 1.0f;
    void FixedUpdate() override { angle += speed; }
    void Update() override {
        transform().SetLocalEulerAngles({0, angle, 0});
        transform().SetLocalPosition(transform().localPosition() + fw::Vector3(0, 0, fw::Time::deltaTime));
    }
    float angle = 0;
};

void BM_FrameOf1000Objects(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    fw::World world;
    world.MakeCurrent();
    for (int i = 0; i < 1000; ++i) {
        auto& o = world.CreateObject("obj" + std::to_string(i));
        o.AddComponent<Spinner>().speed = static_cast<float>(i % 7);
    }
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
