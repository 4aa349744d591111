#pragma once
// Scene pieces for the ride's cameras and effects: the follow camera, the bicycle's skid sound, riding
// sounds and skid marks, the skid decal and direction arrow templates, and the game's sounds from assets/sounds/.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"

namespace fw {
class AudioClip;
class World;
}  // namespace fw
class camSwitcher;
class bike_sound;
class RidingSound;
class skidMarks;

namespace content {

/// The third-person camera and where it looks from.
struct FollowCameraDesc {
    float fieldOfView = 60.0f;  ///< degrees
    float nearClip = 0.1f;      ///< metres
    float farClip = 1000.0f;    ///< metres (the level set-up sets it per map)
    float dist = 3.0f;          ///< metres behind the follow target
    float height = 1.2f;        ///< metres above the follow target; ten times it is the downward pitch
    /// The follow target's local position on each bicycle's body, metres.
    fw::Vector3 targetOffset{0.0f, 0.4f, 0.0f};
};

/// Makes the object "MainCamera" with a Camera and a camSwitcher following one target per bicycle body (a
/// child "CameraTarget" made on each, in the order of "BikeNumber"), and the object "MyStuntCameraPos".
camSwitcher& AddFollowCamera(fw::World& world, const std::vector<fw::GameObject*>& bikes,
                             const FollowCameraDesc& desc = {});
/// The same for a scene with one bicycle.
camSwitcher& AddFollowCamera(fw::World& world, fw::GameObject& bike, const FollowCameraDesc& desc = {});

/// Look and life of a skid mark.
struct SkidDecalDesc {
    float width = 0.12f;   ///< metres across the tyre's track (the rear wheel's; the front one is 0.6 of it)
    float length = 0.26f;  ///< metres along the track, reaching back toward the previous mark
    fw::Color color{0.1f, 0.09f, 0.08f, 0.45f};  ///< tyre rubber; alpha is the starting opacity
    int lifetime = 3;                            ///< seconds before a mark is removed
    float alphaFade = 0.001f;                    ///< opacity lost every frame
};

/// The decal template "skidMark": a soft-edged, alpha-blended quad on the ground with skidMarksDestroy. Every
/// mark shares its mesh and texture, so all live marks draw as one instanced batch.
fw::GameObject& MakeSkidDecalTemplate(fw::World& world, const SkidDecalDesc& desc = {});

/// What AddBikeEffects puts on a bicycle.
struct BikeEffectsDesc {
    /// Sound file under assets/sounds/ for the skid.
    std::string_view skidSound = "skid";
    /// The decal template to copy; nullptr makes one with MakeSkidDecalTemplate.
    fw::GameObject* decalTemplate = nullptr;
};

/// The components AddBikeEffects added.
struct BikeEffects {
    bike_sound* sound = nullptr;
    RidingSound* riding = nullptr;
    skidMarks* marks = nullptr;
};

/// Adds bike_sound, RidingSound (with the clips "roll_asphalt", "roll_dirt", "roll_grass", "roll_paving",
/// "freewheel", "wind", "brake_squeal", "land") and skidMarks to a bicycle's physics object (the one with
/// bicycle_code, "rigid_bike").
BikeEffects AddBikeEffects(fw::World& world, fw::GameObject& bike, const BikeEffectsDesc& desc = {});

/// Look and place of the direction arrow.
struct ArrowDesc {
    /// Where the pointer floats on the bicycle (above the rider's head), metres in the bicycle's frame.
    fw::Vector3 offset{0.0f, 1.75f, 0.3f};
    float length = 0.6f;                             ///< metres, shaft and head
    fw::Color color = fw::Color::FromHex(0xFFB61E);  ///< amber
};

/// The arrow template "MyArrow": an empty root (what the level set-up spawns on the bicycle and keeps in
/// CurrentArrow) with the pointer child "ArrowPointer" that carries MyArrow and the arrow's mesh.
fw::GameObject& MakeArrowTemplate(fw::World& world, const ArrowDesc& desc = {});

/// The clip assets/sounds/NAME.wav (NAME: lower-case letters, digits, '_' and '-'), read once per run and
/// then shared. A missing or bad file is an error line and nullptr (a source without a clip stays silent).
std::shared_ptr<fw::AudioClip> LoadSound(std::string_view name);

}  // namespace content
