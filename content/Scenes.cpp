#include "content/Scenes.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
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

// The splash picture: the game's name over an evening sky.
void BuildSplash(fw::World& w) {
    auto& cam = w.CreateObject("SplashCamera").AddComponent<fw::Camera>();
    cam.clearFlags = fw::CameraClear::SolidColor;
    cam.backgroundColor = fw::Color::FromHex(0x17263B);
    fw::Canvas& canvas = fw::CreateCanvas(w, "SplashCanvas");
    fw::Transform& root = canvas.transform();
    fw::CreateImage(w, "SplashBand", root, fw::UiRect::At({0.5f, 0.5f}, {0, 10}, {1280, 220}),
                    fw::Color::FromHex(0x22344F));
    fw::CreateText(w, "SplashTitle", root, fw::UiRect::At({0.5f, 0.5f}, {0, 40}, {1000, 130}), "FREEWHEEL",
                   110, fw::Color::FromHex(0xF2A541));
    fw::CreateText(w, "SplashSubtitle", root, fw::UiRect::At({0.5f, 0.5f}, {0, -55}, {1000, 50}),
                   "ride  \u00b7  race  \u00b7  flip", 30, fw::Color{0.85f, 0.9f, 0.95f, 1});
    fw::CreateText(w, "SplashLoading", root, fw::UiRect::At({0.5f, 0}, {0, 60}, {600, 40}), "Loading...", 24,
                   fw::Color{0.7f, 0.75f, 0.8f, 1});
}

void BuildBoot(fw::World& w) {
    BuildSplash(w);
    auto& splash = w.CreateObject("Splash");
    splash.AddComponent<BootSplash>();
}

void BuildMainMenu(fw::World& w) {
    w.CreateObject("MainMenuMannager");
}

void BuildGamePlay(fw::World& w) {
    w.CreateObject("gameScenario");
}

}  // namespace

void RegisterScenes() {
    fw::World::RegisterScene(scenes::kBoot, BuildBoot);
    fw::World::RegisterScene(scenes::kMainMenu, BuildMainMenu);
    fw::World::RegisterScene(scenes::kGamePlay, BuildGamePlay);
}

}  // namespace content
