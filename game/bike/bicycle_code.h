#pragma once
// The bicycle: turns the rider's commands in the control hub into wheel torques, brakes, steering and a
// moving centre of mass every physics step, keeps the wheels, fork and swing arm on the ground, and detects
// crashes. It sits on the bicycle's physics object "rigid_bike".

#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "game/input/controlHub.h"

namespace fw {
class WheelCollider;
class Rigidbody;
class MeshRenderer;
}  // namespace fw
class pedalControls;

class bicycle_code : public fw::Behaviour<bicycle_code> {
public:
    /// Front wheel; its object is "coll_front_wheel".
    fw::WheelCollider* coll_frontWheel = nullptr;
    /// Rear wheel; its object is "coll_rear_wheel".
    fw::WheelCollider* coll_rearWheel = nullptr;
    /// Visible front wheel; its renderer's colour shows the wheel's state.
    fw::GameObject* meshFrontWheel = nullptr;
    /// Visible rear wheel, likewise.
    fw::GameObject* meshRearWheel = nullptr;
    /// The front wheel's ground ray found nothing this step.
    bool isFrontWheelInAir = true;
    /// Grip lost by the tyres while the rear brake is held, 0..0.9.
    float stiffPowerGain = 0.0f;
    /// Fore-and-aft marker offset from the rider's weight shift, metres.
    float tmpMassShift = 0.0f;
    /// The bicycle has crashed; cleared only by a restart.
    bool crashed = false;
    /// Roll band (degrees, 0..360) in which the bicycle has fallen over.
    float crashAngle01 = 0.0f, crashAngle02 = 0.0f;
    /// Pitch band (degrees, 0..360) in which the bicycle has flipped.
    float crashAngle03 = 0.0f, crashAngle04 = 0.0f;
    /// The centre-of-mass marker, a child of the bicycle (x sideways, y up, z forwards).
    fw::Transform* CoM = nullptr;
    /// Marker height while riding, metres.
    float normalCoM = 0.0f;
    /// Marker height after a crash, metres.
    float CoMWhenCrahsed = 0.0f;
    /// Rear swing arm; set only on a full-suspension bicycle.
    fw::Transform* rearPendulumn = nullptr;
    /// Handlebar.
    fw::Transform* steeringWheel = nullptr;
    /// Lower, sliding part of the fork.
    fw::Transform* suspensionFront_down = nullptr;
    /// Front and rear spring rates taken at start, N/m.
    int normalFrontSuspSpring = 0;
    int normalRearSuspSpring = 0;
    /// Set by every front-brake step: the front spring drops and builds up again.
    bool forgeBlocked = true;
    /// Wheelbase taken at start: front collider's local z minus the rear's, metres.
    float baseDistance = 0.0f;
    /// Largest steering angle (degrees) by speed (km/h).
    fw::AnimationCurve wheelbarRestrictCurve{{{0.0f, 20.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 0.0f, 0.0f}}};
    /// This step's largest steering angle, degrees.
    float tempMaxWheelAngle = 0.0f;
    /// Scratch: world centre of the wheel being placed.
    fw::Vector3 wheelCCenter{};
    /// Scratch: the wheel's ground ray.
    fw::RaycastHit hit{};
    /// Front brake torque at full brake, N m (the scene's value times 30 after start).
    float frontBrakePower = 0.0f;
    /// Rear motor torque at full pedalling, N m (the scene's value times 20 after start).
    float LegsPower = 0.0f;
    /// Air-resistance factor.
    float airRes = 0.0f;
    /// The object "gameScenario" and its hub.
    fw::GameObject* ctrlHub = nullptr;
    controlHub* outsideControls = nullptr;
    /// The front collider's force-application-point distance at start, metres.
    float frontWheelAPD = 0.0f;
    /// The object "bicycle_pedals" and its pedalling component.
    fw::GameObject* pedals = nullptr;
    pedalControls* linkToStunt = nullptr;
    /// rearPendulumn is set.
    bool rearPend = false;
    /// Speed, km/h rounded to one decimal.
    float bikeSpeed = 0.0f;
    /// Reverse mode.
    bool isReverseOn = false;

    bicycle_code();

    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(fw::Collider& other) override;

    /// Places one wheel's visual on the ground under its collider, steers and spins it.
    void ApplyLocalPositionToVisuals(fw::WheelCollider& collider);
    /// Back to the normal rear spring rate.
    void RearSuspensionRestoration();
    /// After a front-brake step the front spring drops to sprWeakness, then builds up by 500 a step.
    void FrontSuspensionRestoration(int sprWeakness);

private:
    void RemapReferences(const fw::CloneMap& map) override;
    void ApplyMarker();
    void SetWheelColour(fw::GameObject* mesh, float r, float g, float b);
    // Local Euler angles of the body's own pose (roll z, pitch x, heading y), degrees 0..360.
    fw::Vector3 BodyEuler() const;
    // What one physics step acts on: the rider's commands, whether a stunt runs, the body's pose.
    struct StepInput {
        controlHub::Commands c;
        bool stuntIsOn = false;
        fw::Vector3 pose{};
    };
    // The physics step, in order (FixedUpdate calls them one after the other).
    void FollowWheels();
    void ClearWheelColours();
    void AirResistanceAndSpeed();
    void LiftFrontContact();
    void ClearTorques();
    void PedalForwards(const StepInput& in);
    void PedalReverse(const StepInput& in);
    void HardPedalling(const StepInput& in);
    void FrontBrake(const StepInput& in);
    void RearBrake(const StepInput& in);
    void ToggleReverse(const StepInput& in);
    void Steer(const StepInput& in);
    void ShiftWeight(const StepInput& in);
    void Coast(const StepInput& in);
    void CentreWeight(const StepInput& in);
    void Restart(const StepInput& in);
    void DetectCrash(const StepInput& in);

    fw::Rigidbody* body_ = nullptr;
    fw::MeshRenderer* frontRenderer_ = nullptr;
    fw::MeshRenderer* rearRenderer_ = nullptr;
    // The last step was a hard-pedalling step: the rider stands, the weight thrown back and down.
    bool standing_ = false;
};
