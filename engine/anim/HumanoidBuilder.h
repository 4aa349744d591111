#pragma once
// Builds a humanoid model: an object per bone named after the bone (so Avatar::DefaultBoneNames fits), laid
// out in a T-pose facing +z with the feet on the model root's ground plane, and optionally rigid mesh parts
// parented to the bones (a child "<Bone>_part" under each bone) so the model is drawn without skinning.

#include <memory>
#include <string>

#include "engine/anim/Avatar.h"
#include "engine/core/World.h"
#include "engine/render/Color.h"

namespace fw {

/// Proportions and looks of a humanoid; lengths in metres.
struct HumanoidDesc {
    /// Name of the model's root object.
    std::string name = "character";
    float upperLeg = 0.44f;
    float lowerLeg = 0.43f;
    /// Height of the ankle joint above the ground.
    float ankleHeight = 0.08f;
    /// Heel to toe.
    float footLength = 0.25f;
    /// Half the distance between the hip joints.
    float hipWidth = 0.09f;
    /// Hips joint to the spine joint.
    float pelvisHeight = 0.10f;
    /// Spine joint to the chest joint.
    float spineLength = 0.14f;
    /// Chest joint to the neck joint.
    float chestLength = 0.24f;
    float neckLength = 0.09f;
    /// Height of the head (also its depth and, narrowed, its width).
    float headSize = 0.23f;
    /// Half the distance between the shoulder joints (where the upper arms start).
    float shoulderWidth = 0.19f;
    float upperArm = 0.29f;
    float lowerArm = 0.26f;
    float handLength = 0.18f;
    /// Thickness factor of torso and limbs (1 = average build).
    float girth = 1.0f;

    /// Adds mesh parts to the bones.
    bool meshes = true;
    Color skin = Color::FromHex(0xE0B090);
    Color hair = Color::FromHex(0x3A2A1A);
    Color shirt = Color::FromHex(0x2060C0);
    Color trousers = Color::FromHex(0x303040);
    Color shoes = Color::FromHex(0x202020);
    /// Draws a helmet over the hair.
    bool helmet = true;
    Color helmetColor = Color::FromHex(0xD03020);
};

/// A built humanoid: its root object and its rig description (rest pose = the T-pose as built).
struct Humanoid {
    GameObject* root = nullptr;
    std::shared_ptr<Avatar> avatar;
};

/// Builds the model in the scene under parent (or as a template to be copied, when asTemplate is set).
Humanoid BuildHumanoid(World& world, const HumanoidDesc& desc, Transform* parent = nullptr,
                       bool asTemplate = false);

}  // namespace fw
