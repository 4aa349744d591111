/*
 * Builds the rider's animations in code. A Pose collects bone rotations in the rider's frame,
 * converts them to local rotations and writes them as keys into clips, which are then put into the
 * layers of two animator controllers. The riding, stunt and pedalling poses start from Riding and
 * override parts of it, so a change there carries over to them. Each controller is built on the
 * first request and shared as constant data from then on.
 */
#include "content/riders/RiderAnimation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/HumanBone.h"

namespace content {
namespace {

using fw::AnimationClip;
using fw::HumanBone;
using fw::Quaternion;
using fw::Vector3;

// Rotations in the rider's frame, as turns about its axes in degrees.
Quaternion Pitch(float deg) {  // positive leans forward
    return Quaternion::AngleAxis(deg, Vector3::right());
}
Quaternion Yaw(float deg) {  // positive turns right
    return Quaternion::AngleAxis(deg, Vector3::up());
}
Quaternion Roll(float deg) {  // positive leans left
    return Quaternion::AngleAxis(deg, Vector3::forward());
}

// The direction a bone points along in the rest pose (toward its child); every bone rests unrotated.
Vector3 RestAxis(HumanBone b) {
    // These axes must match the skeleton's rest pose, since Aim measures its turns from them.
    // Bones without a case, such as the spine and the head, point up.
    switch (b) {
        case HumanBone::LeftShoulder:
        case HumanBone::LeftUpperArm:
        case HumanBone::LeftLowerArm:
        case HumanBone::LeftHand:
            return Vector3::left();
        case HumanBone::RightShoulder:
        case HumanBone::RightUpperArm:
        case HumanBone::RightLowerArm:
        case HumanBone::RightHand:
            return Vector3::right();
        case HumanBone::LeftUpperLeg:
        case HumanBone::LeftLowerLeg:
        case HumanBone::RightUpperLeg:
        case HumanBone::RightLowerLeg:
            return Vector3::down();
        case HumanBone::LeftFoot:
        case HumanBone::RightFoot:
            return Vector3::forward();
        default:
            return Vector3::up();
    }
}

Vector3 MirrorX(Vector3 v) {
    return {-v.x, v.y, v.z};
}

// A pose written as the rotation of each bone in the rider's frame; keys are the local rotations that
// give them. A bone left alone turns with its parent.
class Pose {
public:
    // The rotation is absolute in the rider's frame, not relative to the parent, and replaces an
    // earlier one for the same bone. Returning the pose lets calls be chained.
    Pose& Turn(HumanBone b, Quaternion inRider) {
        rot_[fw::BoneIndex(b)] = inRider.normalized();
        return *this;
    }
    // Takes the shortest turn from the rest direction to the wanted one, so the twist about the
    // bone's own axis is not chosen. The direction may have any length except zero.
    Pose& Aim(HumanBone b, Vector3 dir) {
        return Turn(b, Quaternion::FromToRotation(RestAxis(b), dir.normalized()));
    }
    // Both arms: the right one as given, the left one mirrored.
    Pose& Arms(Vector3 upper, Vector3 lower, Vector3 hand) {
        Aim(HumanBone::RightUpperArm, upper)
            .Aim(HumanBone::RightLowerArm, lower)
            .Aim(HumanBone::RightHand, hand);
        Aim(HumanBone::LeftUpperArm, MirrorX(upper)).Aim(HumanBone::LeftLowerArm, MirrorX(lower));
        return Aim(HumanBone::LeftHand, MirrorX(hand));
    }
    // The directions are for the right leg and are mirrored for the left. The feet get the
    // identity, which keeps them level whatever the shins do.
    Pose& Legs(Vector3 upper, Vector3 lower) {
        Aim(HumanBone::RightUpperLeg, upper).Aim(HumanBone::RightLowerLeg, lower);
        Aim(HumanBone::LeftUpperLeg, MirrorX(upper)).Aim(HumanBone::LeftLowerLeg, MirrorX(lower));
        return Turn(HumanBone::RightFoot, Quaternion::identity())
            .Turn(HumanBone::LeftFoot, Quaternion::identity());
    }
    Pose& Torso(Quaternion hips, Quaternion spine, Quaternion chest, Quaternion neck, Quaternion head) {
        return Turn(HumanBone::Hips, hips)
            .Turn(HumanBone::Spine, spine)
            .Turn(HumanBone::Chest, chest)
            .Turn(HumanBone::Neck, neck)
            .Turn(HumanBone::Head, head);
    }
    // The offset is written by Key alone, and only when the hips are among its bones.
    Pose& HipsAt(Vector3 offset) {
        hips_ = offset;
        return *this;
    }

    // Climbs to the nearest ancestor with a rotation of its own and ends with the identity above
    // the root. This is what makes an unset bone follow its parent.
    Quaternion InRider(HumanBone b) const {
        if (rot_[fw::BoneIndex(b)]) return *rot_[fw::BoneIndex(b)];
        const HumanBone p = fw::HumanBoneParent(b);
        return p == HumanBone::Count ? Quaternion::identity() : InRider(p);
    }
    Quaternion Local(HumanBone b) const {
        const HumanBone p = fw::HumanBoneParent(b);
        const Quaternion parent = p == HumanBone::Count ? Quaternion::identity() : InRider(p);
        // A bone's rotation in the rider's frame is the parent's times its local one, so the local
        // one is the parent's inverse times the bone's. A parent pitched 20 and a bone pitched 38
        // give a local pitch of 18; an unset bone gives the identity.
        return (Quaternion::Inverse(parent) * InRider(b)).normalized();
    }

    // Keys the given bones (and the hips' position when the hips are among them) at time t.
    void Key(AnimationClip& clip, float t, const std::vector<HumanBone>& bones) const {
        // Bones outside the list get no key, which is how the stunt, pedalling and foot clips
        // limit themselves to part of the body.
        for (HumanBone b : bones) {
            clip.SetRotationKey(b, t, Local(b));
            if (b == HumanBone::Hips) clip.SetPositionKey(b, t, hips_);
        }
    }

private:
    // An empty entry means that the bone follows its parent, which differs from a stored identity
    // that holds it upright.
    std::array<std::optional<Quaternion>, fw::kHumanBoneCount> rot_{};
    Vector3 hips_{};
};

// The stunt clips key these bones only, so they hold nothing for the arms and legs.
const std::vector<HumanBone> kTorso = {HumanBone::Hips, HumanBone::Spine, HumanBone::Chest, HumanBone::Neck,
                                       HumanBone::Head};

const std::vector<HumanBone>& AllBones() {
    static const std::vector<HumanBone> kAll = [] {
        const auto bones = fw::AllHumanBones();
        return std::vector<HumanBone>(bones.begin(), bones.end());
    }();
    return kAll;
}

// Seated on the saddle, leaning over the bars, knees forward and a little out, elbows out and down.
Pose Riding() {
    Pose p;
    // The angles are measured from upright and do not add up: the chest at 52 bends 14 further
    // than the spine at 38. The identity keeps the head level, looking ahead.
    p.Torso(Pitch(20), Pitch(38), Pitch(52), Pitch(30), Quaternion::identity());
    p.Arms({0.30f, -0.55f, 0.78f}, {0.02f, -0.42f, 0.90f}, {0.0f, -0.35f, 0.94f});
    p.Legs({0.14f, -0.55f, 0.83f}, {0.03f, -0.95f, -0.30f});
    return p;
}

Pose LeanRight() {
    Pose p = Riding();
    p.HipsAt({0.03f, -0.01f, 0.0f});
    // The pitch applies first and the roll then tips the bent body about the rider's forward axis.
    // The lean grows to 14 degrees at the chest and falls back to 4 at the head, which stays
    // nearly upright.
    p.Torso(Roll(-4) * Pitch(20), Roll(-10) * Pitch(38), Roll(-14) * Pitch(52), Roll(-8) * Pitch(30),
            Roll(-4));
    return p;
}

Pose LeanLeft() {
    Pose p = Riding();
    p.HipsAt({-0.03f, -0.01f, 0.0f});
    // Keep these values the mirror of LeanRight, or the two sides will lean differently.
    p.Torso(Roll(4) * Pitch(20), Roll(10) * Pitch(38), Roll(14) * Pitch(52), Roll(8) * Pitch(30), Roll(4));
    return p;
}

Pose Forward() {
    Pose p = Riding();
    p.HipsAt({0.0f, 0.01f, 0.05f});
    // The torso bends further than in Riding while the head tips back 4 degrees, which keeps the
    // gaze up.
    p.Torso(Pitch(24), Pitch(46), Pitch(62), Pitch(36), Pitch(-4));
    p.Arms({0.38f, -0.60f, 0.70f}, {0.0f, -0.30f, 0.95f}, {0.0f, -0.30f, 0.95f});
    return p;
}

Pose Back() {
    Pose p = Riding();
    p.HipsAt({0.0f, -0.02f, -0.07f});
    p.Torso(Pitch(18), Pitch(42), Pitch(55), Pitch(30), Quaternion::identity());
    p.Arms({0.22f, -0.50f, 0.84f}, {0.05f, -0.45f, 0.89f}, {0.0f, -0.35f, 0.94f});
    return p;
}

std::shared_ptr<AnimationClip> Still(const char* name, const Pose& pose) {
    auto clip = std::make_shared<AnimationClip>(name, true);
    // A single key for all bones at time 0 is enough for a pose that does not move.
    pose.Key(*clip, 0.0f, AllBones());
    return clip;
}

// A one-shot through timed torso poses, starting and ending in the riding pose.
std::shared_ptr<AnimationClip> TorsoMove(const char* name,
                                         std::initializer_list<std::pair<float, Pose>> keys) {
    auto clip = std::make_shared<AnimationClip>(name, false);
    for (const auto& [t, pose] : keys) pose.Key(*clip, t, kTorso);
    // Smoothing comes after the last key because the tangents depend on the neighbouring keys.
    clip->SmoothTangents();
    return clip;
}

Pose TorsoPose(Vector3 hips, float spine, float chest, float neck, float head, float twist = 0.0f) {
    Pose p = Riding();
    p.HipsAt(hips);
    // The hips keep their pitch and take no twist; the twist grows on the way up. A twist of 20
    // turns the spine 8, the chest 20, the neck 26 and the head 36 degrees.
    p.Torso(Pitch(20), Yaw(twist * 0.4f) * Pitch(spine), Yaw(twist) * Pitch(chest),
            Yaw(twist * 1.3f) * Pitch(neck), Yaw(twist * 1.8f) * Pitch(head));
    return p;
}

std::shared_ptr<AnimationClip> BunnyHop(float length) {
    // The key times are laid out for 0.6 seconds and stretched to the wanted length. A length of
    // 0.9 gives k = 1.5, so the crouch falls at 0.18 and the last key at 0.9.
    const float k = length / 0.6f;
    return TorsoMove("bunnyHop", {{0.0f, Riding()},
                                  {0.12f * k, TorsoPose({0, -0.07f, 0.01f}, 50, 62, 36, 0)},
                                  {0.30f * k, TorsoPose({0, 0.05f, -0.02f}, 36, 48, 28, -6)},
                                  {0.45f * k, TorsoPose({0, 0.03f, 0}, 44, 58, 32, 0)},
                                  {0.60f * k, Riding()}});
}

std::shared_ptr<AnimationClip> Manual(float length) {
    const float k = length / 1.0f;
    // The two middle keys hold the same posture for half the clip, with only the head tipping 2
    // degrees further back.
    return TorsoMove("manual", {{0.0f, Riding()},
                                {0.25f * k, TorsoPose({0, -0.02f, -0.05f}, 36, 48, 24, -12)},
                                {0.75f * k, TorsoPose({0, -0.02f, -0.05f}, 36, 48, 24, -14)},
                                {1.0f * k, Riding()}});
}

std::shared_ptr<AnimationClip> Backflip(float length) {
    // The hips keep their pitch of 20 throughout, so the clip holds just the crouch, the head
    // thrown back and the landing. The full turn of the body is not in it.
    const float k = length / 1.7f;
    return TorsoMove("backflip360", {{0.0f, Riding()},
                                     {0.2f * k, TorsoPose({0, -0.05f, 0}, 50, 62, 36, 0)},
                                     {0.45f * k, TorsoPose({0, 0.02f, -0.02f}, 38, 48, 10, -40)},
                                     {1.2f * k, TorsoPose({0, 0.02f, -0.02f}, 38, 48, 12, -36)},
                                     {1.5f * k, TorsoPose({0, -0.03f, 0.01f}, 46, 58, 34, 8)},
                                     {1.7f * k, Riding()}});
}

std::shared_ptr<AnimationClip> Turn180(float length) {
    const float k = length / 1.2f;
    // The twist is held between the middle keys, rising from 18 to 20 degrees, and then unwinds
    // into the riding pose.
    return TorsoMove("rightflip180", {{0.0f, Riding()},
                                      {0.2f * k, TorsoPose({0, 0.02f, 0.01f}, 40, 54, 30, 0, 18)},
                                      {0.8f * k, TorsoPose({0, 0.02f, 0.01f}, 40, 54, 30, 0, 20)},
                                      {1.2f * k, Riding()}});
}

// Where the rider's leg reaches to: the knee in the plane through hip, ankle and the forward direction.
void LegTo(Pose& p, bool right, Vector3 hip, Vector3 ankle, float upper, float lower) {
    Vector3 d = ankle - hip;
    // Limits the distance to what the two bones can form a triangle with: 0.44 and 0.43 allow
    // about 0.011 to 0.869. A target further away gets an almost straight leg pointing at it.
    const float reach = std::clamp(d.magnitude(), std::fabs(upper - lower) + 1e-3f, upper + lower - 1e-3f);
    const Vector3 u = d.normalized();
    // Removing the part of forward that lies along the leg leaves the direction the knee bends in.
    // It vanishes if the leg points straight forward, so the ankle must not lie directly ahead of
    // the hip.
    Vector3 n = (Vector3::forward() - u * Vector3::Dot(Vector3::forward(), u)).normalized();
    // The law of cosines gives the angle at the hip between the thigh and the line to the ankle.
    // With 0.44, 0.43 and a reach of 0.75 the cosine is about 0.865, an angle of about 30 degrees.
    const float cosA =
        std::clamp((upper * upper + reach * reach - lower * lower) / (2 * upper * reach), -1.0f, 1.0f);
    const float a = std::acos(cosA);
    const Vector3 knee = hip + (u * std::cos(a) + n * std::sin(a)) * upper;
    // Uses the limited reach instead of the ankle itself, so the shin keeps its length when the
    // target is out of range.
    const Vector3 foot = hip + u * reach;
    p.Aim(right ? HumanBone::RightUpperLeg : HumanBone::LeftUpperLeg, knee - hip);
    p.Aim(right ? HumanBone::RightLowerLeg : HumanBone::LeftLowerLeg, foot - knee);
    p.Turn(right ? HumanBone::RightFoot : HumanBone::LeftFoot, Quaternion::identity());
}

// Pedalling backwards: the feet follow a crank turning the wrong way round, for an average build on an
// average bicycle (the bottom bracket 0.72 m below and 0.25 m ahead of the hips).
std::shared_ptr<AnimationClip> PedalBackwards() {
    auto clip = std::make_shared<AnimationClip>("pedalBackwards", true);
    const Vector3 bracket{0.0f, -0.72f, 0.25f};
    const Vector3 heelBack{0.0f, 0.09f, -0.12f};  // the ankle from the pedal's spindle
    constexpr int kSteps = 8;
    // Nine keys for eight steps: the last repeats the first pose a full turn later, so the loop
    // closes without a jump.
    for (int k = 0; k <= kSteps; ++k) {
        const float phi = -360.0f * static_cast<float>(k) / kSteps * fw::kDeg2Rad;
        // At angle 0 the right pedal is at the bottom. Two steps on, at -90 degrees, it is 0.17
        // ahead of the bracket, and at -180 at the top, which is the backward direction.
        const Vector3 crank{0.0f, -0.17f * std::cos(phi), -0.17f * std::sin(phi)};
        Pose p = Riding();
        for (int side = 0; side < 2; ++side) {
            const bool right = side == 1;
            const float s = right ? 1.0f : -1.0f;
            // The hip joints turn with the pelvis, so this pitch has to equal that of the hips in
            // Riding.
            const Vector3 hip = Pitch(20) * Vector3{s * 0.09f, -0.06f, 0.0f};
            // The left pedal sits on the opposite arm of the crank, hence the negated vector.
            const Vector3 ankle = bracket + (right ? crank : -crank) + Vector3{s * 0.13f, 0, 0} + heelBack;
            LegTo(p, right, hip, ankle, 0.44f, 0.43f);
        }
        // Only leg bones are keyed, so the clip leaves the torso and arms alone.
        p.Key(*clip, kReversePedalPeriod * static_cast<float>(k) / kSteps,
              {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot,
               HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot});
    }
    clip->length = kReversePedalPeriod;
    clip->SmoothTangents();
    return clip;
}

// Stopped: the right foot on the ground beside the bicycle, the hips slid a little to that side.
std::shared_ptr<AnimationClip> FootDown() {
    Pose p = Riding();
    p.HipsAt({0.05f, -0.05f, -0.01f});
    p.Turn(HumanBone::Hips, Roll(-6) * Pitch(16));
    p.Turn(HumanBone::Spine, Roll(4) * Pitch(30));
    p.Turn(HumanBone::Chest, Roll(5) * Pitch(42));
    // From here the right leg replaces the one from Riding: almost straight down and a little
    // outward, with the toes turned out by 15 degrees.
    p.Aim(HumanBone::RightUpperLeg, {0.17f, -0.95f, 0.16f});
    p.Aim(HumanBone::RightLowerLeg, {0.10f, -0.99f, -0.05f});
    p.Turn(HumanBone::RightFoot, Yaw(15));
    auto clip = std::make_shared<AnimationClip>("footDown", true);
    // The left leg, the arms, the neck and the head are left out, so this clip has no say over
    // them.
    p.Key(*clip, 0.0f,
          {HumanBone::Hips, HumanBone::Spine, HumanBone::Chest, HumanBone::RightUpperLeg,
           HumanBone::RightLowerLeg, HumanBone::RightFoot});
    return clip;
}

std::shared_ptr<fw::AnimatorController> MakeController() {
    auto c = std::make_shared<fw::AnimatorController>();
    c->name = "rider";
    // The blend tree and the one-shot states below refer to these parameters by name, so a renamed
    // one must be renamed there too.
    c->AddFloat("lean").AddFloat("moveAlong").AddFloat("reverseSpeed");
    c->AddTrigger("bunnyHop").AddTrigger("manual").AddTrigger("backflip360").AddTrigger("rightflip180");

    auto& riding = c->AddLayer("Riding", 1.0f, /*ikPass=*/true);
    fw::AnimatorStateDesc ride;
    ride.name = "Ride";
    ride.tree.type = fw::BlendTreeType::Freeform2D;
    ride.tree.parameterX = "lean";
    ride.tree.parameterY = "moveAlong";
    // The pairs at the end are positions in the plane of lean and moveAlong, with the plain riding
    // pose at the origin. A lean of -1 gives leanLeft in full, and values between the points mix
    // the poses around them.
    ride.tree.children = {{Still("ride", Riding()), 0, {0, 0}},
                          {Still("leanLeft", LeanLeft()), 0, {-1, 0}},
                          {Still("leanRight", LeanRight()), 0, {1, 0}},
                          {Still("forward", Forward()), 0, {0, 1}},
                          {Still("back", Back()), 0, {0, -1}}};
    riding.states.push_back(ride);

    // The default lengths set the time scale of the stunt clips, so each clip ends at the length
    // stated there.
    const StuntClipLengths lengths;
    auto& stunts = c->AddLayer("Stunts", 1.0f);
    c->AddOneShot(stunts, "BunnyHop", BunnyHop(lengths.bunnyHop), "bunnyHop", 0.08f, 0.15f);
    c->AddOneShot(stunts, "Manual", Manual(lengths.manual), "manual", 0.1f, 0.2f);
    c->AddOneShot(stunts, "Backflip", Backflip(lengths.backflip), "backflip360", 0.1f, 0.2f);
    c->AddOneShot(stunts, "Turn180", Turn180(lengths.turn), "rightflip180", 0.1f, 0.2f);

    // This layer and the standstill layer start at weight 0 and do not show until their weight is
    // raised.
    auto& reverse = c->AddLayer("Reverse", 0.0f);
    fw::AnimatorStateDesc back;
    back.name = "PedalBackwards";
    back.clip = PedalBackwards();
    reverse.states.push_back(back);

    auto& standstill = c->AddLayer("Standstill", 0.0f);
    fw::AnimatorStateDesc down;
    down.name = "FootDown";
    down.clip = FootDown();
    standstill.states.push_back(down);
    return c;
}

// Standing at ease, breathing: two poses three seconds apart.
std::shared_ptr<AnimationClip> Standing() {
    auto pose = [](float breath) {
        Pose p;
        // As the breath goes from 0 to 2 the spine tips back 2 degrees and the chest forward 1,
        // while the neck and head stay still.
        p.Torso(Quaternion::identity(), Pitch(-breath), Pitch(breath * 0.5f), Pitch(4), Pitch(-2));
        p.Arms({0.22f, -0.97f, 0.03f}, {0.12f, -0.95f, 0.28f}, {0.05f, -0.99f, 0.1f});
        // The lower legs are not set, so they follow the thighs and the knees stay straight.
        p.Aim(HumanBone::RightUpperLeg, {0.04f, -1, 0.0f}).Aim(HumanBone::LeftUpperLeg, {-0.04f, -1, 0.0f});
        p.Turn(HumanBone::RightFoot, Yaw(8)).Turn(HumanBone::LeftFoot, Yaw(-8));
        return p;
    };
    auto clip = std::make_shared<AnimationClip>("standing", true);
    pose(0.0f).Key(*clip, 0.0f, AllBones());
    pose(2.0f).Key(*clip, 1.5f, AllBones());
    // The same pose as at time 0, so the breathing loops without a jump.
    pose(0.0f).Key(*clip, 3.0f, AllBones());
    clip->length = 3.0f;
    clip->SmoothTangents();
    return clip;
}

}  // namespace

std::shared_ptr<const fw::AnimatorController> StandingController() {
    // The static is initialised once, on the first call, and later calls return the same
    // controller.
    static const std::shared_ptr<const fw::AnimatorController> kController = [] {
        auto c = std::make_shared<fw::AnimatorController>();
        c->name = "standing rider";
        auto& layer = c->AddLayer("Standing");
        fw::AnimatorStateDesc stand;
        stand.name = "Stand";
        stand.clip = Standing();
        layer.states.push_back(stand);
        return c;
    }();
    return kController;
}

std::shared_ptr<const fw::AnimatorController> RiderController() {
    // All riders share this one controller, so it is handed out as const.
    static const std::shared_ptr<const fw::AnimatorController> kController = MakeController();
    return kController;
}

}  // namespace content
