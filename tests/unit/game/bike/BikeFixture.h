#pragma once
// A headless world (the shared game-scene base: a world and a store of the test's own) with the test ground
// loaded, the bicycle found, and helpers to run frames by hand with scripted keys and axes.

#include <gtest/gtest.h>

#include <cmath>

#include "content/TestGround.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/pedalControls.h"
#include "game/input/controlHub.h"
#include "game/input/keyboardControls.h"
#include "game/state/MyStaticMannager.h"
#include "support/GameSceneTest.h"

namespace biketest {

inline constexpr float kFrame = 1.0f / 60.0f;

class BikeFixture : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        fw::Log::SetQuiet(true);
        fw::Input::Reset();
        content::RegisterTestGround();
        ASSERT_TRUE(w.LoadSceneNow(content::kTestGround));
        fw::GameObject* bikeObj = w.Find("rigid_bike");
        ASSERT_NE(bikeObj, nullptr);
        bike = bikeObj->GetComponent<bicycle_code>();
        rb = bikeObj->GetComponent<fw::Rigidbody>();
        hub = w.Find("gameScenario")->GetComponent<controlHub>();
        keys = w.Find("gameScenario")->GetComponent<keyboardControls>();
        pedals = w.Find("bicycle_pedals")->GetComponent<pedalControls>();
        Frame();  // starts every component
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        fw::Input::Reset();
    }

    /// One frame of scripted input and game.
    void Frame() {
        fw::Input::BeginFrame(frame);
        w.Step(frame);
    }
    /// Frames for this many seconds.
    void Run(float seconds) {
        const int n = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Runs frames until pred() holds or the time is up; returns the seconds it took (or -1).
    template <class Pred>
    float RunUntil(float maxSeconds, Pred pred) {
        const int n = static_cast<int>(std::lround(maxSeconds / frame));
        for (int i = 0; i < n; ++i) {
            Frame();
            if (pred()) return static_cast<float>(i + 1) * frame;
        }
        return -1.0f;
    }
    void Key(fw::KeyCode k, bool down) { fw::Input::FeedKey(k, down, fw::Input::kScript); }
    void Axis(const char* name, float v) { fw::Input::FeedAxis(name, v, fw::Input::kScript); }
    void Tap(fw::KeyCode k) {
        Key(k, true);
        Frame();
        Key(k, false);
    }

    /// Puts the bicycle at a pose, at rest, and lets its springs settle.
    void Place(fw::Vector3 p, float yaw = 0.0f, float settleSeconds = 1.0f) {
        bike->transform().SetPositionAndRotation(p, fw::Quaternion::Euler(0, yaw, 0));
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
        Run(settleSeconds);
    }
    /// Gives the bicycle a speed along its heading (km/h).
    void Launch(float kmh) { rb->SetVelocity(bike->transform().forward() * (kmh / 3.6f)); }

    float SpeedKmh() const { return rb->velocity().magnitude() * 3.6f; }
    /// Degrees from +z, -180..180.
    float Heading() const {
        const fw::Vector3 f = bike->transform().forward();
        return std::atan2(f.x, f.z) * fw::kRad2Deg;
    }
    bool Airborne() const {
        return !bike->coll_frontWheel->isGrounded() && !bike->coll_rearWheel->isGrounded();
    }
    bool Grounded() const {
        return bike->coll_frontWheel->isGrounded() && bike->coll_rearWheel->isGrounded();
    }
    bool StateFinite() const {
        return rb->position().finite() && rb->rotation().finite() && rb->velocity().finite() &&
               rb->angularVelocity().finite();
    }

    /// Seconds of one frame (a test may ride at another frame rate).
    float frame = kFrame;
    bicycle_code* bike = nullptr;
    fw::Rigidbody* rb = nullptr;
    controlHub* hub = nullptr;
    keyboardControls* keys = nullptr;
    pedalControls* pedals = nullptr;
};

}  // namespace biketest
