/*
 * Fills a world with one of three scenes for looking at the riders, each made by a builder
 * function registered under its scene name. The lineup and the portraits both set up a sun and a
 * backdrop, build the riders' models and place a standing figure from each one. The side view
 * instead builds the whole test ground and adds a further camera that is given the bicycle's
 * transform.
 */
#include "content/RiderScenes.h"

#include <memory>
#include <vector>

#include "content/TestGround.h"
#include "content/riders/RiderAnimation.h"
#include "content/riders/StandingRider.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/rider/PortraitCycle.h"
#include "game/rider/SideCamera.h"

namespace content {
namespace {

using fw::Color;
using fw::Vector3;

fw::GameObject& Backdrop(fw::World& world, const char* name, std::shared_ptr<fw::Mesh> mesh, Vector3 at) {
    fw::GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(at);
    // This has to come before the next line, which moves the pointer away and leaves mesh null.
    mesh->MarkChanged();
    g.AddComponent<fw::MeshRenderer>(std::move(mesh), fw::Material{.name = name}).castShadows = false;
    return g;
}

fw::Camera& AddCamera(fw::World& world, Vector3 at, Vector3 lookAt, float fov) {
    fw::GameObject& g = world.CreateObject("RiderCamera");
    // The position is set first because LookAt works out the direction from where the object
    // stands.
    g.transform().SetPosition(at);
    g.transform().LookAt(lookAt);
    auto& cam = g.AddComponent<fw::Camera>();
    cam.fieldOfView = fov;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 100.0f;
    return cam;
}

void AddSun(fw::World& world) {
    fw::GameObject& sun = world.CreateObject("sun");
    sun.transform().SetLocalEulerAngles({40, 150, 0});
    sun.AddComponent<fw::Light>().shadowDistance = 20.0f;
}

void BuildSideView(fw::World& world) {
    BuildTestGround(world);
    // The bicycle is found by name, so the test ground must already be built. If there is none,
    // the camera's target is left null.
    fw::GameObject* bike = world.Find("rigid_bike");
    fw::GameObject& g = world.CreateObject("RiderSideCamera");
    auto& cam = g.AddComponent<fw::Camera>();
    cam.fieldOfView = 40.0f;
    cam.nearClipPlane = 0.1f;
    cam.farClipPlane = 300.0f;
    cam.depth = 10.0f;  // over the test ground's own camera
    auto& follow = g.AddComponent<SideCamera>();
    follow.bike = bike ? &bike->transform() : nullptr;
}

void BuildLineup(fw::World& world) {
    AddSun(world);
    Backdrop(world, "lineupGround", fw::Mesh::Plane(30, 20, 1, 1, Color::FromHex(0x6E8B4E)), {});
    // Centred at 0.02 with a height of 0.04, the stage has its top at 0.04, the height at which
    // the riders are placed.
    Backdrop(world, "lineupStage",
             fw::Mesh::Cylinder({.radius = 4.6f, .height = 0.04f, .segments = 48}, Color::FromHex(0xB8B2A6)),
             {0, 0.02f, 0});
    const std::vector<RiderModel> riders = BuildRiders(world);
    for (int i = 0; i < kRiderCount; ++i) {
        // Rider 0 on the viewer's left: the camera looks along -z, so +x is on its left.
        const float x = (3.5f - static_cast<float>(i)) * 0.95f;
        // x runs from 3.325 for rider 0 to -3.325 for rider 7, so the row is centred on 0 and fits
        // within the stage's radius of 4.6.
        PlaceStandingRider(world, riders[static_cast<std::size_t>(i)], {x, 0.04f, 0}, 0.0f);
    }
    fw::Camera& cam = AddCamera(world, {0.0f, 1.15f, 7.9f}, {0.0f, 0.88f, 0.0f}, 30.0f);
    cam.clearFlags = fw::CameraClear::Sky;
}

void BuildPortraits(fw::World& world) {
    AddSun(world);
    // Here the centre is at -0.02, so the top of the stage is at 0 and the riders stand at y = 0.
    Backdrop(world, "portraitStage",
             fw::Mesh::Cylinder({.radius = 0.8f, .height = 0.04f, .segments = 40}, Color::FromHex(0x9AA4B0)),
             {0, -0.02f, 0});
    const std::vector<RiderModel> models = BuildRiders(world);
    fw::Camera& cam = AddCamera(world, {0.75f, 1.6f, 2.3f}, {0, 1.3f, 0}, 32.0f);
    cam.clearFlags = fw::CameraClear::SolidColor;
    cam.backgroundColor = Color::FromHex(0x2B3F5C);
    auto& cycle = world.CreateObject("PortraitCycle").AddComponent<PortraitCycle>();
    cycle.camera = &cam.transform();
    cycle.secondsEach = kPortraitSeconds;
    for (const RiderModel& m : models) {
        // The size of riders serves as the index of the rider about to be added, 0 on the first
        // pass, so the height must be pushed before the rider. Swapped, each height would belong
        // to the next rider.
        cycle.heights.push_back(StandingHeight(static_cast<int>(cycle.riders.size())));
        // All the riders stand on the same spot; showing one at a time is left to the cycle, which
        // keeps riders and heights in matching order.
        cycle.riders.push_back(&PlaceStandingRider(world, m, {0, 0, 0}, 12.0f));
    }
}

}  // namespace

// Only the builder functions are handed over here; each fills the world it is later called with.
void RegisterRiderScenes() {
    fw::World::RegisterScene(kRiderLineup, BuildLineup);
    fw::World::RegisterScene(kRiderPortraits, BuildPortraits);
    fw::World::RegisterScene(kRiderSideView, BuildSideView);
}

}  // namespace content
