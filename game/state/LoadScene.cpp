#include "game/state/LoadScene.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/state/SceneNames.h"

LoadScene::LoadScene() {
    RegisterMethod("LoadMainMenu", &LoadScene::LoadMainMenu);
}

void LoadScene::Start() {
    Invoke("LoadMainMenu", 3.0f);
}

void LoadScene::LoadMainMenu() {
    if (handOver) {
        handOver();
        return;
    }
    // A boot scene without its advertising manager would never be left.
    fw::Log::Error("LoadScene: the boot scene has no advertising manager; loading the menu without one");
    gameObject().world().LoadScene(scenes::kMainMenu);
}
