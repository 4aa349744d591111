/*
 * Assembles a rideable bicycle in code: a rigid body with box and wheel colliders, meshes put
 * together from simple shapes, and the scripts that run them. BuildBicycle takes its physics from
 * a BikeSetup and its shapes from the look found under the setup's name. It works out the frame's
 * main points from the ground line, builds the parts as child objects, then hands them to the
 * scripts by pointer. Positions are in the bicycle's own frame, x across, y up and z forward,
 * unless a part has its own origin.
 */
#include "content/bike/BikeBuilder.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/bike/BikeLook.h"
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

// Colours are baked into the shapes as they are made, so one mesh with one material can show
// paint, metal and rubber together.
constexpr Color kFrameColour = Color{0.85f, 0.18f, 0.12f};
constexpr Color kMetal = Color{0.72f, 0.72f, 0.75f};
constexpr Color kDark = Color{0.12f, 0.12f, 0.13f};
constexpr Color kTyre = Color{0.35f, 0.35f, 0.35f};
constexpr Color kTyreTread = Color{0.27f, 0.27f, 0.27f};

// Appends a round tube from a to b to the mesh (a cylinder stood on its axis).
void AddTube(Mesh& mesh, Vector3 a, Vector3 b, float radius, Color colour) {
    const Vector3 d = b - a;
    const float length = d.magnitude();
    // Dividing by a length near zero would give no usable direction, so a tube whose ends coincide
    // is left out.
    if (length < 1e-4f) return;
    auto tube = Mesh::Cylinder({.radius = radius, .height = length, .segments = 8, .caps = true}, colour);
    // The cylinder is made upright and centred on its origin, hence the turn from up to the tube's
    // direction and the move to the midpoint of a and b.
    const Quaternion turn = Quaternion::FromToRotation(Vector3::up(), d / length);
    mesh.Append(*tube, fw::Matrix4x4::TRS((a + b) * 0.5f, turn, Vector3::one()));
}

// Appends a box by its centre and full size; the turn is about the box's own centre.
void AddBox(Mesh& mesh, Vector3 centre, Vector3 size, Color colour,
            Quaternion turn = Quaternion::identity()) {
    auto box = Mesh::Box(size, colour);
    mesh.Append(*box, fw::Matrix4x4::TRS(centre, turn, Vector3::one()));
}

// Finishes a mesh and puts it on the object, with a material named after that object. Call it
// after the last Append, because the arrays are trimmed here.
fw::MeshRenderer& Show(fw::GameObject& obj, std::shared_ptr<Mesh> mesh) {
    mesh->MarkChanged();
    mesh->ShrinkToFit();  // built piece by piece, once: its arrays hold up to twice what they use
    return obj.AddComponent<fw::MeshRenderer>(std::move(mesh),
                                              fw::Material{.name = obj.name, .specular = 0.3f});
}

// Creates a child at a position in its parent's frame. It copies the parent's layer at the moment
// of creation, so a parent's layer has to be set before its children are made.
fw::GameObject& Child(fw::World& world, const char* name, fw::Transform& parent, Vector3 localPosition) {
    fw::GameObject& obj = world.CreateObject(name, &parent);
    obj.layer = parent.gameObject().layer;
    obj.transform().SetLocalPosition(localPosition);
    return obj;
}

// A wheel drawn about its x axis, as large as its collider: tyre (with tread blocks when knobbly), rim, hub,
// spokes, and the disc rotor or the pegs of its kind.
std::shared_ptr<Mesh> WheelMesh(float radius, const BikeLook& look) {
    auto mesh = std::make_shared<Mesh>();
    // Rings and cylinders are made about the y axis; this quarter turn about z lays them on the
    // axle, x.
    const Quaternion axisX = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    const float knob = look.knobs ? 0.005f : 0.0f;
    const float t = look.tyre;
    // Leaves room for tyre and tread inside the collider's radius. With radius 0.34, tyre 0.028
    // and knobs of 0.005 the ring's centre is at 0.307, the tyre's surface at 0.335 and the
    // blocks' outer faces at 0.34.
    const float tyreCentre = radius - knob - t;
    auto tyre = Mesh::Torus(tyreCentre, t, 32, 10, kTyre);
    mesh->Append(*tyre, fw::Matrix4x4::TRS({}, axisX, Vector3::one()));
    if (look.knobs) {
        // Two staggered rows of blocks whose outer faces lie on the wheel's radius.
        const int blocks = 40;
        for (int i = 0; i < blocks; ++i) {
            const float a = static_cast<float>(i) * 2.0f * fw::kPi / static_cast<float>(blocks);
            const Vector3 out{0.0f, std::sin(a), std::cos(a)};
            const float x = (i % 2 ? 0.45f : -0.45f) * t;
            // A block is centred on the tyre's surface and is two knobs tall, so half of it sinks
            // into the tyre and the other half reaches the wheel's radius.
            AddBox(*mesh, Vector3{x, 0, 0} + out * (radius - knob), {t * 0.75f, knob * 2.0f, 0.016f},
                   kTyreTread, Quaternion::FromToRotation(Vector3::up(), out));
        }
    }
    // The tyre's inner edge is one full tyre thickness in from its centre line; at 0.8 of that the
    // rim bites into the rubber and leaves no gap.
    const float rim = tyreCentre - t * 0.8f;
    auto rimRing = Mesh::Torus(rim, 0.007f, 32, 6, kMetal);
    mesh->Append(*rimRing, fw::Matrix4x4::TRS({}, axisX, Vector3::one()));
    // The look's tyre value is the radius of the tube, so this picks tyres less than 40 mm wide.
    // The deep ring spans 0.007 to 0.025 inside the rim's centre line, starting just where the
    // rim's own tube ends.
    if (look.tyre < 0.02f) {
        // A road wheel's deep rim.
        auto deep = Mesh::Torus(rim - 0.016f, 0.009f, 32, 6, kDark);
        mesh->Append(*deep, fw::Matrix4x4::TRS({}, axisX, Vector3::one()));
    }
    AddTube(*mesh, {-0.05f, 0, 0}, {0.05f, 0, 0}, 0.02f, kMetal);
    // Spokes stop inside whichever ring is innermost: 0.024 in for the deep rim, whose inner edge
    // is at 0.025, or 0.004 in for the plain rim, whose tube is 0.007 thick.
    const float spokeEnd = look.tyre < 0.02f ? rim - 0.024f : rim - 0.004f;
    for (int i = 0; i < look.spokes; ++i) {
        const float a = static_cast<float>(i) * 2.0f * fw::kPi / static_cast<float>(look.spokes);
        const Vector3 rimPoint{0.0f, std::sin(a) * spokeEnd, std::cos(a) * spokeEnd};
        // Odd and even spokes start on opposite sides of the hub, which gives the wheel its laced,
        // slightly conical shape. With no spokes the loop, and the division by their number, never
        // runs.
        AddTube(*mesh, {(i % 2 ? 0.03f : -0.03f), 0, 0}, rimPoint, 0.0025f, kMetal);
    }
    if (look.discs) {
        auto rotor =
            Mesh::Cylinder({.radius = 0.085f, .height = 0.004f, .segments = 20, .caps = true}, kMetal);
        // The rotor sits at the left end of the hub, opposite the chain ring, which the crank
        // carries at positive x.
        mesh->Append(*rotor, fw::Matrix4x4::TRS({-0.047f, 0, 0}, axisX, Vector3::one()));
    }
    if (look.pegs)
        for (float side : {-1.0f, 1.0f})
            AddTube(*mesh, {side * 0.05f, 0, 0}, {side * 0.16f, 0, 0}, 0.02f, kMetal);
    return mesh;
}

// The handlebar in its own frame: the grips' centre line on x at y = 0, where the rider's hands hold it
// (0.28 m either side). The stem runs from the bar's clamp to the head tube's top.
std::shared_ptr<Mesh> BarMesh(const BikeLook& look, Vector3 headTop) {
    // The caller must pass headTop relative to the bar's origin. Each kind of bar sets the clamp
    // to the height of its middle section, so the stem drawn at the end meets the bar even when
    // the grips stand higher.
    auto mesh = std::make_shared<Mesh>();
    constexpr float kBar = 0.012f;
    const float w = look.barHalfWidth;
    Vector3 clamp{};
    auto grips = [&](float y) {
        for (float x : {-0.28f, 0.28f}) AddTube(*mesh, {x - 0.055f, y, 0}, {x + 0.055f, y, 0}, 0.017f, kDark);
    };
    switch (look.bar) {
        case BarKind::Flat:
            AddTube(*mesh, {-w, 0, 0}, {w, 0, 0}, kBar, kMetal);
            grips(0);
            break;
        case BarKind::Riser:
            clamp = {0, -0.06f, 0};
            AddTube(*mesh, {-0.08f, -0.06f, 0}, {0.08f, -0.06f, 0}, kBar, kDark);
            for (float s : {-1.0f, 1.0f}) {
                AddTube(*mesh, {s * 0.08f, -0.06f, 0}, {s * 0.2f, 0, 0}, kBar, kDark);
                AddTube(*mesh, {s * 0.2f, 0, 0}, {s * w, 0, 0}, kBar, kDark);
            }
            grips(0);
            break;
        case BarKind::Drop:
            AddTube(*mesh, {-w, 0, 0}, {w, 0, 0}, kBar, kMetal);
            for (float s : {-1.0f, 1.0f}) {
                const float x = s * w;
                // Forward to the hoods, down and round into the drops, back to the bar's end; taped from the
                // hoods.
                const Vector3 path[] = {{x, 0, 0},          {x, -0.005f, 0.06f}, {x, -0.05f, 0.1f},
                                        {x, -0.12f, 0.09f}, {x, -0.15f, 0.03f},  {x, -0.15f, -0.04f}};
                // Six points make five tubes. The first is bare metal like the bar's top, and the
                // others are thicker and dark, as tape would be.
                for (std::size_t i = 0; i + 1 < std::size(path); ++i)
                    AddTube(*mesh, path[i], path[i + 1], i == 0 ? kBar : 0.015f, i == 0 ? kMetal : kDark);
                AddTube(*mesh, {s * 0.13f, 0, 0}, {s * 0.25f, 0, 0}, 0.015f, kDark);
                AddBox(*mesh, {x, 0.02f, 0.065f}, {0.03f, 0.045f, 0.06f}, kDark);      // brake hood
                AddTube(*mesh, {x, 0.0f, 0.09f}, {x, -0.1f, 0.115f}, 0.006f, kMetal);  // brake lever
            }
            break;
        case BarKind::Bmx:
            clamp = {0, -0.18f, 0};
            for (float s : {-1.0f, 1.0f}) {
                AddTube(*mesh, {s * 0.2f, 0, 0}, {s * w, 0, 0}, kBar, kMetal);
                AddTube(*mesh, {s * 0.2f, 0, 0}, {s * 0.09f, -0.18f, 0}, kBar, kMetal);
            }
            AddTube(*mesh, {-0.09f, -0.18f, 0}, {0.09f, -0.18f, 0}, kBar, kMetal);
            // The cross brace ends on the sloping uprights: at y = -0.07 an upright has come in
            // from 0.2 to about 0.157, and the brace's end at 0.15 is within the tube's thickness.
            AddTube(*mesh, {-0.15f, -0.07f, 0}, {0.15f, -0.07f, 0}, kBar, kMetal);
            for (float x : {-0.28f, 0.28f})
                AddTube(*mesh, {x - 0.065f, 0, 0}, {x + 0.065f, 0, 0}, 0.018f, kDark);
            break;
    }
    AddTube(*mesh, clamp, headTop, 0.016f, kMetal);
    AddBox(*mesh, clamp, {0.05f, 0.04f, 0.045f}, kDark);
    return mesh;
}

// Makes one wheel's collider object at its place on the bicycle and copies the setup's suspension,
// mass, damping and friction into it. No mesh is added here; the caller hangs the visible wheel
// below it.
fw::WheelCollider& AddWheel(fw::World& world, fw::Transform& bike, const char* name, const WheelSetup& w) {
    fw::GameObject& obj = Child(world, name, bike, w.position);
    auto curve = [](const TyreFriction& f) {
        // The values are filled in by position, so their order must match the fields of
        // WheelFrictionCurve: slip and value at the peak, slip and value at the plateau, then
        // stiffness.
        return fw::WheelFrictionCurve{f.extremumSlip, f.extremumValue, f.asymptoteSlip, f.asymptoteValue,
                                      f.stiffness};
    };
    fw::WheelColliderDesc desc;
    desc.radius = w.radius;
    desc.suspensionDistance = w.suspensionDistance;
    desc.suspensionSpring = {.spring = w.spring, .damper = w.damper, .targetPosition = w.targetPosition};
    desc.forceAppPointDistance = w.forceAppPointDistance;
    desc.mass = w.mass;
    desc.rollingResistance = w.rollingResistance;
    desc.wheelDampingRate = w.wheelDampingRate;
    desc.forwardFriction = curve(w.forwardFriction);
    desc.sidewaysFriction = curve(w.sidewaysFriction);
    return obj.AddComponent<fw::WheelCollider>(desc);
}

}  // namespace

// Builds the whole bicycle at the given place and heading and returns its main script. The order
// matters: colliders and meshes come first, because the scripts' pointers at the end refer to
// those objects.
bicycle_code& BuildBicycle(fw::World& world, const BikeSetup& s, Vector3 position, float yawDegrees) {
    fw::GameObject& bikeObj = world.CreateObject("rigid_bike");
    bikeObj.tag = "Player";
    // Set before any child is made, since Child passes this layer down to the wheels, frame and
    // pedals.
    bikeObj.layer = fw::Layer::kPlayer;
    fw::Transform& bike = bikeObj.transform();
    bike.SetPosition(position);
    bike.SetRotation(Quaternion::Euler(0.0f, yawDegrees, 0.0f));

    auto& rb = bikeObj.AddComponent<fw::Rigidbody>(fw::RigidbodyDesc{.mass = s.mass});
    // The frame, and the handlebar so that a fallen bicycle lies on its bar; both clear of the wheels' rays.
    const float groundLine =
        s.frontWheel.position.y - 0.4f * s.frontWheel.suspensionDistance - s.frontWheel.radius;
    // The bar's centre is 0.98 above the ground and 0.22 behind the front hub. The same point
    // later places the visible handlebar, so the collider and the drawn bar stay together.
    const Vector3 bar{0.0f, groundLine + 0.98f, s.frontWheel.position.z - 0.22f};
    bikeObj.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = s.frameSize, .center = s.frameCenter});
    bikeObj.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {0.66f, 0.06f, 0.08f}, .center = bar});
    // The tensor is optional; without one in the setup, the body's inertia is not touched here.
    if (s.inertiaTensor) rb.SetInertiaTensor(*s.inertiaTensor);
    auto& code = bikeObj.AddComponent<bicycle_code>();

    // Wheels: the collider, its visible wheel as first child.
    const BikeLook look = BikeLookFor(s.name);
    fw::WheelCollider& front = AddWheel(world, bike, "coll_front_wheel", s.frontWheel);
    fw::WheelCollider& rear = AddWheel(world, bike, "coll_rear_wheel", s.rearWheel);
    fw::GameObject& frontMesh = Child(world, "meshFrontWheel", front.transform(), {});
    Show(frontMesh, WheelMesh(s.frontWheel.radius, look));
    fw::GameObject& rearMesh = Child(world, "meshRearWheel", rear.transform(), {});
    Show(rearMesh, WheelMesh(s.rearWheel.radius, look));

    // The frame is drawn from the ground line the wheels stand on (springs at about 60 % of their travel).
    const Vector3 fh = s.frontWheel.position, rh = s.rearWheel.position;
    // With the collider at y = -0.2, a travel of 0.2 and a radius of 0.34, the ground is at -0.2 -
    // 0.08 - 0.34 = -0.62. This repeats the groundLine formula above; keep the two alike, because
    // the bar hangs from one and the frame from the other.
    const float groundY = fh.y - 0.4f * s.frontWheel.suspensionDistance - s.frontWheel.radius;
    // Both hubs are measured up from the same ground line, so wheels of different sizes still
    // stand level on it.
    const float frontHubY = groundY + s.frontWheel.radius, rearHubY = groundY + s.rearWheel.radius;
    const Vector3 bottomBracket{0.0f, groundY + 0.3f, (fh.z + rh.z) * 0.5f - 0.05f};
    const Vector3 seatTop{0.0f, groundY + 0.84f, rh.z + 0.35f};
    // The steering axis, 17 degrees back from upright, passes just behind the front hub; the head tube and
    // the fork lie on it.
    auto onAxis = [&](float height) {
        // Each metre of height moves the axis 0.3 back, which is the 17 degrees (its tangent is
        // about 0.3). At a hub height of 0.34 the point is 0.12 - 0.096 = 0.024 behind the front
        // hub.
        return Vector3{0.0f, groundY + height, fh.z - 0.12f - 0.3f * (height - 0.66f)};
    };
    const Vector3 headTop = onAxis(look.headTop), headBottom = onAxis(look.headBottom);
    const Vector3 forkUp = (headTop - headBottom).normalized();
    // Finds the point on the seat line at the look's height above the ground. The line runs from
    // 0.3 to 0.84, so a joint at 0.57 gives 0.27 / 0.54, exactly halfway.
    const Vector3 seatJoint =
        bottomBracket + (seatTop - bottomBracket) * ((look.seatJoint - 0.3f) / (0.84f - 0.3f));

    // Fork, on the front wheel's collider. The crown (and a suspension fork's stanchions) keep their height;
    // the legs or lowers slide with the wheel on "suspensionFront_down", whose origin follows the wheel 0.15
    // below the hub. The crown's mesh is drawn in the body's frame, its object at the body's origin.
    const float span = headBottom.y - frontHubY;
    // The offset of -fh cancels the collider's own position, which lets the crown use the frame's
    // coordinates although it is a child of the wheel.
    fw::GameObject& crownObj = Child(world, "forkCrown", front.transform(), -fh);
    {
        auto mesh = std::make_shared<Mesh>();
        const float legX = look.fork == ForkKind::DualCrown ? 0.075f : 0.055f;
        const Color crownColour = look.darkFork ? kDark : kMetal;
        AddBox(*mesh, headBottom - forkUp * 0.015f, {2.0f * legX + 0.05f, 0.03f, 0.055f}, crownColour);
        if (look.fork != ForkKind::Rigid) {
            // A dual-crown fork carries its stanchions past the head tube to a second crown above
            // it; a single-crown fork starts them at the lower crown.
            const Vector3 top = look.fork == ForkKind::DualCrown ? headTop + forkUp * 0.035f : headBottom;
            if (look.fork == ForkKind::DualCrown)
                AddBox(*mesh, top, {2.0f * legX + 0.05f, 0.03f, 0.055f}, crownColour);
            for (float x : {-legX, legX})
                AddTube(*mesh, top + Vector3{x, 0, 0},
                        headBottom + Vector3{x, 0, 0} - forkUp * (0.55f * span), look.forkTube, kMetal);
        }
        Show(crownObj, mesh);
    }
    fw::GameObject& forkDown = Child(world, "suspensionFront_down", front.transform(), {0.0f, -0.2f, 0.0f});
    {
        auto mesh = std::make_shared<Mesh>();
        // The hub in this part's own frame, 0.15 above its origin. Fork legs start here, so the
        // offset has to agree with how the part follows the wheel.
        const Vector3 hub{0.0f, 0.15f, 0.0f};
        const float legX = look.fork == ForkKind::DualCrown ? 0.075f : 0.055f;
        if (look.fork == ForkKind::Rigid) {
            // Straight legs up to the crown where it stands with the springs at rest.
            const Vector3 crownAtRest = headBottom - Vector3{0.0f, frontHubY - 0.15f, fh.z};
            const Color legColour = look.darkFork ? kDark : kMetal;
            for (float x : {-legX, legX})
                AddTube(*mesh, hub + Vector3{x, 0, 0}, crownAtRest + Vector3{x, -0.01f, 0}, look.forkTube,
                        legColour);
        } else {
            // Stanchions reach 0.55 of the span down and the lowers 0.72 of it up (0.62 with two
            // crowns). Together that is more than the whole span, so the tubes overlap at rest and
            // no gap shows while the fork works. The lowers are 1.35 times as thick and hide the
            // overlap.
            const float lowers = (look.fork == ForkKind::DualCrown ? 0.62f : 0.72f) * span;
            for (float x : {-legX, legX})
                AddTube(*mesh, hub + Vector3{x, -0.01f, 0}, hub + Vector3{x, 0, 0} + forkUp * lowers,
                        look.forkTube * 1.35f, kDark);
        }
        Show(forkDown, mesh);
    }

    // Frame tubes, seat post and saddle in one mesh; the paint is what has colour.
    fw::GameObject& frameObj = Child(world, "frameVisual", bike, {});
    {
        auto mesh = std::make_shared<Mesh>();
        const float r = look.tube;
        AddTube(*mesh, bottomBracket, seatJoint, r, kFrameColour);
        AddTube(*mesh, headTop - forkUp * 0.02f, seatJoint + Vector3{0, -0.01f, 0}, r * 0.95f, kFrameColour);
        AddTube(*mesh, headBottom + forkUp * 0.02f, bottomBracket, r * 1.1f, kFrameColour);
        AddTube(*mesh, headBottom, headTop, r * 1.25f, kFrameColour);
        AddTube(*mesh, bottomBracket + Vector3{-0.04f, 0, 0}, bottomBracket + Vector3{0.04f, 0, 0}, r * 1.2f,
                kFrameColour);
        // The drop lowers only the drawn saddle and its post. The rider and the rear shock are
        // placed from seatTop and stay where they are.
        const Vector3 saddle = seatTop + Vector3{0, -look.saddleDrop, 0};
        // The post ends 0.06 above the saddle point, level with the underside of the saddle box:
        // its centre at 0.08 less half its 0.04 thickness.
        AddTube(*mesh, seatJoint, saddle + Vector3{0, 0.06f, -0.02f}, 0.014f, kMetal);
        AddBox(*mesh, saddle + Vector3{0, 0.08f, -0.03f}, {look.saddleWidth, 0.04f, look.saddleLength},
               kDark);
        // Without rear suspension the stays to the rear hub belong to the rigid frame. With it,
        // the swing arm built further down takes their place.
        if (!s.rearSuspension) {
            for (float x : {-0.05f, 0.05f}) {
                AddTube(*mesh, {x, rearHubY, rh.z}, bottomBracket + Vector3{x * 0.5f, 0, 0}, r * 0.55f,
                        kFrameColour);
                AddTube(*mesh, {x, rearHubY, rh.z}, seatJoint + Vector3{x * 0.4f, -0.02f, 0}, r * 0.5f,
                        kFrameColour);
            }
        }
        Show(frameObj, mesh);
    }

    fw::GameObject& marker = Child(world, "CoM", bike, s.comMarker);

    fw::GameObject& handlebar = Child(world, "steeringWheel", bike, bar);
    // Subtracting the bar's position turns headTop into the handlebar's own frame, as BarMesh
    // expects.
    Show(handlebar, BarMesh(look, headTop - bar));

    fw::GameObject& crank = Child(world, "bicycle_pedals", bike, bottomBracket);
    auto& pedalling = crank.AddComponent<pedalControls>();
    {
        auto mesh = std::make_shared<Mesh>();
        // The right arm points down and the left one up, half a turn apart. With the bottom
        // bracket 0.3 above the ground, the lower pedal's centre has 0.13 left beneath it.
        AddTube(*mesh, {0.09f, 0, 0}, {0.09f, -0.17f, 0}, 0.012f, kMetal);
        AddTube(*mesh, {-0.09f, 0, 0}, {-0.09f, 0.17f, 0}, 0.012f, kMetal);
        AddTube(*mesh, {-0.1f, 0, 0}, {0.1f, 0, 0}, 0.02f, kMetal);
        auto ring = Mesh::Torus(0.09f, 0.006f, 20, 6, kMetal);
        mesh->Append(*ring, fw::Matrix4x4::TRS({0.06f, 0, 0}, Quaternion::Euler(0, 0, 90), Vector3::one()));
        Show(crank, mesh);
    }
    // The pedals are children of the crank and sit at the ends of its arms, so they travel round
    // with it.
    fw::GameObject& pedalRight = Child(world, "pedalRight", crank.transform(), {0.13f, -0.17f, 0.0f});
    fw::GameObject& pedalLeft = Child(world, "pedalLeft", crank.transform(), {-0.13f, 0.17f, 0.0f});
    for (fw::GameObject* p : {&pedalRight, &pedalLeft}) {
        auto mesh = std::make_shared<Mesh>();
        AddBox(*mesh, {}, {0.09f, 0.02f, 0.1f}, kDark);
        Show(*p, mesh);
    }

    fw::GameObject& rider = Child(world, "veloMan", bike, seatTop + Vector3{0, 0.1f, 0});

    // From here on the scripts receive the finished parts and the setup's numbers. The main script
    // was added earlier with these unset, so a new part it needs has to be linked here too.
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
    code.wheelbarRestrictCurve = fw::AnimationCurve(s.steeringCurve);

    pedalling.pedalLeft = &pedalLeft;
    pedalling.pedalRight = &pedalRight;
    // The same marker goes to both scripts, so when one of them moves it the other sees the
    // change.
    pedalling.CoM = &marker.transform();
    pedalling.veloMan = &rider.transform();
    pedalling.stuntBike = &bike;

    if (s.rearSuspension) {
        // The swing arm turns 100 degrees per metre of wheel travel (an arm of 0.573 m) and lies level 0.08
        // above the rear collider's centre; the collider itself settles 5 % closer to the body at start.
        const float armLength = 0.573f;
        // Dividing by -20 takes off a twentieth: a collider at -0.4 settles at -0.4 + 0.02 =
        // -0.38.
        const float colliderY = rh.y + rh.y / -20.0f;
        // Placed one arm length ahead of the rear hub, so the arm's far end, drawn at -armLength,
        // comes out level with the wheel along z. The length follows from the turning rate: one
        // degree on an arm of 0.573 covers 0.01, which makes 100 degrees per metre.
        const Vector3 pivot{0.0f, colliderY + 0.08f, rh.z + armLength};
        fw::GameObject& arm = Child(world, "rearPendulumn", bike, pivot);
        {
            auto mesh = std::make_shared<Mesh>();
            for (float x : {-0.05f, 0.05f}) AddTube(*mesh, {x, 0, 0}, {x, 0, -armLength}, 0.016f, kDark);
            AddBox(*mesh, {0, 0.03f, -0.12f}, {0.12f, 0.05f, 0.05f}, kDark);
            Show(arm, mesh);
        }
        // A child of the arm, so the shock's target swings along with it, while the shock itself
        // hangs on the bicycle.
        fw::GameObject& mount = Child(world, "shockMount", arm.transform(), {0.0f, 0.05f, -0.12f});
        fw::GameObject& shock = Child(world, "rearShock", bike, seatTop + Vector3{0, -0.12f, 0.06f});
        fw::GameObject& spring = Child(world, "ammoSpring", shock.transform(), {});
        // The spring's mesh runs 0.2 along its own y axis from the shock's origin; this turn lays
        // it along the shock's z axis.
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
        // Linked only for a bicycle with rear suspension; for the others this pointer is not set
        // here.
        code.rearPendulumn = &arm.transform();
    }
    return code;
}

// Puts the control hub and the keyboard reader on one object of their own, apart from the bicycle.
// BuildBicycle does not create it, so a scene has to call both.
fw::GameObject& BuildGameScenario(fw::World& world) {
    fw::GameObject& scenario = world.CreateObject("gameScenario");
    scenario.AddComponent<controlHub>();
    scenario.AddComponent<keyboardControls>();
    return scenario;
}

}  // namespace content
