#pragma once
// A headless scene for physics tests: a world made current, time from zero, steps run by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Time::Reset();
        fw::Log::SetQuiet(true);
        world.MakeCurrent();
    }
    void TearDown() override { world.Clear(); }

    fw::PhysicsWorld& physics() { return world.GetSystem<fw::PhysicsWorld>(); }

    /// Runs whole fixed steps through the frame loop.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(fw::Time::fixedDeltaTime);
    }
    void Seconds(float s) { Steps(static_cast<int>(std::lround(s / fw::Time::fixedDeltaTime))); }

    fw::GameObject& Object(const char* name, fw::Vector3 pos = {}, fw::Transform* parent = nullptr) {
        fw::GameObject& g = world.CreateObject(name, parent);
        g.transform().SetLocalPosition(pos);
        return g;
    }
    /// A static box whose top face is at y = 0 (or rotated about z/x by the given degrees).
    fw::GameObject& Ground(fw::Vector3 size = {200, 1, 200}, fw::Quaternion rot = {}) {
        fw::GameObject& g = Object("Ground");
        g.transform().SetLocalRotation(rot);
        g.transform().SetLocalPosition(rot * fw::Vector3{0, -size.y * 0.5f, 0});
        g.AddComponent<fw::BoxCollider>(fw::BoxColliderDesc{.size = size});
        return g;
    }
    /// A dynamic sphere.
    fw::Rigidbody& Ball(fw::Vector3 pos, float radius = 0.5f, fw::RigidbodyDesc desc = {}) {
        fw::GameObject& g = Object("Ball", pos);
        g.AddComponent<fw::SphereCollider>(fw::SphereColliderDesc{.radius = radius});
        return g.AddComponent<fw::Rigidbody>(desc);
    }

    fw::World world;
};

inline void ExpectNear(fw::Vector3 a, fw::Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
