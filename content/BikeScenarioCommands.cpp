// Scenario commands for the bicycle: `expect bike FIELD OP V`, `bike place X Y Z [YAW PITCH ROLL]`,
// `bike tip ROLL`. They act on the active bicycle (the first active bicycle_code of the scene).

#include <cmath>
#include <string>
#include <vector>

#include "content/TestGround.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scenario/Scenario.h"
#include "game/bike/bicycle_code.h"

namespace content {
namespace {

using fw::Quaternion;
using fw::Vector3;

// Reports the failure itself and returns null, so callers only need to return.
bicycle_code* ActiveBike(fw::ScenarioContext& ctx) {
    bicycle_code* bike = ctx.world.FindObjectOfType<bicycle_code>();
    if (!bike) ctx.Fail("there is no active bicycle in scene '" + ctx.world.sceneName() + "'");
    return bike;
}

// Degrees from +z to the bicycle's forward direction seen from above, -180..180 (positive toward +x).
double Heading(const fw::Transform& t) {
    const Vector3 f = t.forward();
    // The height part of the direction is dropped: forward (1, 0, 0) gives 90 and (0, 0, -1) gives
    // 180. Close to vertical, x and z are both near zero and the heading means little.
    return std::atan2(f.x, f.z) * fw::kRad2Deg;
}

// Reads one named quantity of the bicycle as a number, with flags as 0 or 1. An unknown name
// returns false and leaves out untouched. A missing Rigidbody reads as speed 0 and a missing wheel
// as not grounded, so neither makes the command fail. Speed is in km/h: a velocity of 10 m/s gives
// 36.
bool Field(bicycle_code& bike, const std::string& name, double& out) {
    const fw::Transform& t = bike.transform();
    // Roll, pitch and yaw come from these local angles, while heading is worked out from the
    // forward direction, so yaw and heading can differ for the same pose.
    const Vector3 e = t.localEulerAngles();
    const Vector3 p = t.position();
    auto* rb = bike.gameObject().GetComponent<fw::Rigidbody>();
    if (name == "speed")
        out = rb ? rb->velocity().magnitude() * 3.6 : 0.0;
    else if (name == "roll")
        out = e.z;
    else if (name == "pitch")
        out = e.x;
    else if (name == "yaw")
        out = e.y;
    else if (name == "heading")
        out = Heading(t);
    else if (name == "x")
        out = p.x;
    else if (name == "y")
        out = p.y;
    else if (name == "z")
        out = p.z;
    else if (name == "crashed")
        out = bike.crashed ? 1 : 0;
    else if (name == "frontGrounded")
        out = bike.coll_frontWheel && bike.coll_frontWheel->isGrounded() ? 1 : 0;
    else if (name == "rearGrounded")
        out = bike.coll_rearWheel && bike.coll_rearWheel->isGrounded() ? 1 : 0;
    else
        return false;
    return true;
}

// Appends to out and stops at the first argument that is not a number in range, leaving the
// earlier ones in place. Callers pass an empty vector and drop it on false, so the indices they
// use match the argument positions.
bool Numbers(fw::ScenarioContext& ctx, const std::vector<std::string>& args, std::vector<float>& out) {
    for (const std::string& a : args) {
        // Positions in metres and angles in degrees; a million of either is far past any map.
        auto v = fw::RealArg(ctx, a, "bike place value", -1e6, 1e6);
        if (!v) return false;
        out.push_back(static_cast<float>(*v));
    }
    return true;
}

// Puts the bicycle at a pose, at rest.
void Place(bicycle_code& bike, Vector3 position, Quaternion rotation) {
    fw::Transform& t = bike.transform();
    t.SetPositionAndRotation(position, rotation);
    // Without clearing both velocities the bicycle would carry its old motion into the new pose.
    // One without a Rigidbody is just moved.
    if (auto* rb = bike.gameObject().GetComponent<fw::Rigidbody>()) {
        rb->SetVelocity(Vector3::zero());
        rb->SetAngularVelocity(Vector3::zero());
    }
}

}  // namespace

void RegisterBikeScenarioCommands() {
    fw::Scenario::RegisterCommand(
        {{"expect", "bike"},
         3,
         3,
         "expect bike FIELD OP VALUE",
         [](fw::ScenarioContext& ctx, const std::vector<std::string>& a) {
             bicycle_code* bike = ActiveBike(ctx);
             if (!bike) return;
             double v = 0;
             if (!Field(*bike, a[0], v)) {
                 ctx.Fail(
                     "unknown bicycle field '" + a[0] +
                     "' (speed, roll, pitch, yaw, heading, x, y, z, crashed, frontGrounded, rearGrounded)");
                 return;
             }
             // a holds what follows the command words, so a[0] is FIELD and the final 1 is the
             // index where OP and VALUE begin.
             fw::ExpectCompare(ctx, "bike " + a[0], v, a, 1);
         }});
    fw::Scenario::RegisterCommand({{"bike", "place"},
                                   3,
                                   6,
                                   "bike place X Y Z [YAW PITCH ROLL]",
                                   [](fw::ScenarioContext& ctx, const std::vector<std::string>& a) {
                                       std::vector<float> n;
                                       // The registered limits of 3 and 6 also let 4 or 5
                                       // arguments through, so an incomplete set of angles is
                                       // refused here.
                                       if (a.size() == 4 || a.size() == 5) {
                                           ctx.Fail("bike place takes X Y Z or X Y Z YAW PITCH ROLL");
                                           return;
                                       }
                                       // The numbers are checked before the bicycle is looked up,
                                       // so nothing moves unless the whole command is valid.
                                       if (!Numbers(ctx, a, n)) return;
                                       bicycle_code* bike = ActiveBike(ctx);
                                       if (!bike) return;
                                       // The command takes yaw first but Euler takes pitch, yaw,
                                       // roll, hence the swapped indices: "bike place 0 1 0 90 10
                                       // 5" gives Euler(10, 90, 5). With only a position the
                                       // rotation is identity, upright and facing +z.
                                       const Quaternion r = n.size() == 6
                                                                ? Quaternion::Euler(n[4], n[3], n[5])
                                                                : Quaternion::identity();
                                       Place(*bike, {n[0], n[1], n[2]}, r);
                                   }});
    fw::Scenario::RegisterCommand({{"bike", "tip"},
                                   1,
                                   1,
                                   "bike tip ROLL",
                                   [](fw::ScenarioContext& ctx, const std::vector<std::string>& a) {
                                       std::vector<float> n;
                                       if (!Numbers(ctx, a, n)) return;
                                       bicycle_code* bike = ActiveBike(ctx);
                                       if (!bike) return;
                                       // Tipping keeps the position and heading but sets pitch to
                                       // 0, and ROLL replaces the present roll instead of adding
                                       // to it. At heading 90, "bike tip 30" gives Euler(0, 90,
                                       // 30) whatever the lean was before. Going through Place
                                       // also brings the bicycle to rest.
                                       const float heading = static_cast<float>(Heading(bike->transform()));
                                       Place(*bike, bike->transform().position(),
                                             Quaternion::Euler(0.0f, heading, n[0]));
                                   }});
}

}  // namespace content
