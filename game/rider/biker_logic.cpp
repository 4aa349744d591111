#include "game/rider/biker_logic.h"

#include <cstddef>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Lang.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/bike/bicycle_code.h"
#include "game/input/controlHub.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/GameSettings.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {

constexpr const char* kBikeName = "rigid_bike";
constexpr const char* kModelName = "character(Clone)";
constexpr const char* kRagdollCopyName = "char_ragDoll(Clone)";
constexpr const char* kCrashMessage = "over.crash";
// A free ride has no level to skip, so its message offers none.
constexpr const char* kFreeRideCrashMessage = "over.crash_free";

void SetActive(fw::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

fw::GameObject* At(const std::vector<fw::GameObject*>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

biker_logic::biker_logic() = default;

// lookPoint gets its default here already, because Update returns before choosing one when there
// is no joint. Without bikeRideOn the bicycle component stays null, and the crash check and the
// reversing case then do not apply.
void biker_logic::Start() {
    fw::World& world = gameObject().world();
    outsideControls = controlHub::FindInScene(world, "biker_logic");
    ctrlHub = outsideControls ? &outsideControls->gameObject() : nullptr;
    myAnimator = gameObject().GetComponent<fw::Animator>();
    if (!myAnimator) fw::Log::Error("biker_logic: the rider '" + gameObject().name + "' has no Animator");
    lookPoint = camPoint;
    bikeStatusCrashed = bikeRideOn ? bikeRideOn->GetComponent<bicycle_code>() : nullptr;
    if (myAnimator) myAnimator->SetLayerWeight(kReverseLayer, 0.0f);
}

void biker_logic::Update() {
    // 1. Without its joint the rider stands still; only the IK goals keep applying.
    if (!fakeCharPhysJoint) return;

    // 2. Body sway: pitch and yaw from the joint, the rider's own roll stays.
    const fw::Vector3 joint = fakeCharPhysJoint->localEulerAngles();
    const fw::Vector3 own = transform().localEulerAngles();
    transform().SetLocalEulerAngles({joint.x, joint.y, own.z});

    const float dt = fw::Time::deltaTime;
    // 3. Steering and weight shift drive lean and move-along.
    SteerParameters(dt);
    // 4. Back on the bicycle after a crash.
    if (outsideControls && outsideControls->restartBike) RiderRestart();
    // 5. Released inputs ease the body back.
    bikerComeback();
    // 6. Crash check.
    if (bikeRideOn && bikeRideOn->name == kBikeName && bikeStatusCrashed && bikeStatusCrashed->crashed &&
        !ragdollLaunched)
        createRagDoll();
    // 7. Look point.
    if (poi01 && poi01->gameObject().activeSelf() &&
        fw::Vector3::Distance(transform().position(), poi01->position()) < distanceToPoi)
        lookPoint = poi01;
    else
        lookPoint = camPoint;
    // 8. Speed-dependent layers and feet.
    SpeedLayers();
}

void biker_logic::SteerParameters(float dt) {
    const controlHub::Commands in = outsideControls ? outsideControls->Read() : controlHub::Commands{};
    const float H = in.Horizontal, V = in.Vertical, HS = in.HorizontalMassShift, VS = in.VerticalMassShift;
    // Each input moves its value toward itself at its own rate (a second, in order: steering, pedal and
    // brake, sideways then fore-and-aft weight shift), and the animator hears each step.
    struct Ramp {
        float& value;
        float input;
        float ratePerSecond;
        const char* parameter;
    };
    const Ramp ramps[] = {{bikerLeanAngle, H, 8.0f, "lean"},
                          {bikerMoveAlong, V, 3.0f, "moveAlong"},
                          {bikerLeanAngle, HS, 6.0f, "lean"},
                          {bikerMoveAlong, VS, 3.0f, "moveAlong"}};
    for (const Ramp& r : ramps)
        if (controlHub::RampToward(r.value, r.input, r.ratePerSecond * dt) && myAnimator)
            myAnimator->SetFloat(r.parameter, r.value);
}

void biker_logic::bikerComeback() {
    const float dt = fw::Time::deltaTime;
    const controlHub::Commands in = outsideControls ? outsideControls->Read() : controlHub::Commands{};
    const float H = in.Horizontal, V = in.Vertical, HS = in.HorizontalMassShift, VS = in.VerticalMassShift;
    // No clamp at zero: a small positive lean is taken down and put back up in the same frame, so the
    // lean settles just above zero.
    if (H == 0 && HS == 0) {
        if (bikerLeanAngle > 0) {
            bikerLeanAngle -= 6 * dt;
            if (myAnimator) myAnimator->SetFloat("lean", bikerLeanAngle);
        }
        if (bikerLeanAngle < 0) {
            bikerLeanAngle += 6 * dt;
            if (myAnimator) myAnimator->SetFloat("lean", bikerLeanAngle);
        }
    }
    if (V == 0 && VS == 0) {
        if (bikerMoveAlong > 0) {
            bikerMoveAlong -= 2 * dt;
            if (myAnimator) myAnimator->SetFloat("moveAlong", bikerMoveAlong);
        }
        if (bikerMoveAlong < 0) {
            bikerMoveAlong += 2 * dt;
            if (myAnimator) myAnimator->SetFloat("moveAlong", bikerMoveAlong);
        }
    }
}

// Picks one of three cases: riding, reversing slowly, or slow without reversing. Without a bicycle
// or a rigid body the speed is 0, which lands in the slow cases.
void biker_logic::SpeedLayers() {
    fw::Vector3 velocity{};
    if (bikeRideOn)
        if (auto* body = bikeRideOn->GetComponent<fw::Rigidbody>()) velocity = body->velocity();
    // km/h to one decimal, halves to even.
    const float S = fw::Mathf::Round(velocity.magnitude() * 3.6f * 10.0f) * 0.1f;
    const bool reversing = bikeStatusCrashed && bikeStatusCrashed->isReverseOn;

    // The speed is already rounded, so 1.4 m/s, which is 5.04 km/h, becomes 5.0 and still counts
    // as slow. In this method only this branch sets the playback speed and the left foot weight
    // back to 1 after reversing.
    if (S > kSlowSpeed) {
        reverseSpeed = 0.0f;
        if (myAnimator) {
            myAnimator->SetFloat("reverseSpeed", 0.0f);
            myAnimator->SetLayerWeight(kStandstillLayer, 0.0f);
            myAnimator->SetLayerWeight(kReverseLayer, 0.0f);
            myAnimator->speed = 1.0f;
        }
        IK_rightLegWeight = 1.0f;
        IK_leftLegWeight = 1;
    } else if (reversing) {
        if (myAnimator) {
            myAnimator->SetLayerWeight(kStandstillLayer, 0.0f);
            myAnimator->SetLayerWeight(kReverseLayer, 1.0f);
        }
        IK_rightLegWeight = 0.0f;
        IK_leftLegWeight = 0;
        reverseSpeed = bikeStatusCrashed->bikeSpeed / 3.0f;
        // The parameter gets the uncapped rate and the playback speed the capped one: a bikeSpeed
        // of 4.5 sends 1.5 but plays at 1, while 1.5 gives 0.5 for both.
        if (myAnimator) myAnimator->SetFloat("reverseSpeed", reverseSpeed);
        if (reverseSpeed >= 1.0f) reverseSpeed = 1.0f;
        if (myAnimator) myAnimator->speed = reverseSpeed;
    } else {
        reverseSpeed = 0.0f;
        if (myAnimator) myAnimator->SetFloat("reverseSpeed", 0.0f);
        // A bicycle lying over or standing on its nose or tail gets no foot on the ground.
        const fw::Vector3 e = bikeRideOn ? bikeRideOn->transform().localEulerAngles() : fw::Vector3{};
        // A tilt to the other side reads as an angle just under 360, so z = 350 passes as 10
        // degrees while z = 20 returns. Returning here leaves the standstill layer and the right
        // foot weight as earlier frames set them.
        if ((e.z > 15.0f && e.z < 345.0f) || (e.x > 10.0f && e.x < 350.0f)) return;
        // Fades in as the bicycle slows: 0 at 5 km/h, 0.6 at 2 and 1 at rest, so it meets the 0 of
        // the riding case without a jump.
        if (myAnimator) myAnimator->SetLayerWeight(kStandstillLayer, (kSlowSpeed - S) / kSlowSpeed);
        IK_rightLegWeight = 0.0f;
    }
}

// Ignores layerIndex, so each call applies the full set of goals again. The foot weights come from
// SpeedLayers and lookPoint from Update, so a change made there shows at the next evaluation.
void biker_logic::OnAnimatorIK(int layerIndex) {
    if (!myAnimator) return;
    struct Goal {
        fw::Transform* target;
        fw::AvatarIKGoal goal;
        float weight;
    };
    const Goal goals[] = {
        {IK_rightHandTarget, fw::AvatarIKGoal::RightHand, static_cast<float>(IK_rightWeight)},
        {IK_leftHandTarget, fw::AvatarIKGoal::LeftHand, static_cast<float>(IK_leftWeight)},
        {IK_rightLegTarget, fw::AvatarIKGoal::RightFoot, IK_rightLegWeight},
        {IK_leftLegTarget, fw::AvatarIKGoal::LeftFoot, static_cast<float>(IK_leftLegWeight)},
    };
    for (const Goal& g : goals) {
        if (!g.target) continue;
        myAnimator->SetIKPositionWeight(g.goal, g.weight);
        myAnimator->SetIKRotationWeight(g.goal, g.weight);
        myAnimator->SetIKPosition(g.goal, g.target->position());
        myAnimator->SetIKRotation(g.goal, g.target->rotation());
    }
    if (lookPoint) {
        myAnimator->SetLookAtPosition(lookPoint->position());
        myAnimator->SetLookAtWeight(kLookAtWeight);
    }
}

void biker_logic::PlayA(std::string_view name) {
    if (!myAnimator) return;
    if (name == "bannyhope") myAnimator->SetTrigger("bunnyHop");
    if (name == "manual") myAnimator->SetTrigger("manual");
    if (name == "backflip360") myAnimator->SetTrigger("backflip360");
    if (name == "rightflip180") myAnimator->SetTrigger("rightflip180");
}

fw::GameObject* biker_logic::Model() const {
    fw::Transform* t = transform().Find(kModelName);
    return t ? &t->gameObject() : nullptr;
}

// Runs before the crash check in the same Update and clears ragdollLaunched, so the bicycle's
// crashed flag has to be false by then, or that check throws the rider off again.
void biker_logic::RiderRestart() {
    fw::World& world = gameObject().world();
    if (fw::GameObject* copy = world.Find(kRagdollCopyName)) {
        if (copy == MyRagdoll) MyRagdoll = nullptr;
        world.Destroy(*copy);
    }
    SetActive(Model(), true);
    ragdollLaunched = false;
}

void biker_logic::createRagDoll() {
    if (ragdollLaunched) return;
    // A short buzz where the device has a motor (the Vibration setting).
    if (settings::VibrateOnCrash()) fw::Vibrate(120);
    fw::World& world = gameObject().world();

    if (MyCanvasMannager* c = MyCanvasMannager::Instance) {
        if (c->Ride().timed()) SetActive(c->CurrentArrow, false);
        // Back to the third-person view. The session falls back to bicycle 0 for a stored number it has
        // no bicycle for; so does this.
        int b = stored::Read(keys::BikeNumber);
        if (b < 0 || static_cast<std::size_t>(b) >= c->MyPlayerCycle.size()) b = c->BikeIndex();
        SetActive(At(c->FrontHands, b), false);
        SetActive(At(c->FrontCamera, b), false);
        SetActive(c->MainCamera, true);
    }
    MyStaticMannager::Timmer = false;
    if (MyCanvasMannager* c = MyCanvasMannager::Instance) {
        SetActive(c->GamePlayPannel, false);
        SetActive(c->ExteraTimmerBtn, false);
        // Skipping is offered for a level only: in a free ride the reward would do nothing.
        const bool level = c->Ride().timed();
        SetActive(c->SkipLevelBtn, level);
        if (c->failText) c->failText->text = fw::Tr(level ? kCrashMessage : kFreeRideCrashMessage);
        c->Invoke("GameoverFunction", 3.0f);
    }

    fw::GameObject* model = Model();
    SetActive(model, false);

    const int rider = stored::Read(keys::MyCharcter);
    if (fw::GameObject* tmpl = At(ragDoll, rider)) {
        MyRagdoll = &world.Instantiate(*tmpl, transform().position(), transform().rotation());
        // The ragdoll takes over the rider's pose this frame and the bicycle's motion.
        if (auto* ragdoll = MyRagdoll->GetComponent<fw::Ragdoll>(); ragdoll && myAnimator) {
            fw::Vector3 velocity{}, spin{};
            if (auto* body = bikeRideOn ? bikeRideOn->GetComponent<fw::Rigidbody>() : nullptr) {
                velocity = body->velocity();
                spin = body->angularVelocity();
            }
            ragdoll->MatchPose(*myAnimator, velocity, spin);
        }
    } else {
        fw::Log::Error("biker_logic: no ragdoll for rider " + std::to_string(rider) + " (" +
                       std::to_string(ragDoll.size()) + " templates)");
    }
    ragdollLaunched = true;

    if (bikeRideOn && bikeRideOn->name == kBikeName && bikeStatusCrashed && !bikeStatusCrashed->crashed) {
        bikeStatusCrashed->crashed = true;
        if (auto* body = bikeRideOn->GetComponent<fw::Rigidbody>())
            body->SetCenterOfMass({0.0f, -0.2f, 0.0f});
    }
}

// Covers each pointer field of the class, including the entries of ragDoll; a pointer field added
// later needs its own line here.
void biker_logic::RemapReferences(const fw::CloneMap& map) {
    map.Remap(myAnimator);
    map.Remap(lookPoint);
    map.Remap(camPoint);
    map.Remap(poi01);
    map.Remap(IK_rightHandTarget);
    map.Remap(IK_leftHandTarget);
    map.Remap(IK_rightLegTarget);
    map.Remap(IK_leftLegTarget);
    map.Remap(ragDoll);
    map.Remap(MyRagdoll);
    map.Remap(fakeCharPhysJoint);
    map.Remap(bikeRideOn);
    map.Remap(bikeStatusCrashed);
    map.Remap(ctrlHub);
    map.Remap(outsideControls);
}
