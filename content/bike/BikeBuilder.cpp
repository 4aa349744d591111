/*
 * Assembles a playable bicycle in code from a BikeSetup: one rigid body with two box colliders,
 * two wheel colliders, and meshes put together from tubes, boxes and rings. The body comes first,
 * then the wheels and the visible parts as children, and last the pointers that let bicycle_code,
 * pedalControls and rear_suspensionAmmo reach those parts. Most of the frame's points are measured
 * from a ground line worked out from the front wheel, so the drawing follows the set-up. A set-up
 * with rear suspension gets a swing arm and shock in place of fixed rear stays. The input object
 * for the scene is built separately.
 */
#include "content/bike/BikeBuilder.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/pedalControls.h"
#include "game/bike/rear_suspensionAmmo.h"
#include "game/input/controlHub.h"
#include "game/input/keyboardControls.h"

namespace content {
namespace {

using fw::Color;
using fw::Mesh;
using fw::Quaternion;
using fw::Vector3;

constexpr Color kFrameColour = Color{0.85f, 0.18f, 0.12f};
constexpr Color kMetal = Color{0.72f, 0.72f, 0.75f};
constexpr Color kDark = Color{0.12f, 0.12f, 0.13f};
constexpr Color kTyre = Color{0.35f, 0.35f, 0.35f};

// Appends a round tube from a to b to the mesh (a cylinder stood on its axis).
void AddTube(Mesh& mesh, Vector3 a, Vector3 b, float radius, Color colour) {
    const Vector3 d = b - a;
    const float length = d.magnitude();
    // A tube without length has no direction, and the division by length below would give an
    // unusable rotation.
    if (length < 1e-4f) return;
    auto tube = Mesh::Cylinder({.radius = radius, .height = length, .segments = 8, .caps = true}, colour);
    // The cylinder is built around its own middle along y, so it is turned from up to the tube's
    // direction and moved to the midpoint. From (-0.05, 0, 0) to (0.05, 0, 0) it is 0.1 long,
    // points along +x and sits at the origin.
    const Quaternion turn = Quaternion::FromToRotation(Vector3::up(), d / length);
    mesh.Append(*tube, fw::Matrix4x4::TRS((a + b) * 0.5f, turn, Vector3::one()));
}

void AddBox(Mesh& mesh, Vector3 centre, Vector3 size, Color colour,
            Quaternion turn = Quaternion::identity()) {
    auto box = Mesh::Box(size, colour);
    mesh.Append(*box, fw::Matrix4x4::TRS(centre, turn, Vector3::one()));
}

fw::MeshRenderer& Show(fw::GameObject& obj, std::shared_ptr<Mesh> mesh) {
    // The mesh was filled by appending, so it is marked as changed before the renderer gets it.
    mesh->MarkChanged();
    return obj.AddComponent<fw::MeshRenderer>(std::move(mesh),
                                              fw::Material{.name = obj.name, .specular = 0.3f});
}

fw::GameObject& Child(fw::World& world, const char* name, fw::Transform& parent, Vector3 localPosition) {
    fw::GameObject& obj = world.CreateObject(name, &parent);
    // The layer is copied once, at creation; a later change on the parent does not reach the
    // child.
    obj.layer = parent.gameObject().layer;
    obj.transform().SetLocalPosition(localPosition);
    return obj;
}

// A wheel drawn about its x axis: tyre, rim, hub and spokes.
std::shared_ptr<Mesh> WheelMesh(float radius) {
    auto mesh = std::make_shared<Mesh>();
    // The rings are made lying flat around y; a quarter turn about z stands them up around x, the
    // wheel's axle.
    const Quaternion axisX = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    // Ring radius plus tube thickness gives exactly the wheel's radius, so the drawn tyre ends
    // where the collider does: for 0.34 it is 0.312 + 0.028.
    auto tyre = Mesh::Torus(radius - 0.028f, 0.028f, 28, 8, kTyre);
    mesh->Append(*tyre, fw::Matrix4x4::TRS({}, axisX, Vector3::one()));
    auto rim = Mesh::Torus(radius - 0.06f, 0.008f, 28, 6, kMetal);
    mesh->Append(*rim, fw::Matrix4x4::TRS({}, axisX, Vector3::one()));
    AddTube(*mesh, {-0.05f, 0, 0}, {0.05f, 0, 0}, 0.02f, kMetal);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * fw::kPi / 4.0f;
        const Vector3 rimPoint{0.0f, std::sin(a) * (radius - 0.06f), std::cos(a) * (radius - 0.06f)};
        // Spokes stand 45 degrees apart and start alternately 0.03 left and right of the hub's
        // middle, meeting the rim in the wheel's centre plane. Spoke 2, at 90 degrees, starts on
        // the left and goes straight up.
        AddTube(*mesh, {(i % 2 ? 0.03f : -0.03f), 0, 0}, rimPoint, 0.003f, kMetal);
    }
    return mesh;
}

fw::WheelCollider& AddWheel(fw::World& world, fw::Transform& bike, const char* name, const WheelSetup& w) {
    fw::GameObject& obj = Child(world, name, bike, w.position);
    auto curve = [](const TyreFriction& f) {
        // The values are passed by position, so their order must match the fields of
        // WheelFrictionCurve.
        return fw::WheelFrictionCurve{f.extremumSlip, f.extremumValue, f.asymptoteSlip, f.asymptoteValue,
                                      f.stiffness};
    };
    fw::WheelColliderDesc desc;
    desc.radius = w.radius;
    desc.suspensionDistance = w.suspensionDistance;
    desc.suspensionSpring = {.spring = w.spring, .damper = w.damper, .targetPosition = w.targetPosition};
    desc.forceAppPointDistance = w.forceAppPointDistance;
    desc.mass = w.mass;
    desc.forwardFriction = curve(w.forwardFriction);
    desc.sidewaysFriction = curve(w.sidewaysFriction);
    return obj.AddComponent<fw::WheelCollider>(desc);
}

}  // namespace

// The world owns all the objects made here; the returned reference is to the component on the root
// object and is good for as long as that object exists.
bicycle_code& BuildBicycle(fw::World& world, const BikeSetup& s, Vector3 position, float yawDegrees) {
    fw::GameObject& bikeObj = world.CreateObject("rigid_bike");
    bikeObj.tag = "Player";
    // Must be set before the first child is made, because Child copies the layer from its parent.
    bikeObj.layer = fw::Layer::kPlayer;
    fw::Transform& bike = bikeObj.transform();
    bike.SetPosition(position);
    bike.SetRotation(Quaternion::Euler(0.0f, yawDegrees, 0.0f));

    auto& rb = bikeObj.AddComponent<fw::Rigidbody>(fw::RigidbodyDesc{.mass = s.mass});
    // The frame, and the handlebar so that a fallen bicycle lies on its bar; both clear of the wheels' rays.
    const float groundLine =
        s.frontWheel.position.y - 0.4f * s.frontWheel.suspensionDistance - s.frontWheel.radius;
    // The bar is placed 0.98 above the ground line. With the front wheel at height 0, a suspension
    // distance of 0.2 and a radius of 0.34, the hub rests at -0.08, the ground line is at -0.42
    // and the bar is at 0.56.
    const Vector3 bar{0.0f, groundLine + 0.98f, s.frontWheel.position.z - 0.22f};
    bikeObj.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = s.frameSize, .center = s.frameCenter});
    bikeObj.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {0.66f, 0.06f, 0.08f}, .center = bar});
    // Without a tensor in the set-up, the body keeps the one it already has.
    if (s.inertiaTensor) rb.SetInertiaTensor(*s.inertiaTensor);
    auto& code = bikeObj.AddComponent<bicycle_code>();

    // Wheels: the collider, its visible wheel as first child.
    fw::WheelCollider& front = AddWheel(world, bike, "coll_front_wheel", s.frontWheel);
    fw::WheelCollider& rear = AddWheel(world, bike, "coll_rear_wheel", s.rearWheel);
    // Made before the fork slider so that it stays the first child of the front collider.
    fw::GameObject& frontMesh = Child(world, "meshFrontWheel", front.transform(), {});
    Show(frontMesh, WheelMesh(s.frontWheel.radius));
    fw::GameObject& rearMesh = Child(world, "meshRearWheel", rear.transform(), {});
    Show(rearMesh, WheelMesh(s.rearWheel.radius));

    // Fork sliders: their origin follows the wheel 0.15 below the hub, so the legs start 0.15 above it.
    fw::GameObject& forkDown = Child(world, "suspensionFront_down", front.transform(), {0.0f, -0.2f, 0.0f});
    {
        auto mesh = std::make_shared<Mesh>();
        for (float x : {-0.055f, 0.055f}) AddTube(*mesh, {x, 0.15f, 0.0f}, {x, 0.45f, -0.03f}, 0.018f, kDark);
        Show(forkDown, mesh);
    }

    // The frame is drawn from the ground line the wheels stand on (springs at about 60 % of their travel).
    const Vector3 fh = s.frontWheel.position, rh = s.rearWheel.position;
    // Same formula as groundLine above. The bar uses that one and the frame this one, so they must
    // change together or the stem no longer fits between them.
    const float groundY = fh.y - 0.4f * s.frontWheel.suspensionDistance - s.frontWheel.radius;
    // The front wheel's resting hub height also places the rear ends of the stays, so the drawing
    // assumes wheels of about the same size and height.
    const float hubY = groundY + s.frontWheel.radius;
    // Halfway between the hubs and 0.05 further back: hubs at 0.55 and -0.55 put it at z = -0.05.
    const Vector3 bottomBracket{0.0f, groundY + 0.3f, (fh.z + rh.z) * 0.5f - 0.05f};
    const Vector3 seatTop{0.0f, groundY + 0.84f, rh.z + 0.35f};
    const Vector3 headTop{0.0f, groundY + 0.86f, fh.z - 0.18f},
        headBottom{0.0f, groundY + 0.66f, fh.z - 0.12f};

    // Frame tubes, saddle and the fork crown in one mesh.
    fw::GameObject& frameObj = Child(world, "frameVisual", bike, {});
    {
        auto mesh = std::make_shared<Mesh>();
        AddTube(*mesh, seatTop, bottomBracket, 0.022f, kFrameColour);
        AddTube(*mesh, headTop, seatTop + Vector3{0, -0.03f, 0}, 0.022f, kFrameColour);
        AddTube(*mesh, headBottom, bottomBracket, 0.026f, kFrameColour);
        AddTube(*mesh, headBottom, headTop, 0.028f, kFrameColour);
        AddTube(*mesh, headBottom, {0.0f, hubY + 0.3f, fh.z - 0.05f}, 0.02f, kMetal);
        AddTube(*mesh, seatTop, seatTop + Vector3{0, 0.06f, -0.02f}, 0.014f, kMetal);
        AddBox(*mesh, seatTop + Vector3{0, 0.08f, -0.03f}, {0.12f, 0.04f, 0.26f}, kDark);
        // Fixed stays would not follow a moving rear wheel, so they are drawn just for a rigid
        // rear end; otherwise the swing arm below takes their place.
        if (!s.rearSuspension) {
            for (float x : {-0.05f, 0.05f}) {
                AddTube(*mesh, {x, hubY, rh.z}, bottomBracket, 0.012f, kFrameColour);
                AddTube(*mesh, {x, hubY, rh.z}, seatTop + Vector3{0, -0.04f, 0}, 0.011f, kFrameColour);
            }
        }
        Show(frameObj, mesh);
    }

    // One marker serves both bicycle_code and pedalControls, which receive the same transform
    // further down.
    fw::GameObject& marker = Child(world, "CoM", bike, s.comMarker);

    fw::GameObject& handlebar = Child(world, "steeringWheel", bike, bar);
    {
        auto mesh = std::make_shared<Mesh>();
        AddTube(*mesh, {-0.31f, 0, 0}, {0.31f, 0, 0}, 0.012f, kMetal);
        // Points in this mesh are relative to the bar, so the stem's far end is the difference
        // headTop - bar, which comes to (0, -0.12, 0.04).
        AddTube(*mesh, {0, 0, 0}, headTop - bar, 0.016f, kMetal);
        for (float x : {-0.28f, 0.28f}) AddTube(*mesh, {x - 0.05f, 0, 0}, {x + 0.05f, 0, 0}, 0.017f, kDark);
        Show(handlebar, mesh);
    }

    fw::GameObject& crank = Child(world, "bicycle_pedals", bike, bottomBracket);
    auto& pedalling = crank.AddComponent<pedalControls>();
    {
        auto mesh = std::make_shared<Mesh>();
        AddTube(*mesh, {0.09f, 0, 0}, {0.09f, -0.17f, 0}, 0.012f, kMetal);
        AddTube(*mesh, {-0.09f, 0, 0}, {-0.09f, 0.17f, 0}, 0.012f, kMetal);
        AddTube(*mesh, {-0.1f, 0, 0}, {0.1f, 0, 0}, 0.02f, kMetal);
        auto ring = Mesh::Torus(0.09f, 0.006f, 20, 6, kMetal);
        mesh->Append(*ring, fw::Matrix4x4::TRS({0.06f, 0, 0}, Quaternion::Euler(0, 0, 90), Vector3::one()));
        Show(crank, mesh);
    }
    // The pedals are children of the crank and sit at the ends of its arms, half a turn apart, so
    // they travel with it. A pedal 0.09 wide centred at 0.13 begins at 0.085 and so touches the
    // arm at 0.09.
    fw::GameObject& pedalRight = Child(world, "pedalRight", crank.transform(), {0.13f, -0.17f, 0.0f});
    fw::GameObject& pedalLeft = Child(world, "pedalLeft", crank.transform(), {-0.13f, 0.17f, 0.0f});
    for (fw::GameObject* p : {&pedalRight, &pedalLeft}) {
        auto mesh = std::make_shared<Mesh>();
        AddBox(*mesh, {}, {0.09f, 0.02f, 0.1f}, kDark);
        Show(*p, mesh);
    }

    // An empty object level with the top of the saddle: the saddle box is centred 0.08 above
    // seatTop and is 0.04 thick, so its surface is at 0.1.
    fw::GameObject& rider = Child(world, "veloMan", bike, seatTop + Vector3{0, 0.1f, 0});

    // The component was added before its parts existed, so its references are filled in here.
    code.coll_frontWheel = &front;
    code.coll_rearWheel = &rear;
    code.meshFrontWheel = &frontMesh;
    code.meshRearWheel = &rearMesh;
    code.crashAngle01 = s.crashAngle01;
    code.crashAngle02 = s.crashAngle02;
    code.crashAngle03 = s.crashAngle03;
    code.crashAngle04 = s.crashAngle04;
    code.CoM = &marker.transform();
    code.normalCoM = s.normalCoM;
    code.CoMWhenCrahsed = s.CoMWhenCrahsed;
    code.steeringWheel = &handlebar.transform();
    code.suspensionFront_down = &forkDown.transform();
    code.frontBrakePower = s.frontBrakePower;
    code.LegsPower = s.LegsPower;
    code.airRes = s.airRes;
    // Keys keep the order of the set-up, and an empty steering curve gives a curve without keys.
    std::vector<HermiteCurve::Key> keys;
    for (const CurveKey& k : s.steeringCurve) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    code.wheelbarRestrictCurve = HermiteCurve(std::move(keys));

    pedalling.pedalLeft = &pedalLeft;
    pedalling.pedalRight = &pedalRight;
    pedalling.CoM = &marker.transform();
    pedalling.veloMan = &rider.transform();
    pedalling.stuntBike = &bike;

    if (s.rearSuspension) {
        // The swing arm turns 100 degrees per metre of wheel travel (an arm of 0.573 m) and lies level 0.08
        // above the rear collider's centre; the collider itself settles 5 % closer to the body at start.
        const float armLength = 0.573f;
        // Leaves 95 % of the height: -0.2 becomes -0.19, which puts the pivot at -0.11. The pivot
        // lies one arm length ahead of the hub, so the arm drawn backward ends at the wheel.
        const float colliderY = rh.y + rh.y / -20.0f;
        const Vector3 pivot{0.0f, colliderY + 0.08f, rh.z + armLength};
        fw::GameObject& arm = Child(world, "rearPendulumn", bike, pivot);
        {
            auto mesh = std::make_shared<Mesh>();
            for (float x : {-0.05f, 0.05f}) AddTube(*mesh, {x, 0, 0}, {x, 0, -armLength}, 0.016f, kDark);
            AddBox(*mesh, {0, 0.03f, -0.12f}, {0.12f, 0.05f, 0.05f}, kDark);
            Show(arm, mesh);
        }
        // The mount rides on the arm while the shock is fixed to the body, so the line between
        // them changes as the arm swings.
        fw::GameObject& mount = Child(world, "shockMount", arm.transform(), {0.0f, 0.05f, -0.12f});
        fw::GameObject& shock = Child(world, "rearShock", bike, seatTop + Vector3{0, -0.12f, 0.06f});
        fw::GameObject& spring = Child(world, "ammoSpring", shock.transform(), {});
        // The spring's tube is drawn along its own y; this turns it onto the shock's z axis.
        spring.transform().SetLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
        {
            auto mesh = std::make_shared<Mesh>();
            AddTube(*mesh, {0, 0, 0}, {0, 0.2f, 0}, 0.03f, Color{0.95f, 0.75f, 0.1f});
            Show(spring, mesh);
        }
        auto& ammo = shock.AddComponent<rear_suspensionAmmo>();
        ammo.target = &mount.transform();
        ammo.ammoSpring = &spring.transform();
        ammo.pendulumAngle = &arm.transform();
        // Set just for rear suspension; otherwise the field keeps its initial value.
        code.rearPendulumn = &arm.transform();
    }
    return code;
}

fw::GameObject& BuildGameScenario(fw::World& world) {
    // The test ground calls this before BuildBicycle, so the input components exist by the time
    // the bicycle is made.
    fw::GameObject& scenario = world.CreateObject("gameScenario");
    scenario.AddComponent<controlHub>();
    scenario.AddComponent<keyboardControls>();
    return scenario;
}

}  // namespace content
