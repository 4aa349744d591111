#include "content/gameplay/GamePlayScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/bike/BikeBuilder.h"
#include "content/bike/BikePaint.h"
#include "content/bike/BikeSetup.h"
#include "content/bike/GamePlayBikes.h"
#include "content/effects/Effects.h"
#include "content/gameplay/GamePlayUi.h"
#include "content/gameplay/RideExtras.h"
#include "content/gameplay/TouchSticks.h"
#include "content/maps/CityEnvironment.h"
#include "content/maps/LevelData.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/VillageEnvironment.h"
#include "content/riders/RiderCatalog.h"
#include "content/riders/RiderSeat.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/bicycle_code.h"
#include "game/rider/FirstPersonEye.h"
#include "game/rider/GroundSurface.h"
#include "game/rider/camSwitcher.h"
#include "game/session/CheckPoints.h"
#include "game/session/FinsihPoint.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/MyMusicMannager.h"

namespace content {
namespace {

using fw::Color;
using fw::Quaternion;
using fw::Vector3;

// The material is made anew on each call and takes the object's name, so the object should be
// named before this runs.
fw::MeshRenderer& AddMesh(fw::GameObject& o, std::shared_ptr<fw::Mesh> mesh, Color color, bool unlit = false,
                          bool blend = false) {
    return o.AddComponent<fw::MeshRenderer>(
        std::move(mesh), fw::Material{.name = o.name, .color = color, .alphaBlend = blend, .unlit = unlit});
}

// A gate the rider passes through: two posts and a bar, in the map's colour, with a soft glow between the
// posts.
fw::GameObject& MakeGateTemplate(fw::World& w, const std::string& name, Color colour) {
    auto& tpl = w.CreateTemplate(name);
    // Posts and bar are merged into one mesh, so the frame needs a single renderer.
    auto frame = std::make_shared<fw::Mesh>();
    // The y offset of 1.6 used below is half the height, which stands a centred post with its foot
    // at 0 and its top at 3.2.
    const auto post = fw::Mesh::Cylinder({.radius = 0.12f, .height = 3.2f, .segments = 12}, Color::white());
    frame->Append(*post, fw::Matrix4x4::TRS({-2.4f, 1.6f, 0}, Quaternion::identity(), {1, 1, 1}));
    frame->Append(*post, fw::Matrix4x4::TRS({2.4f, 1.6f, 0}, Quaternion::identity(), {1, 1, 1}));
    frame->Append(*fw::Mesh::Box({5.0f, 0.45f, 0.18f}),
                  fw::Matrix4x4::TRS({0, 3.1f, 0}, Quaternion::identity(), {1, 1, 1}));
    AddMesh(w.CreateObject("Frame", &tpl.transform()), frame, colour, true);
    auto& glow = w.CreateObject("Glow", &tpl.transform());
    // The glow is 2.9 high and centred at 1.45, so it rises from the ground to just past the bar's
    // underside at 2.875. Its width of 4.6 slightly exceeds the 4.56 between the posts' inner
    // faces, which leaves no gap at the sides.
    glow.transform().SetLocalPosition({0, 1.45f, 0});
    // The alpha of 0.18 goes together with the blend flag, the last argument; the frame above is
    // drawn without blending.
    AddMesh(glow, fw::Mesh::Box({4.6f, 2.9f, 0.02f}), Color{colour.r, colour.g, colour.b, 0.18f}, true, true);
    return tpl;
}

// The finish: a gate with a chequered banner.
fw::GameObject& MakeFinishTemplate(fw::World& w) {
    auto& tpl = MakeGateTemplate(w, "MyFinalPointPerfeb", Color::FromHex(0xF2F2F2));
    auto banner = std::make_shared<fw::Mesh>();
    // Ten squares of 0.5 centred from x = -2.25 to 2.25 cover the 5.0 width of the bar. The lower
    // row, centred at 3.55 and 0.45 high, starts at 3.325, exactly the top of the bar.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 2; ++j) {
            // Neighbours differ by one in i + j, so the colours alternate both along a row and
            // between the rows. The colour goes into each box, which lets the whole banner be one
            // mesh.
            Color c = (i + j) % 2 ? Color::FromHex(0x111111) : Color::white();
            banner->Append(*fw::Mesh::Box({0.5f, 0.45f, 0.2f}, c),
                           fw::Matrix4x4::TRS({-2.25f + 0.5f * i, 3.55f + 0.45f * j, 0},
                                              Quaternion::identity(), {1, 1, 1}));
        }
    AddMesh(w.CreateObject("Banner", &tpl.transform()), banner, Color::white(), true);
    return tpl;
}

// The camera that films the finish: it rides with the frozen bicycle and looks back at it from ahead and
// above.
fw::GameObject& MakeFinishCameraTemplate(fw::World& w) {
    auto& tpl = w.CreateTemplate("CompeleteCamera");
    tpl.tag = "CompleteCam";
    auto& view = w.CreateObject("FinishView", &tpl.transform());
    view.transform().SetLocalPosition({2.6f, 1.9f, 4.5f});
    // From (2.6, 1.9, 4.5) this direction passes through (0, 0.7, 0), so the view is centred 0.7
    // above the template's origin.
    view.transform().SetLocalRotation(Quaternion::LookRotation(Vector3(-2.6f, -1.2f, -4.5f), Vector3::up()));
    auto& cam = view.AddComponent<fw::Camera>();
    // Higher than the depth of 1 given to the first-person cameras.
    cam.depth = 5;
    cam.fieldOfView = 55;
    cam.farClipPlane = 250;
    return tpl;
}

// One level layout: an inactive root with the checkpoint chain and the finish; only the first link is active.
fw::GameObject& BuildLayout(fw::World& w, const std::string& name, const maps::LevelLayout& level) {
    auto& root = w.CreateObject(name);
    // Switched off before the children are added, so the chain is put together under an inactive
    // root.
    root.SetActive(false);
    const int count = static_cast<int>(level.checkpoints.size());
    // Shared by checkpoints and finish, so both get the same tag, trigger and heading along the
    // route; the yaw is the sole rotation, which keeps the gates upright.
    auto place = [&](fw::GameObject& o, Vector3 p, int routeIndex) {
        o.tag = "Arrow";
        o.transform().SetPosition(p);
        o.transform().SetRotation(Quaternion::Euler({0, maps::RouteYawAt(level, routeIndex), 0}));
        // Wide and tall enough that a rider who passes between the posts is counted, even mid-air.
        auto& trigger = o.AddComponent<fw::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {5.0f, 5.0f, 2.0f};
        // With a height of 5 this spans y from -0.5 to 4.5 around the point, reaching a little
        // below it as well as above the bar.
        trigger.center = {0, 2.0f, 0};
    };
    // Children in riding order: the checkpoints, then the finish.
    std::vector<fw::GameObject*> chain;
    for (int i = 0; i < count; ++i) {
        auto& cp = w.CreateObject("CheckPoint" + std::to_string(i), &root.transform());
        // Checkpoint i is route point i + 1 and the finish is count + 1: with three checkpoints
        // they take 1 to 3 and the finish takes 4.
        place(cp, level.checkpoints[static_cast<std::size_t>(i)], i + 1);
        cp.AddComponent<CheckPoints>();
        chain.push_back(&cp);
    }
    auto& finish = w.CreateObject("FinishPoint", &root.transform());
    place(finish, level.finish, count + 1);
    finish.AddComponent<FinsihPoint>();
    chain.push_back(&finish);
    // Stops before the last entry, since the finish has no CheckPoints component and nothing
    // follows it. The last checkpoint, count - 1, links to the finish at index count.
    for (int i = 0; i < count; ++i)
        chain[static_cast<std::size_t>(i)]->GetComponent<CheckPoints>()->NextPoint =
            chain[static_cast<std::size_t>(i) + 1];
    // Entry 0 keeps its own active flag, so switching on the root shows just the first gate. In a
    // level without checkpoints that entry is the finish.
    for (std::size_t i = 1; i < chain.size(); ++i) chain[i]->SetActive(false);
    return root;
}

// Carries a pose and nothing else: the start position raised by 0.6 and turned by yaw alone.
fw::GameObject& StartMarker(fw::World& w, const std::string& name, const maps::StartPose& start) {
    auto& m = w.CreateObject(name);
    m.transform().SetPosition(start.position + Vector3(0, 0.6f, 0));
    m.transform().SetRotation(Quaternion::Euler({0, start.yaw, 0}));
    return m;
}

// Both lists grow together, so layouts[i] and starts[i] belong to the same level.
struct MapLevels {
    std::vector<fw::GameObject*> layouts, starts;
};

MapLevels BuildLevels(fw::World& w, const maps::MapPlan& plan, const std::string& prefix) {
    MapLevels out;
    maps::LevelSetLoad load = maps::LoadLevelsFor(plan);
    if (!load.ok()) {
        fw::Log::ErrorOnce("GamePlay: " + load.error);
        return out;
    }
    for (std::size_t i = 0; i < load.set.levels.size(); ++i) {
        const auto& level = load.set.levels[i];
        out.layouts.push_back(&BuildLayout(w, prefix + "Level" + std::to_string(i), level));
        out.starts.push_back(&StartMarker(w, prefix + "Start" + std::to_string(i), level.start));
    }
    return out;
}

// The first-person view of one bicycle: a camera at the eyes of the rider on it, which leaves the rider's
// head and torso out of its picture, so the road, the hands on the grips and the handlebar are what it shows.
void AddFirstPerson(fw::World& w, fw::GameObject& bike, MyCanvasMannager& c) {
    auto& cam = w.CreateObject("FrontCamera", &bike.transform());
    // Where the eyes of an average rider are until the camera has found the seated rider's own.
    cam.transform().SetLocalPosition({0, 1.05f, -0.15f});
    cam.transform().SetLocalRotation(Quaternion::Euler({25, 0, 0}));
    auto& camera = cam.AddComponent<fw::Camera>();
    camera.fieldOfView = 75;
    camera.nearClipPlane = 0.05f;
    camera.depth = 1;
    camera.cullingMask.bits &= ~(1u << fw::Layer::kRiderBody);
    cam.AddComponent<FirstPersonEye>().bike = &bike.transform();
    cam.SetActive(false);
    c.FrontCamera.push_back(&cam);

    auto& hands = w.CreateObject("FrontHands", &bike.transform());
    hands.SetActive(false);
    c.FrontHands.push_back(&hands);
}

// What each map's ground is to ride on, for the tyres' sound (the maps paint the same surfaces): the
// mountain village's grass with its trails worn to dirt and the paved square at its middle; the city's
// streets of asphalt and its pavements, plazas and ramps of paving; the stunt park's concrete field (it
// rolls as asphalt) with grass round it.
void NameGround(fw::GameObject& village, fw::GameObject& city, fw::GameObject& stunt) {
    using S = GroundSurface;
    auto put = [](fw::GameObject& root, const char* child, S::Kind kind) -> GroundSurface* {
        fw::Transform* t = root.transform().Find(child);
        fw::GameObject& o = t ? t->gameObject() : root;
        auto& s = o.AddComponent<GroundSurface>();
        s.kind = kind;
        return &s;
    };
    if (GroundSurface* terrain = put(village, "Terrain", S::Grass)) {
        const maps::MapPlan* plan = &maps::VillagePlan();
        terrain->at = [plan](Vector3 p) {
            const fw::Vector2 q{p.x, p.z};
            if (q.magnitude() < 17.0f) return S::Paving;
            for (const maps::Way& way : plan->ways)
                if (way.DistanceTo(q) < way.halfWidth) return S::Dirt;
            return S::Grass;
        };
    }
    put(village, "VillageSolids", S::Paving);
    put(city, "Ground", S::Asphalt);
    put(city, "CitySolids", S::Paving);
    if (GroundSurface* field = put(stunt, "Terrain", S::Grass)) {
        // The concrete field reaches 122 m from the middle each way, as the park's builder paints it.
        const float half = 122.0f;
        field->at = [half](Vector3 p) {
            return std::max(std::fabs(p.x), std::fabs(p.z)) < half ? S::Asphalt : S::Grass;
        };
    }
    put(stunt, "StuntSolids", S::Asphalt);
}

fw::GameObject& BuildMusicMannager(fw::World& w) {
    auto& o = w.CreateObject("MyMusicMannager");
    auto& music = o.AddComponent<MyMusicMannager>();
    auto& effects = o.AddComponent<fw::AudioSource>();
    effects.playOnAwake = false;
    music.MyAudioSource = &effects;
    music.CheckPointSound = {LoadSound("checkpoint"), LoadSound("finish"), LoadSound("click")};
    // The ride's music plays on its own source, under the effects.
    auto& loop = w.CreateObject("RideMusic", &o.transform()).AddComponent<fw::AudioSource>();
    loop.clip = LoadSound("music_ride");
    loop.loop = true;
    loop.volume = 0.35f;
    music.RideMusic = &loop;
    loop.music = true;
    return o;
}

}  // namespace

void BuildGamePlayScene(fw::World& w) {
    BuildGameScenario(w);
    BuildMusicMannager(w);

    auto& village = maps::VillageEnvironment(w);
    auto& city = maps::CityEnvironment(w);
    auto& stunt = maps::StuntEnvironment(w);
    NameGround(village, city, stunt);
    MapLevels mountainLevels = BuildLevels(w, maps::VillagePlan(), "Mountain");
    MapLevels cityLevels = BuildLevels(w, maps::CityPlan(), "City");
    MapLevels stuntLevels = BuildLevels(w, maps::StuntPlan(), "Stunt");

    auto& mountainMarker = MakeGateTemplate(w, "MyCheckPointsPrefeb", Color::FromHex(0x3BB273));
    auto& cityMarker = MakeGateTemplate(w, "MyCheckPointCityPerfeb", Color::FromHex(0x2E9FD8));
    auto& stuntMarker = MakeGateTemplate(w, "MyCheckPointStuntPerfeb", Color::FromHex(0xF2A541));
    auto& finishMarker = MakeFinishTemplate(w);
    auto& finishCamera = MakeFinishCameraTemplate(w);
    auto& arrow = MakeArrowTemplate(w);
    auto& decal = MakeSkidDecalTemplate(w);

    // The bicycles wait, switched off, far from every map; the set-up moves the chosen one to its start.
    // Each bicycle has its rider seat; the level set-up puts the chosen rider's model on the chosen bicycle.
    const std::vector<RiderModel> riders = BuildRiders(w);
    const std::vector<fw::GameObject*> ragdolls = RagdollTemplates(riders);
    std::vector<fw::GameObject*> bikes;
    std::vector<SeatedRider> seats;
    for (std::size_t i = 0; i < GamePlayBikes().size(); ++i) {
        BikeSetup setup = BikeSetupOrDefault(GamePlayBikes()[i]);
        bicycle_code& code = BuildBicycle(w, setup, {0, -500.0f - 10.0f * static_cast<float>(i), 0}, 0);
        // Bicycles 0 to 2 share their body material with the menu's garage, so the colour bought there shows.
        PaintBikeBody(code.gameObject(), static_cast<int>(i));
        AddBikeEffects(w, code.gameObject(), {.decalTemplate = &decal});
        seats.push_back(SeatRider(w, code, {.ragDoll = ragdolls}));
        bikes.push_back(&code.gameObject());
    }
    auto& follow = AddFollowCamera(w, bikes);
    fw::GameObject& mainCamera = follow.gameObject();

    MyCanvasMannager& c = BuildGamePlayUi(w);
    BuildTouchSticks(w, c.GamePlayPannel->transform());
    c.MyPlayerCycle = bikes;
    AddRidersToSession(c, riders, seats);
    for (fw::GameObject* bike : bikes) {
        AddFirstPerson(w, *bike, c);
        bike->SetActive(false);
    }
    c.VillageEnvironment = &village;
    c.CityEnvironment = &city;
    c.StuntEnvironment = &stunt;
    c.CheckPointsLevel = mountainLevels.layouts;
    c.CheckPointStartingPos = mountainLevels.starts;
    c.CheckPointCityLevels = cityLevels.layouts;
    c.CityLevelStartingPos = cityLevels.starts;
    c.StuntLevels = stuntLevels.layouts;
    c.StuntLevelStartingPos = stuntLevels.starts;
    c.MyCheckPointsPrefeb = &mountainMarker;
    c.MyCheckPointCityPerfeb = &cityMarker;
    c.MyCheckPointStuntPerfeb = &stuntMarker;
    c.MyFinalPointPerfeb = &finishMarker;
    c.CompeleteCamera = &finishCamera;
    c.MyArrow = &arrow;
    c.MainCamera = &mainCamera;
    c.MyMainCamera = &mainCamera;
    auto& horn = w.CreateObject("MyHornAudioSource").AddComponent<fw::AudioSource>();
    horn.clip = LoadSound("horn");
    horn.playOnAwake = false;
    c.MyHornAudioSource = &horn;
    BuildRideExtras(w, c);
}

}  // namespace content
