#pragma once
// The rig description of a humanoid model: which transform under the model is which bone, and the model's
// rest pose. One avatar serves every copy of the same model; an Animator binds it to the transforms of the
// model it drives.

#include <array>
#include <memory>
#include <string>

#include "engine/anim/HumanBone.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fw {

/// Rest pose of one bone, relative to its parent transform.
struct BoneRest {
    /// Metres, in the parent transform's frame.
    Vector3 localPosition;
    Quaternion localRotation;
    /// Rotation of the bone relative to the model root in the rest pose.
    Quaternion modelRotation;
};

/// Bone names and rest pose of one humanoid model.
struct Avatar {
    /// Name for logs.
    std::string name = "avatar";
    /// Transform name of each bone under the model (empty: the model has no such bone; only the chest, the
    /// neck and the shoulders may be missing).
    std::array<std::string, kHumanBoneCount> boneNames = DefaultBoneNames();
    /// Rest pose of each mapped bone.
    std::array<BoneRest, kHumanBoneCount> rest{};
    /// False: `rest` is unused and the Animator takes the model's pose at binding as its rest pose.
    bool hasRestPose = false;

    /// The bone names of the skeleton builder: each bone's HumanBoneName.
    static std::array<std::string, kHumanBoneCount> DefaultBoneNames();
    /// Describes the model under modelRoot in its current pose as the rest pose, with the given bone names.
    /// Bones that are not found keep their name but get an identity rest (Bind reports them).
    static std::shared_ptr<Avatar> FromHierarchy(
        const Transform& modelRoot, std::string name = "avatar",
        std::array<std::string, kHumanBoneCount> names = DefaultBoneNames());
    /// True when the bone must exist for the rig to work (all but the chest, the neck and the shoulders).
    static bool IsRequired(HumanBone b);
};

/// The transforms of one model that an avatar names.
class AvatarBinding {
public:
    /// Finds every mapped bone by name under searchRoot (the root itself included). Returns false and names
    /// the first missing required bone in `missing` when the rig is incomplete; found bones stay bound either
    /// way.
    bool Bind(const Avatar& avatar, Transform& searchRoot, std::string* missing = nullptr);
    /// Forgets every bone.
    void Clear();
    /// The bone's transform, nullptr when unbound or destroyed since binding.
    Transform* bone(HumanBone b) const;
    /// True when every required bone was found and none has been destroyed.
    bool complete() const;

private:
    std::array<Transform*, kHumanBoneCount> bones_{};
    std::array<WeakRef<GameObject>, kHumanBoneCount> alive_{};
    bool complete_ = false;
};

}  // namespace fw
