/*
 * Builds the rider's side of a bicycle: a swaying hip joint, the animated rider object, and the
 * hand, foot and look targets, all wired into one biker_logic. SeatRider does this without a body;
 * PutOnRider then copies a rider model under the rider object and gives the Animator that model's
 * rig. With a session controller, AddRidersToSession hands over the templates and seats instead,
 * while SeatChosenRider runs the whole sequence for the stored choice. Objects are tied together
 * by plain pointers to things in the world.
 */
#include "content/riders/RiderSeat.h"

#include <algorithm>
#include <string>

#include "content/riders/RiderAnimation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Assert.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/PrefsStore.h"
#include "game/bike/bicycle_code.h"
#include "game/rider/PedalFootTarget.h"
#include "game/rider/RiderSwayJoint.h"
#include "game/rider/biker_logic.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace content {
namespace {

using fw::Quaternion;
using fw::Vector3;

// The hand's place on a grip: the wrist behind and above the bar so that the palm lies on the grip, fingers
// forward and tipped down over it.
constexpr float kGripX = 0.28f;
constexpr float kFingerTilt = 20.0f;
constexpr float kPalmToWrist = 0.08f;
constexpr float kPalmAboveBar = 0.03f;

// The new child takes its parent's layer, and its position and rotation are in the parent's frame.
fw::Transform& Point(fw::World& world, const char* name, fw::Transform& parent, Vector3 local,
                     Quaternion rotation = Quaternion::identity()) {
    fw::GameObject& g = world.CreateObject(name, &parent);
    g.layer = parent.gameObject().layer;
    g.transform().SetLocalPosition(local);
    g.transform().SetLocalRotation(rotation);
    return g.transform();
}

fw::Transform& Required(fw::Transform* t, const char* what) {
    FW_ASSERT(t != nullptr);
    if (!t) fw::Log::Error(std::string("SeatRider: the bicycle has no ") + what);
    return *t;
}

}  // namespace

// Needs a bicycle whose saddle pivot, steering wheel and both pedals already exist, because every
// point made here hangs from one of them or is measured from it.
SeatedRider SeatRider(fw::World& world, bicycle_code& bike, const SeatDesc& desc) {
    fw::Transform& frame = bike.transform();
    fw::Transform& pivot = Required(frame.Find("veloMan"), "veloMan");
    fw::Transform& bar = Required(bike.steeringWheel, "steeringWheel");
    fw::Transform& pedalRight = Required(frame.Find("bicycle_pedals/pedalRight"), "right pedal");
    fw::Transform& pedalLeft = Required(frame.Find("bicycle_pedals/pedalLeft"), "left pedal");

    // The pivot sits on the saddle's top; the hips go above it, as far back as the grips ask, within the
    // saddle.
    const Vector3 barOnPivot = pivot.InverseTransformPoint(bar.position());
    // With the default reach of 0.68, a bar 0.60 ahead of the pivot puts the hips at -0.08. A bar
    // 0.50 ahead asks for -0.18, which is held at -0.12, so the arms then span 0.62.
    const float hipsZ = std::clamp(barOnPivot.z - desc.reach, -0.12f, 0.05f);

    // The wheels roll on the ground, not on a rider thrown under them: their rays leave the ragdoll out.
    for (fw::WheelCollider* wheel : {bike.coll_frontWheel, bike.coll_rearWheel})
        if (wheel) wheel->groundMask.bits &= ~(1u << fw::Layer::kRagdoll);

    fw::Transform& joint = Point(world, "fakeCharPhysJoint", pivot, {0.0f, desc.hipsAboveSaddle, hipsZ});
    auto& sway = joint.gameObject().AddComponent<RiderSwayJoint>();
    sway.body = bike.gameObject().GetComponent<fw::Rigidbody>();

    // Starts at the same spot as the joint but is its sibling, not its child, so the joint's swing
    // does not carry the rider through the hierarchy; biker_logic is given the joint below.
    fw::Transform& rider = Point(world, "char_anim", pivot, {0.0f, desc.hipsAboveSaddle, hipsZ});
    auto& animator = rider.gameObject().AddComponent<fw::Animator>();
    animator.SetController(RiderController());

    const Quaternion fingersDown = Quaternion::AngleAxis(kFingerTilt, Vector3::right());
    const Vector3 fingers = fingersDown * Vector3::forward();
    // Steps back from the palm along the tilted fingers: 0.08 at 20 degrees puts the wrist about
    // 0.075 behind the bar and 0.057 above it.
    auto wrist = [&](float side) {
        return Vector3{side * kGripX, kPalmAboveBar, 0.0f} - fingers * kPalmToWrist;
    };
    // The model's hands point sideways, so the yaw turns the fingers forward first and the tilt
    // then tips them down; the left hand mirrors the yaw.
    fw::Transform& rightHand = Point(world, "IK_rightHandTarget", bar, wrist(1.0f),
                                     fingersDown * Quaternion::AngleAxis(-90.0f, Vector3::up()));
    fw::Transform& leftHand = Point(world, "IK_leftHandTarget", bar, wrist(-1.0f),
                                    fingersDown * Quaternion::AngleAxis(90.0f, Vector3::up()));

    // The target hangs from the frame rather than the pedal, so the pedal's position is converted
    // into frame coordinates. Follow runs only after both pointers are set.
    auto foot = [&](const char* name, fw::Transform& pedal) -> fw::Transform& {
        fw::Transform& t = Point(world, name, frame, frame.InverseTransformPoint(pedal.position()));
        auto& follow = t.gameObject().AddComponent<PedalFootTarget>();
        follow.pedal = &pedal;
        follow.frame = &frame;
        follow.Follow();
        return t;
    };
    fw::Transform& rightFoot = foot("IK_rightLegTarget", pedalRight);
    fw::Transform& leftFoot = foot("IK_leftLegTarget", pedalLeft);
    fw::Transform& look = Point(world, "camPoint", frame, desc.camPoint);

    auto& logic = rider.gameObject().AddComponent<biker_logic>();
    logic.camPoint = &look;
    logic.poi01 = desc.poi01;
    logic.distanceToPoi = desc.distanceToPoi;
    logic.IK_rightHandTarget = &rightHand;
    logic.IK_leftHandTarget = &leftHand;
    logic.IK_rightLegTarget = &rightFoot;
    logic.IK_leftLegTarget = &leftFoot;
    logic.ragDoll = desc.ragDoll;
    logic.fakeCharPhysJoint = &joint;
    logic.bikeRideOn = &bike.gameObject();
    return {&rider.gameObject(), &logic, &animator};
}

// The riding rig rests its hips at the model's root, so placing the copy at the rider object's
// pose puts the hips on the seat. Each call adds another copy and removes none.
fw::GameObject& PutOnRider(fw::World& world, const SeatedRider& seat, const RiderModel& model) {
    FW_ASSERT(seat.rider && model.character);
    if (seat.animator) seat.animator->SetAvatar(model.avatar);
    fw::Transform& rider = seat.rider->transform();
    fw::GameObject& copy = world.Instantiate(*model.character, rider.position(), rider.rotation());
    copy.transform().SetParent(&rider, true);
    return copy;
}

// Appends to two pairs of parallel lists, one indexed by rider and one by bicycle, so a second
// call on the same session would double them. Eight riders and three seats give lengths 8, 8, 3
// and 3.
void AddRidersToSession(MyCanvasMannager& session, const std::vector<RiderModel>& riders,
                        const std::vector<SeatedRider>& seats) {
    for (const RiderModel& r : riders) {
        session.MyPlayerAvatars.push_back(r.avatar);
        session.MyHumanPerfebs.push_back(r.character);
    }
    for (const SeatedRider& s : seats) {
        session.MyPlayerAnimator.push_back(s.animator);
        session.MyPlayerHips.push_back(s.rider);
    }
}

std::vector<fw::GameObject*> RagdollTemplates(const std::vector<RiderModel>& riders) {
    std::vector<fw::GameObject*> out;
    out.reserve(riders.size());
    // A null template is kept too, so that positions still match rider indices.
    for (const RiderModel& r : riders) out.push_back(r.ragDoll);
    return out;
}

SeatedRider SeatChosenRider(fw::World& world, bicycle_code& bike, SeatDesc desc) {
    const std::vector<RiderModel> riders = BuildRiders(world);
    // Must come before SeatRider, which copies the list into biker_logic; it replaces any list the
    // caller passed. The list is indexed by rider, so all riders are built though one is worn.
    desc.ragDoll = RagdollTemplates(riders);
    SeatedRider seat = SeatRider(world, bike, desc);
    int chosen = stored::Read(keys::MyCharcter);
    // Checked before it is used as an index: -1 or 8 falls back to rider 0, and the stored value
    // is left as it was.
    if (chosen < 0 || chosen >= kRiderCount) {
        fw::Log::Error("SeatChosenRider: there is no rider " + std::to_string(chosen) +
                       "; riding with rider 0");
        chosen = 0;
    }
    PutOnRider(world, seat, riders[static_cast<std::size_t>(chosen)]);
    return seat;
}

}  // namespace content
