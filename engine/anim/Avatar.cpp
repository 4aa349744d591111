/*
 * Maps the bones of a humanoid rig to transforms by name. FromHierarchy captures a model's current
 * pose as an Avatar; AvatarBinding::Bind looks the avatar's names up under a concrete model and
 * keeps a raw pointer plus a weak reference per bone. bone() and complete() consult the weak
 * references, so a bone destroyed after binding is reported as gone instead of being followed
 * through its stale pointer.
 */
#include "engine/anim/Avatar.h"

namespace fw {
namespace {

Transform* FindSelfOrDeep(Transform& root, const std::string& name) {
    // An empty name means the model has no such bone, so it must not match an object that happens
    // to be unnamed.
    if (name.empty()) return nullptr;
    if (root.gameObject().name == name) return &root;
    return root.FindDeep(name);
}

}  // namespace

std::array<std::string, kHumanBoneCount> Avatar::DefaultBoneNames() {
    std::array<std::string, kHumanBoneCount> names;
    for (HumanBone b : AllHumanBones()) names[BoneIndex(b)] = std::string(HumanBoneName(b));
    return names;
}

bool Avatar::IsRequired(HumanBone b) {
    return b != HumanBone::Chest && b != HumanBone::Neck && b != HumanBone::LeftShoulder &&
           b != HumanBone::RightShoulder;
}

std::shared_ptr<Avatar> Avatar::FromHierarchy(const Transform& modelRoot, std::string name,
                                              std::array<std::string, kHumanBoneCount> names) {
    auto avatar = std::make_shared<Avatar>();
    avatar->name = std::move(name);
    avatar->boneNames = std::move(names);
    avatar->hasRestPose = true;
    Transform& root = const_cast<Transform&>(modelRoot);
    Quaternion rootInv = Quaternion::Inverse(root.rotation());
    for (HumanBone b : AllHumanBones()) {
        Transform* t = FindSelfOrDeep(root, avatar->boneNames[BoneIndex(b)]);
        if (!t) continue;
        BoneRest& r = avatar->rest[BoneIndex(b)];
        r.localPosition = t->localPosition();
        r.localRotation = t->localRotation();
        // Taking out the root's rotation makes the result independent of how the model is turned
        // in the scene.
        r.modelRotation = (rootInv * t->rotation()).normalized();
    }
    return avatar;
}

bool AvatarBinding::Bind(const Avatar& avatar, Transform& searchRoot, std::string* missing) {
    Clear();
    complete_ = true;
    for (HumanBone b : AllHumanBones()) {
        const std::string& n = avatar.boneNames[BoneIndex(b)];
        Transform* t = FindSelfOrDeep(searchRoot, n);
        bones_[BoneIndex(b)] = t;
        alive_[BoneIndex(b)] = t ? WeakRef<GameObject>(&t->gameObject()) : WeakRef<GameObject>();
        // complete_ doubles as the first-miss flag: later misses leave `missing` as it is, while
        // the loop still binds the remaining bones.
        if (!t && Avatar::IsRequired(b) && complete_) {
            complete_ = false;
            if (missing) *missing = n.empty() ? std::string(HumanBoneName(b)) : n;
        }
    }
    return complete_;
}

void AvatarBinding::Clear() {
    bones_.fill(nullptr);
    alive_.fill(WeakRef<GameObject>());
    complete_ = false;
}

Transform* AvatarBinding::bone(HumanBone b) const {
    std::size_t i = BoneIndex(b);
    if (i >= kHumanBoneCount || !bones_[i] || !alive_[i]) return nullptr;
    return bones_[i];
}

bool AvatarBinding::complete() const {
    if (!complete_) return false;
    for (std::size_t i = 0; i < kHumanBoneCount; ++i)
        if (bones_[i] && !alive_[i]) return false;
    return true;
}

}  // namespace fw
