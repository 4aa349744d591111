// Physics costs: one wheel collider's share of a step, and one whole physics step of a small riding scene
// with a two-wheeled body (the bicycle's layout: frame collider on a child, two wheel colliders, a low centre
// of mass).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace {

void Ground(fw::World& world) {
    fw::GameObject& g = world.CreateObject("Ground");
    g.transform().SetLocalPosition({0, -0.5f, 0});
    g.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {1000, 1, 1000}});
}

fw::WheelColliderDesc BikeWheel() {
    return fw::WheelColliderDesc{
        .radius = 0.34f,
        .suspensionDistance = 0.15f,
        .suspensionSpring = {.spring = 35000, .damper = 3000, .targetPosition = 0.5f},
        .mass = 2};
}

// A step with a single wheel: the body is held upright so that the wheel keeps working on the ground.
void BM_WheelColliderStep(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    fw::World world;
    world.MakeCurrent();
    Ground(world);
    fw::GameObject& body = world.CreateObject("Unicycle");
    body.transform().SetLocalPosition({0, 0.45f, 0});
    auto& rb = body.AddComponent<fw::Rigidbody>(fw::RigidbodyDesc{.mass = 80, .freezeRotation = true});
    fw::GameObject& wheel = world.CreateObject("coll_wheel", &body.transform());
    auto& wc = wheel.AddComponent<fw::WheelCollider>(BikeWheel());
    auto& physics = world.GetSystem<fw::PhysicsWorld>();
    for (int i = 0; i < 100; ++i) physics.FixedStep(0.02f);
    for (auto _ : state) {
        physics.FixedStep(0.02f);
        benchmark::DoNotOptimize(wc.rpm());
    }
    if (!wc.isGrounded() || !rb.position().finite()) state.SkipWithError("the wheel left the ground");
}
BENCHMARK(BM_WheelColliderStep)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// One frame step of 0.02 s of a riding scene: the physics step with its trigger pass (no game components).
void BM_PhysicsStepBikeScene(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    fw::World world;
    world.MakeCurrent();
    Ground(world);
    // A ramp, some blocks, a water trigger and a checkpoint trigger: the static world a level holds.
    auto ramp = std::make_shared<fw::TriangleMesh>(fw::TriangleMesh{
        .vertices = {{0, 0, 0}, {4, 0, 0}, {4, 1, 6}, {0, 1, 6}}, .indices = {0, 2, 1, 0, 3, 2}});
    fw::GameObject& rampObj = world.CreateObject("Ramp");
    rampObj.transform().SetLocalPosition({-40, 0, 0});
    rampObj.AddComponent<fw::MeshCollider>(fw::MeshColliderDesc{.mesh = ramp});
    for (int i = 0; i < 20; ++i) {
        fw::GameObject& b = world.CreateObject("Block");
        b.transform().SetLocalPosition({-60.0f + 6 * i, 1, 60});
        b.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {2, 2, 2}});
    }
    fw::GameObject& water = world.CreateObject("Water");
    water.tag = "Water";
    water.transform().SetLocalPosition({80, 0, 0});
    water.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {10, 1, 10}, .isTrigger = true});
    fw::GameObject& checkpoint = world.CreateObject("CheckPoint");
    checkpoint.transform().SetLocalPosition({34, 1, 0});  // on the bicycle's circle: entered once a lap
    checkpoint.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {6, 3, 1}, .isTrigger = true});

    fw::GameObject& bike = world.CreateObject("rigid_bike");
    bike.transform().SetLocalPosition({0, 0.42f, 0});
    auto& rb = bike.AddComponent<fw::Rigidbody>(
        fw::RigidbodyDesc{.mass = 90,
                          .drag = 0.15f,
                          .angularDrag = 7,
                          .interpolation = fw::RigidbodyInterpolation::Interpolate});
    fw::GameObject& frame = world.CreateObject("frame", &bike.transform());
    frame.tag = "Player";
    frame.transform().SetLocalPosition({0, 0.45f, 0});
    frame.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {0.2f, 0.4f, 1.0f}});
    fw::GameObject& front = world.CreateObject("coll_front_wheel", &bike.transform());
    front.transform().SetLocalPosition({0, 0, 0.55f});
    fw::GameObject& rear = world.CreateObject("coll_rear_wheel", &bike.transform());
    rear.transform().SetLocalPosition({0, 0, -0.55f});
    auto& fw = front.AddComponent<fw::WheelCollider>(BikeWheel());
    auto& rw = rear.AddComponent<fw::WheelCollider>(BikeWheel());
    rb.SetCenterOfMass({0, -0.6f, 0});  // below the contact line: the bicycle hangs upright
    rw.motorTorque = 20;                // against the drag: about 15 km/h
    fw.steerAngle = 4;                  // a circle of about 16 m keeps it on the ground plane
    for (int i = 0; i < 250; ++i) world.Step(0.02f);
    for (auto _ : state) world.Step(0.02f);
    if (!rb.position().finite() || !fw.isGrounded())
        state.SkipWithError("the bicycle fell or left the ground");
    state.counters["speed_kmh"] = rb.velocity().magnitude() * 3.6f;
}
BENCHMARK(BM_PhysicsStepBikeScene)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
