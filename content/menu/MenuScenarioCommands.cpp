/*
 * Registers a scenario command that imitates closing and reopening the app inside one process. It
 * takes the world down, resets state that lives outside the world, then loads the boot scene, so
 * the order of the steps matters.
 */
#include "content/menu/MenuScenarioCommands.h"

#include <memory>
#include <string>
#include <vector>

#include "content/bike/BikePaint.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scenario/Scenario.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/state/GameSettings.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/SceneNames.h"

namespace content {

void RegisterMenuScenarioCommands() {
    fw::Scenario::RegisterCommand({{"app", "restart"},
                                   0,
                                   0,
                                   "app restart",
                                   [](fw::ScenarioContext& ctx, const std::vector<std::string>&) {
                                       fw::World& world = ctx.world;
                                       world.Quit();
                                       world.Clear();
                                       // Static state is not part of the world and would otherwise
                                       // carry over from the previous run.
                                       MyStaticMannager::ResetForNewRun();
                                       MyAdmobAds_Manager::ResetForNewRun();
                                       RestoreAuthoredPaint();
                                       fw::AudioListener::volume = 1.0f;
                                       fw::Time::timeScale = 1.0f;
                                       fw::ResetQuit();
                                       fw::Input::Reset();
                                       // Runs after the volume and time scale are back at 1, so
                                       // that nothing the settings apply is overwritten by those
                                       // defaults.
                                       settings::ApplyAll();
                                       // A new run talks to a new advertising SDK: nothing scripted or loaded
                                       // survives.
                                       fw::SetCurrentAdNetwork(std::make_shared<fw::ScriptedAdNetwork>());
                                       fw::Log::Info("Application restarted");
                                       // The load comes last, so the boot scene's objects meet the
                                       // reset state and the new ad network. A false result fails
                                       // the scenario instead of leaving it running in an empty
                                       // world.
                                       if (!world.LoadSceneNow(scenes::kBoot))
                                           ctx.Fail("app restart: there is no boot scene");
                                   }});
}

}  // namespace content
