#pragma once
// The tunable numbers of one bicycle, read from assets/bikes/<name>.json: body, wheels, springs, the rider's
// centre of mass, crash bands and the rider's strength. Every field but the inertia has the value of the
// standard hardtail, so a file names only what differs.

#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Math.h"

namespace content {

/// One tyre's grip curve: slip to grip factor through the extremum and the asymptote.
struct TyreFriction {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
};

/// One wheel and its suspension.
struct WheelSetup {
    fw::Vector3 position{0.0f, -0.12f, 0.6f};  ///< the wheel collider object's local position on the body, m
    float radius = 0.34f;                      ///< m
    float suspensionDistance = 0.2f;           ///< m of spring travel
    float spring = 35000.0f;                   ///< N/m
    float damper = 3500.0f;                    ///< N s/m
    float targetPosition = 0.5f;               ///< rest point of the spring, 0..1 of the travel
    float mass = 2.0f;                         ///< kg
    float forceAppPointDistance = 0.1f;        ///< m above the contact point where the tyre forces act
    TyreFriction forwardFriction{};
    TyreFriction sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float rollingResistance = 0.005f;  ///< share of the load that resists rolling
    float wheelDampingRate = 0.25f;    ///< damping of the wheel's free spin (hub bearing), N m s/rad
};

struct BikeSetup {
    std::string name = "hardtail";
    float mass = 200.0f;                         ///< kg, bicycle and rider
    std::optional<fw::Vector3> inertiaTensor;    ///< kg m^2 about the body axes; unset: from the shapes
    fw::Vector3 frameSize{0.2f, 0.4f, 0.9f};     ///< the frame's box collider, m
    fw::Vector3 frameCenter{0.0f, 0.06f, 0.0f};  ///< its centre on the body, m
    fw::Vector3 comMarker{0.0f, -0.85f, 0.0f};   ///< the centre-of-mass marker's local position at start, m
    float normalCoM = -0.85f;                    ///< marker height while riding, m
    float CoMWhenCrahsed = 0.3f;                 ///< marker height after a crash, m
    float crashAngle01 = 60.0f;                  ///< roll band in which the bicycle has fallen over, degrees
    float crashAngle02 = 300.0f;
    float crashAngle03 = 70.0f;  ///< pitch band in which the bicycle has flipped, degrees
    float crashAngle04 = 290.0f;
    float frontBrakePower = 6.0f;  ///< front brake torque at full brake, before the x30 at start
    float LegsPower = 7.5f;        ///< rear motor torque at full pedalling, before the x20 at start
    float airRes = 7.0f;           ///< air-resistance factor
    WheelSetup frontWheel{};
    WheelSetup rearWheel{{0.0f, -0.12f, -0.6f}, 0.34f, 0.15f, 45000.0f, 4000.0f, 0.5f, 2.0f, 0.1f, {}, {}};
    bool rearSuspension = false;  ///< a swing arm with a shock absorber
    /// The steering limit curve: speed (km/h) to largest steering angle (degrees).
    std::vector<fw::Keyframe> steeringCurve{{0.0f, 20.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 0.0f, 0.0f}};
};

/// A loaded setup, or the reason it could not be read.
struct BikeSetupResult {
    BikeSetup setup;
    std::string error;  ///< empty when the file was read
    bool ok() const { return error.empty(); }
};

/// Reads a setup from JSON text; fields that are missing keep their defaults. Wrong types, non-finite numbers
/// and values out of their range are errors.
BikeSetupResult ParseBikeSetup(const std::string& jsonText);
/// Reads assets/bikes/<name>.json from the assets folder (the source tree's when the installed one lacks it).
BikeSetupResult LoadBikeSetup(const std::string& name);
/// The setup of that name, or the defaults after an error line when its file is missing or bad.
BikeSetup BikeSetupOrDefault(const std::string& name);

}  // namespace content
