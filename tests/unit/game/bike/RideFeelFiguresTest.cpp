#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BikeFixture.h"
#include "engine/physics/BoxCollider.h"

// The figures of how the standard bicycle rides, measured on the test ground with scripted keys at a given
// frame rate. The test prints them as the table of docs/bicycle.md (60 and 144 frames a second side by side,
// and what a real bicycle does) and holds them near what they were when the bicycle was tuned, at every
// frame rate. Times and rates are counted in physics time (the steps that ran), so a frame that ends between
// two steps does not blur them.
namespace biketest {
namespace {

using fw::KeyCode;
using fw::Quaternion;
using fw::Vector3;
namespace tg = content::testground;

struct Figures {
    float upHeld = 0;        // km/h after 10 s of Up
    float upTop = 0;         // km/h after 30 s of Up (settled)
    float zeroTo20 = 0;      // s from rest to 20 km/h with Up
    float fullPedal = 0;     // km/h after 10 s of the top-row 2 key
    float fullTop = 0;       // km/h after 30 s of the top-row 2 key
    float frontBrake = 0;    // m to stop from 26 km/h with the front brake
    float frontBrakeT = 0;   // s to stop from 26 km/h with the front brake
    float rearBrake15 = 0;   // m crept in 5 s facing down the 15 degree ramp, rear brake alone
    float rearBrakeMax = 0;  // steepest slope (degrees) the rear brake alone holds within 5 cm for 5 s
    float steerRadius = 0;   // m, full right at 5 km/h
    float leanError = 0;     // degrees, the lean in that turn against atan(v^2 / g r)
    float lean11 = 0;        // degrees of lean, full right at 11 km/h
    float circle15 = 0;      // s for a full circle, full right at 15 km/h
    float drift15 = 0;       // degrees the heading drifts in 20 s straight at 15 km/h
    float hop = 0;           // s with both wheels off the ground, bunny hop standing
    float hopNoseUp = 0;     // degrees, the hop's highest nose-up
    float halfTurnHop = 0;   // degrees turned by the 180 degree turn in a hop, standing start
    float halfTurn = 0;      // degrees turned by the 180 degree turn on the ground, standing
    float flip = 0;          // degrees of pitch of the back flip off the kicker before the first wheel lands
    float coastLoss30 = 0;   // km/h lost in the first second of coasting from 30 km/h
    float coastRate20 = 0;   // km/h lost per second coasting at 20 km/h
    float coast26 = 0;       // km/h 9 s after letting go at 26 km/h
    float crawl = 0;         // m rolled from 3 km/h until it stops
    float parked = 0;        // m crept in 10 s parked across the 15 degree ramp
    float climb5 = 0;        // km/h after 4 s of Up on a 10 degree climb entered at 5 km/h
    float climb15 = 0;       // km/h after 4 s of Up on a 10 degree climb entered at 15 km/h
};

// What a real bicycle does on flat asphalt, from the physics of a point mass: a 90 kg rider and bicycle,
// drag 0.5 rho CdA v^2 (rho 1.2 kg/m^3, CdA 0.5 m^2 sitting up), rolling resistance 0.006 of the weight,
// a rider who starts hard (400 W for 5 s, at most 300 N at the tyre) and then rides at a steady 150 W, and
// brakes at 0.55 g.
struct RealBicycle {
    static constexpr float kMass = 90, kCdA = 0.5f, kRho = 1.2f, kCrr = 0.006f;
    static float Loss(float v) { return 0.5f * kRho * kCdA * v * v / kMass + kCrr * 9.81f; }  // m/s^2
    static float Push(float v, float t) {
        const float power = t < 5.0f ? 400.0f : 150.0f;
        return std::fmin(300.0f, power / std::fmax(v, 0.1f)) / kMass;
    }
    // Speed after t seconds from v0, pedalling from a start or not (m/s).
    static float After(float v0, float t, bool pedal) {
        float v = v0;
        for (float s = 0; s < t; s += 0.001f)
            v = std::fmax(0.0f, v + ((pedal ? Push(v, s) : 0.0f) - Loss(v)) * 0.001f);
        return v;
    }
    static float TimeTo(float v1) {
        float v = 0, t = 0;
        while (v < v1 && t < 100) {
            v += (Push(v, t) - Loss(v)) * 0.001f;
            t += 0.001f;
        }
        return t;
    }
    static float CoastDistance(float v0) {
        float v = v0, d = 0;
        while (v > 0) {
            d += v * 0.001f;
            v -= Loss(v) * 0.001f;
        }
        return d;
    }
};

class RideFeelFigures : public BikeFixture {
protected:
    // Back at the start, standing, keys up.
    void Reset(Vector3 at = tg::kStart, float yaw = 0.0f) {
        fw::Input::Reset();
        Frame();
        bike->crashed = false;
        Place(at, yaw, 1.5f);
    }
    // Physics time so far, seconds.
    static float Now() { return static_cast<float>(fw::Time::fixedTime); }
    // Speed along the heading, km/h.
    float ForwardKmh() const { return Vector3::Dot(rb->velocity(), bike->transform().forward()) * 3.6f; }
    float UpFor(KeyCode key, float seconds) {
        Reset(seconds > 15.0f ? Vector3{0, 0.65f, -90} : tg::kStart);  // room for a long ride
        Key(key, true);
        const float from = Now();
        while (Now() - from < seconds - 1e-4f) Frame();
        Key(key, false);
        return SpeedKmh();
    }
    float ZeroTo(float kmh) {
        Reset();
        Key(KeyCode::UpArrow, true);
        const float from = Now();
        RunUntil(20.0f, [&] { return SpeedKmh() >= kmh; });
        Key(KeyCode::UpArrow, false);
        return Now() - from;
    }
    // Rides up to the speed with Up, lets go and waits until the pedals have stopped driving.
    bool RideAndLetGo(float kmh, KeyCode key = KeyCode::UpArrow) {
        Reset();
        Key(key, true);
        if (RunUntil(40.0f, [&] { return SpeedKmh() >= kmh; }) < 0) return false;
        Key(key, false);
        RunUntil(1.0f, [&] { return hub->Vertical == 0.0f; });
        return true;
    }
    void FrontBrakeFrom(float kmh, float& metres, float& seconds) {
        metres = seconds = NAN;
        if (!RideAndLetGo(kmh + 0.5f)) return;
        RunUntil(2.0f, [&] { return SpeedKmh() <= kmh; });
        const Vector3 from = rb->position();
        const float t0 = Now();
        Key(KeyCode::DownArrow, true);
        RunUntil(10.0f, [&] { return SpeedKmh() < 0.3f; });
        Key(KeyCode::DownArrow, false);
        metres = (rb->position() - from).magnitude();
        seconds = Now() - t0;
    }
    // Facing down a slope of that angle, d metres up from its foot, put there at rest with the rear brake
    // held: how far it crept in the 5 s after it settled.
    float RearBrakeCreep(float degrees, float x, float footZ, float d) {
        const float c = std::cos(degrees * fw::kDeg2Rad), s = std::sin(degrees * fw::kDeg2Rad);
        fw::Input::Reset();
        Frame();
        bike->crashed = false;
        Key(KeyCode::X, true);
        Place(Vector3{x, d * s, footZ + d * c} + Vector3{0, c, -s} * 0.7f, 180.0f, 1.0f);
        const Vector3 from = rb->position();
        Run(5.0f);
        Key(KeyCode::X, false);
        return (rb->position() - from).magnitude();
    }
    // A straight climb of that angle along +z, its foot level with the ground at (x, 0, footZ), 6 m wide.
    void Slope(const char* name, float degrees, float x, float footZ, float length) {
        if (w.Find(name)) return;
        const float c = std::cos(degrees * fw::kDeg2Rad), s = std::sin(degrees * fw::kDeg2Rad);
        fw::GameObject& hill = w.CreateObject(name);
        // The box's top face starts at the foot; its centre is half a length along and 1 m below the top.
        hill.transform().SetPositionAndRotation({x, length / 2 * s - c, footZ + length / 2 * c + s},
                                                Quaternion::Euler(-degrees, 0, 0));
        hill.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {6, 2, length}});
        Frame();
    }
    // Holds a speed with the "Vertical" axis while the steering key is held; radius, lean and lean error.
    void SteadyTurn(float kmh, float& radius, float& lean, float& leanError) {
        Reset();
        Launch(kmh);
        float integral = 0.3f, leanSum = 0, speed = 0, yawRate = 0;
        int n = 0;
        Key(KeyCode::RightArrow, true);
        // The crank's sway rocks the lean by a couple of degrees once a crank turn (about 3 s at 10 km/h):
        // the average is taken over 12 s.
        for (int i = 0; i < static_cast<int>(16.0f / frame); ++i) {
            Cruise(kmh, integral);
            Frame();
            if (i * frame > 4.0f) {
                leanSum += std::fabs(fw::Mathf::DeltaAngle(0, bike->transform().localEulerAngles().z));
                speed += rb->velocity().magnitude();
                yawRate += std::fabs(rb->angularVelocity().y);
                ++n;
            }
        }
        Key(KeyCode::RightArrow, false);
        Axis("Vertical", 0.0f);
        const float v = speed / n, omega = yawRate / n;
        radius = v / omega;
        lean = leanSum / n;
        leanError = lean - std::atan(v * omega / 9.81f) * fw::kRad2Deg;
    }
    // A rider holding a speed with the "Vertical" axis (proportional and integral).
    void Cruise(float kmh, float& integral) {
        const float error = kmh - SpeedKmh();
        integral = fw::Mathf::Clamp(integral + error * frame * 0.05f, 0.0f, 1.0f);
        Axis("Vertical", fw::Mathf::Clamp(0.15f * error + integral, 0.0f, 1.0f));
    }
    float CircleTime(float kmh) {
        Reset();
        Launch(kmh);
        float integral = 0.3f;
        for (int i = 0; i < static_cast<int>(3.0f / frame); ++i) {
            Cruise(kmh, integral);
            Frame();
        }
        Key(KeyCode::RightArrow, true);
        float turned = 0, last = Heading();
        const float from = Now();
        RunUntil(20.0f, [&] {
            Cruise(kmh, integral);
            turned += fw::Mathf::DeltaAngle(last, Heading());
            last = Heading();
            return turned >= 360.0f;
        });
        Key(KeyCode::RightArrow, false);
        Axis("Vertical", 0.0f);
        return Now() - from;
    }
    float Drift(float kmh) {
        Reset();
        Launch(kmh);
        float integral = 0.3f;
        for (int i = 0; i < static_cast<int>(3.0f / frame); ++i) {
            Cruise(kmh, integral);
            Frame();
        }
        const float heading = Heading();
        for (int i = 0; i < static_cast<int>(20.0f / frame); ++i) {
            Cruise(kmh, integral);
            Frame();
        }
        Axis("Vertical", 0.0f);
        return std::fabs(fw::Mathf::DeltaAngle(heading, Heading()));
    }
    void Hop(float& airtime, float& noseUp) {
        Reset();
        Tap(KeyCode::Space);
        float current = 0;
        airtime = 0;
        noseUp = -90;
        for (int i = 0; i < static_cast<int>(2.0f / frame); ++i) {
            const float t0 = Now();
            Frame();
            current = Airborne() ? current + (Now() - t0) : 0.0f;
            airtime = std::fmax(airtime, current);
            noseUp = std::fmax(noseUp, -fw::Mathf::DeltaAngle(0, bike->transform().localEulerAngles().x));
        }
    }
    float HalfTurn(bool inAHop) {
        Reset();
        float turned = 0, last = Heading();
        if (inAHop) Tap(KeyCode::Space);
        Tap(KeyCode::M);
        for (int i = 0; i < static_cast<int>(2.5f / frame); ++i) {
            Frame();
            turned += fw::Mathf::DeltaAngle(last, Heading());
            last = Heading();
        }
        return turned;
    }
    // Full pedalling toward the kicker's deck, pedalling up it, the flip as the front wheel leaves the lip.
    float FlipOffTheKicker() {
        Reset({tg::kKickerFoot.x, 0.65f, tg::kKickerFoot.z - 40});
        Launch(25.0f);
        Key(KeyCode::Alpha2, true);
        if (RunUntil(10.0f, [&] { return rb->position().z > tg::kKickerFoot.z - 8.0f; }) < 0) return NAN;
        Key(KeyCode::Alpha2, false);
        Key(KeyCode::UpArrow, true);
        if (RunUntil(5.0f, [&] {
                return !bike->coll_frontWheel->isGrounded() && rb->position().z > tg::kKickerFoot.z;
            }) < 0)
            return NAN;
        Key(KeyCode::UpArrow, false);
        Tap(KeyCode::N);
        float pitched = 0;
        bool flying = false;
        for (int i = 0; i < static_cast<int>(4.0f / frame); ++i) {
            const float t0 = Now();
            const float rate = Vector3::Dot(rb->angularVelocity(), bike->transform().right()) * fw::kRad2Deg;
            Frame();
            flying = flying || Airborne();
            if (flying && (bike->coll_frontWheel->isGrounded() || bike->coll_rearWheel->isGrounded())) break;
            pitched -= rate * (Now() - t0);
        }
        Run(2.0f);
        return pitched;
    }
    // Loss per second of physics time, coasting from the first moment at or below the speed for 2 s.
    float CoastRate(float kmh) {
        if (!RideAndLetGo(kmh + 1.0f)) return NAN;
        RunUntil(3.0f, [&] { return SpeedKmh() <= kmh + 0.3f; });
        const float v0 = SpeedKmh(), t0 = Now();
        while (Now() - t0 < 2.0f - 1e-4f) Frame();
        return (v0 - SpeedKmh()) / (Now() - t0);
    }
    float CoastLossFrom(float kmh, float seconds, KeyCode key, bool speedAfter) {
        if (!RideAndLetGo(kmh, key)) return NAN;
        const float v0 = SpeedKmh(), t0 = Now();
        while (Now() - t0 < seconds - 1e-4f) Frame();
        // Scaled back to what it would be from exactly kmh.
        return speedAfter ? SpeedKmh() - (v0 - kmh) : v0 - SpeedKmh();
    }
    float Crawl(float kmh) {
        Reset();
        Launch(kmh);
        const Vector3 from = rb->position();
        RunUntil(30.0f, [&] { return SpeedKmh() < 0.05f; });
        return (rb->position() - from).magnitude();
    }
    float Parked() {
        const float h = 4.0f * std::tan(15.0f * fw::kDeg2Rad);
        Reset(tg::kRampFoot + Vector3{0, h + 0.7f, 4.0f}, 90.0f);
        Run(0.5f);
        const Vector3 from = rb->position();
        Run(10.0f);
        return (rb->position() - from).magnitude();
    }
    float Climb(float kmh) {
        // A 10 degree climb along +z, its foot level with the ground.
        const float x = 80.0f, footZ = 150.0f;
        Slope("climb", 10.0f, x, footZ, 40.0f);
        // The front wheel 0.2 m before the foot.
        Reset({x, 0.65f, footZ - 0.8f});
        Launch(kmh);
        Key(KeyCode::UpArrow, true);
        Axis("Vertical", 0.0f);
        const float t0 = Now();
        while (Now() - t0 < 4.0f - 1e-4f) Frame();
        Key(KeyCode::UpArrow, false);
        return ForwardKmh();
    }

    Figures Measure(int fps) {
        frame = 1.0f / static_cast<float>(fps);
        Figures f;
        f.upHeld = UpFor(KeyCode::UpArrow, 10.0f);
        f.upTop = UpFor(KeyCode::UpArrow, 30.0f);
        f.zeroTo20 = ZeroTo(20.0f);
        f.fullPedal = UpFor(KeyCode::Alpha2, 10.0f);
        f.fullTop = UpFor(KeyCode::Alpha2, 30.0f);
        EXPECT_FALSE(bike->crashed) << fps << " fps, a long ride";
        FrontBrakeFrom(26.0f, f.frontBrake, f.frontBrakeT);
        f.rearBrake15 = RearBrakeCreep(15.0f, tg::kRampFoot.x, tg::kRampFoot.z, 5.0f);
        f.rearBrakeMax = 0;
        for (float deg : {8.0f, 10.0f, 12.0f, 14.0f, 16.0f, 18.0f, 20.0f}) {
            const std::string name = "slope" + std::to_string(static_cast<int>(deg));
            const float x = 100.0f + deg * 4.0f, footZ = 100.0f;
            Slope(name.c_str(), deg, x, footZ, 16.0f);
            if (RearBrakeCreep(deg, x, footZ, 12.0f) > 0.05f) break;
            f.rearBrakeMax = deg;
        }
        float unused = 0;
        SteadyTurn(5.0f, f.steerRadius, unused, f.leanError);
        SteadyTurn(11.0f, unused, f.lean11, unused);
        f.circle15 = CircleTime(15.0f);
        f.drift15 = Drift(15.0f);
        Hop(f.hop, f.hopNoseUp);
        f.halfTurnHop = HalfTurn(true);
        f.halfTurn = HalfTurn(false);
        f.flip = FlipOffTheKicker();
        f.coastLoss30 = CoastLossFrom(30.0f, 1.0f, KeyCode::Alpha2, false);
        f.coastRate20 = CoastRate(20.0f);
        f.coast26 = CoastLossFrom(26.0f, 9.0f, KeyCode::UpArrow, true);
        f.crawl = Crawl(3.0f);
        f.parked = Parked();
        f.climb5 = Climb(5.0f);
        f.climb15 = Climb(15.0f);
        EXPECT_FALSE(bike->crashed) << fps << " fps";
        return f;
    }
};

TEST_F(RideFeelFigures, StayNearTheTunedValuesAtEveryFrameRate) {
    std::vector<std::pair<int, Figures>> all;
    for (int fps : {30, 50, 60, 75, 120, 144, 240}) all.emplace_back(fps, Measure(fps));

    using R = RealBicycle;
    auto row = [&](const char* what, float Figures::*field, const char* fmt, float real) {
        std::string line = std::string("| ") + what;
        char buf[64];
        for (const auto& [fps, f] : all) {
            if (fps != 60 && fps != 144) continue;
            std::snprintf(buf, sizeof buf, fmt, static_cast<double>(f.*field));
            line += std::string(" | ") + buf;
        }
        if (std::isnan(real)) {
            line += " | |";
        } else {
            std::snprintf(buf, sizeof buf, fmt, static_cast<double>(real));
            line += std::string(" | ") + buf + " |";
        }
        std::printf("%s\n", line.c_str());
    };
    const float kmh = 1.0f / 3.6f;
    std::printf("| figure | 60 fps | 144 fps | a real bicycle |\n|---|---|---|---|\n");
    row("Up held 10 s (km/h)", &Figures::upHeld, "%.1f", R::After(0, 10, true) * 3.6f);
    row("Up held 30 s (km/h)", &Figures::upTop, "%.1f", R::After(0, 30, true) * 3.6f);
    row("0 to 20 km/h with Up (s)", &Figures::zeroTo20, "%.1f", R::TimeTo(20 * kmh));
    row("top-row 2 held 10 s (km/h)", &Figures::fullPedal, "%.1f", NAN);
    row("top-row 2 held 30 s (km/h)", &Figures::fullTop, "%.1f", NAN);
    row("front brake from 26 km/h (m)", &Figures::frontBrake, "%.1f",
        (26 * kmh) * (26 * kmh) / (2 * 0.55f * 9.81f));
    row("front brake from 26 km/h (s)", &Figures::frontBrakeT, "%.1f", 26 * kmh / (0.55f * 9.81f));
    row("rear brake alone facing down 15 degrees, crept in 5 s (m)", &Figures::rearBrake15, "%.2f", 0);
    row("steepest slope the rear brake alone holds (degrees)", &Figures::rearBrakeMax, "%.0f", NAN);
    row("full-steer radius at 5 km/h (m)", &Figures::steerRadius, "%.2f", NAN);
    row("lean in that turn minus atan(v^2/gr) (degrees)", &Figures::leanError, "%+.2f", 0);
    row("lean at 11 km/h on full lock (degrees)", &Figures::lean11, "%.1f", NAN);
    row("full circle at 15 km/h on full lock (s)", &Figures::circle15, "%.1f", NAN);
    row("heading drift in 20 s straight at 15 km/h (degrees)", &Figures::drift15, "%.2f", NAN);
    row("bunny hop in the air (s)", &Figures::hop, "%.2f", NAN);
    row("bunny hop, highest nose-up (degrees)", &Figures::hopNoseUp, "%.1f", NAN);
    row("180 degree turn in a hop (degrees)", &Figures::halfTurnHop, "%.0f", NAN);
    row("180 degree turn standing on the ground (degrees)", &Figures::halfTurn, "%.0f", NAN);
    row("back flip off the kicker, pitch before landing (degrees)", &Figures::flip, "%.0f", NAN);
    row("coasting from 30 km/h, loss in the first second (km/h)", &Figures::coastLoss30, "%.2f",
        (30 - R::After(30 * kmh, 1, false) * 3.6f));
    row("coasting at 20 km/h, loss per second (km/h)", &Figures::coastRate20, "%.2f",
        R::Loss(20 * kmh) * 3.6f);
    row("coasting from 26 km/h, after 9 s (km/h)", &Figures::coast26, "%.1f",
        R::After(26 * kmh, 9, false) * 3.6f);
    row("rolling from 3 km/h until it stops (m)", &Figures::crawl, "%.1f", R::CoastDistance(3 * kmh));
    row("parked across the 15 degree ramp, crept in 10 s (m)", &Figures::parked, "%.3f", 0);
    row("10 degree climb entered at 5 km/h, Up held 4 s (km/h)", &Figures::climb5, "%.1f", NAN);
    row("10 degree climb entered at 15 km/h, Up held 4 s (km/h)", &Figures::climb15, "%.1f", NAN);

    // What the bicycle was tuned to (60 frames a second) and how near every frame rate must stay.
    struct Hold {
        const char* what;
        float Figures::*field;
        float tuned, within;  // absolute
    } holds[] = {
        {"Up held 10 s", &Figures::upHeld, 30.5f, 0.1f * 30.5f},
        {"0 to 20 km/h", &Figures::zeroTo20, 5.5f, 0.05f * 5.5f},
        {"top-row 2 held 10 s", &Figures::fullPedal, 38.4f, 0.1f * 38.4f},
        {"front brake from 26 km/h", &Figures::frontBrake, 7.8f, 0.1f * 7.8f},
        {"rear brake alone on 15 degrees", &Figures::rearBrake15, 0.0f, 0.05f},
        {"full-steer radius at 5 km/h", &Figures::steerRadius, 3.89f, 0.1f * 3.89f},
        {"lean error", &Figures::leanError, 0.0f, 1.0f},
        {"bunny hop", &Figures::hop, 0.7f, 0.1f * 0.7f},
        // The flip starts in the frame after the front wheel leaves the lip: at 30 fps up to 33 ms later.
        {"back flip off the kicker", &Figures::flip, 307.0f, 0.1f * 307.0f},
        {"coasting at 20 km/h", &Figures::coastRate20, 1.16f, 0.05f * 1.16f},
        {"coasting from 26 km/h", &Figures::coast26, 14.8f, 0.05f * 14.8f},
        {"rolling from 3 km/h", &Figures::crawl, 6.5f, 0.05f * 6.5f},
        {"climb entered at 15 km/h", &Figures::climb15, 5.9f, 0.1f * 5.9f},
    };
    for (const auto& [fps, f] : all) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        for (const Hold& h : holds) EXPECT_NEAR(f.*h.field, h.tuned, h.within) << h.what;
    }
}

}  // namespace
}  // namespace biketest
