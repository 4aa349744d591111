#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsInternal.h"

namespace fw {

using namespace detail;

// ---------------- friction curve ----------------

float WheelFrictionCurve::Shape(float slip) const {
    float s = std::fabs(slip);
    if (!(extremumSlip > 0)) return extremumValue;
    if (s <= extremumSlip) {
        // Hermite from (0, 0) to the peak with slope 0 there and twice the mean slope at the start.
        float t = s / extremumSlip;
        return extremumValue * t * (2.0f - t);
    }
    if (!(asymptoteSlip > extremumSlip)) return extremumValue;
    if (s >= asymptoteSlip) return asymptoteValue;
    float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
}

// ---------------- component ----------------

WheelCollider::WheelCollider(const WheelColliderDesc& desc) : WheelColliderDesc(desc) {}

WheelCollider::WheelCollider(const WheelCollider& other)
    : Behaviour<WheelCollider>(other),
      WheelColliderDesc(other),
      spin_(other.spin_),
      spinAngle_(other.spinAngle_),
      compression_(other.compression_),
      sprungMass_(other.sprungMass_),
      grounded_(other.grounded_),
      hit_(other.hit_) {}

WheelCollider::~WheelCollider() {
    if (record_.p) record_.p->impl->RemoveWheel(*this);
}

void WheelCollider::OnEnable() {
    gameObject().world().GetSystem<PhysicsWorld>().impl().AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (record_.p) record_.p->impl->RemoveWheel(*this);
    grounded_ = false;
}

float WheelCollider::rpm() const {
    return spin_ * 60.0f / (2.0f * kPi);
}

bool WheelCollider::isGrounded() const {
    return grounded_;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float WheelCollider::compression() const {
    return compression_;
}

float WheelCollider::sprungMass() const {
    return sprungMass_;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (!record_.p) return nullptr;
    record_.p->impl->EnsureTopology();
    return record_.p->owner ? record_.p->owner->rb : nullptr;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Vector3 p, s;
    Quaternion q;
    WorldPoseScale(transform(), p, q, s);
    Vector3 up = q * Vector3::up();
    Vector3 c = p + q * Vector3::Scale(center, s);
    float travel = std::max(0.0f, suspensionDistance);
    position = c - up * (travel - std::clamp(compression_, 0.0f, travel));
    rotation = q * Quaternion::AngleAxis(steerAngle, Vector3::up()) *
               Quaternion::AngleAxis(spinAngle_, Vector3::right());
}

// ---------------- the wheels' share of the physics step ----------------

namespace {

// Below this contact speed (m/s) the tyre may use its full peak grip whatever the slip: a standing or
// creeping wheel sticks instead of needing slip to build up grip.
constexpr float kStickSpeed = 1.0f;
// Slip is measured against at least this speed (m/s), so that it stays finite at a standstill.
constexpr float kSlipSpeedFloor = 0.5f;
// Sequential passes over all contacts of one body per step.
constexpr int kIterations = 10;
// Share of a bottomed-out suspension's overshoot removed per step.
constexpr float kStopBias = 0.2f;

struct Contact {
    WheelCollider* wheel;
    WheelRecord* record;
    bool grounded = false;
    bool bottomed = false;
    btVector3 point, app, r, up, normal, fwd, side;
    float travel = 0, compression = 0, overshoot = 0;
    float mEffUp = 0, mEffFwd = 0, mEffSide = 0, share = 0;
    float springImpulse = 0, stopImpulse = 0;
    bool sprung = false;
    float gamma = 0, bias = 0, mSoft = 0;  // soft-constraint terms of the spring and damper
    float fwdImpulse = 0, sideImpulse = 0, brakeImpulse = 0;
    float gripFwd = 0, gripSide = 0;
    float inertia = 1, radius = 0.35f, brakeLimit = 0;
    float brakeBase = 0, rollPerLoad = 0;  // brakeLimit = brakeBase + rollPerLoad * load impulse
    float omega = 0;
    float fwdSlip = 0, sideSlip = 0;
    btRigidBody* ground = nullptr;  // the body under the wheel (its motion carries the contact)
    bool groundPushed = false;      // a dynamic one also takes the wheel's reaction
    Collider* groundCollider = nullptr;
};

struct BodyState {
    btVector3 v, w, com;
    btScalar invMass;
    btMatrix3x3 invI;

    btVector3 PointVelocity(const btVector3& r) const { return v + w.cross(r); }
    void ApplyImpulse(const btVector3& j, const btVector3& r) {
        v += j * invMass;
        w += invI * r.cross(j);
    }
    float EffectiveMass(const btVector3& r, const btVector3& d) const {
        btVector3 rd = r.cross(d);
        btScalar k = invMass + rd.dot(invI * rd);
        return k > 1e-12f ? static_cast<float>(1 / k) : 0.0f;
    }
};

btVector3 GroundVelocity(const Contact& c) {
    if (!c.ground) return btVector3(0, 0, 0);
    return c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition());
}

// ---- the phases of the wheels' step, each over the contacts of one body ----

/// The body's velocities at the start of the step, before the tyres act.
BodyState StartState(const BodyRecord& b, float dt) {
    const btRigidBody& body = *b.body;
    BodyState st;
    st.com = body.getCenterOfMassPosition();
    st.invMass = body.getInvMass();
    st.invI = b.freeze ? btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0) : body.getInvInertiaTensorWorld();
    // This step's velocities without the tyres: gravity and the forces added so far.
    st.v = body.getLinearVelocity() + (body.getGravity() + body.getTotalForce() * st.invMass) * dt;
    st.w = body.getAngularVelocity() + st.invI * body.getTotalTorque() * dt;
    return st;
}

/// Geometry, ground rays and loads: one contact per wheel of the body, grounded where its ray hits.
void CastWheelRays(PhysicsWorld::Impl& world, BodyRecord& b, const BodyState& st, bool simulated, float dt,
                   std::vector<Contact>& contacts) {
    Vector3 bodyPos;
    Quaternion bodyRot;
    world.BodyPose(b, bodyPos, bodyRot);
    Vector3 shownPos;
    Quaternion shownRot;
    WorldPose(b.rb->transform(), shownPos, shownRot);
    Quaternion shownInv = Quaternion::Inverse(shownRot);
    for (WheelRecord* wr : b.wheels) {
        WheelCollider& wc = *wr->wheel;
        Contact c;
        c.wheel = &wc;
        c.record = wr;
        c.radius = std::isfinite(wc.radius) ? std::max(wc.radius, 0.01f) : 0.35f;
        c.travel = std::isfinite(wc.suspensionDistance) ? std::max(wc.suspensionDistance, 0.0f) : 0.0f;
        float wheelMass = (wc.mass > 0 && std::isfinite(wc.mass)) ? wc.mass : 1.0f;
        c.inertia = 0.5f * wheelMass * c.radius * c.radius;
        // The wheel's inputs must be finite; a release build goes on as before (a non-finite spin stops).
        FW_CONTRACT(std::isfinite(wc.motorTorque) && std::isfinite(wc.brakeTorque) &&
                    std::isfinite(wc.steerAngle));
        c.omega = PhysicsAccess::Spin(wc);
        if (!std::isfinite(c.omega)) c.omega = 0;
        c.brakeBase = wc.brakeTorque > 0 ? wc.brakeTorque * dt : 0.0f;
        c.rollPerLoad = wc.rollingResistance > 0 && std::isfinite(wc.rollingResistance)
                            ? std::min(wc.rollingResistance, 1.0f) * c.radius
                            : 0.0f;
        c.brakeLimit = c.brakeBase;

        // The wheel's frame on the physics pose (the Transforms may show an interpolated pose).
        Vector3 wp, ws;
        Quaternion wq;
        WorldPoseScale(wc.transform(), wp, wq, ws);
        Quaternion rot = bodyRot * (shownInv * wq);
        Vector3 pos = bodyPos + bodyRot * (shownInv * (wp - shownPos));
        Vector3 centre = pos + rot * Vector3::Scale(wc.center, ws);
        Vector3 up = rot * Vector3::up();
        Quaternion steer = rot * Quaternion::AngleAxis(wc.steerAngle, Vector3::up());
        Vector3 fwd0 = steer * Vector3::forward();
        c.up = ToBt(up);

        // Spin from the motor and the bearing's damping (the road and the brake come in the solve).
        c.omega += wc.motorTorque * dt / c.inertia;
        c.omega /= 1.0f + std::max(0.0f, wc.wheelDampingRate) * dt / c.inertia;

        RaycastHit hit;
        float reach = c.travel + c.radius;
        RayQuery q{centre, -up, reach, LayerMask{wc.groundMask.bits & LayerMask::DefaultRaycast().bits},
                   false,  &b};
        if (simulated && world.RayClosest(q, hit)) {
            c.grounded = true;
            c.point = ToBt(hit.point);
            c.normal = ToBt(hit.normal);
            c.compression = reach - hit.distance;
            c.bottomed = c.compression > c.travel;
            c.overshoot = std::max(0.0f, c.compression - c.travel);
            c.app = c.point + c.up * wc.forceAppPointDistance;
            c.r = c.app - st.com;
            btVector3 f = ToBt(fwd0);
            f -= c.normal * f.dot(c.normal);
            if (f.length2() < 1e-8f)
                f = c.up.cross(c.normal).cross(c.normal) * -1;  // wheel flat on the ground
            c.fwd = f.length2() > 1e-12f ? f.normalized() : btVector3(0, 0, 1);
            c.side = c.normal.cross(c.fwd).normalized();
            c.groundCollider = hit.collider;
            if (hit.rigidbody) {
                BodyRecord* g = PhysicsAccess::Record(*hit.rigidbody);
                if (g) {
                    c.ground = g->body.get();
                    c.groundPushed = !g->kinematic;
                }
            }
            c.mEffUp = st.EffectiveMass(c.r, c.normal);
            c.mEffFwd = st.EffectiveMass(c.r, c.fwd);
            c.mEffSide = st.EffectiveMass(c.r, c.side);
        }
        contacts.push_back(c);
    }
}

// ---- suspension: a soft constraint along the wheel's up axis (spring and damper solved implicitly, so stiff
//      springs and strong dampers stay stable in every mode of the body), never pulling ----
void SetUpSuspension(std::vector<Contact>& contacts, float dt) {
    for (Contact& c : contacts) {
        if (!c.grounded) continue;
        WheelCollider& wc = *c.wheel;
        float k = std::max(0.0f, wc.suspensionSpring.spring);
        float damper = std::max(0.0f, wc.suspensionSpring.damper);
        if (std::isnan(wc.suspensionSpring.spring) || std::isnan(wc.suspensionSpring.damper))
            k = damper = std::nanf("");
        float x = std::min(c.compression, c.travel);
        float rest = (1.0f - std::clamp(wc.suspensionSpring.targetPosition, 0.0f, 1.0f)) * c.travel;
        float soft = dt * (damper + dt * k);
        if (soft > 1e-9f || std::isnan(soft)) {
            c.gamma = 1.0f / soft;
            c.bias = (dt * k / (damper + dt * k)) / dt * (rest - x);
            c.mSoft = 1.0f / (1.0f / c.mEffUp + c.gamma);
            c.sprung = true;
        }
    }
}

// ---- tyre grip limits from the slips at the start of the solve ----
void SetGripLimits(std::vector<Contact>& contacts, const BodyState& st) {
    for (Contact& c : contacts) {
        if (!c.grounded) continue;
        WheelCollider& wc = *c.wheel;
        btVector3 vp = st.PointVelocity(c.r) - GroundVelocity(c);
        float vLong = static_cast<float>(vp.dot(c.fwd));
        float vLat = static_cast<float>(vp.dot(c.side));
        float ref = std::max(std::fabs(vLong), kSlipSpeedFloor);
        c.fwdSlip = (c.omega * c.radius - vLong) / ref;
        c.sideSlip = std::atan2(vLat, ref);
        float planar = std::sqrt(vLong * vLong + vLat * vLat);
        float stick = std::clamp(1.0f - planar / kStickSpeed, 0.0f, 1.0f);
        const WheelFrictionCurve& ff = wc.forwardFriction;
        const WheelFrictionCurve& sf = wc.sidewaysFriction;
        c.gripFwd = std::max(0.0f, ff.stiffness) * std::max(ff.Shape(c.fwdSlip), stick * ff.extremumValue);
        c.gripSide = std::max(0.0f, sf.stiffness) * std::max(sf.Shape(c.sideSlip), stick * sf.extremumValue);
    }
}

// ---- warm start: last step's impulses, where the wheel stayed on the ground ----
void WarmStart(std::vector<Contact>& contacts, BodyState& st) {
    for (Contact& c : contacts) {
        WheelRecord& rec = *c.record;
        if (!c.grounded || !rec.warm) continue;
        if (!std::isfinite(rec.spring + rec.stop + rec.fwd + rec.side + rec.brake)) continue;
        c.springImpulse = c.sprung ? rec.spring : 0.0f;
        c.stopImpulse = c.bottomed ? rec.stop : 0.0f;
        c.fwdImpulse = rec.fwd;
        c.sideImpulse = rec.side;
        c.brakeLimit = c.brakeBase + c.rollPerLoad * (c.springImpulse + c.stopImpulse);
        c.brakeImpulse = c.brakeLimit > 0 ? std::clamp(rec.brake, -c.brakeLimit, c.brakeLimit) : 0.0f;
        st.ApplyImpulse(
            c.normal * (c.springImpulse + c.stopImpulse) + c.fwd * c.fwdImpulse + c.side * c.sideImpulse,
            c.r);
        c.omega += (c.brakeImpulse - c.fwdImpulse * c.radius) / c.inertia;
    }
}

// ---- sequential solve, the loads' half of one pass: solid stop at full compression and the spring ----
void SolveLoads(std::vector<Contact>& contacts, BodyState& st, float dt) {
    for (Contact& c : contacts) {
        if (!c.grounded) continue;
        if (c.sprung) {
            float vn = static_cast<float>((st.PointVelocity(c.r) - GroundVelocity(c)).dot(c.normal));
            float d = -c.mSoft * (vn + c.bias + c.gamma * c.springImpulse);
            float acc = c.springImpulse + d;
            acc = acc > 0 ? acc : (std::isnan(acc) ? acc : 0.0f);
            d = acc - c.springImpulse;
            c.springImpulse = acc;
            st.ApplyImpulse(c.normal * d, c.r);
        }
        if (c.bottomed) {
            float vn = static_cast<float>((st.PointVelocity(c.r) - GroundVelocity(c)).dot(c.normal));
            float target = kStopBias * c.overshoot / dt;
            float acc = std::max(0.0f, c.stopImpulse + (target - vn) * c.mEffUp);
            float d = acc - c.stopImpulse;
            c.stopImpulse = acc;
            st.ApplyImpulse(c.normal * d, c.r);
        }
    }
}

// ---- sequential solve, the grip's half of one pass: rolling with the wheel's spin and brake, sideways
//      grip; each never more than the friction ellipse allows ----
void SolveGrip(std::vector<Contact>& contacts, BodyState& st) {
    for (Contact& c : contacts) {
        if (!c.grounded) continue;
        float load = c.springImpulse + c.stopImpulse;
        float maxFwd = std::max(0.0f, load * c.gripFwd);
        // Rolling resistance grows with this pass's load, like a brake that the load presses on.
        c.brakeLimit = c.brakeBase + c.rollPerLoad * std::max(0.0f, load);
        if (float b = std::clamp(c.brakeImpulse, -c.brakeLimit, c.brakeLimit); b != c.brakeImpulse) {
            c.omega += (b - c.brakeImpulse) / c.inertia;
            c.brakeImpulse = b;
        }
        float maxSide = std::max(0.0f, load * c.gripSide);

        // Rolling: the tread and the ground move together; the brake holds the spin still.
        float vLong = static_cast<float>((st.PointVelocity(c.r) - GroundVelocity(c)).dot(c.fwd));
        float invWheel = c.radius * c.radius / c.inertia;
        float dP = 0, dL = 0;
        bool held = false;
        if (c.brakeLimit > 0 && c.mEffFwd > 0) {
            // The wheel locked to the body: the tyre grips or slides at its limit, the brake takes the
            // tread's reaction. That holds whenever the brake can.
            float acc = std::clamp(c.fwdImpulse - vLong * c.mEffFwd, -maxFwd, maxFwd);
            dP = acc - c.fwdImpulse;
            float omegaAfter = c.omega - dP * c.radius / c.inertia;
            dL = -omegaAfter * c.inertia;
            held = std::fabs(c.brakeImpulse + dL) <= c.brakeLimit;
        }
        if (!held) {
            // The brake at its limit (or none): the wheel turns, the tyre sticks as far as its grip
            // allows.
            dL = 0;
            if (c.brakeLimit > 0) {
                float want = c.brakeImpulse - c.omega * c.inertia;
                float lim = std::clamp(want, -c.brakeLimit, c.brakeLimit);
                dL = lim - c.brakeImpulse;
            }
            float slip = vLong - (c.omega + dL / c.inertia) * c.radius;
            float mC = c.mEffFwd > 0 ? 1.0f / (1.0f / c.mEffFwd + invWheel) : 0.0f;
            dP = -slip * mC;
            float acc = std::clamp(c.fwdImpulse + dP, -maxFwd, maxFwd);
            dP = acc - c.fwdImpulse;
        }
        c.fwdImpulse += dP;
        c.brakeImpulse += dL;
        c.omega += (dL - dP * c.radius) / c.inertia;
        st.ApplyImpulse(c.fwd * dP, c.r);

        // Sideways.
        float vLat = static_cast<float>((st.PointVelocity(c.r) - GroundVelocity(c)).dot(c.side));
        float acc = std::clamp(c.sideImpulse - vLat * c.mEffSide, -maxSide, maxSide);
        float dS = acc - c.sideImpulse;
        c.sideImpulse = acc;
        st.ApplyImpulse(c.side * dS, c.r);

        // Friction ellipse: the peak grips bound the combined force.
        float capFwd =
            load * std::max(0.0f, c.wheel->forwardFriction.stiffness) *
            std::max(c.wheel->forwardFriction.extremumValue, c.wheel->forwardFriction.asymptoteValue);
        float capSide =
            load * std::max(0.0f, c.wheel->sidewaysFriction.stiffness) *
            std::max(c.wheel->sidewaysFriction.extremumValue, c.wheel->sidewaysFriction.asymptoteValue);
        float ef = capFwd > 0 ? c.fwdImpulse / capFwd : (c.fwdImpulse != 0 ? 1e9f : 0.0f);
        float es = capSide > 0 ? c.sideImpulse / capSide : (c.sideImpulse != 0 ? 1e9f : 0.0f);
        float e = ef * ef + es * es;
        if (e > 1.0f) {
            float scale = 1.0f / std::sqrt(e);
            float nf = c.fwdImpulse * scale, ns = c.sideImpulse * scale;
            float df = nf - c.fwdImpulse, ds = ns - c.sideImpulse;
            c.fwdImpulse = nf;
            c.sideImpulse = ns;
            c.omega -= df * c.radius / c.inertia;
            st.ApplyImpulse(c.fwd * df + c.side * ds, c.r);
        }
    }
}

// ---- airborne wheels: the brake alone acts on the spin ----
void SpinAirborneWheels(std::vector<Contact>& contacts) {
    for (Contact& c : contacts) {
        if (c.grounded) continue;
        c.brakeLimit = c.brakeBase;
        if (c.brakeLimit <= 0) continue;
        float dw = c.brakeLimit / c.inertia;
        c.omega = std::fabs(c.omega) <= dw ? 0.0f : c.omega - std::copysign(dw, c.omega);
    }
}

// ---- hand the forces to the body and keep the results with the wheels ----
void WriteBack(btRigidBody& body, std::vector<Contact>& contacts, float g, float dt) {
    for (Contact& c : contacts) {
        WheelCollider& wc = *c.wheel;
        float& omega = PhysicsAccess::Spin(wc);
        omega = std::isfinite(c.omega) ? c.omega : 0.0f;
        float& angle = PhysicsAccess::SpinAngle(wc);
        angle = std::fmod(angle + omega * dt * kRad2Deg, 360.0f);
        if (!std::isfinite(angle)) angle = 0;
        if (angle < 0) angle += 360.0f;
        PhysicsAccess::Grounded(wc) = c.grounded;
        WheelRecord& rec = *c.record;
        rec.warm = c.grounded;
        rec.spring = c.springImpulse;
        rec.stop = c.stopImpulse;
        rec.fwd = c.fwdImpulse;
        rec.side = c.sideImpulse;
        rec.brake = c.brakeImpulse;
        if (!c.grounded) {
            PhysicsAccess::Compression(wc) = 0;
            PhysicsAccess::SprungMass(wc) = 0;
            continue;
        }
        btVector3 impulse =
            c.normal * (c.springImpulse + c.stopImpulse) + c.fwd * c.fwdImpulse + c.side * c.sideImpulse;
        btVector3 force = impulse / dt;
        body.applyForce(force, c.r);
        if (c.ground && c.groundPushed) {
            c.ground->applyForce(-force, c.point - c.ground->getCenterOfMassPosition());
            c.ground->activate(true);
        }
        float load = (c.springImpulse + c.stopImpulse) / dt;
        PhysicsAccess::Compression(wc) = std::clamp(c.compression, 0.0f, c.travel);
        PhysicsAccess::SprungMass(wc) = g > 0 ? load / g : 0.0f;
        WheelHit& h = PhysicsAccess::Hit(wc);
        h.point = FromBt(c.point);
        h.normal = FromBt(c.normal);
        h.forwardDir = FromBt(c.fwd);
        h.sidewaysDir = FromBt(c.side);
        h.force = load;
        h.forwardSlip = c.fwdSlip;
        h.sidewaysSlip = c.sideSlip;
        h.collider = c.groundCollider;
    }
}

}  // namespace

void PhysicsWorld::Impl::StepWheels(BodyRecord& b, float dt) {
    bool simulated = !b.kinematic && b.body->isActive() && b.inWorld;
    static thread_local std::vector<Contact> contacts;
    contacts.clear();
    BodyState st = StartState(b, dt);
    CastWheelRays(*this, b, st, simulated, dt, contacts);
    SetUpSuspension(contacts, dt);
    SetGripLimits(contacts, st);
    WarmStart(contacts, st);
    // Loads first in every pass, then grip: grip corrections made while the loads were still settling would
    // otherwise stay behind as wheels pushing against each other.
    for (int it = 0; it < kIterations; ++it) {
        SolveLoads(contacts, st, dt);
        SolveGrip(contacts, st);
    }
    SpinAirborneWheels(contacts);
    WriteBack(*b.body, contacts, static_cast<float>(gravity.length()), dt);
}

}  // namespace fw
