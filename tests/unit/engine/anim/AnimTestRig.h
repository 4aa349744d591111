#pragma once
// A small headless scene for the animation tests: a rider object with an Animator and a humanoid model under
// it.

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace animtest {

/// Angle in degrees between two directions.
inline float AngleDeg(fw::Vector3 a, fw::Vector3 b) {
    return fw::Vector3::Angle(a, b);
}

class RigTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Time::Reset();
        fw::Log::SetQuiet(true);
        world.MakeCurrent();
        rider = &world.CreateObject("rider");
        fw::HumanoidDesc desc;
        desc.meshes = false;
        model = fw::BuildHumanoid(world, desc, &rider->transform());
        animator = &rider->AddComponent<fw::Animator>();
        animator->SetAvatar(model.avatar);
    }
    void TearDown() override { world.Clear(); }

    /// Runs frames of dt seconds.
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
    fw::Transform& Bone(fw::HumanBone b) { return *model.root->transform().FindDeep(fw::HumanBoneName(b)); }

    fw::World world;
    fw::GameObject* rider = nullptr;
    fw::Humanoid model;
    fw::Animator* animator = nullptr;
};

}  // namespace animtest
