#include "app/Application.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/FrameTimes.h"
#include "app/Lifecycle.h"
#include "content/ScenarioCommands.h"
#include "content/Scenes.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenControls.h"
#include "engine/platform/Application.h"
#include "engine/platform/Browser.h"
#include "engine/platform/File.h"
#include "engine/platform/Locale.h"
#include "engine/platform/Network.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SessionLog.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderSystem.h"
#include "engine/scenario/Scenario.h"
#include "engine/scenario/commands/AdScenarioCommands.h"
#include "engine/scenario/commands/UiScenarioCommands.h"
#include "game/state/GameSettings.h"
#include "game/state/QualityLevel.h"
#include "game/state/SceneNames.h"
#include "tools/bot/TestRider.h"

namespace app {
namespace {

// The commands that need the back end of this run.
void RegisterBackendCommands(fw::Backend& backend) {
    // The command keeps a reference to the back end, which Run owns, so it must not be called once
    // Run has returned.
    fw::Scenario::RegisterCommand({{"screenshot"},
                                   1,
                                   1,
                                   "screenshot PATH",
                                   [&backend](fw::ScenarioContext& ctx, const std::vector<std::string>& a) {
                                       if (!backend.Screenshot(a[0]))
                                           ctx.Fail("no screenshot could be written to " + a[0]);
                                   }});
}

// One run of the game: its back end, scenario, store and world, and the count of its frames.
struct Loop {
    Options o;
    std::unique_ptr<fw::Backend> backend;
    std::unique_ptr<fw::Scenario> scenario;
    std::unique_ptr<fw::PrefsStore> store;
    fw::World world;
    std::unique_ptr<LifecycleWatch> lifecycle;
    std::unique_ptr<fw::ScenarioContext> ctx;
    double elapsed = 0.0;
    long long frames = 0;
    bool shot = false, shotWritten = true;
    // --bench: every frame's wall-clock length, measured around the whole frame (events, step, draw, swap).
    FrameTimes frameTimes;
    std::chrono::steady_clock::time_point runStart = std::chrono::steady_clock::now(), frameStart = runStart;

    /// Runs one frame; false when the run is over.
    bool Frame();
    /// Ends the run; returns the exit status.
    int Finish();
};

std::string PrefsPathFor(const Options& o) {
    // A page whose browser refuses it storage keeps the progress in memory, and says so.
    if (const std::string problem = fw::BrowserStorageProblem(); !problem.empty()) {
        fw::Log::Error("Progress is kept only while this page is open: " + problem);
        return ":memory:";
    }
    if (!o.prefs.empty()) return o.prefs;
    // A scenario starts from a fresh store unless it names one, so runs never touch the player's saves.
    if (!o.scenario.empty()) return ":memory:";
    return fw::DefaultPrefsPath();
}

// Start's result when the frames go on in the browser's own loop, which reports the run's end to the page.
constexpr int kLooping = -1;

int Start(const Options& o);

}  // namespace

int Run(const Options& o) {
    const int status = Start(o);
    if (status == kLooping) return 0;
    // A run that ends before its first frame (a scenario that cannot be read, no window) tells the page too,
    // or the page would wait for an end that never comes.
    fw::ReportExitToPage(status);
    return status;
}

namespace {

int Start(const Options& o) {
    if (fw::InBrowser()) {
        // The page packs the assets at /assets and keeps /save in the browser's storage (web/shell.html).
        fw::SetAssetsDir("/assets");
        fw::SetDataDir("/save");
    }
    fw::SetHeadless(o.headless);
    fw::SetSystemLocalesIgnored(o.headless);
    if (fw::EnsureDir(fw::DataDir())) fw::OpenSessionLog(fw::DefaultLogPath());
    const std::string assets = fw::AssetsDir();
    // Without its data the game would start with a page of errors about every file it misses: say it once.
    // (On a phone the data is inside the app's package, which the file layer reads; there is no folder.)
    if (!assets.empty() && !std::filesystem::is_directory(std::filesystem::path(assets) / "levels")) {
        std::fprintf(
            stderr,
            "freewheel: no game data found: no folder with levels/ at ../share/freewheel or assets beside "
            "the program, nor at %s; install the game or keep its assets folder beside it\n",
            assets.c_str());
        return 1;
    }
    fw::Log::Info("Assets folder: " + (assets.empty() ? std::string("the app's package") : assets));
    fw::SetNetworkForcedOffline(o.offline);
    fw::OnScreenControls::SetForceVisible(o.touchControls);

    content::RegisterScenes();
    fw::Scenario::RegisterCoreCommands();
    fw::RegisterAdScenarioCommands();
    fw::RegisterUiScenarioCommands();
    bot::RegisterBotScenarioCommands();
    content::RegisterScenarioCommands();

    const std::string startScene = o.scene.empty() ? std::string(scenes::kBoot) : o.scene;
    if (!fw::World::HasScene(startScene)) {
        std::fprintf(stderr,
                     "freewheel: there is no scene '%s'\nTry 'freewheel --help' for more information.\n",
                     startScene.c_str());
        return 2;
    }
    // A scenario file that cannot be read is a wrong command line: said at once, before a window opens.
    fw::FileBytes scenarioText;
    if (!o.scenario.empty()) {
        scenarioText = fw::ReadFile(o.scenario);
        if (!scenarioText.ok()) {
            std::fprintf(stderr, "freewheel: scenario %s: %s\n", o.scenario.c_str(),
                         scenarioText.error.c_str());
            return 2;
        }
    }

    // Everything the frames use lives in one heap object: in the browser this function returns to the page
    // before the first frame, and the frames run later from the browser's own loop.
    auto loop = std::make_unique<Loop>();
    loop->o = o;
    // A file the player named that is not a preference store (a folder, a document) is refused before any
    // window opens, and left as it is.
    const std::string prefsPath = PrefsPathFor(o);
    loop->store = fw::PrefsStore::Open(
        prefsPath, {.namedByPlayer = !o.prefs.empty() && prefsPath == o.prefs && o.prefs != ":memory:"});
    if (!loop->store->refusal().empty() && !o.prefs.empty()) {
        std::fprintf(stderr, "freewheel: --prefs %s: %s\nTry 'freewheel --help' for more information.\n",
                     o.prefs.c_str(), loop->store->refusal().c_str());
        return 2;
    }
    if (o.headless) {
        loop->backend = fw::MakeHeadlessBackend(o.dt, o.width, o.height);
        fw::RenderSystem::pixelRatio = static_cast<float>(o.pixelRatio);
    } else {
        fw::BackendDesc desc;
        desc.width = o.width;
        desc.height = o.height;
        desc.touchControls = o.touchControls;
        desc.vsync = o.vsync;
        desc.timePasses = o.passTimes;
        // A scenario in the page counts game time by its frame time, whatever the browser's frame rate, so
        // its waits mean the same as in a headless run.
        if (fw::InBrowser() && !o.scenario.empty()) desc.fixedFrameSeconds = o.dt;
        loop->backend = fw::MakeSdlBackend(desc);
        if (!loop->backend) {
            fw::Log::Error("No window could be opened; run with --headless to play without one");
            return 1;
        }
    }
    RegisterBackendCommands(*loop->backend);

    // Parsed once every command is known, the back end's own included.
    if (!o.scenario.empty()) {
        loop->scenario = fw::Scenario::Parse(scenarioText.bytes, o.scenario);
        if (!loop->scenario->ok()) {
            std::printf("0 passed, %d failed\n", loop->scenario->parseErrors());
            return 1;
        }
    }

    fw::PlayerPrefs::SetStore(loop->store.get());
    // The command line's quality is kept, as the settings would keep it.
    if (auto level = quality::Parse(o.quality)) quality::Store(*level);
    quality::ApplyStored();

    fw::Time::Reset();
    fw::Input::Reset();
    // The player's volumes, window, camera, steering and keys, as stored.
    settings::ApplyAll();
    // Advertisements: a scenario scripts them; a headless run has no player to close one, so they close
    // themselves; a window run serves the house advertisements and waits for the player.
    if (loop->scenario)
        fw::SetCurrentAdNetwork(std::make_shared<fw::ScriptedAdNetwork>());
    else if (o.headless)
        fw::SetCurrentAdNetwork(
            std::make_shared<fw::LocalAdNetwork>(fw::LocalAdSettings{.autoCloseSeconds = 0}));

    loop->world.MakeCurrent();
    fw::AdSystem::EnsureIn(loop->world);
    loop->world.LoadSceneNow(startScene);
    loop->lifecycle = std::make_unique<LifecycleWatch>(loop->world, *loop->store);

    loop->ctx = std::make_unique<fw::ScenarioContext>(loop->world, loop->backend->FrameSeconds());
    loop->ctx->logStart = fw::Log::LineCount();

#ifdef __EMSCRIPTEN__
    // The browser owns the loop; the run's end is reported to the page, which the browser tests wait for.
    emscripten_set_main_loop_arg(
        [](void* arg) {
            auto* l = static_cast<Loop*>(arg);
            if (l->Frame()) return;
            emscripten_cancel_main_loop();
            fw::ReportExitToPage(l->Finish());
        },
        loop.release(), 0, 1);
    return kLooping;
#else
    while (loop->Frame()) {
    }
    return loop->Finish();
#endif
}

}  // namespace

bool Loop::Frame() {
    if (o.bench) {
        const auto now = std::chrono::steady_clock::now();
        if (frames > 0)
            frameTimes.Add(std::chrono::duration<double>(now - frameStart).count(),
                           std::chrono::duration<double>(now - runStart).count(), fw::ProcessCpuSeconds(),
                           fw::ThreadCpuSeconds());
        frameStart = now;
    }
    if (!backend->PollEvents()) return false;
    // The coming frame's length, known before the script runs: its waits count the frames' time, which in a
    // window is what each frame really took, so they last the same at any frame rate.
    const float dt = backend->FrameSeconds();
    ctx->frameSeconds = dt;
    if (scenario && !scenario->BeforeFrame(*ctx)) return false;
    if (o.frames && frames >= *o.frames) return false;
    if (o.seconds && elapsed >= *o.seconds - 1e-9) return false;
    fw::Input::BeginFrame(dt);
    world.Step(dt);
    backend->Present(world);
    // Values a full disk held back are saved as soon as there is room again (tried once a second).
    store->RetryUnsaved();
    fw::CommitDataDir();
    elapsed += dt;
    ++frames;
    // One try at the asked time; a failure has its own error line and is not retried at the end.
    if (!o.screenshot.empty() && o.screenshotAt && !shot && elapsed >= *o.screenshotAt - 1e-9) {
        shotWritten = backend->Screenshot(o.screenshot);
        shot = true;
    }
    return !fw::QuitRequested();
}

int Loop::Finish() {
    if (!o.screenshot.empty() && !shot) shotWritten = backend->Screenshot(o.screenshot);
    world.Quit();
    fw::Log::Info("Run ended after " + std::to_string(frames) + " frames");
    if (o.bench) {
        std::printf("%s, peak memory %.0f MB\n", frameTimes.Summary().c_str(),
                    static_cast<double>(fw::PeakMemoryBytes()) / (1024.0 * 1024.0));
        if (const std::string draws = backend->DrawReport(); !draws.empty())
            std::printf("bench: %s\n", draws.c_str());
        std::fflush(stdout);
    }
    int status = scenario ? scenario->Finish(*ctx) : 0;
    // A picture that was asked for and not written is a failed run, not a quiet success.
    if (!shotWritten && status == 0) status = 1;
    world.Clear();
    fw::SetCurrentAdNetwork(nullptr);
    fw::PlayerPrefs::SetStore(nullptr);
    store.reset();  // saves what is still held back, or names it in the log
    fw::CommitDataDir();
    return status;
}

}  // namespace app
