#include "game/rider/camSwitcher.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "game/input/controlHub.h"
#include "game/state/GameSettings.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

using fw::Vector3;

fw::Transform* camSwitcher::ChosenTarget() const {
    // A stored bicycle this scene has no follow target for would leave the camera without a target: follow
    // bicycle 0 instead, as the level set-up does.
    const int chosen = stored::Read(keys::BikeNumber);
    std::size_t index = 0;
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < MyCameras.size())
        index = static_cast<std::size_t>(chosen);
    return index < MyCameras.size() ? MyCameras[index] : nullptr;
}

namespace {
// The follow step's lean for a target roll: a tenth of it, signed; upright or upside down gives none.
float LeanFor(float z, float previous) {
    if (z > 0.0f && z < 180.0f) return z / 10.0f;
    if (z > 180.0f) return -(360.0f - z) / 10.0f;
    return previous;
}
}  // namespace

void camSwitcher::StandBehind(const fw::Transform& target) {
    fw::Camera* cam = backCamera ? backCamera : currentCamera;
    if (!cam) return;
    const fw::Vector3 euler = target.eulerAngles();
    const float rad = euler.y * fw::kDeg2Rad;
    currentTargetAngle = LeanFor(euler.z, currentTargetAngle);
    const Vector3 pos =
        target.position() - Vector3{std::sin(rad), 0.0f, std::cos(rad)} * dist + Vector3{0.0f, height, 0.0f};
    cam->transform().SetPositionAndRotation(
        pos, fw::Quaternion::Euler(10.0f * height, euler.y, currentTargetAngle));
}

void camSwitcher::Start() {
    fw::World& world = gameObject().world();
    outsideControls = controlHub::FindInScene(world, "camSwitcher");
    ctrlHub = outsideControls ? &outsideControls->gameObject() : nullptr;

    const int chosen = stored::Read(keys::BikeNumber);
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= MyCameras.size())
        stored::SayOutOfRange(keys::BikeNumber, chosen,
                              "which has no follow target (" + std::to_string(MyCameras.size()) + " targets)",
                              "following bicycle 0");
    cameraTarget = ChosenTarget();

    if (backCamera) backCamera->SetEnabled(true);
    currentCamera = backCamera;

    if (auto* body = gameObject().GetComponent<fw::Rigidbody>()) body->freezeRotation = true;

    if (cameraTarget) currentTargetAngle = cameraTarget->eulerAngles().z;

    fw::GameObject* stuntPos = world.Find("MyStuntCameraPos");
    MyStuntCameraPos = stuntPos ? &stuntPos->transform() : nullptr;
}

void camSwitcher::LateUpdate() {
    if (!backCamera) return;
    const float dt = fw::Time::deltaTime;

    // 1. The third-person camera is the one that draws while this component runs.
    backCamera->SetEnabled(true);
    backCamera->gameObject().SetActive(true);
    currentCamera = backCamera;

    // 2. Field of view: out-of-range scene values are cut, then it drifts toward 60 at 10 degrees a second.
    float& fov = currentCamera->fieldOfView;
    if (fov > 85.0f) fov = 85.0f;
    if (fov < 50.0f) fov = 50.0f;
    if (fov < 60.0f) fov += 10.0f * dt;
    if (fov > 60.0f) fov -= 10.0f * dt;

    if (!cameraTarget) return;
    fw::Transform& cam = currentCamera->transform();

    // 3-4. Where the camera wants to be, and where it is before it moves.
    const float wantedYaw = cameraTarget->eulerAngles().y;
    // The player's camera distance and height settings scale the scene's figures.
    const float followDist = dist * settings::CameraDistanceFactor();
    const float followHeight = height * settings::CameraHeightFactor();
    const float wantedHeight = cameraTarget->position().y + followHeight;
    float yaw = cam.eulerAngles().y;
    const float camHeight = cam.position().y;

    // 5. Turn the short way round, faster the farther it has to go.
    float d = wantedYaw - yaw;
    d = fw::Mathf::Clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    yaw += d * fw::Mathf::Clamp01(3.0f * dt);

    // 6. dist metres behind the target on the horizontal plane.
    const float rad = yaw * fw::kDeg2Rad;
    Vector3 pos = cameraTarget->position() - Vector3{std::sin(rad), 0.0f, std::cos(rad)} * followDist;

    // 7. Height eases on its own.
    pos.y = fw::Mathf::Lerp(camHeight, wantedHeight, 2.0f * dt);

    // 8. Lean a tenth as far as the bicycle rolls; upright or upside down keeps the last lean.
    currentTargetAngle = LeanFor(cameraTarget->eulerAngles().z, currentTargetAngle);

    // 9. Look down by ten times the height.
    cam.SetPositionAndRotation(pos, fw::Quaternion::Euler(10.0f * followHeight, yaw, currentTargetAngle));
}

void camSwitcher::RemapReferences(const fw::CloneMap& map) {
    map.Remap(backCamera);
    map.Remap(MyCameras);
    map.Remap(cameraTarget);
    map.Remap(currentCamera);
    map.Remap(MyStuntCameraPos);
    map.Remap(ctrlHub);
    map.Remap(outsideControls);
}
