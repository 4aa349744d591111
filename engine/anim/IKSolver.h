#pragma once
// Inverse kinematics on transforms: the analytic two-bone solver for arms and legs and the look-at turn for
// the spine, chest and head. Both work on world poses and write the bones' rotations only, so bone lengths
// never change.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fw {

/// What a two-bone chain should reach.
struct TwoBoneGoal {
    /// World position for the end bone, metres.
    Vector3 position;
    /// 0..1: how far the end moves from its animated place to `position`.
    float positionWeight = 1.0f;
    /// World rotation for the end bone.
    Quaternion rotation;
    /// 0..1: how far the end bone turns from its animated rotation to `rotation`.
    float rotationWeight = 0.0f;
    /// World point the middle joint (knee, elbow) bends toward.
    Vector3 hint;
    /// 0..1: how far the bending plane turns toward the hint (0 keeps the animated plane).
    float hintWeight = 0.0f;
    /// World direction the middle joint bends toward when the animated chain is straight and there is no
    /// hint.
    Vector3 bendDirection{0, 0, 1};
};

/// Turns upper and mid so the end of the chain upper -> mid -> end reaches the goal: exactly when the goal
/// lies within reach, otherwise with the chain straight and pointing at it. Never produces NaN.
void SolveTwoBoneIK(Transform& upper, Transform& mid, Transform& end, const TwoBoneGoal& goal);

/// Turns bone about its own position so that its local axis `localAxis` points toward the world point, by
/// `weight` (0..1) of the way, and never more than maxAngleDeg away from where it pointed before.
void RotateToward(Transform& bone, Vector3 localAxis, Vector3 target, float weight, float maxAngleDeg);

}  // namespace fw
