#pragma once
// A small headless UI scene for the UI tests: a world, a 1280x720 screen, one canvas, and helpers to make
// rectangles, feed pointers and run frames.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenControls.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

class UiFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        fw::Log::SetQuiet(true);
        fw::Time::Reset();
        fw::Input::Reset();
        fw::OnScreenControls::Reset();
        fw::Draw2D::Clear();
        savedScreen = fw::RenderSystem::screenSize;
        fw::RenderSystem::screenSize = {1280, 720};
        world.MakeCurrent();
        canvas = &fw::CreateCanvas(world);
    }
    void TearDown() override {
        world.Clear();
        fw::OnScreenControls::Reset();
        fw::Input::Reset();
        fw::Draw2D::Clear();
        fw::RenderSystem::screenSize = savedScreen;
    }

    fw::Transform& root() { return canvas->gameObject().transform(); }
    /// An image of a size (canvas units) whose bottom-left corner is at (x, y) on the canvas.
    fw::Image& Box(const char* name, float x, float y, float w, float h, fw::Transform* parent = nullptr) {
        fw::UiRect r{{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}};
        return fw::CreateImage(world, name, parent ? *parent : root(), r, fw::Color::white());
    }
    void Pointer(fw::PointerPhase phase, float x, float y, int id = 0) {
        fw::Input::FeedPointer({phase, id, {x, y}});
    }
    void Frame() {
        fw::Input::BeginFrame(kFrame);
        world.Step(kFrame);
    }

    fw::World world;
    fw::Canvas* canvas = nullptr;
    fw::Vector2 savedScreen;
};
