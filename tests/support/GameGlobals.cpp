// Programs that see the game: the single instances, the advertising continuations and the session flags
// start every test as at a fresh application start.
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/menu/MainMenuMannager.h"
#include "game/session/ControlsCard.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/RunRecorder.h"
#include "game/state/LoadScene.h"
#include "game/state/MyStaticMannager.h"
#include "support/TestGlobals.h"

namespace {
const bool kRegistered = fw::test::AddGlobalReset([] {
    MyStaticMannager::ResetForNewRun();
    MyAdmobAds_Manager::ResetForNewRun();
    MyAdmobAds_Manager::ForgetContinuations();
    MyAdmobAds_Manager::Instance = nullptr;
    MainMenuMannager::InstanceMainMenu = nullptr;
    MyCanvasMannager::Instance = nullptr;
    ControlsCard::Instance = nullptr;
    RunRecorder::Instance = nullptr;
    LoadScene::handOver = nullptr;
});
}  // namespace
