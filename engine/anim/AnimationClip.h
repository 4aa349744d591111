#pragma once
// Animation clips: keyframed local rotations and positions per bone, sampled with the curves' Hermite
// interpolation. Humanoid tracks move a HumanBone relative to the rig's rest pose, so one clip fits riders of
// every build; named tracks move the transform with that name (clips of imported models).

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Math.h"

namespace fw {

/// The animated channels of one transform.
struct BoneTrack {
    /// The humanoid bone moved (Count: the transform named `path`).
    HumanBone bone = HumanBone::Count;
    /// Transform name under the animated object, for tracks without a humanoid bone.
    std::string path;
    /// Local rotation as quaternion components x, y, z, w (empty: not animated). For a humanoid bone the
    /// rotation is applied on top of the rest rotation: local = rest * value.
    std::array<AnimationCurve, 4> rotation;
    /// Local position x, y, z in metres (empty: not animated). For a humanoid bone an offset from the rest
    /// position, in the parent's frame.
    std::array<AnimationCurve, 3> position;

    bool hasRotation() const { return !rotation[3].empty(); }
    bool hasPosition() const { return !position[0].empty(); }
    /// Rotation at t seconds (normalised; identity when not animated).
    Quaternion SampleRotation(float t) const;
    /// Position at t seconds (zero when not animated).
    Vector3 SamplePosition(float t) const;
    /// Adds a rotation key with flat tangents, flipped into the previous key's hemisphere so the curves take
    /// the short way round.
    void AddRotationKey(float time, Quaternion q);
    /// Adds a position key with flat tangents.
    void AddPositionKey(float time, Vector3 p);
};

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName, bool looping = true)
        : name(std::move(clipName)), loop(looping) {}

    /// Name for logs and tools.
    std::string name;
    /// Seconds; 0 means the time of the last key.
    float length = 0.0f;
    /// Plays round and round; otherwise holds the last frame.
    bool loop = true;
    std::vector<BoneTrack> tracks;

    /// Length in seconds (the explicit length, or the time of the last key).
    float duration() const;
    /// The track of a humanoid bone, added when missing.
    BoneTrack& Track(HumanBone b);
    /// The track of a named transform, added when missing.
    BoneTrack& Track(const std::string& path);
    /// The track of a humanoid bone, or nullptr.
    const BoneTrack* FindTrack(HumanBone b) const;

    /// Rotation key (relative to the rest pose) for a bone, as Euler angles in degrees.
    void SetEulerKey(HumanBone b, float time, Vector3 eulerDeg) {
        Track(b).AddRotationKey(time, Quaternion::Euler(eulerDeg));
    }
    /// Rotation key (relative to the rest pose) for a bone.
    void SetRotationKey(HumanBone b, float time, Quaternion q) { Track(b).AddRotationKey(time, q); }
    /// Position key for a bone: offset from its rest position, metres.
    void SetPositionKey(HumanBone b, float time, Vector3 offset) { Track(b).AddPositionKey(time, offset); }
    /// Gives every curve smooth tangents through its keys (wrapping round the clip length when looping).
    void SmoothTangents();

    /// A one-key clip holding a pose: bone rotations as Euler angles (degrees) relative to the rest pose.
    static std::shared_ptr<AnimationClip> Pose(std::string name,
                                               std::initializer_list<std::pair<HumanBone, Vector3>> eulers);
    /// A clip through several poses, one every `secondsPerPose`, with smooth tangents. A looping clip returns
    /// to its first pose at the end.
    static std::shared_ptr<AnimationClip> FromPoses(
        std::string name, const std::vector<std::vector<std::pair<HumanBone, Vector3>>>& poses,
        float secondsPerPose, bool loop);
};

}  // namespace fw
