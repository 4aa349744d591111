#include "engine/anim/IKSolver.h"

#include <algorithm>
#include <cmath>

namespace fw {
namespace {

float AngleBetween(Vector3 a, Vector3 b) {
    float d = Vector3::Dot(a.normalized(), b.normalized());
    return std::acos(std::clamp(d, -1.0f, 1.0f));
}

// Any unit vector perpendicular to v.
Vector3 Perpendicular(Vector3 v) {
    Vector3 p = Vector3::Cross(v, std::fabs(v.y) < 0.9f ? Vector3::up() : Vector3::right());
    return p.normalized();
}

// Rotates a transform by a world rotation about its own position.
void TurnWorld(Transform& t, Quaternion q) {
    t.SetRotation((q * t.rotation()).normalized());
}

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& mid, Transform& end, const TwoBoneGoal& goal) {
    const float posW = std::clamp(goal.positionWeight, 0.0f, 1.0f);
    const float rotW = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
    const Quaternion endRotation = end.rotation();
    if (posW > 0.0f && goal.position.finite()) {
        const Vector3 a = upper.position();
        const Vector3 b = mid.position();
        const Vector3 c = end.position();
        const Vector3 t = c + (goal.position - c) * posW;
        const float lab = (b - a).magnitude();
        const float lcb = (c - b).magnitude();
        if (lab > 1e-6f && lcb > 1e-6f) {
            const float eps = 1e-4f * (lab + lcb);
            const float reachMin = std::fabs(lab - lcb) + eps;
            const float reachMax = lab + lcb - eps;
            const float lat = std::clamp((t - a).magnitude(), reachMin, std::max(reachMin, reachMax));

            // 1. Open or close the middle joint so the chain spans lat (law of cosines on the inner angle).
            Vector3 bendAxis = Vector3::Cross(a - b, c - b);
            if (bendAxis.sqrMagnitude() < 1e-12f) {
                // Straight (or folded) chain: bend toward the hint, else the given direction.
                Vector3 toward = goal.hintWeight > 0.0f ? goal.hint - b : goal.bendDirection;
                bendAxis = Vector3::Cross(toward, c - a);
                if (bendAxis.sqrMagnitude() < 1e-12f) bendAxis = Perpendicular(c - a);
                // Rotating the end about this axis moves it toward `toward`'s side from the upper's view; the
                // middle joint then sits on the opposite side of the line a-t, so flip to put it on
                // `toward`'s.
                bendAxis = -bendAxis;
            }
            bendAxis = bendAxis.normalized();
            const float current = AngleBetween(a - b, c - b);
            const float wanted =
                std::acos(std::clamp((lab * lab + lcb * lcb - lat * lat) / (2.0f * lab * lcb), -1.0f, 1.0f));
            TurnWorld(mid, Quaternion::AngleAxis((wanted - current) * kRad2Deg, bendAxis));

            // 2. Swing the upper bone so the end lands on the target line.
            const Vector3 c1 = end.position();
            Vector3 toTarget = t - a;
            if (toTarget.sqrMagnitude() < 1e-12f)
                toTarget = c1 - a;  // target on the shoulder: keep direction
            TurnWorld(upper, Quaternion::FromToRotation(c1 - a, toTarget));

            // 3. Twist the chain about the line a-t so the middle joint bends toward the hint.
            if (goal.hintWeight > 0.0f && goal.hint.finite()) {
                Vector3 axis = toTarget.normalized();
                Vector3 m = Vector3::ProjectOnPlane(mid.position() - a, axis);
                Vector3 h = Vector3::ProjectOnPlane(goal.hint - a, axis);
                if (m.sqrMagnitude() > 1e-10f && h.sqrMagnitude() > 1e-10f) {
                    float ang = AngleBetween(m, h) * kRad2Deg;
                    if (Vector3::Dot(Vector3::Cross(m, h), axis) < 0) ang = -ang;
                    TurnWorld(upper,
                              Quaternion::AngleAxis(ang * std::clamp(goal.hintWeight, 0.0f, 1.0f), axis));
                }
            }
        }
    }
    // The end bone's rotation: its animated one (kept through the moves above), turned toward the goal.
    if (rotW > 0.0f && goal.rotation.finite()) {
        end.SetRotation(Quaternion::Slerp(endRotation, goal.rotation.normalized(), rotW));
    } else {
        end.SetRotation(endRotation);
    }
}

void RotateToward(Transform& bone, Vector3 localAxis, Vector3 target, float weight, float maxAngleDeg) {
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0.0f || !target.finite()) return;
    Vector3 from = bone.rotation() * localAxis;
    Vector3 to = target - bone.position();
    if (from.sqrMagnitude() < 1e-12f || to.sqrMagnitude() < 1e-12f) return;
    Vector3 axis = Vector3::Cross(from, to);
    float angle = AngleBetween(from, to) * kRad2Deg;
    if (axis.sqrMagnitude() < 1e-12f) {
        if (angle < 90.0f) return;   // already aligned
        axis = Perpendicular(from);  // straight behind: turn about any perpendicular axis
    }
    angle = std::min(angle, std::max(0.0f, maxAngleDeg)) * weight;
    TurnWorld(bone, Quaternion::AngleAxis(angle, axis));
}

}  // namespace fw
