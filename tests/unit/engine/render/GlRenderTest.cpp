// Draws real frames with the GL renderer into an off-screen surface of the X display (Xvfb in CI).

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Gl.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "tests/support/OffscreenGl.h"

using fw::Color;

namespace {

constexpr int kW = 320, kH = 180;

struct Px {
    int r, g, b;
};

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!ctx.Open(kW, kH, why, depthBits)) GTEST_SKIP() << "no off-screen GL: " << why;
        renderer = fw::MakeGlRenderer();
        ASSERT_NE(renderer, nullptr);
        fw::Time::Reset();
        fw::Draw2D::Clear();
        fw::RenderSystem::screenSize = {kW, kH};
        w.MakeCurrent();
    }
    void TearDown() override {
        fw::RenderSystem::screenSize = {1280, 720};
        fw::RenderSystem::quality = {};
    }

    fw::MeshRenderer& Add(std::shared_ptr<fw::Mesh> mesh, Color c, fw::Vector3 pos) {
        auto& go = w.CreateObject("Thing");
        go.transform().SetPosition(pos);
        auto& r = go.AddComponent<fw::MeshRenderer>();
        r.mesh = std::move(mesh);
        r.sharedMaterial = std::make_shared<fw::Material>(fw::Material{.color = c});
        return r;
    }

    // A red box ahead, a blue one to its right, on green ground under a sun, seen from behind and above.
    void BuildScene() {
        auto& cam = w.CreateObject("Camera");
        cam.transform().SetPosition({0, 1.5f, -6});
        cam.transform().SetEulerAngles({8, 0, 0});
        cam.AddComponent<fw::Camera>().farClipPlane = 200;
        auto& sun = w.CreateObject("Sun");
        sun.transform().SetEulerAngles({60, -40, 0});
        sun.AddComponent<fw::Light>();
        Add(fw::Mesh::Plane(60, 60), Color(0.2f, 0.7f, 0.2f), {0, 0, 0}).castShadows = false;
        Add(fw::Mesh::Box({1, 1, 1}), Color(0.9f, 0.1f, 0.1f), {0, 0.5f, 0});
        Add(fw::Mesh::Box({1, 1, 1}), Color(0.1f, 0.2f, 0.9f), {2.5f, 0.5f, 0});
    }

    void Draw() {
        w.Step(1.0f / 60.0f);
        renderer->Render(w.GetSystem<fw::RenderSystem>().frame(), kW, kH);
        ASSERT_TRUE(renderer->ReadPixels(width, height, pixels));
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    Px At(int x, int y) const {
        const uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Screen pixel of a world point, y from the bottom.
    Px AtWorld(fw::Vector3 p) {
        fw::Camera* cam = w.GetSystem<fw::RenderSystem>().ActiveCamera();
        fw::Vector3 s = cam->WorldToScreenPoint(p, {kW, kH});
        return At(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    int depthBits = 24;  // the window's depth buffer (0: none)
    fw::test::OffscreenGl ctx;
    std::unique_ptr<fw::Renderer> renderer;
    fw::World w;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace

TEST_F(GlRenderTest, TheSceneShowsTheRightWayRoundWithSkyGroundAndOverlay) {
    BuildScene();
    fw::Draw2D::Rect({4, 4, 30, 20}, Color(1, 1, 0));
    ASSERT_NO_FATAL_FAILURE(Draw());
    ASSERT_EQ(width, kW);

    Px red = AtWorld({0, 0.5f, -0.5f});
    EXPECT_GT(red.r, 2 * red.g) << "the red box ahead";
    // The blue box is to the right (+x) of the red one on screen: the z mirror keeps left and right.
    Px blue = AtWorld({2.5f, 0.5f, -0.5f});
    EXPECT_GT(blue.b, 2 * blue.r);
    fw::Vector3 bs =
        w.GetSystem<fw::RenderSystem>().ActiveCamera()->WorldToScreenPoint({2.5f, 0.5f, -0.5f}, {kW, kH});
    EXPECT_GT(bs.x, kW / 2.0f);
    Px mirrored = At(kW - static_cast<int>(bs.x), static_cast<int>(bs.y));
    EXPECT_LT(mirrored.b, blue.b / 2);

    Px sky = At(kW / 2, kH - 2);
    EXPECT_GT(sky.b, sky.r) << "a blue sky at the top";
    Px ground = At(kW / 2, 2);
    EXPECT_GT(ground.g, ground.r + 20) << "green ground at the bottom";
    // The 2D layer sits over everything, y up from the bottom.
    Px overlay = At(10, 10);
    EXPECT_GT(overlay.r, 240);
    EXPECT_GT(overlay.g, 240);
    EXPECT_LT(overlay.b, 20);

    EXPECT_EQ(renderer->stats().drawCalls, w.GetSystem<fw::RenderSystem>().frame().ExpectedDrawCalls());

    // A mirrored copy (negative scale) winds its faces the other way and must not be culled as seen from
    // behind.
    auto& flipped = Add(fw::Mesh::Plane(1.5f, 1.5f), Color(1, 1, 0), {-2.5f, 0.01f, 2});
    flipped.transform().SetLocalScale({-1, 1, 1});
    ASSERT_NO_FATAL_FAILURE(Draw());
    Px yellow = AtWorld({-2.5f, 0.01f, 2});
    EXPECT_GT(yellow.r, 150);
    EXPECT_GT(yellow.g, 150);
    EXPECT_LT(yellow.b, 80);
}

TEST_F(GlRenderTest, TheSunCastsAShadowAndFogHidesTheFarPlane) {
    BuildScene();
    ASSERT_NO_FATAL_FAILURE(Draw());
    // The sun shines along its forward axis: the box's shadow falls on the ground beyond it that way.
    fw::RenderList const& f = w.GetSystem<fw::RenderSystem>().frame();
    fw::Vector3 d = f.sunDirection;
    fw::Vector3 top{0, 1.0f, 0};
    fw::Vector3 shadowPoint = top + d * (-top.y / d.y);
    fw::Vector3 litPoint = shadowPoint + fw::Vector3{-2.5f, 0, 0};
    Px shade = AtWorld(shadowPoint), lit = AtWorld(litPoint);
    EXPECT_LT(shade.g, lit.g * 0.8f) << "shadow " << shade.g << " lit " << lit.g;

    // Past the fog's end the ground takes the sky's horizon colour.
    fw::Camera* cam = w.GetSystem<fw::RenderSystem>().ActiveCamera();
    cam->farClipPlane = 25;
    cam->transform().SetEulerAngles({2, 0, 0});
    ASSERT_NO_FATAL_FAILURE(Draw());
    fw::Vector3 s = cam->WorldToScreenPoint({0, 0, 18.5f}, {kW, kH});
    Px fogged = At(kW / 2 + 40, static_cast<int>(s.y));
    Color h = cam->skyHorizonColor;
    EXPECT_NEAR(fogged.r, h.r * 255, 12);
    EXPECT_NEAR(fogged.g, h.g * 255, 12);
    EXPECT_NEAR(fogged.b, h.b * 255, 12);
}

TEST_F(GlRenderTest, AtHalfScaleTheSceneKeepsItsShadowAndTheOverlayStaysSharp) {
    fw::RenderSystem::quality = {
        .renderScale = 0.5f, .shadowMapSize = 512, .shadowInterval = 2, .shadowSamples = 1};
    BuildScene();
    const fw::RenderList& f = w.GetSystem<fw::RenderSystem>().frame();
    for (int frame = 0; frame < 2; ++frame) {
        // One pixel wide, at full size: the 2D layer is not scaled.
        fw::Draw2D::Rect({20, 4, 1, 20}, Color(1, 1, 0));
        ASSERT_NO_FATAL_FAILURE(Draw());
        ASSERT_EQ(width, kW);
        Px line = At(20, 10), beside = At(22, 10);
        EXPECT_TRUE(line.r > 240 && line.g > 240 && line.b < 20) << "frame " << frame;
        EXPECT_FALSE(beside.r > 240 && beside.g > 240 && beside.b < 20);
        Px red = AtWorld({0, 0.5f, -0.5f});
        EXPECT_GT(red.r, 2 * red.g);
        Px sky = At(kW / 2, kH - 2);
        EXPECT_GT(sky.b, sky.r);
        // The second frame uses the first frame's shadow map (redrawn every other frame).
        fw::Vector3 d = f.sunDirection;
        fw::Vector3 shadowPoint = fw::Vector3{0, 1.0f, 0} + d * (-1.0f / d.y);
        Px shade = AtWorld(shadowPoint), lit = AtWorld(shadowPoint + fw::Vector3{-2.5f, 0, 0});
        EXPECT_LT(shade.g, lit.g * 0.8f) << "frame " << frame;
    }
}

// Each batch is drawn by a program holding only what it uses (a picture, the maps' surface pictures, four
// shadow samples): at every level the marked ground still shows its surface picture, with and without a
// picture of its own, and the box still casts its shadow.
TEST_F(GlRenderTest, EveryQualityLevelKeepsTheSurfacePicturesAndTheShadow) {
    struct Case {
        const char* name;
        fw::RenderQuality quality;
    };
    const Case cases[] = {
        {"low", {.renderScale = 0.5f, .shadowMapSize = 1024, .shadowSamples = 1, .surfacePictures = false}},
        {"medium", {.renderScale = 0.75f, .shadowMapSize = 1024, .shadowSamples = 1}},
        {"high", {.shadowMapSize = 2048, .shadowSamples = 4}},
    };
    BuildScene();
    // Layer 0 is dark: the lit colour is multiplied by twice its value.
    auto& settings = w.GetSystem<fw::RenderSystem>().settings;
    settings.surfaces =
        fw::Texture::FromPixels(4, 8, std::vector<uint8_t>(4 * 8 * 4, 50), fw::TextureDesc{.layers = 2});
    auto marked = [](const fw::Mesh& plane) {
        auto m = std::make_shared<fw::Mesh>(plane);
        for (fw::Vector2& uv : m->uvs) uv = {1.0f, fw::kSurfaceMark};
        m->MarkChanged();
        return m;
    };
    const Color ground(0.2f, 0.7f, 0.2f);
    Add(marked(*fw::Mesh::Plane(2, 2)), ground, {-3.5f, 0.01f, 3}).castShadows = false;
    auto& pictured = Add(marked(*fw::Mesh::Plane(2, 2)), ground, {-3.5f, 0.01f, 6});
    pictured.castShadows = false;
    pictured.sharedMaterial->mainTexture = fw::Texture::FromPixels(1, 1, {255, 255, 255, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fw::RenderSystem::quality = c.quality;
        ASSERT_NO_FATAL_FAILURE(Draw());
        for (float z : {3.0f, 6.0f}) {
            const Px surface = AtWorld({-3.5f, 0, z}), plain = AtWorld({-6.0f, 0, z});
            if (c.quality.surfacePictures)
                EXPECT_LT(surface.g, plain.g * 0.6f) << "z " << z << ": " << surface.g << " / " << plain.g;
            else
                EXPECT_NEAR(surface.g, plain.g, 6) << "z " << z;
        }
        const fw::Vector3 d = w.GetSystem<fw::RenderSystem>().frame().sunDirection;
        const fw::Vector3 shadowPoint = fw::Vector3{0, 1.0f, 0} + d * (-1.0f / d.y);
        const Px shade = AtWorld(shadowPoint), lit = AtWorld(shadowPoint + fw::Vector3{-2.5f, 0, 0});
        EXPECT_LT(shade.g, lit.g * 0.8f);
    }
}

// Triangles and slanted lines of the 2D layer fill their own shape, not the rectangle around it.
TEST_F(GlRenderTest, TheOverlayDrawsTrianglesAndSlantedLinesAsTheirShapes) {
    BuildScene();
    const Color yellow(1, 1, 0);
    fw::Draw2D::Triangle({20, 20}, {120, 20}, {20, 120}, yellow);
    fw::Draw2D::Line({160, 20}, {260, 120}, 10, yellow);
    ASSERT_NO_FATAL_FAILURE(Draw());
    auto isYellow = [&](int x, int y) {
        const Px p = At(x, y);
        return p.r > 240 && p.g > 240 && p.b < 20;
    };
    struct Probe {
        int x, y;
        bool inside;
    };
    const Probe probes[] = {
        {30, 30, true},    {100, 30, true},   {30, 100, true},    // the triangle's corners
        {100, 100, false}, {80, 80, false},                       // beyond its long side
        {210, 70, true},   {180, 40, true},   {240, 100, true},   // along the line
        {240, 40, false},  {180, 100, false}, {166, 120, false},  // beside it
    };
    for (const Probe& p : probes) EXPECT_EQ(isYellow(p.x, p.y), p.inside) << p.x << ", " << p.y;
}

// The page's canvas has no depth buffer of its own: the scene keeps its depth in the renderer's own buffers at
// every scale, so a near box still hides a far one and the sky stays behind the scene.
class GlRenderNoDepthTest : public GlRenderTest {
protected:
    GlRenderNoDepthTest() { depthBits = 0; }
};

TEST_F(GlRenderNoDepthTest, TheSceneKeepsItsDepthAtEveryScale) {
    BuildScene();
    // A blue wall behind the red box, farther from the camera.
    Add(fw::Mesh::Box({6, 3, 0.5f}), Color(0.1f, 0.2f, 0.9f), {0, 1.5f, 3});
    for (float scale : {1.0f, 0.75f, 0.5f}) {
        fw::RenderSystem::quality = {.renderScale = scale};
        fw::Draw2D::Rect({4, 4, 30, 20}, Color(1, 1, 0));
        ASSERT_NO_FATAL_FAILURE(Draw());
        Px red = AtWorld({0, 0.5f, -0.5f});
        EXPECT_GT(red.r, 2 * red.b) << "scale " << scale << ": the red box in front of the wall";
        // The wall's top stands above the horizon, where the sky, drawn after the scene, must not cover it.
        Px wall = AtWorld({1.5f, 2.5f, 2.75f});
        EXPECT_TRUE(wall.b > 2 * wall.r && wall.b > 2 * wall.g)
            << "scale " << scale << ": the wall, not the sky (" << wall.r << " " << wall.g << " " << wall.b
            << ")";
        Px overlay = At(10, 10);
        EXPECT_TRUE(overlay.r > 240 && overlay.g > 240 && overlay.b < 20) << "scale " << scale;
    }
}

TEST_F(GlRenderTest, TextAndDecalsDrawAndAScreenshotIsWrittenAsPng) {
    BuildScene();
    auto& decal = Add(fw::Mesh::Plane(2, 2), Color(0, 0, 0, 0.5f), {-2.5f, 0.0f, 0});
    decal.sharedMaterial->alphaBlend = true;
    fw::Draw2D::Rect({0, kH - 60, kW, 60}, Color(0, 0, 0, 1));
    fw::Draw2D::Text("Freewheel", {10, kH - 50}, 36, Color::white());
    ASSERT_NO_FATAL_FAILURE(Draw());

    int bright = 0;
    for (int y = kH - 60; y < kH; ++y)
        for (int x = 0; x < kW; ++x) bright += At(x, y).r > 200;
    EXPECT_GT(bright, 200) << "the letters show white on the black band";
    EXPECT_LT(bright, 60 * kW / 2) << "but do not fill it";

    // Half-transparent black over green ground: darker green, not black.
    Px under = AtWorld({-2.5f, 0, 0});
    Px beside = AtWorld({-2.5f, 0, 2.5f});
    EXPECT_LT(under.g, beside.g * 0.75f);
    EXPECT_GT(under.g, 10);

    const std::string path = std::string(FW_BINARY_DIR) + "/render_test_shot.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(fw::SaveScreenshot(*renderer, path));
    fw::TextureLoad back = fw::Texture::LoadFile(path);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.texture->width(), kW);
    EXPECT_EQ(back.texture->height(), kH);
    // Same rows, same order: the file's bottom row is the frame's bottom row.
    EXPECT_EQ(back.texture->pixels(), pixels);
}

// The render system's merged static squares are only read by the renderer: once the driver has its copy,
// their arrays are given back and the squares still draw from it, and after the context is lost they are
// merged again for the renderer that follows. So are squares kept between scenes (MeshRenderer::keepMerged),
// rather than drawn from arrays that are gone.
class GlRenderMergedTest : public GlRenderTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(ThisScenesOrKept, GlRenderMergedTest, ::testing::Bool());

TEST_P(GlRenderMergedTest, MergedStaticSquaresGiveBackTheirArraysAndStillDraw) {
    BuildScene();
    for (fw::GameObject* g : w.AllObjects())
        for (fw::MeshRenderer* r : g->GetComponents<fw::MeshRenderer>()) {
            r->isStatic = true;
            r->keepMerged = GetParam();
        }
    ASSERT_NO_FATAL_FAILURE(Draw());
    const std::vector<uint8_t> first = pixels;
    int merged = 0;
    for (const fw::DrawBatch& b : w.GetSystem<fw::RenderSystem>().frame().batches) {
        ASSERT_TRUE(b.mesh->gpuOnly) << "every piece here is static";
        EXPECT_TRUE(b.mesh->positions.empty() && b.mesh->indices.empty()) << "arrays kept after upload";
        EXPECT_GT(b.mesh->triangleCount(), 0) << "the counts stay";
        ++merged;
    }
    EXPECT_GT(merged, 0);
    ASSERT_NO_FATAL_FAILURE(Draw());
    EXPECT_EQ(pixels, first) << "the squares draw from the driver's copy";

    renderer->ForgetGpuObjects();
    renderer = fw::MakeGlRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NO_FATAL_FAILURE(Draw());
    Px red = AtWorld({0, 0.5f, -0.5f});
    EXPECT_GT(red.r, 2 * red.g) << "the red box is drawn again by the new renderer";
}
