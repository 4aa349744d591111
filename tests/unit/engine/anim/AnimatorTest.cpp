/*
 * Drives an Animator through whole world frames and checks the bone rotations, state names and log
 * lines that come out. The tests share a miniature rider controller whose layers they address by
 * index: 0 the riding blend, 1 the stunts, 2 the reverse pedalling, 3 the foot-down pose. A test
 * sets parameters, triggers or layer weights, steps the world, then reads bones as offsets from
 * the rest pose. Setting a parameter does not move a bone by itself, so a frame must run before a
 * pose is read. Frames last 0.02 s unless a test steps the world itself, and the expected times
 * are counted from that.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "AnimTestRig.h"
#include "engine/anim/AnimationSystem.h"

using animtest::RigTest;
using fw::AnimationClip;
using fw::Animator;
using fw::AnimatorController;
using fw::HumanBone;
using fw::Quaternion;
using fw::Vector3;

namespace {

// The rider's controller in small: a riding blend by "lean" and "moveAlong", stunt one-shots, a reverse layer
// and a foot-down layer.
std::shared_ptr<AnimatorController> RiderController() {
    // The order of the AddLayer calls below fixes the layer indices used throughout the tests, so
    // a new layer belongs at the end. Each returned layer reference is finished with before the
    // next layer is added, so nothing here relies on it staying valid after that.
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("lean").AddFloat("moveAlong").AddFloat("reverseSpeed").AddBool("grounded", true);
    c->AddTrigger("bunnyHop").AddTrigger("manual");

    // The last argument turns on the IK pass. The other layers leave it out, which is why the IK
    // callback is expected for layer 0 alone.
    auto& base = c->AddLayer("Base", 1.0f, true);
    fw::AnimatorStateDesc ride;
    ride.name = "Ride";
    ride.tree.type = fw::BlendTreeType::Freeform2D;
    ride.tree.parameterX = "lean";
    ride.tree.parameterY = "moveAlong";
    // Makes a still pose that bends the spine and nothing else. Lean poses turn about z and
    // moveAlong poses about x, so a test can tell from the axis which parameter acted.
    auto pose = [](const char* n, Vector3 e) { return AnimationClip::Pose(n, {{HumanBone::Spine, e}}); };
    // The middle value is the threshold used by one-dimensional blends and stays 0 here; the last
    // pair is the pose's place in the (lean, moveAlong) plane. Lean -1 therefore gives +20 degrees
    // about z, and lean 1 gives -20.
    ride.tree.children = {{pose("centre", {0, 0, 0}), 0, {0, 0}},
                          {pose("left", {0, 0, 20}), 0, {-1, 0}},
                          {pose("right", {0, 0, -20}), 0, {1, 0}},
                          {pose("forward", {20, 0, 0}), 0, {0, 1}},
                          {pose("back", {-20, 0, 0}), 0, {0, -1}}};
    base.states.push_back(ride);

    auto& stunts = c->AddLayer("Stunts", 1.0f);
    auto hop = std::make_shared<AnimationClip>("hop", false);
    hop->SetPositionKey(HumanBone::Hips, 0.0f, {0, 0, 0});
    hop->SetPositionKey(HumanBone::Hips, 0.5f, {0, 0.2f, 0});
    hop->SetPositionKey(HumanBone::Hips, 1.0f, {0, 0, 0});
    // The end keys get flat tangents, and the middle slope is zero because its neighbours are
    // equal. The curve therefore peaks at exactly 0.2 at 0.5 s, which is the moment the one-shot
    // test measures.
    hop->SmoothTangents();
    // The last two values are the fade-in and fade-out in seconds. The clip lasts 1 s, so the way
    // back to the default state starts at 1.0 - 0.2 = 0.8 s.
    c->AddOneShot(stunts, "Hop", hop, "bunnyHop", 0.1f, 0.2f);
    c->AddOneShot(
        stunts, "Manual",
        AnimationClip::FromPoses(
            "manual", {{{HumanBone::Chest, {-15, 0, 0}}}, {{HumanBone::Chest, {0, 0, 0}}}}, 0.6f, false),
        "manual");

    // Starts at weight 0, so the pedalling does not show until a test raises the weight.
    auto& reverse = c->AddLayer("Reverse", 0.0f);
    fw::AnimatorStateDesc back;
    back.name = "PedalBack";
    // Two poses of 0.5 s each plus the loop back to the first make a clip of 1 s, so its
    // normalized time reads the same as seconds at speed 1.
    back.clip = AnimationClip::FromPoses(
        "pedalBack", {{{HumanBone::LeftUpperLeg, {30, 0, 0}}}, {{HumanBone::LeftUpperLeg, {-30, 0, 0}}}},
        0.5f, true);
    reverse.states.push_back(back);

    auto& foot = c->AddLayer("FootDown", 0.0f);
    fw::AnimatorStateDesc down;
    down.name = "FootDown";
    // A still pose on one leg bone: its -40 degrees can be scaled by the layer weight and compared
    // directly, whatever the frame count.
    down.clip = AnimationClip::Pose("footDown", {{HumanBone::RightUpperLeg, {-40, 0, 0}}});
    foot.states.push_back(down);
    return c;
}

// Adds the rider controller to the shared rig, plus helpers that read a bone as an offset from
// rest and count log lines.
class AnimatorTest : public RigTest {
protected:
    void SetUp() override {
        // Must come first, since it creates the world, the model and the animator that the next
        // line uses.
        RigTest::SetUp();
        animator->SetController(RiderController());
    }
    // The bone's local rotation relative to its rest rotation.
    Quaternion Local(HumanBone b) {
        // Takes the rest rotation off on the left, so if a bone stands at rest * offset the result
        // is the offset, the same angles that were given to the clips.
        return Quaternion::Inverse(model.avatar->rest[fw::BoneIndex(b)].localRotation) *
               Bone(b).localRotation();
    }
    // Counts every line logged since the mark, not just animator errors. A test using it must not
    // cause other log output in between.
    std::size_t ErrorsSince(std::size_t from) { return fw::Log::LinesSince(from).size(); }
};

TEST_F(AnimatorTest, ParametersKeepTheirValuesByName) {
    EXPECT_EQ(animator->GetFloat("lean"), 0.0f);
    EXPECT_TRUE(animator->GetBool("grounded"));  // the declared default
    animator->SetFloat("lean", -0.75f);
    animator->SetBool("grounded", false);
    EXPECT_EQ(animator->GetFloat("lean"), -0.75f);
    EXPECT_FALSE(animator->GetBool("grounded"));
    // No frame runs between setting and resetting, so no transition can use the trigger up first.
    animator->SetTrigger("manual");
    EXPECT_TRUE(animator->GetTrigger("manual"));
    animator->ResetTrigger("manual");
    EXPECT_FALSE(animator->GetTrigger("manual"));
    EXPECT_EQ(animator->layerCount(), 4);
}

TEST_F(AnimatorTest, UnknownOrMistypedNamesWriteOneErrorEachAndChangeNothing) {
    const std::size_t from = fw::Log::LineCount();
    animator->SetFloat("Lean", 1.0f);  // names are case-sensitive
    animator->SetFloat("Lean", 2.0f);
    // Reading the unknown name gives 0 and falls under the same report as the two writes, so three
    // bad calls make one line.
    EXPECT_EQ(animator->GetFloat("Lean"), 0.0f);
    EXPECT_EQ(ErrorsSince(from), 1u);
    EXPECT_TRUE(fw::Log::Contains("parameter 'Lean' does not exist", from));

    animator->SetBool("lean", true);  // a float, not a bool
    // Shares one report with the SetBool above: both are uses of the float "lean" as another type,
    // and neither changes its value.
    animator->SetTrigger("lean");
    EXPECT_EQ(animator->GetFloat("lean"), 0.0f);
    EXPECT_FALSE(animator->GetBool("nothing"));
    // Valid indices are 0 to 3, so 4 is the first one past the end. The read of layer 4 below
    // returns 0 and adds no line of its own.
    animator->SetLayerWeight(4, 1.0f);
    animator->SetLayerWeight(-1, 1.0f);
    EXPECT_EQ(animator->GetLayerWeight(4), 0.0f);
    EXPECT_EQ(ErrorsSince(from), 5u);  // Lean, lean as another type, nothing, layer 4, layer -1
    // Running frames must not repeat the reports, or one misspelt name would fill the log.
    Frames(3);
    EXPECT_EQ(ErrorsSince(from), 5u);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesIt) {
    animator->SetTrigger("bunnyHop");
    EXPECT_TRUE(animator->GetTrigger("bunnyHop"));
    // One frame is enough to use the trigger up. The state name already reads "Hop" although the
    // 0.1 s fade-in is still running.
    Frames(1);
    EXPECT_FALSE(animator->GetTrigger("bunnyHop"));
    EXPECT_EQ(animator->CurrentStateName(1), "Hop");
    // A trigger of a state that is already playing waits (no restart) and plays once the layer is back.
    animator->SetTrigger("bunnyHop");
    // Another 0.2 s leaves the hop at about 0.22 s of its 1 s, so it is still playing and nothing
    // has used the second trigger.
    Frames(10);
    EXPECT_TRUE(animator->GetTrigger("bunnyHop"));
}

TEST_F(AnimatorTest, OneShotPlaysOnceAndReturnsToTheDefaultState) {
    const float restY = model.avatar->rest[fw::BoneIndex(HumanBone::Hips)].localPosition.y;
    // Lets the stunt layer settle in its empty default state, so the later return to "Empty" has a
    // known starting point.
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(1), "Empty");
    animator->SetTrigger("bunnyHop");
    Frames(25);  // 0.5 s: top of the hop, past the 0.1 s fade-in
    EXPECT_EQ(animator->CurrentStateName(1), "Hop");
    // The clip's hip keys are offsets added to the rest position, not absolute heights.
    EXPECT_NEAR(Bone(HumanBone::Hips).localPosition().y, restY + 0.2f, 0.01f);
    Frames(45);  // 1.4 s: the fade-out started at 0.8 s and has ended
    EXPECT_EQ(animator->CurrentStateName(1), "Empty");
    EXPECT_FALSE(animator->IsInTransition(1));
    // Once the fade has ended the height must match the rest value again, with no remainder of the
    // blend left over.
    EXPECT_FLOAT_EQ(Bone(HumanBone::Hips).localPosition().y, restY);
    // The next trigger plays it again.
    animator->SetTrigger("bunnyHop");
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(1), "Hop");
}

// One layer weight and the leg angle it should give: the weight held to at most 1, times -40
// degrees.
struct WeightCase {
    float weight;
    float expectedDeg;
};

TEST_F(AnimatorTest, LayerWeightFadesTheLayersPoseOverTheOnesBelow) {
    for (WeightCase c : {WeightCase{0.0f, 0.0f}, WeightCase{0.25f, -10.0f}, WeightCase{0.5f, -20.0f},
                         WeightCase{1.0f, -40.0f}, WeightCase{1.5f, -40.0f}}) {
        // The rider is kept from case to case, so each weight replaces the last. Results would
        // drift from the table if a layer's rotation built up on the previous frame's pose.
        animator->SetLayerWeight(3, c.weight);
        Frames(1);
        Vector3 e = Local(HumanBone::RightUpperLeg).eulerAngles();
        // DeltaAngle turns the reading into a signed angle, so 350 degrees compares as -10.
        EXPECT_NEAR(fw::Mathf::DeltaAngle(0.0f, e.x), c.expectedDeg, 0.01f) << "weight " << c.weight;
        EXPECT_EQ(animator->GetLayerWeight(3), std::min(c.weight, 1.0f));
    }
    // Bones the layer does not animate are left to the base layer.
    animator->SetFloat("lean", 1.0f);
    // The foot-down layer is still at full weight from the last case, yet the spine must take the
    // whole -20 degrees of the lean.
    Frames(1);
    EXPECT_NEAR(fw::Mathf::DeltaAngle(0.0f, Local(HumanBone::Spine).eulerAngles().z), -20.0f, 0.01f);
}

TEST_F(AnimatorTest, RidingBlendFollowsLeanAndMoveAlong) {
    struct Case {
        float lean, move;
        Vector3 expected;  // spine Euler angles, degrees
    };
    // Covers the centre, three of the outer poses and two points halfway. Lean 0.5 lies between
    // centre and right, giving 0.5 * 0 + 0.5 * -20 = -10 degrees.
    for (Case c : {Case{0, 0, {0, 0, 0}}, Case{1, 0, {0, 0, -20}}, Case{-1, 0, {0, 0, 20}},
                   Case{0.5f, 0, {0, 0, -10}}, Case{0, 1, {20, 0, 0}}, Case{0, -0.5f, {-10, 0, 0}}}) {
        animator->SetFloat("lean", c.lean);
        animator->SetFloat("moveAlong", c.move);
        Frames(1);
        Quaternion want = Quaternion::Euler(c.expected);
        EXPECT_LT(Quaternion::Angle(Local(HumanBone::Spine), want), 0.05f) << c.lean << "," << c.move;
    }
}

TEST_F(AnimatorTest, OneDimensionalBlendFollowsItsParameterAndSurvivesNaN) {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("pedal");
    fw::AnimatorStateDesc st;
    st.name = "Pedal";
    st.tree.type = fw::BlendTreeType::Simple1D;
    st.tree.parameterX = "pedal";
    // Thresholds given out of order on purpose.
    st.tree.children = {{AnimationClip::Pose("fast", {{HumanBone::Chest, {30, 0, 0}}}), 2.0f, {}},
                        {AnimationClip::Pose("still", {{HumanBone::Chest, {0, 0, 0}}}), 0.0f, {}},
                        {AnimationClip::Pose("slow", {{HumanBone::Chest, {10, 0, 0}}}), 1.0f, {}}};
    c->AddLayer("Base").states.push_back(st);
    // Replaces the controller from SetUp, so from here on "pedal" is the parameter that exists.
    animator->SetController(c);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float pedal, chestDeg;
    };
    // In threshold order the poses are 0, 10 and 30 degrees, so 1.5 gives 10 + 0.5 * 20 = 20.
    // Finite values beyond the ends take the end pose, but infinity counts as 0, like NaN, and
    // does not land on the fast pose.
    for (Case k : {Case{0, 0}, Case{0.5f, 5}, Case{1, 10}, Case{1.5f, 20}, Case{2, 30}, Case{7, 30},
                   Case{-3, 0}, Case{nan, 0}, Case{std::numeric_limits<float>::infinity(), 0}}) {
        animator->SetFloat("pedal", k.pedal);
        Frames(1);
        Quaternion q = Local(HumanBone::Chest);
        ASSERT_TRUE(q.finite()) << k.pedal;
        EXPECT_NEAR(fw::Mathf::DeltaAngle(0.0f, q.eulerAngles().x), k.chestDeg, 0.05f) << k.pedal;
    }
    // The 2D riding blend of the other controller gets the same treatment.
    animator->SetController(RiderController());
    animator->SetFloat("lean", nan);
    animator->SetFloat("moveAlong", -std::numeric_limits<float>::infinity());
    Frames(1);
    // One non-finite rotation would spread to the bones below it, so the whole skeleton is
    // checked.
    for (HumanBone b : fw::AllHumanBones()) ASSERT_TRUE(Bone(b).localRotation().finite());
}

TEST_F(AnimatorTest, BonesCanBeAskedForBeforeTheFirstFrame) {
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::LeftFoot), &Bone(HumanBone::LeftFoot));
    // Count is the end marker of the enum and not a bone, so it must give null.
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Count), nullptr);
}

TEST_F(AnimatorTest, SpeedScalesPlaybackAndZeroFreezesIt) {
    animator->SetLayerWeight(2, 1.0f);
    Frames(10);  // 0.2 s
    EXPECT_NEAR(animator->NormalizedTime(2), 0.2f, 1e-4f);
    // Speed 0 holds the time where it is, and the 0.2 s already played is kept.
    animator->speed = 0.0f;
    Frames(10);
    EXPECT_NEAR(animator->NormalizedTime(2), 0.2f, 1e-4f);
    animator->speed = 2.5f;
    Frames(10);
    // Ten frames at speed 2.5 add 0.2 * 2.5 = 0.5 to the 0.2 already played.
    EXPECT_NEAR(animator->NormalizedTime(2), 0.7f, 1e-4f);
}

// Records when it is called relative to the frame and what the pose looked like then.
class IKListener : public fw::Behaviour<IKListener> {
public:
    void Update() override { log.push_back("Update"); }
    void LateUpdate() override { log.push_back("LateUpdate"); }
    void OnAnimatorIK(int layer) override {
        log.push_back("IK" + std::to_string(layer));
        auto* a = gameObject().GetComponent<Animator>();
        fw::Transform* leg = a->GetBoneTransform(HumanBone::RightUpperLeg);
        // Copied as a value during the callback, because the transform itself may be changed by
        // the IK that follows.
        legAtIK = leg->localRotation();
        fw::Transform* hand = a->GetBoneTransform(HumanBone::RightHand);
        handAtIK = hand->position();
        // Setting the goal from inside the callback is what is under test: it must take effect in
        // the same frame.
        a->SetIKPosition(fw::AvatarIKGoal::RightHand, target);
        a->SetIKPositionWeight(fw::AvatarIKGoal::RightHand, 1.0f);
    }
    std::vector<std::string> log;
    Quaternion legAtIK;
    Vector3 handAtIK;
    Vector3 target;
};

TEST_F(AnimatorTest, OnAnimatorIKRunsBetweenPoseAndIK) {
    auto& listener = rider->AddComponent<IKListener>();
    fw::Transform& shoulder = Bone(HumanBone::RightUpperArm);
    // About 0.44 from the shoulder, which the arm can reach. A target out of reach would leave the
    // hand short and fail the final distance check.
    listener.target = shoulder.position() + Vector3(0.3f, -0.2f, 0.25f);
    animator->SetLayerWeight(3, 1.0f);
    Frames(1);
    // Called once per frame for the one layer with an IK pass, after Update and before LateUpdate.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"Update", "IK0", "LateUpdate"}));
    // It saw the evaluated pose (the foot-down layer) but not yet the IK result; the goal it set was applied.
    EXPECT_LT(Quaternion::Angle(listener.legAtIK, Quaternion::Euler(-40, 0, 0)), 0.01f);
    // Proves that the hand was not at the target before IK ran; otherwise the next check would
    // pass without any IK.
    EXPECT_GT(Vector3::Distance(listener.handAtIK, listener.target), 0.1f);
    EXPECT_LT(Vector3::Distance(Bone(HumanBone::RightHand).position(), listener.target), 1e-3f);
}

TEST_F(AnimatorTest, IKAndLookAtDoNotAccumulateOverFrames) {
    // The pose is rebuilt from the rest pose every frame, so a partial look-at stays partial.
    Vector3 head = Bone(HumanBone::Head).position();
    // The target is straight to the side, 90 degrees from where the head faces at rest.
    animator->SetLookAtPosition(head + Vector3(1, 0, 0));
    animator->SetLookAtWeight(0.5f, 0.0f, 1.0f, 0.0f, 0.0f);
    Frames(1);
    Vector3 first = Bone(HumanBone::Head).forward();
    Frames(20);
    EXPECT_LT(animtest::AngleDeg(first, Bone(HumanBone::Head).forward()), 0.01f);
    // Half of 90 degrees. If each frame started from the last result the head would go to 67.5
    // degrees in the second frame and on towards 90.
    EXPECT_NEAR(animtest::AngleDeg(first, Vector3::forward()), 45.0f, 0.05f);
}

TEST_F(AnimatorTest, ModelPlacedLaterIsBoundAndRigCanChangeAtRunTime) {
    // A rider object whose model arrives after the rig was set (as the level set-up does it).
    fw::GameObject& other = world.CreateObject("rider2");
    auto& late = other.AddComponent<Animator>();
    late.SetController(RiderController());
    // This avatar describes the first rider's skeleton, and no bones stand under "rider2" yet, so
    // there is nothing to bind.
    late.SetAvatar(model.avatar);
    const std::size_t from = fw::Log::LineCount();
    Frames(2);
    EXPECT_FALSE(late.isHuman());
    EXPECT_EQ(late.GetBoneTransform(HumanBone::Head), nullptr);
    EXPECT_EQ(fw::Log::LinesSince(from).size(), 1u);  // the missing rig is said once
    fw::HumanoidDesc tall;
    tall.meshes = false;
    tall.upperLeg = 0.5f;
    fw::Humanoid second = fw::BuildHumanoid(world, tall, &other.transform());
    // Setting the new avatar makes the animator look for bones again. Without that it would stay
    // unbound from the failed attempts above.
    late.SetAvatar(second.avatar);
    late.SetFloat("lean", 1.0f);
    Frames(1);
    ASSERT_TRUE(late.isHuman());
    EXPECT_EQ(late.GetBoneTransform(HumanBone::Head), second.root->transform().FindDeep("Head"));
    EXPECT_LT(Quaternion::Angle(late.GetBoneTransform(HumanBone::Spine)->localRotation(),
                                Quaternion::Euler(0, 0, -20)),
              0.05f);
    // The first rider's bones are its own.
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head), &Bone(HumanBone::Head));
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesThePoseAlone) {
    animator->SetLayerWeight(3, 1.0f);
    // Set after the layer weight, so there is a visible pose that would show on the leg if the
    // animator still ran.
    animator->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(Bone(HumanBone::RightUpperLeg).localRotation(), Quaternion::identity());
    // A disabled animator leaves the system's list entirely; it is not just skipped while posing.
    EXPECT_EQ(world.GetSystem<fw::AnimationSystem>().animatorCount(), 0u);
    animator->SetEnabled(true);
    Frames(1);
    // The weight set before disabling is still in force: the leg goes straight to about 40
    // degrees.
    EXPECT_GT(Quaternion::Angle(Bone(HumanBone::RightUpperLeg).localRotation(), Quaternion::identity()),
              39.0f);
}

TEST_F(AnimatorTest, CopiesOfATemplateAnimateTheirOwnBones) {
    fw::GameObject& tmpl = world.CreateTemplate("riderTemplate");
    fw::HumanoidDesc desc;
    desc.meshes = false;
    fw::Humanoid m = fw::BuildHumanoid(world, desc, &tmpl.transform());
    auto& a = tmpl.AddComponent<Animator>();
    a.SetController(RiderController());
    a.SetAvatar(m.avatar);
    // Set on the template before copying, so the copy must take over the weight along with the
    // controller and avatar.
    a.SetLayerWeight(3, 1.0f);
    fw::GameObject& copy = world.Instantiate(tmpl, Vector3(5, 0, 0), Quaternion::identity());
    Frames(1);
    fw::Transform* leg = copy.transform().FindDeep("RightUpperLeg");
    EXPECT_LT(Quaternion::Angle(leg->localRotation(), Quaternion::Euler(-40, 0, 0)), 0.01f);
    // The template's own leg stays at rest, which shows that the copy found the bones below itself
    // and did not keep pointers to the template's.
    EXPECT_EQ(m.root->transform().FindDeep("RightUpperLeg")->localRotation(), Quaternion::identity());
}

TEST(AnimatorController, BadTransitionsAreDroppedWithAnError) {
    fw::Log::SetQuiet(true);
    fw::World world;
    world.MakeCurrent();
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("go");
    auto& l = c->AddLayer("Base");
    for (const char* n : {"A", "B"}) {
        fw::AnimatorStateDesc s;
        s.name = n;
        l.states.push_back(s);
    }
    // Adds an instant transition from A to the given state. With duration 0 a change of state is
    // complete within one step, with no blend.
    auto move = [&](const char* to, std::vector<fw::AnimatorCondition> conds) {
        fw::AnimatorTransitionDesc t;
        t.from = "A";
        t.to = to;
        t.conditions = std::move(conds);
        t.duration = 0.0f;
        l.transitions.push_back(t);
    };
    move("Nowhere", {{"go"}});
    move("B", {{"missing"}});
    move("B", {});  // would fire every frame
    move("B", {{"go", fw::ConditionMode::If}});
    const std::size_t from = fw::Log::LineCount();
    auto& a = world.CreateObject("x").AddComponent<Animator>();
    a.SetController(c);
    // Transitions are checked when the controller is set, before any frame: the unknown target,
    // the undeclared parameter and the empty condition list each give one line.
    EXPECT_EQ(fw::Log::LinesSince(from).size(), 3u);
    world.Step(0.02f);
    // A is current because it was added first. Had the transition without conditions been kept,
    // this step would already have moved to B.
    EXPECT_EQ(a.CurrentStateName(0), "A");
    a.SetBool("go", true);
    world.Step(0.02f);
    // The one valid transition still works after its three neighbours were dropped.
    EXPECT_EQ(a.CurrentStateName(0), "B");
    EXPECT_FALSE(a.IsInTransition(0));
}

}  // namespace
