#include "game/bike/bicycle_code.h"

#include <cmath>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/pedalControls.h"
#include "game/input/controlHub.h"
#include "game/state/MyStaticMannager.h"

using fw::Quaternion;
using fw::Vector3;

namespace {
// These must match the names of the collider objects; under another name the front wheel would no
// longer update isFrontWheelInAir.
constexpr const char* kFrontWheelName = "coll_front_wheel";
constexpr const char* kRearWheelName = "coll_rear_wheel";
}  // namespace

bicycle_code::bicycle_code() = default;

// Meant to run once: the two powers and the wheel heights are changed relative to their current
// values, so a second run would compound them.
void bicycle_code::Start() {
    rearPend = rearPendulumn != nullptr;
    frontWheelAPD = coll_frontWheel->forceAppPointDistance;

    // Without a hub every command reads as 0, and without the pedals object no stunt is ever seen
    // as under way.
    outsideControls = controlHub::FindInScene(gameObject().world(), "bicycle_code");
    ctrlHub = outsideControls ? &outsideControls->gameObject() : nullptr;

    pedals = gameObject().world().Find("bicycle_pedals");
    linkToStunt = pedals ? pedals->GetComponent<pedalControls>() : nullptr;

    body_ = gameObject().GetComponent<fw::Rigidbody>();
    FW_ASSERT(body_ != nullptr);
    // Moving the centre of mass to the marker must not change how the bicycle turns.
    const Vector3 inertia = body_->inertiaTensor();
    body_->SetCenterOfMass(CoM->localPosition());
    body_->SetInertiaTensor(inertia);

    frontRenderer_ = meshFrontWheel ? meshFrontWheel->GetComponent<fw::MeshRenderer>() : nullptr;
    rearRenderer_ = meshRearWheel ? meshRearWheel->GetComponent<fw::MeshRenderer>() : nullptr;
    SetWheelColour(meshFrontWheel, 0, 0, 0);
    SetWheelColour(meshRearWheel, 0, 0, 0);

    body_->interpolation = fw::RigidbodyInterpolation::Interpolate;

    frontBrakePower = frontBrakePower * 30.0f;
    LegsPower = LegsPower * 20.0f;

    // Saved before the first step alters the springs; these are the values the restoration methods
    // return to. The cast drops any fraction.
    normalRearSuspSpring = static_cast<int>(coll_rearWheel->suspensionSpring.spring);
    normalFrontSuspSpring = static_cast<int>(coll_frontWheel->suspensionSpring.spring);

    // Wheelbase along the bicycle's length; hard pedalling derives the rider's weight position
    // from it.
    baseDistance =
        coll_frontWheel->transform().localPosition().z - coll_rearWheel->transform().localPosition().z;

    // The visible wheel drops by a quarter of the suspension travel, 0.05 for a travel of 0.2.
    // Without a swing arm nothing below sets its height again.
    if (meshRearWheel) {
        fw::Transform& rw = meshRearWheel->transform();
        Vector3 p = rw.localPosition();
        p.y += coll_rearWheel->suspensionDistance * -0.25f;
        rw.SetLocalPosition(p);
    }
    fw::Transform& rc = coll_rearWheel->transform();
    Vector3 rp = rc.localPosition();
    // Same as y * 0.95: a height of 0.4 becomes 0.38.
    rp.y = rp.y + rp.y / -20.0f;
    rc.SetLocalPosition(rp);
}

Vector3 bicycle_code::BodyEuler() const {
    Quaternion q = body_->rotation();
    if (const fw::Transform* parent = transform().parent()) q = Quaternion::Inverse(parent->rotation()) * q;
    return q.eulerAngles();
}

void bicycle_code::FixedUpdate() {
    if (!MyStaticMannager::GameStart) return;
    StepInput in{outsideControls ? outsideControls->Read() : controlHub::Commands{},
                 linkToStunt && linkToStunt->stuntIsOn,
                 {}};

    FollowWheels();  // 1-2
    // The body's roll, pitch and heading: nothing moves the body before the restart.
    in.pose = BodyEuler();
    ClearWheelColours();      // 3
    AirResistanceAndSpeed();  // 4-5
    LiftFrontContact();       // 6
    ClearTorques();
    PedalForwards(in);  // 7
    PedalReverse(in);   // 8
    HardPedalling(in);  // 9
    FrontBrake(in);     // 10
    RearBrake(in);      // 11
    ToggleReverse(in);  // 12
    Steer(in);          // 13
    ShiftWeight(in);    // 14
    Coast(in);          // 15
    CentreWeight(in);   // 16-17
    Restart(in);        // 18
    DetectCrash(in);    // 19-20
}

// 1-2. Wheels on the ground, then the swing arm and the fork from where the wheels are.
void bicycle_code::FollowWheels() {
    fw::WheelCollider& front = *coll_frontWheel;
    fw::WheelCollider& rear = *coll_rearWheel;
    ApplyLocalPositionToVisuals(front);
    ApplyLocalPositionToVisuals(rear);
    if (rearPend && meshRearWheel) {
        const Vector3 e = rearPendulumn->localEulerAngles();
        const float x = meshRearWheel->transform().localPosition().y * 100.0f - 8.0f;
        rearPendulumn->SetLocalRotation(Quaternion::Euler(x, e.y, e.z));
    }
    if (meshFrontWheel) {
        fw::Transform& wheel = meshFrontWheel->transform();
        Vector3 down = suspensionFront_down->localPosition();
        down.y = wheel.localPosition().y - 0.15f;
        suspensionFront_down->SetLocalPosition(down);
        Vector3 p = wheel.localPosition();
        p.z = p.z + (down.y + 0.4f) / -5.0f;
        wheel.SetLocalPosition(p);
    }
}

// 3. The wheel colours show this step's state.
void bicycle_code::ClearWheelColours() {
    SetWheelColour(meshFrontWheel, 0, 0, 0);
    SetWheelColour(meshRearWheel, 0, 0, 0);
}

// 4-5. Air resistance and the speed everyone reads.
void bicycle_code::AirResistanceAndSpeed() {
    fw::Rigidbody& rb = *body_;
    const float s = rb.velocity().magnitude();
    if (!crashed) {
        rb.drag = s / 210.0f * airRes;
        rb.angularDrag = s / 20.0f + 7.0f;
    }
    bikeSpeed = std::nearbyint(s * 3.6f * 10.0f) * 0.1f;
}

// 6. The front contact point rises toward the hub as the bicycle speeds up.
void bicycle_code::LiftFrontContact() {
    fw::WheelCollider& front = *coll_frontWheel;
    front.forceAppPointDistance = frontWheelAPD + bikeSpeed / -1000.0f;
    if (front.forceAppPointDistance < 0.001f) front.forceAppPointDistance = 0.001f;
}

// No torque outlives the input that asked for it: each step sets the torques from this step's commands
// (the steps below leave a torque alone when their condition fails, so going straight from pedalling to
// the rear brake kept pushing the bicycle).
void bicycle_code::ClearTorques() {
    fw::WheelCollider& front = *coll_frontWheel;
    fw::WheelCollider& rear = *coll_rearWheel;
    front.motorTorque = 0.0f;
    front.brakeTorque = 0.0f;
    rear.motorTorque = 0.0f;
}

// 7. Pedalling forwards.
void bicycle_code::PedalForwards(const StepInput& in) {
    fw::WheelCollider& front = *coll_frontWheel;
    fw::WheelCollider& rear = *coll_rearWheel;
    if (!crashed && in.c.Vertical > 0.0f && !isReverseOn) {
        front.brakeTorque = 0.0f;
        rear.motorTorque = LegsPower * in.c.Vertical;
        SetWheelColour(meshRearWheel, 0, 1, 0);
        CoM->SetLocalPosition({CoM->localPosition().x, normalCoM, tmpMassShift});
        ApplyMarker();
    }
}

// 8. Pedalling in reverse mode: the torque turns forward above LegsPower * V / 100 km/h of backwards
// speed, which caps it. The term is the speed backwards along the heading, not the size of the velocity:
// with the size, a forward roll turned into a forward push that grew with the speed (42 km/h from a
// 1 km/h roll). A forward roll is pedalled against as from rest.
void bicycle_code::PedalReverse(const StepInput& in) {
    fw::WheelCollider& rear = *coll_rearWheel;
    if (!crashed && in.c.Vertical > 0.0f && isReverseOn) {
        const Vector3 forward = body_->rotation() * Vector3::forward();
        const float backwards = std::fmax(0.0f, -Vector3::Dot(body_->velocity(), forward) * 3.6f);
        rear.motorTorque = backwards * 50.0f + LegsPower * in.c.Vertical * -0.5f;
        SetWheelColour(meshRearWheel, 0, 1, 0);
        CoM->SetLocalPosition({CoM->localPosition().x, normalCoM, tmpMassShift});
        ApplyMarker();
    }
}

// 9. Hard pedalling: the rider stands up and throws the weight back and down.
void bicycle_code::HardPedalling(const StepInput& in) {
    fw::WheelCollider& front = *coll_frontWheel;
    fw::WheelCollider& rear = *coll_rearWheel;
    fw::Rigidbody& rb = *body_;
    if (!crashed && in.c.Vertical > 0.9f && !isReverseOn) {
        front.brakeTorque = 0.0f;
        rear.motorTorque = LegsPower * 1.2f;
        SetWheelColour(meshRearWheel, 0, 1, 0);
        rb.angularDrag = 20.0f;
        Vector3 m = CoM->localPosition();
        m.z = tmpMassShift - (baseDistance / -1.4f + 1.38f);
        const float r = in.pose.z;
        float lean = 0.0f;
        if (r < 70.0f) lean = std::fmin(r / 30.0f, 0.5f);
        if (r > 290.0f) lean = std::fmin((360.0f - r) / 30.0f, 0.5f);
        const float q = bikeSpeed / 3.0f / 100.0f;
        const float drop = q + lean > 0.5f ? 0.5f : q;
        m.y = -(baseDistance / -2.8f + 0.995f) - drop;
        CoM->SetLocalPosition(m);
        ApplyMarker();
        rear.suspensionSpring.spring = 200000.0f;
        standing_ = true;
    } else {
        RearSuspensionRestoration();
        // The rider sits back down when hard pedalling ends. Lighter pedalling and coasting put the weight
        // back anyway; going straight to the front brake did not, and the weight stayed behind the rear
        // axle for seconds with the front tyre unloaded (20 m to stop from 35 km/h).
        if (standing_) {
            CoM->SetLocalPosition({CoM->localPosition().x, normalCoM, tmpMassShift});
            ApplyMarker();
            standing_ = false;
        }
    }
}

// 10. Front brake: the weight moves forwards and up while the bicycle is moving.
void bicycle_code::FrontBrake(const StepInput& in) {
    fw::WheelCollider& front = *coll_frontWheel;
    fw::WheelCollider& rear = *coll_rearWheel;
    fw::Rigidbody& rb = *body_;
    if (!crashed && in.c.Vertical < 0.0f && !isFrontWheelInAir) {
        front.brakeTorque = frontBrakePower * -in.c.Vertical;
        rear.motorTorque = 0.0f;
        Vector3 m = CoM->localPosition();
        if (bikeSpeed > 1.0f) {
            const float b = in.c.rearBrakeOn ? 0.0025f : 0.0f;
            m.y = m.y + frontBrakePower / 200000.0f + tmpMassShift / 50.0f - b;
            m.z = m.z + 0.0025f;
        } else {
            const Vector3 e = in.pose;
            if ((e.z < 45.0f || e.z > 315.0f) && (e.x < 5.0f || e.x > 355.0f)) m.y = normalCoM;
        }
        if (m.y >= -0.2f) m.y = -0.2f;
        const float zLimit = rb.mass / 500.0f + 0.2f;
        if (m.z >= zLimit) m.z = zLimit;
        CoM->SetLocalPosition(m);
        ApplyMarker();
        SetWheelColour(meshFrontWheel, 1, 0, 0);
        forgeBlocked = true;
    } else {
        FrontSuspensionRestoration(0);
    }
}

// 11. Rear brake: the rear tyre loses sideways grip the longer it is held (skids).
void bicycle_code::RearBrake(const StepInput& in) {
    fw::WheelCollider& front = *coll_frontWheel;
    fw::WheelCollider& rear = *coll_rearWheel;
    if (!crashed && in.c.rearBrakeOn) {
        rear.brakeTorque = frontBrakePower * 0.5f;
        Vector3 m = CoM->localPosition();
        const float pitch = in.pose.x;
        if (pitch > 180.0f && pitch < 350.0f) m.z = tmpMassShift;
        front.forceAppPointDistance = 0.25f;
        stiffPowerGain =
            std::fmin(stiffPowerGain + (bikeSpeed / -10000.0f + 0.025f), bikeSpeed / -300.0f + 0.9f);
        m.z += 0.05f;
        if (m.z >= 0.5f) m.z = 0.5f;
        CoM->SetLocalPosition(m);
        rear.sidewaysFriction.stiffness = 0.9f - stiffPowerGain;
        SetWheelColour(meshRearWheel, 1, 0, 0);
    } else {
        rear.brakeTorque = 0.0f;
        stiffPowerGain = std::fmax(stiffPowerGain - 0.05f, 0.0f);
        rear.sidewaysFriction.stiffness = 1.0f - stiffPowerGain;
        front.sidewaysFriction.stiffness = 1.0f - stiffPowerGain;
    }
}

// 12. Reverse mode toggles only at a standstill; while moving the request waits.
void bicycle_code::ToggleReverse(const StepInput& in) {
    if (!crashed && outsideControls && in.c.reverse && bikeSpeed <= 0.0f) {
        outsideControls->ConsumeReverse();
        isReverseOn = !isReverseOn;
    }
}

// 13. Steering, narrowed with speed.
void bicycle_code::Steer(const StepInput& in) {
    fw::WheelCollider& front = *coll_frontWheel;
    tempMaxWheelAngle = wheelbarRestrictCurve.Evaluate(bikeSpeed);
    if (!crashed && in.c.Horizontal != 0.0f) {
        front.steerAngle = tempMaxWheelAngle * in.c.Horizontal;
        const Quaternion R = front.transform().rotation();
        steeringWheel->SetRotation(R * Quaternion::Euler(0.0f, front.steerAngle, R.z));
    } else {
        front.steerAngle = 0.0f;
    }
}

// 14. The rider's weight shift.
void bicycle_code::ShiftWeight(const StepInput& in) {
    if (in.c.VerticalMassShift > 0.0f || in.c.VerticalMassShift < 0.0f) {
        tmpMassShift = in.c.VerticalMassShift / 12.5f;
        Vector3 m = CoM->localPosition();
        m.z = tmpMassShift;
        CoM->SetLocalPosition(m);
        ApplyMarker();
    }
    if (in.c.HorizontalMassShift < 0.0f || in.c.HorizontalMassShift > 0.0f) {
        Vector3 m = CoM->localPosition();
        m.x = in.c.HorizontalMassShift / 40.0f;
        CoM->SetLocalPosition(m);
        ApplyMarker();
    }
}

// 15. Coasting: no torque on either wheel.
void bicycle_code::Coast(const StepInput& in) {
    fw::WheelCollider& front = *coll_frontWheel;
    fw::WheelCollider& rear = *coll_rearWheel;
    if ((!crashed && in.c.Vertical == 0.0f && !in.c.rearBrakeOn && !in.stuntIsOn) ||
        (in.c.Vertical < 0.0f && isFrontWheelInAir)) {
        CoM->SetLocalPosition({CoM->localPosition().x, normalCoM, tmpMassShift});
        front.motorTorque = 0.0f;
        front.brakeTorque = 0.0f;
        rear.motorTorque = 0.0f;
        rear.brakeTorque = 0.0f;
        ApplyMarker();
    }
}

// 16-17. The weight drifts back to the middle when the rider lets go.
void bicycle_code::CentreWeight(const StepInput& in) {
    if (in.c.VerticalMassShift == 0.0f && in.c.Vertical >= 0.0f && in.c.Vertical <= 0.9f &&
        !in.c.rearBrakeOn && !in.stuntIsOn) {
        Vector3 m = CoM->localPosition();
        m.z = 0.0f;
        CoM->SetLocalPosition(m);
        tmpMassShift = 0.0f;
    }
    if (in.c.HorizontalMassShift == 0.0f && in.c.Vertical <= 0.0f && !in.c.rearBrakeOn) {
        Vector3 m = CoM->localPosition();
        m.x = 0.0f;
        CoM->SetLocalPosition(m);
    }
}

// 18. Restart: back on the wheels where it is (or at the start pose), at rest.
// It starts from the body's pose: the drawn one trails it by up to a step.
void bicycle_code::Restart(const StepInput& in) {
    fw::WheelCollider& front = *coll_frontWheel;
    fw::WheelCollider& rear = *coll_rearWheel;
    fw::Rigidbody& rb = *body_;
    if (in.c.restartBike) {
        Vector3 p = rb.position();
        float heading = in.pose.y;
        if (in.c.fullRestartBike) {
            p = {0.0f, 1.0f, -11.0f};
            heading = 0.0f;
        }
        crashed = false;
        rb.SetPosition(p + Vector3{0.0f, 0.1f, 0.0f});
        rb.SetRotation(Quaternion::Euler(0.0f, heading, 0.0f));
        rb.SetVelocity(Vector3::zero());
        rb.SetAngularVelocity(Vector3::zero());
        CoM->SetLocalPosition({0.0f, normalCoM, 0.0f});
        front.motorTorque = 0.0f;
        front.brakeTorque = 0.0f;
        rear.motorTorque = 0.0f;
        rear.brakeTorque = 0.0f;
        ApplyMarker();
    }
}

// 19. Crash detection: fallen over or flipped, unless a stunt is under way.
void bicycle_code::DetectCrash(const StepInput& in) {
    fw::WheelCollider& rear = *coll_rearWheel;
    fw::Rigidbody& rb = *body_;
    const Vector3 e = in.c.restartBike ? BodyEuler() : in.pose;
    const bool fallen = crashAngle01 <= e.z && e.z <= crashAngle02;
    const bool flipped = crashAngle03 <= e.x && e.x <= crashAngle04;
    if ((fallen || flipped) && !in.stuntIsOn) {
        rb.drag = 0.1f;
        rb.angularDrag = 0.01f;
        crashed = true;
        CoM->SetLocalPosition({0.0f, CoMWhenCrahsed, 0.0f});
        ApplyMarker();
    }
    // 20.
    if (crashed) rear.motorTorque = 0.0f;
}

// The same wreck as in block 19, except that a stunt under way gives no exemption.
void bicycle_code::OnTriggerEnter(fw::Collider& other) {
    fw::GameObject& water = other.gameObject();
    if (!water.CompareTag("Water")) return;
    fw::Rigidbody& rb = *body_;
    rb.drag = 0.1f;
    rb.angularDrag = 0.01f;
    crashed = true;
    CoM->SetLocalPosition({0.0f, CoMWhenCrahsed, 0.0f});
    ApplyMarker();
    // The same water wrecks the bicycle only once.
    if (auto* box = water.GetComponent<fw::BoxCollider>())
        box->SetEnabled(false);
    else
        other.SetEnabled(false);
}

void bicycle_code::ApplyLocalPositionToVisuals(fw::WheelCollider& c) {
    fw::Transform& ct = c.transform();
    if (ct.childCount() == 0) return;
    fw::Transform& w = *ct.GetChild(0);
    // The ray starts where the body is; the drawn bicycle trails it between steps (by 0.16 m at 29 km/h).
    // The wheel is then put at the same place relative to the drawn bicycle.
    const fw::Transform& bt = transform();
    const Vector3 shownPos = bt.position(), bodyPos = body_ ? body_->position() : shownPos;
    const Quaternion toBody =
        body_ ? body_->rotation() * Quaternion::Inverse(bt.rotation()) : Quaternion::identity();
    auto drawn = [&](Vector3 p) { return shownPos + Quaternion::Inverse(toBody) * (p - bodyPos); };
    wheelCCenter = bodyPos + toBody * (ct.TransformPoint(c.center) - shownPos);
    const std::string& name = c.gameObject().name;
    // A bicycle without a swing arm keeps its rear wheel where the model put it.
    if (rearPend || name != kRearWheelName) {
        const Vector3 up = toBody * ct.up();
        const bool front = name == kFrontWheelName;
        if (fw::Physics::Raycast(wheelCCenter, -up, c.suspensionDistance + c.radius, hit)) {
            w.SetPosition(drawn(hit.point + up * c.radius));
            if (front) isFrontWheelInAir = false;
        } else {
            w.SetPosition(drawn(wheelCCenter - up * c.suspensionDistance));
            if (front) isFrontWheelInAir = true;
        }
    }
    // Subtracting e.z undoes the half-turn flip the Euler angles show once the spin passes 90 degrees.
    const Vector3 e = w.localEulerAngles();
    w.SetLocalEulerAngles({e.x, c.steerAngle - e.z, e.z});
    w.Rotate(Vector3::right(), c.rpm() / 60.0f * 360.0f * fw::Time::fixedDeltaTime, fw::Space::Self);
}

void bicycle_code::RearSuspensionRestoration() {
    coll_rearWheel->suspensionSpring.spring = static_cast<float>(normalRearSuspSpring);
}

// The first call after braking drops the spring to sprWeakness, then each call adds 500 until the
// normal value is reached. From 0 to 30000 takes 60 steps, so the fork recovers gradually.
void bicycle_code::FrontSuspensionRestoration(int sprWeakness) {
    fw::WheelCollider& front = *coll_frontWheel;
    if (forgeBlocked) {
        front.suspensionSpring.spring = static_cast<float>(sprWeakness);
        forgeBlocked = false;
    }
    if (front.suspensionSpring.spring < static_cast<float>(normalFrontSuspSpring))
        front.suspensionSpring.spring += 500.0f;
}

// The local position is passed on unchanged, so the marker has to sit directly under the bicycle's
// own transform.
void bicycle_code::ApplyMarker() {
    body_->SetCenterOfMass(CoM->localPosition());
}

// Any mesh other than the front one is treated as the rear. A missing mesh or renderer is skipped.
void bicycle_code::SetWheelColour(fw::GameObject* mesh, float r, float g, float b) {
    fw::MeshRenderer* renderer = mesh == meshFrontWheel ? frontRenderer_ : rearRenderer_;
    if (mesh && renderer) renderer->material().color = fw::Color{r, g, b, 1.0f};
}

// Points a copied bicycle at its own parts. It includes the references Start looks up, as a copy
// may be made after that; a new pointer field belongs here too, or the copy keeps the original's.
void bicycle_code::RemapReferences(const fw::CloneMap& map) {
    map.Remap(coll_frontWheel);
    map.Remap(coll_rearWheel);
    map.Remap(meshFrontWheel);
    map.Remap(meshRearWheel);
    map.Remap(CoM);
    map.Remap(rearPendulumn);
    map.Remap(steeringWheel);
    map.Remap(suspensionFront_down);
    map.Remap(ctrlHub);
    map.Remap(outsideControls);
    map.Remap(pedals);
    map.Remap(linkToStunt);
    map.Remap(body_);
    map.Remap(frontRenderer_);
    map.Remap(rearRenderer_);
}
