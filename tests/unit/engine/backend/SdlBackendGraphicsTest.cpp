// The window back end losing its GL context, as a phone does while the app is away: it drops the context and
// every GPU object, makes a new context and draws the same picture again (meshes, the shadow map, the font
// atlas all uploaded anew). Needs a display (the test script gives it a virtual one); skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"

namespace {
namespace fs = std::filesystem;
using fw::Color;

void Add(fw::World& w, std::shared_ptr<fw::Mesh> mesh, Color c, fw::Vector3 pos) {
    auto& go = w.CreateObject("Thing");
    go.transform().SetPosition(pos);
    auto& r = go.AddComponent<fw::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.sharedMaterial = std::make_shared<fw::Material>(fw::Material{.color = c});
}

// Draws one frame of `w` with a line of text over it and returns the picture the back end shows.
std::shared_ptr<fw::Texture> Frame(fw::Backend& backend, fw::World& w, const fs::path& png) {
    fw::Draw2D::Text("Freewheel 0:59", {10, 10}, 24, Color::white());
    w.Step(1.0f / 60.0f);
    backend.Present(w);
    if (!backend.Screenshot(png.string())) return nullptr;
    fw::TextureLoad load = fw::Texture::LoadFile(png.string());
    return load.texture;
}

TEST(SdlBackendGraphics, ALostContextIsRebuiltAndDrawsTheSamePicture) {
    fw::Log::SetQuiet(true);
    auto backend = fw::MakeSdlBackend(fw::BackendDesc{.width = 320, .height = 180, .vsync = false});
    if (!backend) GTEST_SKIP() << "no display";
    fw::Time::Reset();
    fw::Draw2D::Clear();
    fw::World w;
    w.MakeCurrent();
    auto& cam = w.CreateObject("Camera");
    cam.transform().SetPosition({0, 1.5f, -6});
    cam.transform().SetEulerAngles({8, 0, 0});
    cam.AddComponent<fw::Camera>().farClipPlane = 200;
    auto& sun = w.CreateObject("Sun");
    sun.transform().SetEulerAngles({60, -40, 0});
    sun.AddComponent<fw::Light>();
    Add(w, fw::Mesh::Plane(60, 60), Color(0.2f, 0.7f, 0.2f), {0, 0, 0});
    Add(w, fw::Mesh::Box({1, 1, 1}), Color(0.9f, 0.1f, 0.1f), {0, 0.5f, 0});
    Add(w, fw::Mesh::Box({1, 1, 1}), Color(0.1f, 0.2f, 0.9f), {2.5f, 0.5f, 0});

    const fs::path dir = fs::temp_directory_path();
    const std::string tag = std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    const auto before = Frame(*backend, w, dir / ("fw-context-before-" + tag + ".png"));
    ASSERT_NE(before, nullptr);

    ASSERT_TRUE(backend->RebuildGraphics());
    EXPECT_TRUE(backend->rendering());
    const auto after = Frame(*backend, w, dir / ("fw-context-after-" + tag + ".png"));
    ASSERT_NE(after, nullptr);

    ASSERT_EQ(after->width(), before->width());
    ASSERT_EQ(after->height(), before->height());
    // The very same picture, pixel for pixel, and a real one (not two blank frames alike).
    std::size_t differing = 0;
    for (std::size_t i = 0; i < before->pixels().size(); ++i)
        differing += before->pixels()[i] != after->pixels()[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    int bright = 0;
    for (std::size_t i = 0; i < after->pixels().size(); i += 4)
        bright += after->pixels()[i] > 200 && after->pixels()[i + 1] > 200 && after->pixels()[i + 2] > 200;
    EXPECT_GT(bright, 20) << "the white text is drawn";

    w.Clear();
    fs::remove(dir / ("fw-context-before-" + tag + ".png"));
    fs::remove(dir / ("fw-context-after-" + tag + ".png"));
    fw::Log::SetQuiet(false);
}

}  // namespace
