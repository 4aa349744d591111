#pragma once
// Seats a rider on a bicycle built by content/bike. Under the bicycle "rigid_bike" it adds:
//
//   veloMan
//     fakeCharPhysJoint          RiderSwayJoint: pitch and yaw swung by the bicycle's motion
//     char_anim                  the rider object: Animator (the riders' controller) and biker_logic; it sits
//                                where the rider's hips go, and the rider model is copied under it
//   steeringWheel
//     IK_rightHandTarget, IK_leftHandTarget   the wrists' places on the grips
//   IK_rightLegTarget, IK_leftLegTarget       PedalFootTarget: the ankles' places on the pedals
//   camPoint                                  the default look target, ahead of the bicycle
//
// The gameplay scene's level set-up then copies the chosen rider model under char_anim and gives the
// Animator that rider's rig (AddRidersToSession fills the session controller's lists for it); a scene without
// a session controller calls PutOnRider itself.

#include <vector>

#include "content/riders/RiderCatalog.h"
#include "engine/core/Math.h"

namespace fw {
class Animator;
class GameObject;
class Transform;
class World;
}  // namespace fw
class bicycle_code;
class biker_logic;
class MyCanvasMannager;

namespace content {

/// Where and how the rider sits; lengths in metres.
struct SeatDesc {
    /// The hips above the saddle's top.
    float hipsAboveSaddle = 0.08f;
    /// Fore-and-aft distance from the hips forward to the grips; the hips slide along the saddle (within
    /// its length) to keep it on any frame.
    float reach = 0.68f;
    /// The default look target in the bicycle's frame.
    fw::Vector3 camPoint{0.0f, 1.3f, 8.0f};
    /// A point of interest the rider turns to when within distanceToPoi (nullptr: none).
    fw::Transform* poi01 = nullptr;
    float distanceToPoi = 15.0f;
    /// Ragdoll templates by rider index (RiderModel::ragDoll of each rider, in store order).
    std::vector<fw::GameObject*> ragDoll{};
};

/// What SeatRider made.
struct SeatedRider {
    /// The rider object "char_anim".
    fw::GameObject* rider = nullptr;
    biker_logic* logic = nullptr;
    fw::Animator* animator = nullptr;
};

/// Seats a rider (without a model yet) on the bicycle.
SeatedRider SeatRider(fw::World& world, bicycle_code& bike, const SeatDesc& desc = {});
/// Puts a copy of the rider's model under the rider object, as the level set-up does: the Animator gets the
/// rider's rig and the copy "character(Clone)" is placed at the rider object's pose.
fw::GameObject& PutOnRider(fw::World& world, const SeatedRider& seat, const RiderModel& model);
/// Fills the session controller's rider lists: rig descriptions and model templates by rider, animators and
/// rider objects by bicycle (seats in "BikeNumber" order).
void AddRidersToSession(MyCanvasMannager& session, const std::vector<RiderModel>& riders,
                        const std::vector<SeatedRider>& seats);
/// The ragdoll templates of the riders, in store order (for SeatDesc::ragDoll).
std::vector<fw::GameObject*> RagdollTemplates(const std::vector<RiderModel>& riders);

/// For a scene without a session controller (the test ground): builds the eight riders, seats one on the
/// bicycle and puts on it the rider chosen in the store ("MyCharcter"; rider 0 for a number out of range).
SeatedRider SeatChosenRider(fw::World& world, bicycle_code& bike, SeatDesc desc = {});

}  // namespace content
