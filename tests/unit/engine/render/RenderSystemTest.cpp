#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using fw::Color;
using fw::Vector3;

namespace {

class RenderSystemTest : public ::testing::Test {
protected:
    void TearDown() override { fw::RenderSystem::quality = {}; }
    void SetUp() override {
        fw::Time::Reset();
        fw::Draw2D::Clear();
        w.MakeCurrent();
        auto& camObj = w.CreateObject("Camera");
        camObj.transform().SetPosition({0, 1, -10});
        cam = &camObj.AddComponent<fw::Camera>();
        red = std::make_shared<fw::Material>(fw::Material{.color = Color::red()});
    }

    fw::MeshRenderer& Add(const std::string& name, Vector3 pos, std::shared_ptr<fw::Material> mat,
                          std::shared_ptr<fw::Mesh> mesh = nullptr) {
        auto& go = w.CreateObject(name);
        go.transform().SetPosition(pos);
        auto& r = go.AddComponent<fw::MeshRenderer>();
        // Without a mesh of its own a renderer gets the fixture's box. Sharing that one object is
        // what lets renderers fall into the same batch.
        r.mesh = mesh ? mesh : box;
        r.sharedMaterial = std::move(mat);
        return r;
    }

    // Steps the world by one 60 Hz frame before reading the list. The result is a reference, not a
    // copy, so a test that wants the state after a later change calls Frame again.
    const fw::RenderList& Frame() {
        w.Step(1.0f / 60.0f);
        return w.GetSystem<fw::RenderSystem>().frame();
    }

    // Sums what the camera sees over the batches. Instances that merely cast a shadow are kept in
    // a separate list and are not counted here.
    int Instances(const fw::RenderList& f) {
        int n = 0;
        for (const auto& b : f.batches) n += static_cast<int>(b.instances.size());
        return n;
    }

    fw::World w;
    fw::Camera* cam = nullptr;
    std::shared_ptr<fw::Mesh> box = fw::Mesh::Box({1, 1, 1});
    std::shared_ptr<fw::Material> red;
};

}  // namespace

TEST_F(RenderSystemTest, ASharedMaterialColourShowsOnEveryRendererThatUsesIt) {
    Add("A", {-1, 0, 0}, red);
    Add("B", {1, 0, 0}, red);
    // Set after both renderers were added, so the test passes only if colours are read from the
    // material when the frame is gathered, not when the material is assigned.
    red->color = Color(0.2f, 0.4f, 0.6f);
    const fw::RenderList& f = Frame();
    ASSERT_EQ(f.batches.size(), 1u) << "same mesh and material: one instanced draw";
    ASSERT_EQ(f.batches[0].instances.size(), 2u);
    for (const auto& inst : f.batches[0].instances) EXPECT_EQ(inst.color, Color(0.2f, 0.4f, 0.6f));
    // The translation is in m[3], so m[3][0] is the x position; the renderer added first comes
    // first in the batch.
    EXPECT_FLOAT_EQ(f.batches[0].instances[0].model.m[3][0], -1.0f);
}

TEST_F(RenderSystemTest, OwnMaterialCopiesChangeOnlyTheirRendererAndTemplateCopiesGetTheirOwn) {
    auto& a = Add("A", {-1, 0, 0}, red);
    auto& b = Add("B", {1, 0, 0}, red);
    // Calling material() gives the renderer a private copy on demand; writing through
    // sharedMaterial or red would recolour B as well.
    a.material().color = Color::blue();
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_EQ(red->color, Color::red());
    EXPECT_EQ(b.sharedMaterial, red);

    // A fading decal: every copy of the template fades on its own.
    auto decalMat =
        std::make_shared<fw::Material>(fw::Material{.color = Color(0, 0, 0, 1), .alphaBlend = true});
    auto& tmpl = w.CreateTemplate("skidMark");
    auto& tr = tmpl.AddComponent<fw::MeshRenderer>();
    tr.mesh = fw::Mesh::Plane(1, 1);
    tr.sharedMaterial = decalMat;
    auto& c1 = w.Instantiate(tmpl, {0, 0, 0}, fw::Quaternion::identity());
    auto& c2 = w.Instantiate(tmpl, {0, 0, 1}, fw::Quaternion::identity());
    auto* r1 = c1.GetComponent<fw::MeshRenderer>();
    auto* r2 = c2.GetComponent<fw::MeshRenderer>();
    // Has to be checked before material() is called below, since that call is what creates the
    // private copy.
    EXPECT_FALSE(r1->hasOwnMaterial());
    r1->material().color.a -= 0.5f;
    r2->material().color.a -= 0.25f;
    EXPECT_EQ(decalMat->color.a, 1.0f);

    const fw::RenderList& f = Frame();
    // Copies that differ only in colour still share one draw; blended batches come last.
    ASSERT_EQ(f.batches.size(), 2u);
    // The opaque batch holds A and B, now blue and red. The blended one holds two instances and
    // not three, as the template itself is not drawn.
    EXPECT_FALSE(f.batches[0].alphaBlend);
    ASSERT_TRUE(f.batches[1].alphaBlend);
    ASSERT_EQ(f.batches[1].instances.size(), 2u);
    EXPECT_FLOAT_EQ(f.batches[1].instances[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(f.batches[1].instances[1].color.a, 0.75f);
    EXPECT_EQ(f.batches[0].instances.size(), 2u);
}

TEST_F(RenderSystemTest, OnlyActiveEnabledRenderersInsideTheViewAreDrawn) {
    Add("Ahead", {0, 0, 10}, red);
    Add("Behind", {0, 0, -30}, red);
    Add("Beyond far plane", {0, 0, 2000}, red);
    // This one and the next stand inside the view, 15 units ahead of the camera, so their flags
    // alone keep them out of the count.
    auto& off = Add("Disabled", {1, 0, 5}, red);
    off.SetEnabled(false);
    auto& hidden = Add("Inactive", {-1, 0, 5}, red);
    hidden.gameObject().SetActive(false);
    const fw::RenderList& f = Frame();
    EXPECT_EQ(Instances(f), 1);
    EXPECT_EQ(f.visibleRenderers, 1);

    hidden.gameObject().SetActive(true);
    off.SetEnabled(true);
    EXPECT_EQ(Instances(Frame()), 3);
    w.Destroy(hidden.gameObject());
    // One extra frame passes before counting, so the check does not depend on the destroyed object
    // being gone in the very first step.
    Frame();
    EXPECT_EQ(Instances(Frame()), 2);
}

TEST_F(RenderSystemTest, MirroredCopiesGetABatchOfTheirOwn) {
    Add("Left pedal", {-1, 0, 0}, red);
    Add("Right pedal", {1, 0, 0}, red).transform().SetLocalScale({-1, 1, 1});
    // Two negative axes cancel out: the product of the scales is positive and the winding stays as
    // it was. So this one joins the left pedal, while the right pedal, with one negative axis, is
    // alone in the mirrored batch.
    Add("Squashed", {0, 0, 2}, red).transform().SetLocalScale({-1, -1, 1});
    const fw::RenderList& f = Frame();
    ASSERT_EQ(f.batches.size(), 2u);
    for (const auto& b : f.batches) EXPECT_EQ(b.instances.size(), b.mirrored ? 1u : 2u);
}

TEST_F(RenderSystemTest, TheActiveCameraWithTheHighestDepthDraws) {
    auto& second = w.CreateObject("Second").AddComponent<fw::Camera>();
    second.depth = 5;
    second.fieldOfView = 35;
    second.farClipPlane = 450;
    EXPECT_EQ(Frame().fieldOfView, 35);
    EXPECT_EQ(Frame().farClip, 450);
    second.gameObject().SetActive(false);
    // With the deeper camera inactive the fixture's camera takes over, recognisable by its default
    // field of view. Disabling that component too leaves the frame without a camera.
    EXPECT_EQ(Frame().fieldOfView, 60);
    cam->SetEnabled(false);
    EXPECT_FALSE(Frame().hasCamera);
}

TEST_F(RenderSystemTest, StaticRenderersMergeByMaterialAndCastersBehindTheCameraStillShadow) {
    auto green = std::make_shared<fw::Material>(fw::Material{.color = Color::green()});
    for (int i = 0; i < 10; ++i) {
        Add("Tree" + std::to_string(i), {static_cast<float>(i) + 2, 0, 20}, i % 2 ? red : green).isStatic =
            true;
    }
    auto& sun = w.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<fw::Light>();
    // Just behind the camera: out of view, but its shadow may fall into it.
    Add("Post", {0, 1, -12}, red);
    const fw::RenderList& f = Frame();
    ASSERT_TRUE(f.hasSun);
    EXPECT_NEAR(f.sunDirection.magnitude(), 1, 1e-5);
    ASSERT_EQ(f.batches.size(), 3u);
    int merged = 0;
    for (const auto& b : f.batches) {
        if (b.mesh->vertexCount() == 5 * 24) {
            ++merged;
            EXPECT_EQ(b.instances.size(), 1u);
        } else {
            EXPECT_TRUE(b.instances.empty());
            EXPECT_EQ(b.shadowInstances.size(), 1u);
        }
    }
    EXPECT_EQ(merged, 2);
    // Two scene draws, three shadow draws, the sky.
    EXPECT_EQ(f.ExpectedDrawCalls(), 2 + 3 + 1);
}

TEST_F(RenderSystemTest, TheNullRendererCountsWhatTheFrameWouldDraw) {
    Add("A", {0, 0, 0}, red);
    Add("B", {0, 0, 3}, red, fw::Mesh::Sphere(0.5f));
    fw::Draw2D::Rect({0, 0, 50, 50}, Color::black());
    fw::Draw2D::Text("12 km/h", {10, 10}, 20, Color::white());
    fw::Draw2D::Sprite({0, 0, 8, 8}, fw::Texture::White());
    const fw::RenderList& f = Frame();
    EXPECT_EQ(f.overlay.quads.size(), 1u + 6u + 1u);
    auto null = fw::MakeNullRenderer();
    null->Render(f, 1280, 720);
    // Two meshes, the sky; the rect, the text over it, the sprite (a picture).
    EXPECT_EQ(null->stats().drawCalls, 2 + 1 + 3);
    EXPECT_EQ(null->stats().instances, 2);
    EXPECT_FALSE(null->drawsPixels());
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    EXPECT_FALSE(null->ReadPixels(width, height, px));
}

TEST_F(RenderSystemTest, ACameraDrawsOnlyTheLayersOfItsMaskWhileTheOthersStillCastShadows) {
    auto& sun = w.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<fw::Light>();
    Add("Road", {0, 0, 10}, red);
    auto& head = Add("Head", {0, 0, 8}, red);
    head.gameObject().layer = fw::Layer::kRiderBody;
    auto& wall = Add("Wall", {3, 0, 12}, red);
    wall.gameObject().layer = fw::Layer::kRiderBody;
    wall.isStatic = true;
    EXPECT_EQ(Instances(Frame()), 3);  // every layer by default

    cam->cullingMask.bits &= ~(1u << fw::Layer::kRiderBody);
    const fw::RenderList& f = Frame();
    EXPECT_EQ(Instances(f), 1);
    EXPECT_EQ(f.visibleRenderers, 1);
    int shadows = 0;
    for (const auto& b : f.batches) shadows += static_cast<int>(b.shadowInstances.size());
    EXPECT_EQ(shadows, 3);
}

TEST_F(RenderSystemTest, AStaticPieceIsCutIntoGroundSquaresAndOnlyTheSquaresInViewAreDrawn) {
    // A 200 m ground around the camera: the squares behind it and far to the sides are left out.
    auto ground = fw::Mesh::Plane(200, 200, 100, 100);
    Add("Ground", {0, 0, 0}, red, ground).isStatic = true;
    const fw::RenderList& f = Frame();
    int squares = 0, drawn = 0, triangles = 0;
    for (const auto& b : f.batches) {
        ++squares;
        if (b.instances.empty()) continue;
        ++drawn;
        triangles += b.mesh->triangleCount();
        EXPECT_LT(b.mesh->bounds().extents.x, fw::RenderSystem::kStaticCell) << "one square each";
    }
    EXPECT_GT(drawn, 1);
    EXPECT_LT(triangles, ground->triangleCount() * 3 / 4);
    EXPECT_GE(squares, drawn);
}

TEST_F(RenderSystemTest, OpaqueBatchesComeNearestFirstAndBlendedOnesLast) {
    Add("Far", {0, 0, 30}, red, fw::Mesh::Sphere(0.5f));
    auto glass =
        std::make_shared<fw::Material>(fw::Material{.color = Color(1, 1, 1, 0.5f), .alphaBlend = true});
    Add("Glass", {0, 0, -5}, glass, fw::Mesh::Plane(1, 1));
    Add("Near", {0, 0, -4}, red, fw::Mesh::Box({1, 2, 1}));
    Add("Middle", {0, 0, 10}, red, fw::Mesh::Cylinder({}));
    const fw::RenderList& f = Frame();
    ASSERT_EQ(f.batches.size(), 4u);
    std::vector<float> z;
    for (const auto& b : f.batches) z.push_back(b.instances.at(0).model.m[3][2]);
    EXPECT_EQ(z, (std::vector<float>{-4, 10, 30, -5}));
}

TEST_F(RenderSystemTest, TheQualityShortensTheViewAndDrawsOnlyTheNearestDecals) {
    cam->farClipPlane = 100;
    Add("Beyond", {0, 0, 60}, red, fw::Mesh::Sphere(0.5f));  // 70 m from the camera
    auto skid =
        std::make_shared<fw::Material>(fw::Material{.color = Color(0, 0, 0, 0.5f), .alphaBlend = true});
    for (int i = 0; i < 6; ++i)
        Add("skid", {0, 0, 12.0f - 2.0f * static_cast<float>(i)}, skid, fw::Mesh::Plane(1, 1));
    const fw::RenderList& full = Frame();
    EXPECT_FLOAT_EQ(full.farClip, 100);
    EXPECT_EQ(Instances(full), 1 + 6);

    fw::RenderSystem::quality = {.drawDistanceScale = 0.5f, .maxBlended = 2};
    const fw::RenderList& low = Frame();
    EXPECT_FLOAT_EQ(low.farClip, 50);
    std::vector<float> kept;
    for (const auto& b : low.batches) {
        EXPECT_TRUE(b.alphaBlend) << "the far sphere is out of the shorter view";
        for (const auto& d : b.instances) kept.push_back(d.model.m[3][2]);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<float>{2, 4})) << "the two marks nearest the camera at z = -10";

    // A limit in metres cuts a far-seeing camera's view after the scale, and only that camera's.
    fw::RenderSystem::quality = {.drawDistanceScale = 0.8f, .maxDrawDistance = 60};
    EXPECT_FLOAT_EQ(Frame().farClip, 60) << "100 m x 0.8 = 80 m, held to 60 m";
    EXPECT_EQ(Instances(Frame()), 6) << "the sphere 70 m away is beyond the limit";
    cam->farClipPlane = 50;
    EXPECT_FLOAT_EQ(Frame().farClip, 40) << "a camera within the limit keeps its scaled view";
}

TEST_F(RenderSystemTest, MergedStaticPiecesKeepEveryVertexColour) {
    // Coloured vertices from the very first vertex of a square on (the first one once came out white).
    const Color asphalt = Color::FromHex(0x333338);
    Add("Street", {2, 0, 2}, red, fw::Mesh::Ramp(3, 1, 5, asphalt)).isStatic = true;
    Add("Kerb", {4, 0, 2}, red).isStatic = true;  // no vertex colours: white
    const fw::RenderList& f = Frame();
    ASSERT_EQ(f.batches.size(), 1u);
    const fw::Mesh& merged = *f.batches[0].mesh;
    ASSERT_EQ(merged.colors.size(), merged.positions.size());
    const int ramp = fw::Mesh::Ramp(3, 1, 5, asphalt)->vertexCount();
    for (int i = 0; i < merged.vertexCount(); ++i)
        EXPECT_EQ(merged.colors[static_cast<std::size_t>(i)],
                  fw::Color32(i < ramp ? asphalt : Color::white()))
            << i;
}

// Ground marked coarse is drawn from its clustered copy past kCoarseDistance: the near squares keep every
// triangle, the far ones have a fraction of them, and what is drawn still covers the same squares.
TEST_F(RenderSystemTest, FarGroundIsDrawnFromItsCoarseCopy) {
    auto ground = fw::Mesh::Plane(400, 400, 200, 200);  // 2 m cells
    auto& r = Add("Ground", {0, 0, 0}, red, ground);
    r.isStatic = true;
    cam->farClipPlane = 300;
    auto drawn = [&] {
        std::map<std::pair<int, int>, int> bySquare;  // triangles drawn per square, by its centre
        for (const auto& b : Frame().batches) {
            if (b.instances.empty()) continue;
            const Vector3 c = b.mesh->bounds().center;
            bySquare[{static_cast<int>(std::floor(c.x / 64)), static_cast<int>(std::floor(c.z / 64))}] +=
                b.mesh->triangleCount();
        }
        return bySquare;
    };
    const auto full = drawn();
    r.coarseCell = 4.0f;
    r.isStatic = false;  // joins the merge again with its new setting
    Frame();
    r.isStatic = true;
    const auto coarse = drawn();
    ASSERT_EQ(full.size(), coarse.size());
    int nearSquares = 0, farSquares = 0;
    for (const auto& [square, triangles] : full) {
        ASSERT_TRUE(coarse.count(square));
        const Vector3 centre{(square.first + 0.5f) * 64, 0, (square.second + 0.5f) * 64};
        const float gap = std::max(0.0f, std::max(std::fabs(centre.x), std::fabs(centre.z - -10)) - 32);
        if (gap < fw::RenderSystem::kCoarseDistance * 0.7f) {
            EXPECT_EQ(coarse.at(square), triangles) << "near square " << square.first << "," << square.second;
            ++nearSquares;
        } else if (gap > fw::RenderSystem::kCoarseDistance * 1.5f && triangles == 32 * 32 * 2) {  // whole
            EXPECT_LT(coarse.at(square), triangles * 2 / 5)
                << "far square " << square.first << "," << square.second;
            ++farSquares;
        }
    }
    EXPECT_GT(nearSquares, 0);
    EXPECT_GT(farSquares, 0);
}

// A picture handed over ahead of its use goes to the renderer with the next frame only.
TEST_F(RenderSystemTest, APreloadedPictureGoesWithTheNextFrameOnce) {
    auto picture = fw::Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255));
    w.GetSystem<fw::RenderSystem>().Preload(picture);
    ASSERT_EQ(Frame().preload.size(), 1u);
    EXPECT_EQ(w.GetSystem<fw::RenderSystem>().frame().preload[0], picture);
    EXPECT_TRUE(Frame().preload.empty());
}

// Ground and the pieces standing on it share a material, so each square stays one draw: the far square's
// coarse copy clusters the ground only and keeps every triangle of the pieces.
TEST_F(RenderSystemTest, GroundAndItsPiecesShareTheSquaresDrawAndOnlyTheGroundIsCoarse) {
    cam->farClipPlane = 300;
    auto ground = fw::Mesh::Plane(64, 64, 32, 32);
    auto far = std::make_shared<fw::Material>(fw::Material{.color = Color::green()});
    // One whole square far ahead (x 0..64, z 192..256).
    auto& g = Add("Ground", {32, 0, 224}, far, ground);
    g.isStatic = true;
    g.coarseCell = 4.0f;
    auto house = fw::Mesh::Box({4, 4, 4});
    Add("House", {32, 2, 224}, far, house).isStatic = true;
    const fw::RenderList& f = Frame();
    int batches = 0, triangles = 0;
    for (const auto& b : f.batches) {
        if (b.instances.empty()) continue;
        ++batches;
        triangles = b.mesh->triangleCount();
    }
    EXPECT_EQ(batches, 1);
    EXPECT_GE(triangles, house->triangleCount() + 1);
    EXPECT_LT(triangles, house->triangleCount() + ground->triangleCount() * 2 / 5);
}

// Under a low sun only what reaches the shadow map's box casts into it: a flat square of ground far toward
// the sun lies below every sunbeam that ends in the shadowed area and is left out of the shadow pass, while
// a tower standing on it still throws its shadow in; so does a post beside the camera.
TEST_F(RenderSystemTest, OnlyCastersInsideTheSunsShadowBoxAreDrawnIntoTheShadowMap) {
    auto& sunObject = w.CreateObject("Sun");
    sunObject.transform().SetEulerAngles({20, 0, 0});  // low, shining along +z
    sunObject.AddComponent<fw::Light>().shadowDistance = 60;
    cam->transform().SetPosition({0, 1, 0});
    auto grey = std::make_shared<fw::Material>(fw::Material{.color = Color::FromHex(0x808080)});
    // One square of ground (x 0..64, z -128..-64) with a tower on it.
    Add("Ground", {32, 0, -96}, grey, fw::Mesh::Plane(60, 60, 30, 30)).isStatic = true;
    Add("Tower", {5, 20, -96}, red, fw::Mesh::Box({2, 40, 2})).isStatic = true;  // its shadow reaches z 14
    auto post = fw::Mesh::Cylinder({.radius = 0.2f, .height = 2});
    Add("Post", {2, 1, 5}, red, post);
    const fw::RenderList& f = Frame();
    ASSERT_TRUE(f.hasSun && f.sunShadows);
    std::map<const fw::Mesh*, int> shadows;
    for (const auto& b : f.batches) shadows[b.mesh.get()] += static_cast<int>(b.shadowInstances.size());
    int ground = -1, tower = -1;
    for (const auto& b : f.batches) {
        const int n = shadows[b.mesh.get()];
        if (b.mesh->vertexCount() > 500)
            ground = n;
        else if (b.mesh->bounds().extents.y > 5)
            tower = n;
    }
    EXPECT_LE(ground, 0)
        << "the ground far toward the sun throws no shadow into the map";  // -1: no batch at all
    EXPECT_EQ(tower, 1);
    EXPECT_EQ(shadows[post.get()], 1);
}

// The merged squares of pieces marked keepMerged outlive their scene: the next scene with the same pieces
// (the same meshes unchanged, in the same places, sharing a material as before) draws them without merging
// again, in its own material; any other difference merges anew.
TEST_F(RenderSystemTest, KeptMergedSquaresServeTheNextSceneWithTheSamePieces) {
    auto ground = fw::Mesh::Plane(128, 128, 32, 32);
    auto house = fw::Mesh::Box({4, 4, 4});
    const fw::Material look{.color = Color::green()};
    struct Case {
        const char* change;
        bool reused;
    };
    for (const Case& c : {Case{"nothing", true}, Case{"material", true}, Case{"apart", false},
                          Case{"place", false}, Case{"mesh", false}, Case{"not kept", false}}) {
        SCOPED_TRACE(c.change);
        auto scene = [&](fw::World& world, bool later) {
            world.MakeCurrent();
            auto& camObj = world.CreateObject("Camera");
            camObj.transform().SetPosition({0, 1, -10});
            camObj.AddComponent<fw::Camera>();
            fw::Material m = look;
            if (later && std::string(c.change) == "material") m.color = Color::red();
            auto shared = std::make_shared<fw::Material>(m);
            auto& g = world.CreateObject("Ground");
            if (later && std::string(c.change) == "place") g.transform().SetPosition({1, 0, 0});
            auto& gr = g.AddComponent<fw::MeshRenderer>(ground, fw::Material{});
            gr.sharedMaterial = shared;
            gr.coarseCell = 4.0f;
            auto& hr = world.CreateObject("House").AddComponent<fw::MeshRenderer>(house, fw::Material{});
            hr.sharedMaterial =
                later && std::string(c.change) == "apart" ? std::make_shared<fw::Material>(m) : shared;
            for (fw::MeshRenderer* r : {&gr, &hr}) {
                r->isStatic = true;
                r->keepMerged = !(later && std::string(c.change) == "not kept");
            }
            if (later && std::string(c.change) == "mesh") house->MarkChanged();
            world.Step(1.0f / 60.0f);
            std::vector<std::shared_ptr<fw::Mesh>> drawn;
            for (const auto& b : world.GetSystem<fw::RenderSystem>().frame().batches)
                if (!b.instances.empty()) drawn.push_back(b.mesh);
            return drawn;
        };
        std::vector<std::shared_ptr<fw::Mesh>> before, after;
        {
            fw::World first;
            before = scene(first, false);
        }
        fw::World second;
        after = scene(second, true);
        const auto& batches = second.GetSystem<fw::RenderSystem>().frame().batches;
        w.MakeCurrent();
        ASSERT_FALSE(before.empty());
        int same = 0;
        for (const auto& m : after) same += std::count(before.begin(), before.end(), m) > 0;
        EXPECT_EQ(same, c.reused ? static_cast<int>(before.size()) : 0);
        // Whichever the merge, the squares are drawn in the later scene's own material.
        for (const auto& b : batches)
            if (!b.instances.empty()) {
                EXPECT_EQ(b.instances[0].color,
                          std::string(c.change) == "material" ? Color::red() : Color::green());
            }
    }
}

// Squares merged ahead (behind a splash) serve the first scene with those pieces; a later scene with kept
// pieces of its own gives up the kept squares it does not use, and one with none to keep (a menu) leaves them.
TEST_F(RenderSystemTest, SquaresMergedAheadServeTheSceneAndAreGivenUpForOthers) {
    auto ground = fw::Mesh::Plane(128, 128, 32, 32);
    auto other = fw::Mesh::Plane(128, 128, 16, 16);
    auto scene = [&](fw::World& world, const std::shared_ptr<fw::Mesh>& mesh, bool keep) {
        world.MakeCurrent();
        world.CreateObject("Camera").transform().SetPosition({0, 1, -10});
        world.Find("Camera")->AddComponent<fw::Camera>();
        auto& r = world.CreateObject("Ground").AddComponent<fw::MeshRenderer>(mesh, fw::Material{});
        r.isStatic = true;
        r.keepMerged = keep;
        r.coarseCell = 4.0f;
        world.Step(1.0f / 60.0f);
        std::vector<std::weak_ptr<fw::Mesh>> drawn;
        for (const auto& b : world.GetSystem<fw::RenderSystem>().frame().batches)
            if (!b.instances.empty()) drawn.push_back(b.mesh);
        return drawn;
    };
    fw::RenderSystem::MergeAhead({{{.mesh = ground, .coarseCell = 4.0f}}});
    const uint64_t madeAfter = fw::Mesh().id();
    std::vector<std::weak_ptr<fw::Mesh>> kept;
    {
        fw::World menu;
        scene(menu, other, false);
    }
    {
        fw::World ride;
        kept = scene(ride, ground, true);
        ASSERT_FALSE(kept.empty());
        for (const auto& m : kept) EXPECT_LT(m.lock()->id(), madeAfter) << "merged in the ride's frame";
    }
    for (const auto& m : kept) EXPECT_FALSE(m.expired()) << "kept for the next ride";
    {
        fw::World menu;
        scene(menu, other, false);
    }
    for (const auto& m : kept) EXPECT_FALSE(m.expired()) << "a scene without kept pieces leaves them";
    {
        fw::World ride;
        scene(ride, other, true);
    }
    for (const auto& m : kept) EXPECT_TRUE(m.expired()) << "given up for the other ride's squares";
    w.MakeCurrent();
}
