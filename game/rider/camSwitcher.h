#pragma once
// The follow camera: after every frame's updates it places the third-person camera a fixed distance behind
// the chosen bicycle, turns it smoothly the short way round with the bicycle, eases its height, leans it a
// tenth as far as the bicycle rolls and keeps its field of view near 60 degrees.

#include <vector>

#include "engine/core/Object.h"
#include "game/session/FollowCamera.h"

namespace fw {
class Camera;
}
class controlHub;

class camSwitcher : public fw::Behaviour<camSwitcher>, public FollowCamera {
public:
    /// The third-person camera; it belongs to the session's MainCamera object, so switching that object off
    /// (first-person view, finish) also stops this component.
    fw::Camera* backCamera = nullptr;
    /// One follow target per bicycle index (a point on each bicycle).
    std::vector<fw::Transform*> MyCameras;
    /// The follow target of the chosen bicycle ("BikeNumber").
    fw::Transform* cameraTarget = nullptr;
    /// The camera being placed; always backCamera.
    fw::Camera* currentCamera = nullptr;
    /// The scene object "MyStuntCameraPos", looked up at start (kept for the stunt levels' scenes).
    fw::Transform* MyStuntCameraPos = nullptr;
    /// Horizontal distance behind the target, metres.
    float dist = 3.0f;
    /// Height above the target, metres; ten times it is the camera's downward pitch in degrees.
    float height = 1.2f;
    /// The camera's roll, degrees.
    float currentTargetAngle = 0.0f;
    /// The scene object "gameScenario" and its hub (looked up, not used).
    fw::GameObject* ctrlHub = nullptr;
    controlHub* outsideControls = nullptr;

    /// The follow target of the stored bicycle ("BikeNumber"); bicycle 0's when the scene has none for it.
    fw::Transform* ChosenTarget() const override;
    /// Stands the camera where the follow step comes to rest behind a target: dist behind it, height above
    /// it, looking along it with the follow step's pitch and lean. The level set-up calls it once the
    /// bicycle is at its start, so the first frame of a ride is already the usual view.
    void StandBehind(const fw::Transform& target) override;

    void Start() override;
    /// The follow step.
    void LateUpdate() override;

private:
    void RemapReferences(const fw::CloneMap& map) override;
};
