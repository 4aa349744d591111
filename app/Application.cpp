#include "app/Application.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/Lifecycle.h"
#include "content/ScenarioCommands.h"
#include "content/Scenes.h"
#include "engine/ads/AdScenarioCommands.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenControls.h"
#include "engine/platform/Application.h"
#include "engine/platform/Network.h"
#include "engine/platform/Paths.h"
#include "engine/platform/backend/Backend.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/UiScenarioCommands.h"
#include "game/state/SceneNames.h"
#include "tools/bot/TestRider.h"

namespace app {
namespace {

// The commands that need the back end of this run.
void RegisterBackendCommands(fw::Backend& backend) {
    fw::Scenario::RegisterCommand({{"screenshot"},
                                   1,
                                   1,
                                   "screenshot PATH",
                                   [&backend](fw::ScenarioContext& ctx, const std::vector<std::string>& a) {
                                       if (!backend.Screenshot(a[0]))
                                           ctx.Fail("no screenshot could be written to " + a[0]);
                                   }});
}

std::string PrefsPathFor(const Options& o) {
    if (!o.prefs.empty()) return o.prefs;
    // A scenario starts from a fresh store unless it names one, so runs never touch the player's saves.
    if (!o.scenario.empty()) return ":memory:";
    return fw::DefaultPrefsPath();
}

}  // namespace

int Run(const Options& o) {
    fw::SetHeadless(o.headless);
    if (fw::EnsureDir(fw::DataDir())) fw::Log::OpenFile(fw::DefaultLogPath());
    const std::string assets = fw::AssetsDir();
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

    std::unique_ptr<fw::Backend> backend;
    if (o.headless) {
        backend = fw::MakeHeadlessBackend(o.dt, o.width, o.height);
    } else {
        fw::BackendDesc desc;
        desc.width = o.width;
        desc.height = o.height;
        desc.touchControls = o.touchControls;
        backend = fw::MakeSdlBackend(desc);
        if (!backend) {
            fw::Log::Error("No window could be opened; run with --headless to play without one");
            return 1;
        }
    }
    RegisterBackendCommands(*backend);

    // Parsed once every command is known, the back end's own included.
    std::unique_ptr<fw::Scenario> scenario;
    if (!o.scenario.empty()) {
        scenario = fw::Scenario::Load(o.scenario);
        if (!scenario->ok()) {
            std::printf("0 passed, %d failed\n", scenario->parseErrors());
            return 1;
        }
    }

    auto store = fw::PrefsStore::Open(PrefsPathFor(o));
    fw::PlayerPrefs::SetStore(store.get());

    fw::Time::Reset();
    fw::Input::Reset();
    // Advertisements: a scenario scripts them; a headless run has no player to close one, so they close
    // themselves; a window run serves the house advertisements and waits for the player.
    if (scenario)
        fw::SetCurrentAdNetwork(std::make_shared<fw::ScriptedAdNetwork>());
    else if (o.headless)
        fw::SetCurrentAdNetwork(
            std::make_shared<fw::LocalAdNetwork>(fw::LocalAdSettings{.autoCloseSeconds = 0}));

    fw::World world;
    world.MakeCurrent();
    fw::AdSystem::EnsureIn(world);
    world.LoadSceneNow(startScene);
    LifecycleWatch lifecycle(world, *store);

    fw::ScenarioContext ctx(world, backend->FrameSeconds());
    ctx.logStart = fw::Log::LineCount();

    double elapsed = 0.0;
    long long frames = 0;
    bool shot = false, shotWritten = true;
    for (;;) {
        if (!backend->PollEvents()) break;
        if (scenario && !scenario->BeforeFrame(ctx)) break;
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && elapsed >= *o.seconds - 1e-9) break;
        const float dt = backend->FrameSeconds();
        fw::Input::BeginFrame(dt);
        world.Step(dt);
        backend->Present(world);
        elapsed += dt;
        ++frames;
        // One try at the asked time; a failure has its own error line and is not retried at the end.
        if (!o.screenshot.empty() && o.screenshotAt && !shot && elapsed >= *o.screenshotAt - 1e-9) {
            shotWritten = backend->Screenshot(o.screenshot);
            shot = true;
        }
        if (fw::QuitRequested()) break;
    }
    if (!o.screenshot.empty() && !shot) shotWritten = backend->Screenshot(o.screenshot);
    world.Quit();
    fw::Log::Info("Run ended after " + std::to_string(frames) + " frames");

    int status = scenario ? scenario->Finish(ctx) : 0;
    // A picture that was asked for and not written is a failed run, not a quiet success.
    if (!shotWritten && status == 0) status = 1;
    world.Clear();
    fw::SetCurrentAdNetwork(nullptr);
    fw::PlayerPrefs::SetStore(nullptr);
    return status;
}

}  // namespace app
