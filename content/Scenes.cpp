#include "content/Scenes.h"

#include "engine/core/World.h"
#include "game/state/SceneNames.h"

namespace content {
namespace {

// Until the advertising manager hands the boot over to the menu, a small splash component does it.
class BootSplash : public fw::Behaviour<BootSplash> {
public:
    BootSplash() { RegisterMethod("LoadMainMenu", &BootSplash::LoadMainMenu); }
    void Start() override { Invoke("LoadMainMenu", 3.0f); }
    void LoadMainMenu() { gameObject().world().LoadScene(scenes::kMainMenu); }
};

void BuildBoot(fw::World& w) {
    auto& splash = w.CreateObject("Splash");
    splash.AddComponent<BootSplash>();
}

void BuildMainMenu(fw::World& w) { w.CreateObject("MainMenuMannager"); }

void BuildGamePlay(fw::World& w) { w.CreateObject("gameScenario"); }

}  // namespace

void RegisterScenes() {
    fw::World::RegisterScene(scenes::kBoot, BuildBoot);
    fw::World::RegisterScene(scenes::kMainMenu, BuildMainMenu);
    fw::World::RegisterScene(scenes::kGamePlay, BuildGamePlay);
}

}  // namespace content
