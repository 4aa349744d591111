// Render submission (CPU) for a ride-like scene of a few hundred meshes, with and without 300 fading skid
// decals, and, when an X display is there (Xvfb), whole GL frames at 1280x720 with the frames per second: of
// that synthetic scene, and of the real maps (the gameplay scene with the test rider riding) at each quality
// level.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/state/PrefKeys.h"
#include "game/state/QualityLevel.h"
#include "tests/support/OffscreenGl.h"
#include "tools/bot/TestRider.h"

namespace {

using fw::Color;
using fw::Mesh;
using fw::Vector3;

std::shared_ptr<fw::Material> Mat(Color c) {
    return std::make_shared<fw::Material>(fw::Material{.color = c});
}

// Creates an object under parent, or at the top level when parent is null, and hands back its
// renderer so that the caller can still set flags such as isStatic. Position and angles are local,
// so for the bicycle's pieces they are relative to the bicycle. Passing the same mesh and material
// pointers again makes many objects share one copy of each.
fw::MeshRenderer& Put(fw::World& w, const char* name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<fw::Material> mat, Vector3 pos, Vector3 euler = {},
                      fw::Transform* parent = nullptr) {
    auto& go = w.CreateObject(name, parent);
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<fw::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.sharedMaterial = std::move(mat);
    return r;
}

// A small free-ride map: terrain, trees, houses and ramps (static), a bicycle of tubes and wheels, a rider.
struct RideScene {
    fw::World world;
    // This and the decal list are plain pointers to things the world owns, so they are good only
    // as long as the world keeps those objects.
    fw::Transform* bike = nullptr;
    std::vector<fw::MeshRenderer*> decals;

    // Everything is built here once, outside the timed loops. A count of 0 leaves the decal list
    // empty, and Animate() then only moves the bicycle.
    explicit RideScene(int decalCount) {
        world.MakeCurrent();
        auto& cam = world.CreateObject("Camera");
        cam.transform().SetPosition({0, 2.4f, -4});
        cam.transform().SetEulerAngles({12, 0, 0});
        cam.AddComponent<fw::Camera>().farClipPlane = 300;
        auto& sun = world.CreateObject("Sun");
        sun.transform().SetEulerAngles({50, -35, 0});
        sun.AddComponent<fw::Light>();

        const int n = 65;
        std::vector<float> h(static_cast<std::size_t>(n * n));
        // Heights are stored row by row with x running fastest, so x = 0, z = 1 is entry 65. The
        // product of sine and cosine keeps each height within -1.5 to 1.5.
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                h[static_cast<std::size_t>(z * n + x)] = 1.5f * std::sin(x * 0.21f) * std::cos(z * 0.17f);
        auto& ground =
            Put(world, "Terrain", Mesh::Heightfield(h, n, n, 320, 320), Mat(Color(0.35f, 0.6f, 0.3f)), {});
        ground.isStatic = true;
        ground.castShadows = false;

        auto trunk = Mesh::Cylinder({.radius = 0.2f, .height = 2.0f, .segments = 8});
        auto crown = Mesh::Cone(1.4f, 3.0f, 10);
        auto bark = Mat(Color(0.45f, 0.3f, 0.2f)), leaves = Mat(Color(0.2f, 0.5f, 0.2f));
        // The trees stand on a spiral: each is 2.4 radians (about 137.5 degrees) further round and
        // 2 units further out, from radius 15 for the first to 93 for the last. That angle spreads
        // them all round without lining them up in rows. The crown, 3 high and centred at 3.2,
        // starts at 1.7 and so overlaps the trunk's top at 2.
        for (int i = 0; i < 40; ++i) {
            Vector3 p{std::sin(i * 2.4f) * (15.0f + i * 2.0f), 0, std::cos(i * 2.4f) * (15.0f + i * 2.0f)};
            Put(world, "Trunk", trunk, bark, p + Vector3{0, 1, 0}).isStatic = true;
            Put(world, "Crown", crown, leaves, p + Vector3{0, 3.2f, 0}).isStatic = true;
        }
        auto wall = Mesh::Box({6, 3, 5});
        auto roof = Mesh::Ramp(6, 1.5f, 2.5f);
        auto walls = Mat(Color(0.85f, 0.8f, 0.7f)), tiles = Mat(Color(0.6f, 0.2f, 0.15f));
        // The walls are 3 high and centred at 1.5, so they stand on y = 0 and the roof starts at
        // their top, y = 3. Each roof half is 2.5 deep and shifted by 1.25, so the pair covers the
        // 5 units of the house; the second is turned half round to slope the other way.
        for (int i = 0; i < 8; ++i) {
            Vector3 p{-40.0f + i * 11.0f, 1.5f, 45.0f};
            Put(world, "House", wall, walls, p).isStatic = true;
            Put(world, "RoofA", roof, tiles, p + Vector3{0, 1.5f, -1.25f}).isStatic = true;
            Put(world, "RoofB", roof, tiles, p + Vector3{0, 1.5f, 1.25f}, {0, 180, 0}).isStatic = true;
        }
        auto ramp = Mesh::Ramp(3, 1.2f, 5);
        auto wood = Mat(Color(0.7f, 0.55f, 0.35f));
        for (int i = 0; i < 6; ++i) Put(world, "Ramp", ramp, wood, {-15.0f + i * 6, 0, 12}).isStatic = true;

        // The bicycle and rider move every frame: not static.
        bike = &world.CreateObject("Bike").transform();
        auto tube = Mesh::Cylinder({.radius = 0.02f, .height = 1.0f, .segments = 8});
        auto tyre = Mesh::Torus(0.33f, 0.035f, 24, 8);
        auto spoke = Mesh::Cylinder({.radius = 0.003f, .height = 0.6f, .segments = 4, .caps = false});
        auto frame = Mat(Color(0.8f, 0.1f, 0.1f)), rubber = Mat(Color(0.1f, 0.1f, 0.1f)),
             steel = Mat(Color::gray());
        for (int i = 0; i < 8; ++i)
            Put(world, "Tube", tube, frame, {0, 0.6f, -0.3f + i * 0.08f}, {40.0f * i, 0, 0}, bike);
        // The spokes hang under their wheel, so they take over its position and its 90 degree
        // turn. Each is 0.6 long and runs through the hub from side to side, which is why twelve
        // steps of 15 degrees, half a turn, fill the whole wheel.
        for (float z : {-0.55f, 0.55f}) {
            auto& wheel = Put(world, "Wheel", tyre, rubber, {0, 0.36f, z}, {0, 0, 90}, bike);
            for (int s = 0; s < 12; ++s)
                Put(world, "Spoke", spoke, steel, {}, {0, 15.0f * s, 90}, &wheel.transform());
        }
        auto limb = Mesh::Capsule(0.06f, 0.45f, 10);
        auto skin = Mat(Color(0.9f, 0.7f, 0.55f)), shirt = Mat(Color(0.2f, 0.3f, 0.8f));
        for (int i = 0; i < 14; ++i)
            Put(world, "Limb", limb, i % 3 ? shirt : skin, {0.1f * (i % 2 ? 1 : -1), 0.9f + 0.05f * i, 0}, {},
                bike);

        auto quad = Mesh::Plane(0.3f, 0.3f);
        auto skid = std::make_shared<fw::Material>(
            fw::Material{.color = Color(0.05f, 0.05f, 0.05f, 0.8f), .alphaBlend = true});
        // The marks form a line from z = -30 in steps of 0.25, which for 300 of them ends at
        // 44.75. They lie at y = 0.02, just above the y = 0 plane. Asking for each material here
        // keeps that work in the setup and out of the measured frames.
        for (int i = 0; i < decalCount; ++i) {
            auto& d = Put(world, "skidMark(Clone)", quad, skid, {0.01f * i, 0.02f, 0.25f * i - 30});
            d.castShadows = false;
            d.material();  // each laid mark fades on its own material
            decals.push_back(&d);
        }
        // One step runs before the first frame is submitted, so whatever it does for new objects
        // is not timed.
        world.Step(1.0f / 60.0f);
    }

    // What the game changes every frame: the bicycle moves, wheels turn, decals fade.
    void Animate(int frame) {
        // The bicycle runs from z = 0 to 9.9 and jumps back every 100 frames, so it stays in the
        // same part of the map however many iterations are run. Frame, wheels and rider are its
        // children and move with it.
        bike->SetLocalPosition({0, 0, 0.1f * static_cast<float>(frame % 100)});
        for (auto* d : decals) d->material().color.a -= 0.001f;
    }
};

// Reads the last submitted frame. The draw call count is the one expected from the list, since no
// renderer has to run for it.
void Report(benchmark::State& state, const fw::RenderList& f) {
    state.counters["drawCalls"] = f.ExpectedDrawCalls();
    state.counters["batches"] = static_cast<double>(f.batches.size());
    state.counters["renderers"] = f.renderers;
}

void BM_RenderSubmission(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    // The benchmark's argument is the number of decals, 0 or 300; the difference between the two
    // runs is the cost of the decals.
    RideScene scene(static_cast<int>(state.range(0)));
    auto& rs = scene.world.GetSystem<fw::RenderSystem>();
    int frame = 0;
    for (auto _ : state) {
        scene.Animate(frame++);
        rs.Submit();
        benchmark::DoNotOptimize(rs.frame().batches.data());
    }
    Report(state, rs.frame());
}
BENCHMARK(BM_RenderSubmission)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

// A heads-up display's worth of 2D per frame: panels and a dozen texts.
void BM_Draw2DHud(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    for (auto _ : state) {
        for (int i = 0; i < 12; ++i) {
            // Panels are 36 high and 40 apart, so the twelve rows do not overlap.
            fw::Draw2D::Rect({10.0f, 10.0f + 40 * i, 200, 36}, Color(0, 0, 0, 0.5f));
            fw::Draw2D::Text("Checkpoints 3/10  02:15", {14.0f, 14.0f + 40 * i}, 24, Color::white());
        }
        // Collecting the quads is inside the loop, so its cost counts as part of the frame.
        benchmark::DoNotOptimize(fw::Draw2D::Take().quads.size());
    }
}
BENCHMARK(BM_Draw2DHud)->Unit(benchmark::kMicrosecond);

// One off-screen surface for the whole run: opening and closing the display for every benchmark fails now
// and then on a virtual X server.
fw::test::OffscreenGl* SharedPbuffer() {
    static fw::test::OffscreenGl pb;
    static std::string why;
    static const bool ok = pb.Open(1280, 720, why);
    return ok ? &pb : nullptr;
}

// Whole frames drawn by the GL renderer at 1280x720 and finished (glFinish), as a window would show them.
void BM_GlFrame1280x720(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    if (!SharedPbuffer()) {
        state.SkipWithError("no X display with GL ES 3 (run under Xvfb with DISPLAY set)");
        return;
    }
    auto renderer = fw::MakeGlRenderer();
    if (!renderer) {
        state.SkipWithError("the GL renderer could not start");
        return;
    }
    fw::RenderSystem::screenSize = {1280, 720};
    RideScene scene(static_cast<int>(state.range(0)));
    auto& rs = scene.world.GetSystem<fw::RenderSystem>();
    int frame = 0;
    for (auto _ : state) {
        scene.Animate(frame++);
        fw::Draw2D::Text("23.4 km/h   02:15   3/10", {20, 680}, 28, Color::white());
        rs.Submit();
        renderer->Render(rs.frame(), 1280, 720);
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer->stats().drawCalls;
    state.counters["triangles"] = renderer->stats().triangles;
}
BENCHMARK(BM_GlFrame1280x720)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole frames of a real map: the gameplay scene (map 0 mountain, 1 city, 2 stunt park, level 0) with the
// test rider riding, drawn by the GL renderer at 1280x720 at a quality level (1 low, 2 medium, 3 high) and
// finished. The rider rides on between frames, so the view changes as in a game.
void BM_GlFrameMap(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    fw::Time::Reset();
    if (!SharedPbuffer()) {
        state.SkipWithError("no X display with GL ES 3 (run under Xvfb with DISPLAY set)");
        return;
    }
    auto renderer = fw::MakeGlRenderer();
    if (!renderer) {
        state.SkipWithError("the GL renderer could not start");
        return;
    }
    const int map = static_cast<int>(state.range(0));
    const auto level = static_cast<quality::Level>(state.range(1));
    auto store = fw::PrefsStore::Open(":memory:");
    fw::PlayerPrefs::SetStore(store.get());
    fw::PlayerPrefs::SetInt(keys::LevelMode, map == 2 ? 2 : 1);
    fw::PlayerPrefs::SetInt(keys::checkpointMode, map == 1 ? 1 : 0);
    fw::RenderSystem::screenSize = {1280, 720};
    fw::RenderSystem::quality = quality::Figures(level);
    content::RegisterScenes();
    fw::Input::Reset();
    {
        fw::World world;
        world.MakeCurrent();
        world.LoadSceneNow("GamePlay");
        bot::SetTestRider(world, true);
        auto frame = [&] {
            fw::Input::BeginFrame(1 / 60.0f);
            world.Step(1 / 60.0f);
        };
        for (int i = 0; i < 240; ++i) frame();
        auto& rs = world.GetSystem<fw::RenderSystem>();
        for (auto _ : state) {
            frame();
            renderer->Render(rs.frame(), 1280, 720);
            glFinish();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawCalls"] = renderer->stats().drawCalls;
        state.counters["triangles"] = renderer->stats().triangles;
        world.Clear();
    }
    fw::RenderSystem::quality = {};
    fw::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_GlFrameMap)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 3}})
    ->ArgNames({"map", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
