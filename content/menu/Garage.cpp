/*
 * Builds a showroom bay around the origin and a rider stage further along +x, and hands back
 * pointers to the objects a menu has to switch. BuildGarage drives it all: it sets the lighting,
 * lays room and ring as merged vertex-coloured meshes, places two cameras, then puts bicycles on
 * the ring and riders on the stage. The store's bicycles share one spot and start inactive, so
 * showing one means activating it and hiding the one before. Entries of the bicycle lists in the
 * returned Garage belong together by index, as do riders and their titles.
 */
#include "content/menu/Garage.h"

#include <cctype>
#include <cmath>
#include <map>

#include "content/bike/BikeBuilder.h"
#include "content/bike/BikePaint.h"
#include "content/bike/BikeSetup.h"
#include "content/bike/GamePlayBikes.h"
#include "content/riders/RiderCatalog.h"
#include "content/riders/StandingRider.h"
#include "engine/core/Math.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/rear_suspensionAmmo.h"
#include "game/menu/DisplaySway.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace content {
namespace {

using fw::Color;
using fw::Mesh;
using fw::Quaternion;
using fw::Vector3;

// The showroom bay is around the origin; the rider stage is in the next bay along +x.
constexpr Vector3 kStage{14.0f, 0.0f, 0.0f};
constexpr Vector3 kStageCentre{14.0f, 0.0f, 1.0f};
// Height of the stage surface. The stage mesh and CarouselPlace both use it, so riders stay on the
// surface when it changes.
constexpr float kStageTop = 0.12f;
// Distance of the standing places from the stage centre. With the 0.55 spot at the front place
// this reaches 2.75, inside the stage's 3.2 radius.
constexpr float kCarouselRadius = 2.2f;
// Height of the turntable's top. BuildGarage stands the store's bicycles at this height, so the
// plate and the tyres move together.
constexpr float kRingTop = 0.08f;

constexpr Color kConcrete = Color::FromHex(0x4A4F57);
constexpr Color kWall = Color::FromHex(0xC9BFAF);
constexpr Color kWainscot = Color::FromHex(0x3C4550);
constexpr Color kStageWall = Color::FromHex(0x23404C);
constexpr Color kSteel = Color::FromHex(0x8E969E);
constexpr Color kDarkSteel = Color::FromHex(0x2E3238);
constexpr Color kWood = Color::FromHex(0x9A6B42);
constexpr Color kRubber = Color::FromHex(0x1C1C1E);
constexpr Color kAmber = Color::FromHex(0xF2A541);
constexpr Color kTeal = Color::FromHex(0x3FC1C9);

// Bakes the box into m at its final place, so a whole room of boxes ends up as one mesh with one
// renderer. Nothing can be moved on its own afterwards.
void Box(Mesh& m, Vector3 centre, Vector3 size, Color c, Quaternion turn = Quaternion::identity()) {
    m.Append(*Mesh::Box(size, c), fw::Matrix4x4::TRS(centre, turn, Vector3::one()));
}

void Cylinder(Mesh& m, Vector3 centre, float radius, float height, Color c,
              Quaternion turn = Quaternion::identity(), int segments = 20) {
    m.Append(*Mesh::Cylinder({.radius = radius, .height = height, .segments = segments}, c),
             fw::Matrix4x4::TRS(centre, turn, Vector3::one()));
}

void Torus(Mesh& m, Vector3 centre, float major, float minor, Color c,
           Quaternion turn = Quaternion::identity()) {
    m.Append(*Mesh::Torus(major, minor, 28, 10, c), fw::Matrix4x4::TRS(centre, turn, Vector3::one()));
}

// Wraps a finished mesh in a new object with its own material. Append everything before calling
// this, since the mesh is marked changed here and then handed to the renderer.
fw::MeshRenderer& Draw(fw::World& w, const std::string& name, std::shared_ptr<Mesh> mesh, bool unlit,
                       float specular = 0.1f, Color colour = Color::white(),
                       fw::Transform* parent = nullptr) {
    mesh->MarkChanged();
    auto& r = w.CreateObject(name, parent)
                  .AddComponent<fw::MeshRenderer>(
                      std::move(mesh),
                      fw::Material{.name = name, .color = colour, .unlit = unlit, .specular = specular});
    // Only objects without a parent are marked static. The ring's parts hang on the ring object
    // and follow its transform, so they must stay non-static.
    r.isStatic = parent == nullptr;
    return r;
}

// The room: floor, walls, the roller door, racks, bench and posters, all in one vertex-coloured mesh.
void BuildRoom(fw::World& w) {
    auto room = std::make_shared<Mesh>();
    Mesh& m = *room;
    // The slab is 0.1 thick and centred at -0.05, which puts its top at exactly y = 0, the floor
    // height the other pieces are measured from.
    Box(m, {7, -0.05f, -2}, {32, 0.1f, 22}, kConcrete);
    // Floor joints every two metres.
    for (int i = -4; i <= 11; ++i)
        Box(m, {static_cast<float>(i) * 2.0f, 0.001f, -2}, {0.03f, 0.004f, 22}, kConcrete * 0.8f);
    // The joints reach from -0.001 to 0.003, so they stand just proud of the slab; faces at the
    // same height would flicker against each other.
    for (int j = -6; j <= 2; ++j)
        Box(m, {7, 0.001f, static_cast<float>(j) * 2.0f}, {32, 0.004f, 0.03f}, kConcrete * 0.8f);

    // Back wall of the showroom with its lower band, side wall, and the wall between the two bays.
    Box(m, {0, 2.6f, 5.1f}, {14.2f, 5.2f, 0.2f}, kWall);
    Box(m, {0, 0.55f, 4.98f}, {14.2f, 1.1f, 0.05f}, kWainscot);
    Box(m, {-7.1f, 2.6f, -1}, {0.2f, 5.2f, 12.4f}, kWall);
    Box(m, {-6.98f, 0.55f, -1}, {0.05f, 1.1f, 12.4f}, kWainscot);
    Box(m, {7.1f, 2.6f, -1}, {0.2f, 5.2f, 12.4f}, kWall * 0.92f);

    // The roller door behind the display ring.
    Box(m, {0, 1.75f, 5.0f}, {4.8f, 3.5f, 0.06f}, kDarkSteel);
    // Slats are 0.19 high at a pitch of 0.24, leaving gaps of 0.05 through which the dark panel
    // behind shows as grooves. The last one is centred at 0.15 + 0.24 * 13 = 3.27, below the
    // housing at 3.55.
    for (int i = 0; i < 14; ++i)
        Box(m, {0, 0.15f + 0.24f * static_cast<float>(i), 4.95f}, {4.5f, 0.19f, 0.05f},
            i % 2 ? kSteel : kSteel * 0.86f);
    Box(m, {0, 3.55f, 4.9f}, {5.0f, 0.2f, 0.2f}, kDarkSteel);

    // Tyre rack on the left: two posts, three rails, a row of tyres on each.
    for (float x : {-6.7f, -3.9f}) Box(m, {x, 1.5f, 3.9f}, {0.08f, 3.0f, 0.08f}, kDarkSteel);
    for (int row = 0; row < 3; ++row) {
        // Rail heights come out as 0.7, 1.55 and 2.4. The tyres hang with their centres 0.05 below
        // the rail, so it runs through their openings.
        const float y = 0.7f + 0.85f * static_cast<float>(row);
        Box(m, {-5.3f, y, 3.9f}, {2.9f, 0.05f, 0.05f}, kDarkSteel);
        for (int t = 0; t < 5; ++t)
            Torus(m, {-6.3f + 0.5f * static_cast<float>(t), y - 0.05f, 3.9f}, 0.3f, 0.05f,
                  t % 3 == 1 ? Color::FromHex(0x3A2E26) : kRubber,
                  Quaternion::Euler(0, 0, 90) * Quaternion::Euler(0, 90, 0));
    }

    // Workbench, pegboard and toolbox on the right.
    Box(m, {4.6f, 0.92f, 4.35f}, {3.6f, 0.08f, 1.0f}, kWood);
    for (float x : {3.0f, 6.2f})
        for (float z : {3.95f, 4.75f}) Box(m, {x, 0.45f, z}, {0.08f, 0.9f, 0.08f}, kDarkSteel);
    Box(m, {4.6f, 0.25f, 4.35f}, {3.4f, 0.04f, 0.9f}, kWood * 0.8f);
    Box(m, {4.6f, 2.0f, 4.97f}, {3.4f, 1.6f, 0.04f}, Color::FromHex(0xB08A5C));
    for (int i = 0; i < 9; ++i) {
        const float x = 3.2f + 0.34f * static_cast<float>(i);
        // Tool lengths cycle through 0.3, 0.38, 0.46 and 0.54. Half the length is taken off the
        // centre height below, so the tops line up at 2.25: a 0.54 tool is centred at 1.98 and
        // hangs down to 1.71.
        const float len = 0.3f + 0.08f * static_cast<float>(i % 4);
        Box(m, {x, 2.25f - len * 0.5f, 4.93f}, {0.05f, len, 0.02f},
            i % 3 ? kSteel : Color::FromHex(0xC0392B));
    }
    Box(m, {3.8f, 1.13f, 4.3f}, {0.7f, 0.34f, 0.36f}, Color::FromHex(0xC0392B));
    Box(m, {3.8f, 1.31f, 4.3f}, {0.4f, 0.04f, 0.06f}, kDarkSteel);
    // Each can is 0.04 taller than the one before and its centre 0.02 higher, so the bottoms all
    // stay at 0.96, the top of the bench (0.92 + 0.04).
    for (int i = 0; i < 3; ++i)
        Cylinder(m, {5.2f + 0.22f * static_cast<float>(i), 1.06f + 0.02f * static_cast<float>(i), 4.45f},
                 0.08f, 0.2f + 0.04f * static_cast<float>(i), i == 1 ? kTeal : kAmber);
    // Shelf with boxes above the bench.
    Box(m, {4.6f, 3.1f, 4.8f}, {3.4f, 0.05f, 0.45f}, kWood);
    for (int i = 0; i < 6; ++i)
        Box(m, {3.2f + 0.55f * static_cast<float>(i), 3.33f, 4.8f}, {0.42f, 0.4f, 0.36f},
            i % 2 ? Color::FromHex(0xA67C52) : Color::FromHex(0x8C6A48));

    // The showroom floor: a mat with a bright edge under the display ring, cones and crates at the sides.
    Box(m, {0, 0.005f, 0.3f}, {5.4f, 0.01f, 3.6f}, Color::FromHex(0xD9822B));
    // The inner mat is 0.2 smaller both ways, which leaves a 0.1 border of the bright one. Its top
    // is at 0.014 against 0.01, so it covers the rest of that mat; the marks that follow reach
    // 0.015 to show above it.
    Box(m, {0, 0.008f, 0.3f}, {5.2f, 0.012f, 3.4f}, Color::FromHex(0x2A3140));
    for (int i = 0; i < 9; ++i)
        Box(m, {-2.2f + 0.55f * static_cast<float>(i), 0.012f, -1.25f}, {0.3f, 0.006f, 0.08f},
            Color::FromHex(0xD9822B));
    for (float x : {-3.4f, 3.4f}) {
        m.Append(*Mesh::Cone(0.16f, 0.5f, 16, Color::FromHex(0xF26B1D)),
                 fw::Matrix4x4::TRS({x, 0.27f, -0.9f}, Quaternion::identity(), Vector3::one()));
        Cylinder(m, {x, 0.3f, -0.9f}, 0.105f, 0.07f, Color::FromHex(0xF4F1EA));
        Box(m, {x, 0.015f, -0.9f}, {0.4f, 0.03f, 0.4f}, Color::FromHex(0xF26B1D));
    }
    Box(m, {-3.9f, 0.3f, 1.4f}, {0.7f, 0.6f, 0.7f}, Color::FromHex(0x9A6B42));
    Box(m, {-3.75f, 0.85f, 1.5f}, {0.5f, 0.5f, 0.5f}, Color::FromHex(0xA67C52), Quaternion::Euler(0, 20, 0));
    Box(m, {4.0f, 0.45f, 1.6f}, {0.9f, 0.08f, 0.55f}, kDarkSteel);
    Box(m, {4.0f, 0.85f, 1.6f}, {0.9f, 0.06f, 0.55f}, Color::FromHex(0xC0392B));
    for (float dx : {-0.4f, 0.4f})
        for (float dz : {-0.22f, 0.22f})
            Box(m, {4.0f + dx, 0.45f, 1.6f + dz}, {0.04f, 0.9f, 0.04f}, kDarkSteel);
    for (int i = 0; i < 3; ++i)
        Box(m, {3.75f + 0.25f * static_cast<float>(i), 0.95f, 1.6f}, {0.16f, 0.14f, 0.3f},
            i == 1 ? kSteel : kDarkSteel);

    // Posters on the back wall.
    const Color posters[] = {Color::FromHex(0x2E6FD8), Color::FromHex(0x3BB273), Color::FromHex(0xD1495B)};
    for (int i = 0; i < 3; ++i) {
        const float x = -5.8f + 1.25f * static_cast<float>(i);
        Box(m, {x, 2.7f + 0.1f * static_cast<float>(i % 2), 4.98f}, {1.0f, 1.4f, 0.03f},
            Color::FromHex(0xF4F1EA));
        // The coloured panel's front is at z = 4.945, ahead of the white sheet's at 4.965, because
        // the camera looks along +z. Centred 0.05 higher than the sheet, it leaves a margin of 0.1
        // above and 0.2 below.
        Box(m, {x, 2.75f + 0.1f * static_cast<float>(i % 2), 4.96f}, {0.86f, 1.1f, 0.03f}, posters[i]);
    }

    // The rider stage's bay: darker walls, a round stage with a step.
    Box(m, {14, 2.6f, 5.1f}, {14.2f, 5.2f, 0.2f}, kStageWall);
    Box(m, {21.1f, 2.6f, -1}, {0.2f, 5.2f, 12.4f}, kStageWall);
    Box(m, {14, 0.55f, 4.98f}, {14.2f, 1.1f, 0.05f}, kStageWall * 0.7f);
    // This thin panel covers the stage side of the dividing wall, whose face is at x = 7.2, so the
    // same wall has the showroom's colour on one side and the stage's on the other.
    Box(m, {7.22f, 2.6f, -1}, {0.05f, 5.2f, 12.4f}, kStageWall);
    for (int i = 0; i < 6; ++i)
        Box(m, {9.0f + 2.0f * static_cast<float>(i), 2.4f, 4.97f}, {0.9f, 3.6f, 0.03f}, kStageWall * 1.25f);
    Cylinder(m, kStageCentre + Vector3{0, kStageTop * 0.5f, 0}, 3.2f, kStageTop, Color::FromHex(0x303842),
             Quaternion::identity(), 48);
    // The wider, lower disc shows as the step: it sticks out 0.3 beyond the stage and is half as
    // high.
    Cylinder(m, kStageCentre + Vector3{0, 0.03f, 0}, 3.5f, 0.06f, Color::FromHex(0x262C34),
             Quaternion::identity(), 48);

    auto& r = Draw(w, "GarageRoom", room, false, 0.08f);
    r.receiveShadows = true;

    // Glowing strips: along the top of the showroom, round the stage, and the sign over the door.
    auto glow = std::make_shared<Mesh>();
    Box(*glow, {0, 4.4f, 4.98f}, {13.6f, 0.08f, 0.04f}, kAmber);
    Box(*glow, {0, 3.85f, 4.86f}, {3.6f, 0.34f, 0.04f}, Color::FromHex(0x1B2330));
    for (int i = 0; i < 9; ++i)
        Box(*glow, {-1.55f + 0.39f * static_cast<float>(i), 3.85f, 4.83f}, {0.28f, 0.18f, 0.02f},
            i % 2 ? kAmber : kTeal);
    Box(*glow, {14, 4.4f, 4.98f}, {13.6f, 0.08f, 0.04f}, kTeal);
    Torus(*glow, kStageCentre + Vector3{0, kStageTop + 0.005f, 0}, 3.18f, 0.03f, kTeal);
    // The spot where the rider on show stands.
    Cylinder(*glow, CarouselPlace(0) + Vector3{0, 0.006f, 0}, 0.55f, 0.01f, Color::FromHex(0x5A6A78),
             Quaternion::identity(), 32);
    // The strips need a mesh of their own because unlit is a setting of the whole material, and
    // the room's material is lit.
    auto& g = Draw(w, "GarageLights", glow, true);
    g.castShadows = false;
}

// The display ring: a dark turntable with a glowing rim, where the bicycle on show stands.
fw::GameObject& BuildRing(fw::World& w) {
    fw::GameObject& ring = w.CreateObject("Ring");
    auto plate = std::make_shared<Mesh>();
    Cylinder(*plate, {0, kRingTop * 0.5f, 0}, 1.25f, kRingTop, Color::FromHex(0x2B3038),
             Quaternion::identity(), 48);
    // A thin disc from 0.080 to 0.084, lying on the plate so that its lighter colour shows in the
    // middle.
    Cylinder(*plate, {0, kRingTop + 0.002f, 0}, 1.02f, 0.004f, Color::FromHex(0x39414B),
             Quaternion::identity(), 48);
    Draw(w, "RingPlate", plate, false, 0.3f, Color::white(), &ring.transform());
    auto rim = std::make_shared<Mesh>();
    // The rim is modelled in white and grey, and its amber comes from the material colour passed
    // to Draw. Another glow colour therefore needs no new mesh.
    Torus(*rim, {0, kRingTop, 0}, 1.25f, 0.03f, Color::white());
    Torus(*rim, {0, kRingTop + 0.004f, 0}, 1.02f, 0.01f, Color::white() * 0.8f);
    auto& glow = Draw(w, "RingGlow", rim, true, 0.0f, kAmber, &ring.transform());
    glow.castShadows = false;
    // Switched off on the parent, after both children are attached, so a single SetActive on the
    // ring governs plate and glow.
    ring.SetActive(false);
    return ring;
}

std::string BikeTitle(const std::string& file) {
    static const std::map<std::string, std::string> titles = {{"hardtail", "Hardtail"},
                                                              {"fullsuspension", "Full Suspension"},
                                                              {"roadster", "Roadster"},
                                                              {"bmx", "BMX"},
                                                              {"downhill", "Downhill"}};
    // Names whose title is more than a capital first letter, such as "BMX" or "Full Suspension",
    // need the table. A file not listed falls back to its own name capitalised, and an empty name
    // stays empty.
    if (auto it = titles.find(file); it != titles.end()) return it->second;
    std::string t = file;
    // The cast to unsigned char is required: std::toupper has undefined behaviour for negative
    // values, which a plain char can hold.
    if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    return t;
}

std::string BikeDetail(const std::string& file) {
    static const std::map<std::string, std::string> details = {{"hardtail", "bike.hardtail"},
                                                               {"fullsuspension", "bike.fullsuspension"},
                                                               {"roadster", "bike.roadster"},
                                                               {"bmx", "bike.bmx"},
                                                               {"downhill", "bike.downhill"}};
    auto it = details.find(file);
    // An unlisted file gives an empty string instead of failing, so the caller still adds one
    // entry per bicycle and the lists keep equal lengths.
    return it != details.end() ? it->second : std::string();
}

// The object name of a store bicycle, which is also its ownership key.
std::string BikeObjectName(const std::string& file) {
    // Deliberately simpler than BikeTitle: "bmx" gives "CycleBmx" and "fullsuspension" gives
    // "CycleFullsuspension". As the name doubles as a key, changing this rule would break the link
    // to what is stored under the old names.
    std::string t = file;
    if (!t.empty()) t[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    return "Cycle" + t;
}

}  // namespace

// A bicycle for looking at: the ride's own build and paint with every part that moves it switched off, the
// wheels set where the springs hold them at rest.
fw::GameObject& DisplayBicycle(fw::World& w, const std::string& file, int bikeNumber, Vector3 position,
                               float yaw) {
    const BikeSetup setup = BikeSetupOrDefault(file);
    bicycle_code& code = BuildBicycle(w, setup, {}, 0.0f);
    fw::GameObject& bike = code.gameObject();
    PaintBikeBody(bike, bikeNumber);
    std::vector<fw::GameObject*> parts{&bike};
    // Collects the whole hierarchy breadth first while the list grows. The loop goes by index and
    // reads size() afresh each round, because push_back may reallocate and would invalidate
    // iterators.
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (fw::Transform* child : parts[i]->transform().children()) parts.push_back(&child->gameObject());
    // Only the renderers and the shock's aiming component stay enabled. Components are disabled,
    // not removed, and one added by the caller later is not affected.
    for (fw::GameObject* part : parts)
        for (auto& c : part->components())
            if (!dynamic_cast<fw::MeshRenderer*>(c.get()) && !dynamic_cast<rear_suspensionAmmo*>(c.get()))
                c->SetEnabled(false);
    // Moves the wheel mesh, not the collider, to the rest height, along with the fork's lower part
    // if this collider has one. Missing children are skipped, so builds without them work too.
    auto settle = [&bike](const char* wheel, const char* mesh, const WheelSetup& s) {
        fw::Transform* collider = bike.transform().Find(wheel);
        if (!collider) return;
        // Rest is taken as 40 percent of the travel below the collider: a suspensionDistance of
        // 0.2 gives a hub at -0.08 and a fork part at -0.23. The swing arm angle and the ground
        // height below use the same 0.4, so change them together.
        const float hub = -0.4f * s.suspensionDistance;
        if (fw::Transform* m = collider->Find(mesh)) m->SetLocalPosition({0, hub, 0});
        if (fw::Transform* fork = collider->Find("suspensionFront_down"))
            fork->SetLocalPosition({0, hub - 0.15f, 0});
    };
    settle("coll_front_wheel", "meshFrontWheel", setup.frontWheel);
    settle("coll_rear_wheel", "meshRearWheel", setup.rearWheel);
    // The swing arm follows the rear wheel as the ride's step sets it; the shock aims itself at it.
    if (fw::Transform* arm = bike.transform().Find("rearPendulumn"))
        arm->SetLocalRotation(
            Quaternion::Euler(-0.4f * setup.rearWheel.suspensionDistance * 100.0f - 8.0f, 0, 0));
    // Stand the tyres on the floor under the position.
    const float ground =
        setup.frontWheel.position.y - 0.4f * setup.frontWheel.suspensionDistance - setup.frontWheel.radius;
    // ground is the lowest point of the front tyre relative to the bicycle's origin. With a wheel
    // at y 0.4, travel 0.2 and radius 0.35 it is 0.4 - 0.08 - 0.35 = -0.03, so the bicycle is
    // raised by 0.03.
    bike.transform().SetPosition(position - Vector3{0, ground, 0});
    bike.transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    return bike;
}

fw::Vector3 CarouselPlace(int k) {
    // The step of 45 degrees fits exactly eight places; k = 8 would land on place 0 again.
    const float a = static_cast<float>(k) * 45.0f * fw::kDeg2Rad;
    // The minus before the cosine puts place 0 nearest the stage camera, at (14, 0.12, -1.2).
    // Place 2 is then at x = 16.2 on the right, and place 4 at the back at z = 3.2.
    return kStageCentre + Vector3{std::sin(a) * kCarouselRadius, kStageTop, -std::cos(a) * kCarouselRadius};
}

Garage BuildGarage(fw::World& w) {
    Garage g;
    // These settings belong to the world's render system, not to the garage, so whatever was set
    // there before is overwritten here.
    fw::RenderSettings& s = w.GetSystem<fw::RenderSystem>().settings;
    s.fog = false;
    s.ambientSky = Color::FromHex(0xB8C4D6);
    s.ambientGround = Color::FromHex(0x6E6258);
    s.ambientIntensity = 0.75f;

    auto& sun = w.CreateObject("GarageLight");
    sun.transform().SetRotation(Quaternion::Euler(58, -25, 0));
    auto& light = sun.AddComponent<fw::Light>();
    light.intensity = 0.85f;
    light.shadowStrength = 0.55f;
    light.shadowDistance = 25.0f;

    BuildRoom(w);
    g.ring = &BuildRing(w);

    // The cameras: the main one faces the ring, the other the front of the rider stage.
    auto makeCamera = [&w](const char* name, Vector3 at, Vector3 lookAt, float fov) -> fw::GameObject& {
        fw::GameObject& obj = w.CreateObject(name);
        // The position has to be set before LookAt, which works out the direction from where the
        // object stands.
        obj.transform().SetPosition(at);
        obj.transform().LookAt(lookAt);
        auto& cam = obj.AddComponent<fw::Camera>();
        cam.fieldOfView = fov;
        cam.farClipPlane = 80.0f;
        cam.nearClipPlane = 0.1f;
        cam.clearFlags = fw::CameraClear::SolidColor;
        cam.backgroundColor = Color::FromHex(0x151A21);
        return obj;
    };
    g.mainCamera = &makeCamera("MainCamera", {0.0f, 1.3f, -3.9f}, {0.0f, 0.42f, 0.3f}, 42.0f);
    g.gerageCamera = &makeCamera("GerageCamera", kStage + Vector3{0.0f, 1.9f, -7.4f},
                                 kStage + Vector3{0.0f, 0.55f, 0.8f}, 38.0f);
    // Only the main camera is left active, so the menu opens on the ring. A switch to the rider
    // stage has to change both cameras.
    g.gerageCamera->SetActive(false);

    // The store's bicycles, all on the ring, all switched off until the store shows one.
    const std::vector<std::string>& files = GamePlayBikes();
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The loop index serves as paint number and as index into the three bicycle lists, so the
        // order of GamePlayBikes decides all of them.
        fw::GameObject& bike = DisplayBicycle(w, files[i], static_cast<int>(i), {0, kRingTop, 0}, 90.0f);
        bike.name = BikeObjectName(files[i]);
        // Must come after DisplayBicycle, which disables the components it finds; added now, the
        // sway stays enabled. Its baseYaw repeats the 90 degrees the bicycle was placed with, so
        // keep the two equal.
        bike.AddComponent<DisplaySway>().baseYaw = 90.0f;
        bike.SetActive(false);
        g.bikes.push_back(&bike);
        g.bikeTitles.push_back(BikeTitle(files[i]));
        g.bikeDetails.push_back(BikeDetail(files[i]));
    }
    for (int i = 0; i < 3; ++i) g.bodyMaterials[i] = SharedBodyMaterial(i);

    // A bicycle of the house, parked by the tyre rack.
    fw::GameObject& parked = DisplayBicycle(w, "roadster", 7, {-3.0f, 0.0f, 3.6f}, 118.0f);
    // Not added to g.bikes and left active, so it stays in view as decoration and cannot be picked
    // by index.
    parked.name = "GarageBike";

    // The carousel: eight places round the stage and the eight riders, each on the place that shows the rider
    // browsed last in front.
    const int shown = stored::Read(keys::CurrentChar);
    for (int k = 0; k < kRiderCount; ++k) {
        fw::GameObject& place = w.CreateObject("MyWaypoints." + std::to_string(k));
        place.transform().SetPosition(CarouselPlace(k));
        g.waypoints.push_back(&place);
    }
    for (int c = 0; c < kRiderCount; ++c) {
        const RiderModel model = BuildRider(w, c);
        // Facing the stage's camera, breathing at ease.
        fw::GameObject& rider = PlaceStandingRider(w, model, CarouselPlace(c), 180.0f);
        rider.name = "Rider" + std::to_string(c);
        // Rotates the riders so that the stored one gets place 0. With 3 stored, rider 3 goes to
        // (3 - 3 + 8) % 8 = 0 and rider 1 to (1 - 3 + 8) % 8 = 6. Adding kRiderCount first matters
        // because % keeps a negative sign in C++. A stored number out of range leaves each rider
        // on the place of its own number.
        const int place = shown >= 0 && shown < kRiderCount ? (c - shown + kRiderCount) % kRiderCount : c;
        rider.transform().SetPosition(CarouselPlace(place));
        rider.SetActive(false);
        g.riders.push_back(&rider);
        g.riderTitles.push_back(RiderLooks()[static_cast<std::size_t>(c)].title);
    }
    return g;
}

}  // namespace content
