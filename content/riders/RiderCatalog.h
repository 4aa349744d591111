#pragma once
// The eight riders of the game, in store order ("MyCharcter" 0..7): their looks, and the templates the
// scenes copy: the model "character" (bones with rigid mesh parts, standing on its root's ground plane), its
// rig descriptions, its ragdoll "char_ragDoll", and its picture for the store (assets/riders/riderN.png).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Avatar.h"
#include "engine/anim/HumanoidBuilder.h"
#include "engine/render/Color.h"
#include "game/state/PrefKeys.h"

namespace fw {
class GameObject;
class World;
}  // namespace fw

namespace content {

/// Number of riders in the store (the range of the stored rider keys).
inline constexpr int kRiderCount = keys::kRiderCount;

/// How one rider looks: build and colours for the humanoid builder, then the kit drawn over it.
struct RiderLook {
    /// Name shown in the store.
    std::string title = "Rider";
    /// Proportions (metres), skin, hair, shirt, trousers and shoes. The builder's own helmet is not used.
    fw::HumanoidDesc body{};
    fw::Color helmet = fw::Color::FromHex(0xD03020);
    /// Band over the helmet's crown and the helmet's peak.
    fw::Color helmetStripe = fw::Color::FromHex(0xF2F2F2);
    bool visor = true;
    fw::Color gloves = fw::Color::FromHex(0x202020);
    /// Sleeves down to the wrists (otherwise the forearms are bare).
    bool longSleeves = false;
    /// Band across the chest.
    fw::Color jerseyStripe = fw::Color::FromHex(0xF2F2F2);
    /// A number plate on the back.
    bool backPlate = false;
    /// A small backpack.
    bool backpack = false;
    fw::Color backpackColor = fw::Color::FromHex(0x404040);
    /// Hair tied back below the helmet.
    bool ponytail = false;
    /// Dark glasses.
    bool glasses = false;
    /// Pads over the knees.
    bool kneePads = false;
};

/// The looks of riders 0..7.
const std::array<RiderLook, kRiderCount>& RiderLooks();

/// A rider's templates.
struct RiderModel {
    int index = 0;
    /// Template of the model, named "character"; the level set-up copies it under the rider object.
    fw::GameObject* character = nullptr;
    /// Rig description for riding: the hips rest at the model's root, so a model copied onto the rider object
    /// (which sits where the rider's hips go) sits on the saddle whatever the length of its legs.
    std::shared_ptr<const fw::Avatar> avatar;
    /// Rig description with the rest pose as built: the model stands on its root's ground plane (menu).
    std::shared_ptr<const fw::Avatar> standingAvatar;
    /// Template of the ragdoll, named "char_ragDoll".
    fw::GameObject* ragDoll = nullptr;
};

/// Builds the templates of one rider (index 0..7).
RiderModel BuildRider(fw::World& world, int index);
/// Builds the templates of all eight riders, in store order.
std::vector<RiderModel> BuildRiders(fw::World& world);
/// The store picture of a rider: assets/riders/rider<index>.png in the assets folder.
std::string RiderPicturePath(int index);

}  // namespace content
