/*
 * Answers name and parent lookups for humanoid bones from one constant table whose row number is
 * the bone's enum value. Finding a bone by name is a linear search over the same rows, so both
 * directions agree.
 */
#include "engine/anim/HumanBone.h"

namespace fw {
namespace {

struct BoneInfo {
    std::string_view name;
    HumanBone parent;
};

// Rows must stay in the enum's order, since position alone ties a row to its bone. Count as the
// parent marks the root of the skeleton.
constexpr std::array<BoneInfo, kHumanBoneCount> kBones{{
    {"Hips", HumanBone::Count},
    {"Spine", HumanBone::Hips},
    {"Chest", HumanBone::Spine},
    {"Neck", HumanBone::Chest},
    {"Head", HumanBone::Neck},
    {"LeftShoulder", HumanBone::Chest},
    {"LeftUpperArm", HumanBone::LeftShoulder},
    {"LeftLowerArm", HumanBone::LeftUpperArm},
    {"LeftHand", HumanBone::LeftLowerArm},
    {"RightShoulder", HumanBone::Chest},
    {"RightUpperArm", HumanBone::RightShoulder},
    {"RightLowerArm", HumanBone::RightUpperArm},
    {"RightHand", HumanBone::RightLowerArm},
    {"LeftUpperLeg", HumanBone::Hips},
    {"LeftLowerLeg", HumanBone::LeftUpperLeg},
    {"LeftFoot", HumanBone::LeftLowerLeg},
    {"RightUpperLeg", HumanBone::Hips},
    {"RightLowerLeg", HumanBone::RightUpperLeg},
    {"RightFoot", HumanBone::RightLowerLeg},
}};

}  // namespace

std::array<HumanBone, kHumanBoneCount> AllHumanBones() {
    std::array<HumanBone, kHumanBoneCount> out{};
    for (std::size_t i = 0; i < kHumanBoneCount; ++i) out[i] = static_cast<HumanBone>(i);
    return out;
}

std::string_view HumanBoneName(HumanBone b) {
    // A negative value becomes a huge std::size_t, so this one comparison rejects it as well as
    // Count.
    return BoneIndex(b) < kHumanBoneCount ? kBones[BoneIndex(b)].name : std::string_view("None");
}

std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
    for (std::size_t i = 0; i < kHumanBoneCount; ++i)
        if (kBones[i].name == name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

HumanBone HumanBoneParent(HumanBone b) {
    return BoneIndex(b) < kHumanBoneCount ? kBones[BoneIndex(b)].parent : HumanBone::Count;
}

}  // namespace fw
