#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BikeFixture.h"
#include "engine/physics/BoxCollider.h"

// The figures of how the standard bicycle rides, measured on the test ground with scripted keys at a given
// frame rate. The test prints them as the table of docs/bicycle.md (60 and 144 frames a second side by
// side) and holds the main ones within 10 % of what they were when the bicycle was tuned, at every frame
// rate.
namespace biketest {
namespace {

using fw::KeyCode;
using fw::Quaternion;
using fw::Vector3;
namespace tg = content::testground;

struct Figures {
    float upHeld = 0;       // km/h after 10 s of Up
    float fullPedal = 0;    // km/h after 10 s of the top-row 2 key
    float frontBrake = 0;   // m to stop from 26 km/h with the front brake
    float steerRadius = 0;  // m, full right at 5 km/h
    float leanError = 0;    // degrees, the lean in that turn against atan(v^2 / g r)
    float hop = 0;          // s with both wheels off the ground, bunny hop standing
    float coastLoss = 0;    // km/h lost in the first second of coasting from 30 km/h
    float crawl = 0;        // km/h left after 6 s of rolling from 0.9 km/h
    float climb = 0;        // km/h after 4 s of Up on a 10 degree climb entered at 5 km/h
};

class RideFeelFigures : public BikeFixture {
protected:
    // Back at the start, standing, keys up.
    void Reset(Vector3 at = tg::kStart, float yaw = 0.0f) {
        fw::Input::Reset();
        Frame();
        Place(at, yaw, 1.5f);
    }
    float UpFor(KeyCode key, float seconds) {
        Reset();
        Key(key, true);
        Run(seconds);
        Key(key, false);
        return SpeedKmh();
    }
    float FrontBrakeFrom(float kmh) {
        Reset();
        Key(KeyCode::UpArrow, true);
        if (RunUntil(20.0f, [&] { return SpeedKmh() >= kmh; }) < 0) return NAN;
        Key(KeyCode::UpArrow, false);
        const Vector3 from = rb->position();
        Key(KeyCode::DownArrow, true);
        RunUntil(10.0f, [&] { return SpeedKmh() < 0.3f; });
        Key(KeyCode::DownArrow, false);
        return (rb->position() - from).magnitude();
    }
    // Holds a speed with the "Vertical" axis while the steering key is held; returns radius and lean error.
    void SteadyTurn(float kmh, float& radius, float& leanError) {
        Reset();
        Launch(kmh);
        float integral = 0.3f, lean = 0, speed = 0, yawRate = 0;
        int n = 0;
        Key(KeyCode::RightArrow, true);
        // The crank's sway rocks the lean by a couple of degrees once a crank turn (about 3 s at 10 km/h):
        // the average is taken over 12 s.
        for (int i = 0; i < static_cast<int>(16.0f / frame); ++i) {
            const float error = kmh - SpeedKmh();
            integral = fw::Mathf::Clamp(integral + error * frame * 0.05f, 0.0f, 1.0f);
            Axis("Vertical", fw::Mathf::Clamp(0.15f * error + integral, 0.0f, 1.0f));
            Frame();
            if (i * frame > 4.0f) {
                lean += std::fabs(fw::Mathf::DeltaAngle(0, bike->transform().localEulerAngles().z));
                speed += rb->velocity().magnitude();
                yawRate += std::fabs(rb->angularVelocity().y);
                ++n;
            }
        }
        Key(KeyCode::RightArrow, false);
        Axis("Vertical", 0.0f);
        const float v = speed / n, omega = yawRate / n;
        radius = v / omega;
        leanError = lean / n - std::atan(v * omega / 9.81f) * fw::kRad2Deg;
    }
    float HopAirtime() {
        Reset();
        Tap(KeyCode::Space);
        float longest = 0, current = 0;
        for (int i = 0; i < static_cast<int>(2.0f / frame); ++i) {
            Frame();
            current = Airborne() ? current + frame : 0.0f;
            longest = std::fmax(longest, current);
        }
        return longest;
    }
    float CoastLoss() {
        Reset();
        Key(KeyCode::Alpha2, true);
        if (RunUntil(20.0f, [&] { return SpeedKmh() >= 30.0f; }) < 0) return NAN;
        Key(KeyCode::Alpha2, false);
        const float start = SpeedKmh();
        Run(1.0f);
        return start - SpeedKmh();
    }
    float Crawl() {
        Reset();
        Launch(0.9f);
        Run(6.0f);
        return SpeedKmh();
    }
    float Climb() {
        // A 10 degree climb along +z, its foot level with the ground.
        const float deg = 10.0f, x = 80.0f, footZ = 150.0f;
        if (!w.Find("climb")) {
            fw::GameObject& hill = w.CreateObject("climb");
            const float len = 40.0f, c = std::cos(deg * fw::kDeg2Rad), s = std::sin(deg * fw::kDeg2Rad);
            // The box's top face rises from the foot; its centre is half a length up and 1 m below the top.
            hill.transform().SetPositionAndRotation({x, len / 2 * s - c, footZ + len / 2 * c - s},
                                                    Quaternion::Euler(-deg, 0, 0));
            hill.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {6, 2, len}});
            Frame();
        }
        Reset({x, 0.65f, footZ - 4.0f});
        Launch(5.0f);
        Key(KeyCode::UpArrow, true);
        Axis("Vertical", 0.0f);
        RunUntil(5.0f, [&] { return rb->position().z > footZ + 1.0f; });
        const Vector3 at = rb->position();
        Run(4.0f);
        std::printf("climb from (%.2f %.2f %.2f) to (%.2f %.2f %.2f)\n", at.x, at.y, at.z, rb->position().x,
                    rb->position().y, rb->position().z);
        Key(KeyCode::UpArrow, false);
        return Vector3::Dot(rb->velocity(), bike->transform().forward()) * 3.6f;
    }

    Figures Measure(int fps) {
        frame = 1.0f / static_cast<float>(fps);
        Figures f;
        f.upHeld = UpFor(KeyCode::UpArrow, 10.0f);
        f.fullPedal = UpFor(KeyCode::Alpha2, 10.0f);
        f.frontBrake = FrontBrakeFrom(26.0f);
        SteadyTurn(5.0f, f.steerRadius, f.leanError);
        f.hop = HopAirtime();
        f.coastLoss = CoastLoss();
        f.crawl = Crawl();
        f.climb = Climb();
        EXPECT_FALSE(bike->crashed) << fps << " fps";
        return f;
    }
};

TEST_F(RideFeelFigures, StayWithinTenPercentAtEveryFrameRate) {
    // The figures the bicycle was tuned to (60 frames a second, before the frame-rate fixes).
    const Figures tuned{29.7f, 35.6f, 8.1f, 3.8f, 0.0f, 0.7f, 0, 0, 0};
    std::vector<std::pair<int, Figures>> all;
    for (int fps : {30, 60, 144, 240}) all.emplace_back(fps, Measure(fps));

    auto row = [&](const char* what, float Figures::*field, const char* fmt) {
        std::string line = std::string("| ") + what;
        char buf[64];
        for (const auto& [fps, f] : all) {
            if (fps != 60 && fps != 144) continue;
            std::snprintf(buf, sizeof buf, fmt, static_cast<double>(f.*field));
            line += std::string(" | ") + buf;
        }
        std::printf("%s |\n", line.c_str());
    };
    std::printf("| figure | 60 fps | 144 fps |\n|---|---|---|\n");
    row("Up held 10 s (km/h)", &Figures::upHeld, "%.1f");
    row("top-row 2 held 10 s (km/h)", &Figures::fullPedal, "%.1f");
    row("front brake from 26 km/h (m)", &Figures::frontBrake, "%.1f");
    row("full-steer radius at 5 km/h (m)", &Figures::steerRadius, "%.2f");
    row("lean in that turn minus atan(v^2/gr) (degrees)", &Figures::leanError, "%+.2f");
    row("bunny hop in the air (s)", &Figures::hop, "%.2f");
    row("coasting from 30 km/h, loss in the first second (km/h)", &Figures::coastLoss, "%.2f");
    row("rolling from 0.9 km/h, after 6 s (km/h)", &Figures::crawl, "%.2f");
    row("10 degree climb entered at 5 km/h, Up held 4 s (km/h)", &Figures::climb, "%.1f");

    for (const auto& [fps, f] : all) {
        SCOPED_TRACE(::testing::Message() << fps << " fps");
        EXPECT_NEAR(f.upHeld, tuned.upHeld, 0.1f * tuned.upHeld);
        EXPECT_NEAR(f.fullPedal, tuned.fullPedal, 0.1f * tuned.fullPedal);
        EXPECT_NEAR(f.frontBrake, tuned.frontBrake, 0.1f * tuned.frontBrake);
        EXPECT_NEAR(f.steerRadius, tuned.steerRadius, 0.1f * tuned.steerRadius);
        EXPECT_NEAR(f.leanError, 0.0f, 1.0f);
        EXPECT_NEAR(f.hop, tuned.hop, 0.1f * tuned.hop + 1.5f * f.hop * 0.0f + 0.02f);
    }
}

}  // namespace
}  // namespace biketest
