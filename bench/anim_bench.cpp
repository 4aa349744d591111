// Animation: one rider's animator per frame: four layers (a 2D riding blend, a stunt one-shot, pedalling
// backwards, the foot-down pose), the IK pass, four limb goals and the look-at; and a ragdoll's physics step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidBuilder.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace {

using fw::AnimationClip;
using fw::HumanBone;
using fw::Vector3;

// Builds the controller in code, layer by layer. Each layer is filled before the next one is
// added, so no layer reference is used after a later AddLayer call. The parameter names must match
// the strings that the benchmark loop sets and the ones the blend tree and the hop refer to.
std::shared_ptr<fw::AnimatorController> RiderController() {
    auto c = std::make_shared<fw::AnimatorController>();
    c->AddFloat("lean").AddFloat("moveAlong").AddFloat("reverseSpeed").AddTrigger("bunnyHop");
    // Spreads one spine rotation over three bones and mirrors the arms. A spine of {20, 0, 0}
    // gives the chest {10, 0, 0} and the head {-10, 0, 0}, so the head takes back part of the
    // bend.
    auto pose = [](const char* name, Vector3 spine, Vector3 arms) {
        return AnimationClip::Pose(name, {{HumanBone::Spine, spine},
                                          {HumanBone::Chest, spine * 0.5f},
                                          {HumanBone::LeftUpperArm, arms},
                                          {HumanBone::RightUpperArm, arms * -1.0f},
                                          {HumanBone::Head, spine * -0.5f}});
    };
    auto& base = c->AddLayer("Base", 1.0f, true);
    fw::AnimatorStateDesc ride;
    ride.name = "Ride";
    ride.tree.type = fw::BlendTreeType::Freeform2D;
    ride.tree.parameterX = "lean";
    ride.tree.parameterY = "moveAlong";
    // One pose sits at the centre and one at each end of both axes, with lean as x and moveAlong
    // as y. A lean of 0.5 with moveAlong at 0 falls halfway between "centre" and "right".
    ride.tree.children = {{pose("centre", {20, 0, 0}, {0, 0, 60}), 0, {0, 0}},
                          {pose("left", {20, 0, 25}, {0, 0, 50}), 0, {-1, 0}},
                          {pose("right", {20, 0, -25}, {0, 0, 70}), 0, {1, 0}},
                          {pose("forward", {40, 0, 0}, {0, 0, 40}), 0, {0, 1}},
                          {pose("back", {0, 0, 0}, {0, 0, 80}), 0, {0, -1}}};
    base.states.push_back(ride);
    auto& stunts = c->AddLayer("Stunts", 1.0f);
    // The first and last poses are both zero, so the hop starts and ends without any turn of the
    // hips.
    c->AddOneShot(stunts, "Hop",
                  AnimationClip::FromPoses("hop",
                                           {{{HumanBone::Hips, {0, 0, 0}}},
                                            {{HumanBone::Hips, {-20, 0, 0}}},
                                            {{HumanBone::Hips, {0, 0, 0}}}},
                                           0.3f, false),
                  "bunnyHop");
    auto& reverse = c->AddLayer("Reverse", 1.0f);
    fw::AnimatorStateDesc back;
    back.name = "PedalBack";
    // The second pose is the first with left and right swapped, which makes the legs alternate.
    back.clip = AnimationClip::FromPoses("pedalBack",
                                         {{{HumanBone::LeftUpperLeg, {60, 0, 0}},
                                           {HumanBone::RightUpperLeg, {20, 0, 0}},
                                           {HumanBone::LeftLowerLeg, {-60, 0, 0}},
                                           {HumanBone::RightLowerLeg, {-30, 0, 0}}},
                                          {{HumanBone::LeftUpperLeg, {20, 0, 0}},
                                           {HumanBone::RightUpperLeg, {60, 0, 0}},
                                           {HumanBone::LeftLowerLeg, {-30, 0, 0}},
                                           {HumanBone::RightLowerLeg, {-60, 0, 0}}}},
                                         0.4f, true);
    reverse.states.push_back(back);
    auto& foot = c->AddLayer("FootDown", 0.5f);
    fw::AnimatorStateDesc down;
    down.name = "FootDown";
    down.clip = AnimationClip::Pose(
        "footDown", {{HumanBone::RightUpperLeg, {-10, 0, 10}}, {HumanBone::RightLowerLeg, {-5, 0, 0}}});
    foot.states.push_back(down);
    return c;
}

// Calls the animator directly and never steps the world, so the time covers animation without
// physics or other components. Building the model, the controller and the goals happens before the
// timed loop.
void BM_RiderAnimatorFrame(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::World world;
    world.MakeCurrent();
    fw::GameObject& rider = world.CreateObject("rider");
    fw::Humanoid model = fw::BuildHumanoid(world, fw::HumanoidDesc{}, &rider.transform());
    auto& animator = rider.AddComponent<fw::Animator>();
    animator.SetController(RiderController());
    animator.SetAvatar(model.avatar);
    // Read once, before the first Evaluate, so the goals stay fixed in space while the animation
    // moves the body and the limbs have to keep reaching for them.
    const Vector3 hips = model.root->transform().FindDeep("Hips")->position();
    // Left goals lie at negative x. The feet get different heights and depths, so the two legs are
    // not solved for the same pose.
    const struct {
        fw::AvatarIKGoal goal;
        Vector3 offset;
    } goals[] = {{fw::AvatarIKGoal::LeftHand, {-0.25f, 0.4f, 0.45f}},
                 {fw::AvatarIKGoal::RightHand, {0.25f, 0.4f, 0.45f}},
                 {fw::AvatarIKGoal::LeftFoot, {-0.12f, -0.6f, 0.25f}},
                 {fw::AvatarIKGoal::RightFoot, {0.12f, -0.75f, -0.05f}}};
    for (const auto& g : goals) {
        animator.SetIKPosition(g.goal, hips + g.offset);
        animator.SetIKPositionWeight(g.goal, 1.0f);
        animator.SetIKRotationWeight(g.goal, 1.0f);
    }
    // The target lies to one side and ahead of the hips, so the look-at has a real turn to make.
    animator.SetLookAtPosition(hips + Vector3(2, 1, 5));
    animator.SetLookAtWeight(0.35f);
    float t = 0.0f;
    int frame = 0;
    for (auto _ : state) {
        // The two parameters swing at different rates, so the blend point wanders over the plane
        // instead of tracing one circle. Both stay from -1 to 1, the span of the five poses. Near
        // t = 0 the point is close to (0, 1), the "forward" pose; at t = 1.57 it is about (1,
        // 0.45).
        t += 0.016f;
        animator.SetFloat("lean", std::sin(t));
        animator.SetFloat("moveAlong", std::cos(t * 0.7f));
        // 120 frames of 0.016 are 1.92 seconds, so the reported mean mixes frames with a hop and
        // frames without one.
        if (++frame % 120 == 0) animator.SetTrigger("bunnyHop");
        animator.Evaluate(0.016f);
        // Uses the result so that the compiler cannot drop the work. The search for the bone by
        // name is inside the timed part as well.
        benchmark::DoNotOptimize(model.root->transform().FindDeep("RightHand")->position());
    }
}
BENCHMARK(BM_RiderAnimatorFrame)->Unit(benchmark::kMicrosecond);

// A thrown rider's ragdoll: one frame with one physics step of its eleven bodies and ten joints tumbling on
// the ground (thrown again every two seconds so it never comes to rest).
void BM_RagdollPhysicsStep(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::World world;
    world.MakeCurrent();
    fw::GameObject& ground = world.CreateObject("ground");
    // The box is 1 high, so lowering its centre by 0.5 puts the top surface at y = 0.
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{{200, 1, 200}});
    fw::Humanoid model = fw::BuildHumanoid(world, fw::HumanoidDesc{}, nullptr, true);
    fw::GameObject& tmpl = fw::BuildRagdoll(world, model.root->transform(), *model.avatar);
    // The copy is the one that gets thrown and measured; the template stays behind as the source
    // of the rest pose.
    fw::GameObject& copy = world.Instantiate(tmpl, Vector3(0, 0.3f, 0), fw::Quaternion::identity());
    auto* ragdoll = copy.GetComponent<fw::Ragdoll>();
    // Far longer than a benchmark lasts, so the ragdoll does not go to sleep by this limit, which
    // would leave little work to measure.
    ragdoll->sleepAfter = 1e9f;
    // The built rest pose, taken from the template's own bodies.
    auto restPose = [&](HumanBone b) { return tmpl.transform().Find(fw::HumanBoneName(b)); };
    int frame = 0;
    for (auto _ : state) {
        // 100 steps of 0.02 are the two seconds between throws. The counter is tested before it
        // grows, so the very first pass throws too, and one pass in 100 also pays for resetting
        // the pose.
        if (frame++ % 100 == 0) ragdoll->MatchPose(restPose, Vector3(3, 3, 1));
        world.Step(0.02f);
        // Reading the centre of mass keeps the outcome of the step in use; its small cost is part
        // of the measured time.
        benchmark::DoNotOptimize(ragdoll->CenterOfMass());
    }
}
BENCHMARK(BM_RagdollPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
