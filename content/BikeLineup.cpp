/*
 * Builds a still scene of bicycles in a row on a plain floor, with one sun and one camera, and
 * registers its builder under the name kBikeLineup. The row comes from GamePlayBikes, and a
 * bicycle's index in that list sets its place in the row as well as the number passed to
 * DisplayBicycle. The spacing is centred for five entries, so a list of another length would stand
 * off centre before the camera.
 */
#include "content/BikeLineup.h"

#include <memory>
#include <string>

#include "content/bike/GamePlayBikes.h"
#include "content/menu/Garage.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace content {
namespace {

void BuildLineup(fw::World& w) {
    auto& sun = w.CreateObject("sun");
    sun.transform().SetLocalEulerAngles({50, 65, 0});  // from over the viewer's left shoulder
    sun.AddComponent<fw::Light>().shadowDistance = 20.0f;
    auto& floor = w.CreateObject("lineupFloor");
    auto plane = fw::Mesh::Plane(40, 20, 1, 1, fw::Color::FromHex(0x9AA0A8));
    floor.AddComponent<fw::MeshRenderer>(std::move(plane), fw::Material{.name = "lineupFloor"});

    // In store order from left to right, each facing the viewer's right; the camera looks along +x.
    const auto& bikes = GamePlayBikes();
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        // Index 0 gives z = 4.3, index 2 gives 0 and index 4 gives -4.3. Seen along +x, +z is on
        // the left, so the first bicycle is leftmost.
        const float z = (2.0f - static_cast<float>(i)) * 2.15f;
        fw::GameObject& bike = DisplayBicycle(w, bikes[i], static_cast<int>(i), {0, 0, z}, 180.0f);
        bike.name = "Lineup" + bikes[i];
    }
    auto& cam = w.CreateObject("LineupCamera");
    cam.transform().SetPosition({-15.0f, 1.6f, 0.0f});
    cam.transform().LookAt({0.0f, 0.5f, 0.0f});
    auto& camera = cam.AddComponent<fw::Camera>();
    camera.fieldOfView = 15.0f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 100.0f;
}

}  // namespace

void RegisterBikeLineup() {
    fw::World::RegisterScene(kBikeLineup, BuildLineup);
}

}  // namespace content
