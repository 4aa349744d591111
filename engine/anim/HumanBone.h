#pragma once
// The bones of a humanoid rider and how they hang together.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace fw {

/// A bone of the humanoid skeleton. Count is the number of bones, not a bone.
enum class HumanBone : int {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};

/// Number of bones in the humanoid skeleton.
inline constexpr std::size_t kHumanBoneCount = static_cast<std::size_t>(HumanBone::Count);

/// Index 0..kHumanBoneCount-1 of a bone.
constexpr std::size_t BoneIndex(HumanBone b) {
    return static_cast<std::size_t>(b);
}

/// Every bone, parents before children.
std::array<HumanBone, kHumanBoneCount> AllHumanBones();

/// The bone's name ("Hips", "LeftUpperArm", ...), also the default transform name in a rig.
std::string_view HumanBoneName(HumanBone b);

/// The bone with that name, if any (exact, case-sensitive).
std::optional<HumanBone> HumanBoneFromName(std::string_view name);

/// The bone's parent in the skeleton; Count for the hips.
HumanBone HumanBoneParent(HumanBone b);

}  // namespace fw
