#pragma once
// The rider of a bicycle. Every frame it turns the control hub's commands and the bicycle's motion into the
// parameters and layer weights of the rider's animation controller ("lean", "moveAlong", "reverseSpeed",
// the reverse layer 2 and the standstill layer 3), copies the pitch and yaw of its fake physics joint onto
// the rider's body, and picks what the head looks at. During inverse-kinematics evaluation it pins both
// hands to the grips and both feet to the pedals and turns the head toward the look point. The stunt
// routines fire the stunt animations through PlayA.
//
// When the bicycle "rigid_bike" crashes, the rider is thrown off: the model "character(Clone)" is hidden, a
// ragdoll copy of the same rider ("char_ragDoll") takes its place in its pose with the bicycle's motion, the
// heads-up display is cleared, the countdown stops, the crash message and the skip-level offer are put up,
// and the session controller ends the run three seconds later. The hub's restartBike puts the rider back.
// The component sits on the rider object "char_anim", next to the rider's Animator.

#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/bike/StuntRider.h"

namespace fw {
class Animator;
}
class bicycle_code;
class controlHub;

class biker_logic : public fw::Behaviour<biker_logic>, public StuntRider {
public:
    /// The layer that pedals backwards.
    static constexpr int kReverseLayer = 2;
    /// The layer that puts a foot down at a standstill.
    static constexpr int kStandstillLayer = 3;
    /// Overall weight of the head's turn toward the look point.
    static constexpr float kLookAtWeight = 0.35f;
    /// At or below this speed (km/h) the rider counts as slow: foot down or pedalling backwards.
    static constexpr float kSlowSpeed = 5.0f;

    /// The rider's animation controller, taken from the rider's own object at start.
    fw::Animator* myAnimator = nullptr;
    /// Weight of the right-hand goal (0 or 1); never changed by the code.
    int IK_rightWeight = 1;
    /// Weight of the left-hand goal (0 or 1); never changed by the code.
    int IK_leftWeight = 1;
    /// Weight of the right-foot goal, 0..1; rewritten every frame from the speed.
    float IK_rightLegWeight = 1.0f;
    /// Weight of the left-foot goal (0 or 1); rewritten from the speed.
    int IK_leftLegWeight = 1;
    /// Last value sent to "lean": sideways lean, roughly -1..1.
    float bikerLeanAngle = 0.0f;
    /// Last value sent to "moveAlong": fore-and-aft body shift, roughly -1..1.
    float bikerMoveAlong = 0.0f;
    /// Backwards pedalling rate: sent to "reverseSpeed", and the playback speed while reversing.
    float reverseSpeed = 0.0f;
    /// Where the head looks this frame.
    fw::Transform* lookPoint = nullptr;
    /// The default look target.
    fw::Transform* camPoint = nullptr;
    /// A point of interest the rider looks at when near.
    fw::Transform* poi01 = nullptr;
    /// Radius around poi01 within which the rider looks at it, metres.
    float distanceToPoi = 0.0f;
    /// The grips and the pedals; each goal is skipped while its target is unset.
    fw::Transform* IK_rightHandTarget = nullptr;
    fw::Transform* IK_leftHandTarget = nullptr;
    fw::Transform* IK_rightLegTarget = nullptr;
    fw::Transform* IK_leftLegTarget = nullptr;
    /// Ragdoll template per rider index ("MyCharcter"), each named "char_ragDoll".
    std::vector<fw::GameObject*> ragDoll;
    /// The ragdoll spawned on a crash.
    fw::GameObject* MyRagdoll = nullptr;
    /// Set when the rider has been thrown off; cleared by a rider restart.
    bool ragdollLaunched = false;
    /// A physics-driven joint whose pitch and yaw the rider's body copies; unset, the frame step is skipped.
    fw::Transform* fakeCharPhysJoint = nullptr;
    /// The bicycle's physics object; only one named "rigid_bike" throws the rider off.
    fw::GameObject* bikeRideOn = nullptr;
    /// The bicycle component of bikeRideOn, found at start.
    bicycle_code* bikeStatusCrashed = nullptr;
    /// The scene object "gameScenario" and its control hub, found at start.
    fw::GameObject* ctrlHub = nullptr;
    controlHub* outsideControls = nullptr;

    biker_logic();

    void Start() override;
    /// The frame step.
    void Update() override;
    /// The goal and look-at step.
    void OnAnimatorIK(int layerIndex) override;

    /// Fires the stunt animation for "bannyhope", "manual", "backflip360" or "rightflip180" (exact case).
    void PlayA(std::string_view name) override;
    /// Eases lean and move-along back while their inputs are released; part of the frame step.
    void bikerComeback();
    /// Throws the rider off as a ragdoll and ends the run; does nothing once the rider is thrown off.
    void createRagDoll();

private:
    void RemapReferences(const fw::CloneMap& map) override;
    void SteerParameters(float dt);
    void RiderRestart();
    void SpeedLayers();
    fw::GameObject* Model() const;
};
