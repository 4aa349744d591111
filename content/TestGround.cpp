#include "content/TestGround.h"

#include <cmath>
#include <memory>

#include "content/BikeLineup.h"
#include "content/RiderScenes.h"
#include "content/TestGroundUi.h"
#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"
#include "content/effects/Effects.h"
#include "content/riders/RiderSeat.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/bicycle_code.h"
#include "game/state/MyStaticMannager.h"

namespace content {
namespace {

using fw::Color;
using fw::Mesh;
using fw::Quaternion;
using fw::Vector3;

std::shared_ptr<const fw::TriangleMesh> Triangles(const Mesh& mesh) {
    auto tri = std::make_shared<fw::TriangleMesh>();
    tri->vertices = mesh.positions;
    tri->indices = mesh.indices;
    return tri;
}

// A static piece of the ground: drawn and collided with as the same triangles.
fw::GameObject& Piece(fw::World& world, const char* name, std::shared_ptr<Mesh> mesh, Vector3 position,
                      Quaternion rotation = Quaternion::identity()) {
    fw::GameObject& obj = world.CreateObject(name);
    obj.transform().SetPosition(position);
    obj.transform().SetRotation(rotation);
    obj.AddComponent<fw::MeshCollider>(fw::MeshColliderDesc{.mesh = Triangles(*mesh)});
    obj.AddComponent<fw::MeshRenderer>(std::move(mesh), fw::Material{.name = name}).isStatic = true;
    return obj;
}

void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color colour) {
    const auto base = static_cast<uint32_t>(m.positions.size());
    for (Vector3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.colors.push_back(colour);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A kicker: a circular lip from flat to `angle` degrees, `height` high, `width` wide, starting at z = 0 and
// rising toward +z, with a vertical back.
std::shared_ptr<Mesh> KickerMesh(float width, float height, float angleDeg, Color colour) {
    auto m = std::make_shared<Mesh>();
    const float a = angleDeg * fw::kDeg2Rad;
    const float radius = height / (1.0f - std::cos(a));
    const int n = 14;
    const float hw = width * 0.5f;
    auto at = [&](int i) {
        const float t = a * static_cast<float>(i) / n;
        return Vector3{0.0f, radius * (1.0f - std::cos(t)), radius * std::sin(t)};
    };
    for (int i = 0; i < n; ++i) {
        const Vector3 p0 = at(i), p1 = at(i + 1);
        const Color shade = colour * (0.9f + 0.1f * static_cast<float>(i % 2));
        AddQuad(*m, {-hw, p0.y, p0.z}, {-hw, p1.y, p1.z}, {hw, p1.y, p1.z}, {hw, p0.y, p0.z}, shade);
        for (float x : {-hw, hw})
            AddQuad(*m, {x, 0, p0.z}, {x, 0, p1.z}, {x, p1.y, p1.z}, {x, p0.y, p0.z}, colour * 0.8f);
    }
    const Vector3 top = at(n);
    AddQuad(*m, {-hw, 0, top.z}, {-hw, top.y, top.z}, {hw, top.y, top.z}, {hw, 0, top.z}, colour * 0.7f);
    m->MarkChanged();
    return m;
}

void BuildGround(fw::World& world) {
    // One flat slab: 240 m across, from 100 m behind the start to 340 m ahead.
    fw::GameObject& ground = world.CreateObject("ground");
    ground.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {240, 2, 440}, .center = {0, -1, 120}});
    auto mesh = std::make_shared<Mesh>();
    auto field = Mesh::Plane(240, 440, 24, 44, Color::FromHex(0x6E8B4E));
    mesh->Append(*field, fw::Matrix4x4::TRS({0, 0, 120}, Quaternion::identity(), Vector3::one()));
    // The riding line: a grey strip along +z with a mark every 10 m.
    auto lane = Mesh::Plane(3, 440, 1, 44, Color::FromHex(0x8A8A86));
    mesh->Append(*lane, fw::Matrix4x4::TRS({0, 0.005f, 120}, Quaternion::identity(), Vector3::one()));
    for (int z = -100; z <= 340; z += 10) {
        auto mark = Mesh::Plane(z % 50 == 0 ? 3.0f : 0.6f, 0.3f, 1, 1, Color::FromHex(0xF2F2EE));
        mesh->Append(*mark, fw::Matrix4x4::TRS({0, 0.01f, static_cast<float>(z)}, Quaternion::identity(),
                                               Vector3::one()));
    }
    mesh->MarkChanged();
    auto& r = ground.AddComponent<fw::MeshRenderer>();
    r.mesh = mesh;
    r.sharedMaterial = std::make_shared<fw::Material>(fw::Material{.name = "ground"});
    r.isStatic = true;
    r.castShadows = false;
}

void BuildFeatures(fw::World& world) {
    namespace tg = testground;
    const Color wood = Color::FromHex(0xB08050), concrete = Color::FromHex(0xA7A39A);

    // 15 degree ramp: 8 m up, 6 m flat on top, 8 m down.
    const float rampLength = 8.0f, rampHeight = rampLength * std::tan(15.0f * fw::kDeg2Rad);
    const Vector3 rampFoot = tg::kRampFoot;
    Piece(world, "ramp15", Mesh::Ramp(4, rampHeight, rampLength, wood),
          rampFoot + Vector3{0, 0, rampLength * 0.5f});
    Piece(world, "ramp15_top", Mesh::Box({4, rampHeight, 6}, concrete),
          rampFoot + Vector3{0, rampHeight * 0.5f, rampLength + 3.0f});
    Piece(world, "ramp15_down", Mesh::Ramp(4, rampHeight, rampLength, wood),
          rampFoot + Vector3{0, 0, rampLength * 1.5f + 6.0f}, Quaternion::Euler(0, 180, 0));

    // Kicker on its deck: an 8 degree run-up, 8 m of deck, then the lip.
    const Vector3 foot = tg::kKickerFoot;
    const float deckLength = 8.0f, deckRunUp = foot.y / std::tan(8.0f * fw::kDeg2Rad);
    Piece(world, "kicker_deck", Mesh::Box({3, foot.y, deckLength}, concrete),
          {foot.x, foot.y * 0.5f, foot.z - deckLength * 0.5f});
    Piece(world, "kicker_runup", Mesh::Ramp(3, foot.y, deckRunUp, wood),
          {foot.x, 0, foot.z - deckLength - deckRunUp * 0.5f});
    Piece(world, "kicker", KickerMesh(3.0f, tg::kKickerHeight, 30.0f, wood), foot);

    // Drop: a 10 degree run-up to a 1 m platform that ends in a sheer edge.
    const Vector3 edge = tg::kDropEdge;
    const float runUp = edge.y / std::tan(10.0f * fw::kDeg2Rad);
    Piece(world, "drop_platform", Mesh::Box({4, edge.y, 10}, concrete),
          {edge.x, edge.y * 0.5f, edge.z - 5.0f});
    Piece(world, "drop_runup", Mesh::Ramp(4, edge.y, runUp, wood),
          {edge.x, 0, edge.z - 10.0f - runUp * 0.5f});

    // Pool: water at ground level; riding into it wrecks the bicycle.
    fw::GameObject& pool = world.CreateObject("pool");
    pool.tag = "Water";
    pool.layer = fw::Layer::kWater;
    pool.transform().SetPosition(tg::kPool);
    pool.AddComponent<fw::BoxCollider>(
        fw::BoxColliderDesc{.size = {8, 1.2f, 8}, .center = {0, 0.6f, 0}, .isTrigger = true});
    auto& water = pool.AddComponent<fw::MeshRenderer>();
    water.mesh = Mesh::Plane(8, 8, 1, 1, Color::FromHex(0x2F78C8));
    water.sharedMaterial = std::make_shared<fw::Material>(fw::Material{.name = "water", .specular = 0.8f});
    water.castShadows = false;
    fw::GameObject& rim = world.CreateObject("pool_rim");
    rim.transform().SetPosition(tg::kPool);
    {
        auto mesh = std::make_shared<Mesh>();
        for (int i = 0; i < 4; ++i) {
            auto side = Mesh::Box({8.4f, 0.03f, 0.2f}, Color::FromHex(0xE0DED8));
            const Quaternion q = Quaternion::Euler(0, 90.0f * static_cast<float>(i), 0);
            mesh->Append(*side, fw::Matrix4x4::TRS(q * Vector3{0, 0.015f, 4.1f}, q, Vector3::one()));
        }
        mesh->MarkChanged();
        auto& r = rim.AddComponent<fw::MeshRenderer>();
        r.mesh = mesh;
        r.isStatic = true;
    }
}

}  // namespace

void BuildTestGround(fw::World& world) {
    // Nothing on the test ground holds the bicycle back: it rides from the first step.
    MyStaticMannager::GameStart = true;

    fw::GameObject& sun = world.CreateObject("sun");
    sun.transform().SetLocalEulerAngles({50, -30, 0});
    sun.AddComponent<fw::Light>();

    BuildGround(world);
    BuildFeatures(world);
    BuildGameScenario(world);
    bicycle_code& bike = BuildBicycle(world, BikeSetupOrDefault("hardtail"), testground::kStart, 0.0f);
    // The rider chosen in the store; riding past the kicker, it turns to look at it.
    fw::GameObject& poi = world.CreateObject("poi01");
    poi.transform().SetPosition(testground::kKickerFoot + Vector3{0, testground::kKickerHeight, 1.5f});
    SeatChosenRider(world, bike, {.poi01 = &poi.transform()});

    // The game's own follow camera, skid sound and marks, and the on-screen controls for touch screens.
    AddFollowCamera(world, bike.gameObject(), {.farClip = 300.0f});
    AddBikeEffects(world, bike.gameObject());
    BuildTestGroundUi(world, bike);
}

void RegisterTestGround() {
    fw::World::RegisterScene(kTestGround, BuildTestGround);
    RegisterBikeScenarioCommands();
    RegisterRiderScenes();
    RegisterBikeLineup();
}

}  // namespace content
