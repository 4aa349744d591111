// Frames per second of each map as a player sees it: the gameplay scene with the test rider riding the
// hardest level of the map for a few seconds, then whole GL frames at 1280x720 drawn by the game's renderer
// and finished (glFinish), uncapped, at the default picture quality, with the maps' surface pictures and
// clouds on (Arg 1) or off (Arg 0).
// Needs an X display with GL ES 3 (run under Xvfb):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/bench_mapframes

#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/state/PrefKeys.h"
#include "game/state/QualityLevel.h"
#include "tools/bot/TestRider.h"

namespace {

namespace PlayerPrefs = fw::PlayerPrefs;

struct Pbuffer {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool Open(int w, int h) {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) return false;
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint cfg[] = {EGL_SURFACE_TYPE,
                              EGL_PBUFFER_BIT,
                              EGL_RENDERABLE_TYPE,
                              EGL_OPENGL_ES3_BIT,
                              EGL_RED_SIZE,
                              8,
                              EGL_GREEN_SIZE,
                              8,
                              EGL_BLUE_SIZE,
                              8,
                              EGL_DEPTH_SIZE,
                              24,
                              EGL_NONE};
        EGLConfig config;
        EGLint n = 0;
        if (!eglChooseConfig(display, cfg, &config, 1, &n) || n < 1) return false;
        const EGLint pb[] = {EGL_WIDTH, w, EGL_HEIGHT, h, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pb);
        const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attrs);
        return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
               eglMakeCurrent(display, surface, surface, context);
    }
    ~Pbuffer() {
        if (display == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(display);
    }
};

// Range 0: map (0 mountain, 1 city, 2 stunt park); range 1: surface pictures and clouds on (1) or off (0).
void BM_MapFrame1280x720(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    // One display and surface for every case: opening EGL again after a terminate is not reliable.
    static Pbuffer pb;
    static const bool open = pb.Open(1280, 720);
    if (!open) {
        state.SkipWithError("no X display with GL ES 3 (run under Xvfb with DISPLAY set)");
        return;
    }
    auto renderer = fw::MakeGlRenderer();
    if (!renderer) {
        state.SkipWithError("the GL renderer could not start");
        return;
    }
    const int map = static_cast<int>(state.range(0));
    const bool pictures = state.range(1) != 0;
    auto store = fw::PrefsStore::Open(":memory:");
    PlayerPrefs::SetStore(store.get());
    content::RegisterScenes();
    fw::Time::Reset();
    fw::Input::Reset();
    PlayerPrefs::SetInt(keys::LevelMode, map == 2 ? 2 : 1);
    PlayerPrefs::SetInt(keys::checkpointMode, map == 1 ? 1 : 0);
    PlayerPrefs::SetInt(keys::PointLevels, 9);
    PlayerPrefs::SetInt(keys::CityLevels, 9);
    PlayerPrefs::SetInt(keys::StuntLevels, 9);
    fw::RenderSystem::screenSize = {1280, 720};
    fw::RenderSystem::quality = quality::Figures(quality::kDefault);  // the default picture quality
    {
        fw::World world;
        world.MakeCurrent();
        world.LoadSceneNow("GamePlay");
        bot::SetTestRider(world, true);
        auto step = [&world] {
            fw::Input::BeginFrame(1 / 60.0f);
            world.Step(1 / 60.0f);
        };
        for (int i = 0; i < 300; ++i) step();
        auto& rs = world.GetSystem<fw::RenderSystem>();
        rs.settings.surfacesOn = pictures;
        if (!pictures) rs.settings.clouds = nullptr;
        for (auto _ : state) {
            step();
            renderer->Render(rs.frame(), 1280, 720);
            glFinish();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["drawCalls"] = renderer->stats().drawCalls;
        world.Clear();
    }
    renderer.reset();
    fw::RenderSystem::quality = {};
    PlayerPrefs::SetStore(nullptr);
}
// Off and on side by side for each map, so a change in the machine's load between them stays small.
BENCHMARK(BM_MapFrame1280x720)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->ArgNames({"map", "pictures"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
