/*
 * Stores and samples per-bone keyframes, and builds whole clips from lists of poses. Keys go in
 * through the bone tracks, which spread a rotation over four curves and a position over three;
 * sampling reads the same curves back and joins the components. FromPoses adds its keys first,
 * then fixes the length, then smooths, because the smoothing of a looping clip depends on the
 * length.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

namespace fw {

Quaternion BoneTrack::SampleRotation(float t) const {
    if (!hasRotation()) return Quaternion::identity();
    // The four components are interpolated separately, so between keys the result drifts off unit
    // length and must be normalised to be a rotation again.
    Quaternion q(rotation[0].Evaluate(t), rotation[1].Evaluate(t), rotation[2].Evaluate(t),
                 rotation[3].Evaluate(t));
    return q.normalized();
}

Vector3 BoneTrack::SamplePosition(float t) const {
    if (!hasPosition()) return Vector3::zero();
    return {position[0].Evaluate(t), position[1].Evaluate(t), position[2].Evaluate(t)};
}

// q and -q are the same rotation, but curves running from one sign to the other would pass near
// zero. With a previous w of 1 and a new key of w -0.9, the dot product is negative and the new
// key is stored with w 0.9. Add keys in time order: one inserted between others is matched only to
// the key before it.
void BoneTrack::AddRotationKey(float time, Quaternion q) {
    q = q.normalized();
    if (hasRotation()) {
        // Compare with the key just before this time so neighbouring keys lie in one hemisphere.
        const auto& w = rotation[3].keys();
        std::size_t i = 0;
        while (i + 1 < w.size() && w[i + 1].time <= time) ++i;
        // One index serves all four curves, so they must hold keys at the same times; add rotation
        // keys through this method to keep that true.
        Quaternion prev(rotation[0].keys()[i].value, rotation[1].keys()[i].value, rotation[2].keys()[i].value,
                        w[i].value);
        if (Quaternion::Dot(prev, q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
    }
    rotation[0].AddKey(time, q.x);
    rotation[1].AddKey(time, q.y);
    rotation[2].AddKey(time, q.z);
    rotation[3].AddKey(time, q.w);
}

void BoneTrack::AddPositionKey(float time, Vector3 p) {
    position[0].AddKey(time, p.x);
    position[1].AddKey(time, p.y);
    position[2].AddKey(time, p.z);
}

float AnimationClip::duration() const {
    if (length > 0.0f) return length;
    float end = 0.0f;
    for (const auto& t : tracks) {
        for (const auto& c : t.rotation) end = std::max(end, c.endTime());
        for (const auto& c : t.position) end = std::max(end, c.endTime());
    }
    return end;
}

// The reference points into the tracks vector, so a later call that adds a track can invalidate
// it.
BoneTrack& AnimationClip::Track(HumanBone b) {
    for (auto& t : tracks)
        if (t.bone == b) return t;
    tracks.push_back(BoneTrack{b, {}, {}, {}});
    return tracks.back();
}

BoneTrack& AnimationClip::Track(const std::string& path) {
    for (auto& t : tracks)
        if (t.bone == HumanBone::Count && t.path == path) return t;
    tracks.push_back(BoneTrack{HumanBone::Count, path, {}, {}});
    return tracks.back();
}

const BoneTrack* AnimationClip::FindTrack(HumanBone b) const {
    for (const auto& t : tracks)
        if (t.bone == b) return &t;
    return nullptr;
}

void AnimationClip::SmoothTangents() {
    float loopLength = loop ? duration() : 0.0f;
    for (auto& t : tracks) {
        for (auto& c : t.rotation) c.SmoothTangents(loopLength);
        for (auto& c : t.position) c.SmoothTangents(loopLength);
    }
}

std::shared_ptr<AnimationClip> AnimationClip::Pose(
    std::string name, std::initializer_list<std::pair<HumanBone, Vector3>> eulers) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), true);
    for (const auto& [bone, e] : eulers) clip->SetEulerKey(bone, 0.0f, e);
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromPoses(
    std::string name, const std::vector<std::vector<std::pair<HumanBone, Vector3>>>& poses,
    float secondsPerPose, bool loop) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), loop);
    for (std::size_t i = 0; i < poses.size(); ++i)
        for (const auto& [bone, e] : poses[i])
            clip->SetEulerKey(bone, static_cast<float>(i) * secondsPerPose, e);
    // Four poses 0.5 s apart have keys at 0, 0.5, 1 and 1.5. A looping clip repeats the first pose
    // at 2 and lasts 2 s; otherwise it ends on the last pose at 1.5 s.
    if (loop && !poses.empty()) {
        float end = static_cast<float>(poses.size()) * secondsPerPose;
        for (const auto& [bone, e] : poses.front()) clip->SetEulerKey(bone, end, e);
        clip->length = end;
    } else if (!poses.empty()) {
        clip->length = static_cast<float>(poses.size() - 1) * secondsPerPose;
    }
    clip->SmoothTangents();
    return clip;
}

}  // namespace fw
