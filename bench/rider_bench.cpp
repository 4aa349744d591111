// The rider: one frame of a seated rider (its frame step, the pedal targets, the four-layer pose, the IK
// goals and the look-at), one physics step of a thrown rider's ragdoll, and building the eight riders'
// templates (part of loading the gameplay scene).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"
#include "content/riders/RiderCatalog.h"
#include "content/riders/RiderSeat.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "game/bike/bicycle_code.h"
#include "game/input/controlHub.h"
#include "game/rider/PedalFootTarget.h"
#include "game/rider/biker_logic.h"

namespace {

using fw::Vector3;

// One simulated frame at 60 Hz, about 0.0167 s. The settling step, the clock, the delta time and
// the animator all use it, so they advance by the same amount.
constexpr float kFrame = 1.0f / 60.0f;

// Only the loop over state is timed; the world, bicycle and rider are set up once before it. The
// loop calls the rider's parts directly and never steps the world, so physics and other components
// stay out of the figure.
void BM_SeatedRiderFrame(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    auto store = fw::PrefsStore::Open(":memory:");
    // PlayerPrefs is given a raw pointer while this function keeps ownership, so the store has to
    // outlive the world in the block below.
    fw::PlayerPrefs::SetStore(store.get());
    {
        fw::World world;
        world.MakeCurrent();
        controlHub* hub = content::BuildGameScenario(world).GetComponent<controlHub>();
        bicycle_code& bike =
            content::BuildBicycle(world, content::BikeSetupOrDefault("hardtail"), {0, 1, 0}, 0);
        // Kinematic, so that gravity and contacts do not move the bicycle during the one world
        // step below.
        bike.gameObject().GetComponent<fw::Rigidbody>()->isKinematic = true;
        content::SeatedRider seat = content::SeatRider(world, bike);
        content::PutOnRider(world, seat, content::BuildRider(world, 0));
        world.Step(kFrame);
        fw::Transform* crank = bike.transform().Find("bicycle_pedals");
        auto* right = seat.logic->IK_rightLegTarget->gameObject().GetComponent<PedalFootTarget>();
        auto* left = seat.logic->IK_leftLegTarget->gameObject().GetComponent<PedalFootTarget>();
        bike.bikeSpeed = 18.0f;
        // Update is called directly here, so the delta time is set by hand to match the step given
        // to Evaluate.
        fw::Time::deltaTime = kFrame;
        float t = 0.0f;
        int frame = 0;
        for (auto _ : state) {
            t += kFrame;
            hub->Horizontal = std::sin(t * 0.7f);
            hub->VerticalMassShift = std::cos(t * 0.4f);
            // The angle grows by 200 / 60, about 3.3, per iteration, so the pedals are somewhere
            // new each time the feet follow them.
            crank->SetLocalRotation(fw::Quaternion::AngleAxis(t * 200.0f, Vector3::right()));
            // The counter is raised before the test, so the clip first plays on iteration 90, 1.5
            // simulated seconds in, and every 90 after that.
            if (++frame % 90 == 0) seat.logic->PlayA("bannyhope");
            // The order matters: the foot targets follow the crank just turned, and Evaluate comes
            // last so that it poses the rider from this frame's targets and state.
            right->Follow();
            left->Follow();
            seat.logic->Update();
            seat.animator->Evaluate(kFrame);
            benchmark::DoNotOptimize(seat.animator->GetBoneTransform(fw::HumanBone::RightHand)->position());
        }
        world.Clear();
    }
    // Detach the store before its unique_ptr frees it at the end of the function, or PlayerPrefs
    // would keep a dangling pointer for the next benchmark.
    fw::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_SeatedRiderFrame)->Unit(benchmark::kMicrosecond);

// A thrown rider tumbling over the ground: one physics step of its eleven bodies (thrown again every two
// seconds so that it never comes to rest).
void BM_ThrownRiderPhysicsStep(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::World world;
    world.MakeCurrent();
    fw::GameObject& ground = world.CreateObject("ground");
    // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {200, 1, 200}});
    content::RiderModel rider = content::BuildRider(world, 3);
    fw::GameObject& copy = world.Instantiate(*rider.ragDoll, Vector3(0, 0.2f, 0), fw::Quaternion::identity());
    auto* ragdoll = copy.GetComponent<fw::Ragdoll>();
    ragdoll->sleepAfter = 1e9f;
    // Bones are looked up in the template, not in the simulated copy, so each throw starts from
    // the same undisturbed pose.
    auto restPose = [&](fw::HumanBone b) { return rider.ragDoll->transform().Find(fw::HumanBoneName(b)); };
    int frame = 0;
    for (auto _ : state) {
        // The counter is raised after the test, so iteration 0 already throws and the ragdoll is
        // posed before its first step; later throws come at 100, 200 and so on. Their cost is part
        // of the timing.
        if (frame++ % 100 == 0) ragdoll->MatchPose(restPose, Vector3(4, 2, 1), Vector3(0, 0, 3));
        world.Step(fw::Time::fixedDeltaTime);
        benchmark::DoNotOptimize(ragdoll->CenterOfMass());
    }
    world.Clear();
}
BENCHMARK(BM_ThrownRiderPhysicsStep)->Unit(benchmark::kMicrosecond);

// Each iteration uses a fresh world, so templates do not pile up from one to the next. Creating
// and clearing that world is timed along with the building.
void BM_BuildEightRiders(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    for (auto _ : state) {
        fw::World world;
        world.MakeCurrent();
        benchmark::DoNotOptimize(content::BuildRiders(world).size());
        world.Clear();
    }
}
BENCHMARK(BM_BuildEightRiders)->Unit(benchmark::kMillisecond);

}  // namespace
