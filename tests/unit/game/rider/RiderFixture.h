#pragma once
// Small scenes for the camera, arrow, skid sound and skid mark components: a world with the hub object
// "gameScenario", an in-memory preference store, and (on demand) a fake bicycle: a body on two wheel
// colliders resting on flat ground, with a bicycle_code that never runs, so a test sets the fields the
// effects read (bikeSpeed, frontBrakePower, the wheels' stiffness and brake torque) by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/prefs/PrefsStore.h"
#include "game/bike/bicycle_code.h"
#include "game/input/controlHub.h"
#include "game/state/MyStaticMannager.h"
#include "support/GameSceneTest.h"

class RiderFixture : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        w.CreateObject("gameScenario").AddComponent<controlHub>();
    }

    /// Flat static ground with its top at y = 0.
    void Ground() {
        auto& g = w.CreateObject("Ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = {200, 1, 200}});
    }

    /// The fake bicycle "rigid_bike", upright (its rotation frozen), wheels 0.55 m ahead of and 0.5 m behind
    /// its origin; on the ground when height is 0.5 m. Effects are added by the test.
    fw::GameObject& Bike(float height = 0.5f) {
        auto& bike = w.CreateObject("rigid_bike");
        bike.transform().SetPosition({0, height, 0});
        body = &bike.AddComponent<fw::Rigidbody>(fw::RigidbodyDesc{.mass = 100, .freezeRotation = true});
        bike.AddComponent<fw::BoxCollider>(
            fw::BoxColliderDesc{.size = {0.2f, 0.2f, 0.8f}, .center = {0, 0.4f, 0}});
        auto wheel = [&](const char* name, float z) {
            auto& o = w.CreateObject(name, &bike.transform());
            o.transform().SetLocalPosition({0, 0, z});
            return &o.AddComponent<fw::WheelCollider>(
                fw::WheelColliderDesc{.radius = 0.34f, .suspensionDistance = 0.2f});
        };
        code = &bike.AddComponent<bicycle_code>();
        code->coll_frontWheel = wheel("coll_front_wheel", 0.55f);
        code->coll_rearWheel = wheel("coll_rear_wheel", -0.5f);
        // Only the fields are wanted: the bicycle's own steps never run.
        code->SetEnabled(false);
        code->frontBrakePower = 900.0f;
        return bike;
    }

    /// A clip long enough to keep playing through any test.
    static std::shared_ptr<fw::AudioClip> LongClip() {
        return fw::AudioClip::FromSamples("test_skid", std::vector<float>(22050 * 4, 0.1f), 1, 22050);
    }

    /// Live copies of a template, in the order they were made.
    std::vector<fw::GameObject*> Copies(const std::string& templateName) const {
        std::vector<fw::GameObject*> out;
        for (fw::GameObject* o : w.AllObjects())
            if (o->name == templateName + "(Clone)" && !o->destroyed()) out.push_back(o);
        return out;
    }

    fw::Rigidbody* body = nullptr;
    bicycle_code* code = nullptr;
};

/// Angles equal modulo 360, within tol degrees.
inline ::testing::AssertionResult SameAngle(float a, float b, float tol = 1e-3f) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    if (std::fabs(d) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " and " << b << " differ by " << d << " degrees";
}

/// Vectors equal within tol per component.
inline ::testing::AssertionResult Near(fw::Vector3 a, fw::Vector3 b, float tol = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}
