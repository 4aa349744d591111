// Programs that see the game: the single instances, the advertising continuations, the session flags and
// the language start every test as at a fresh application start.
#include "engine/platform/Lang.h"
#include "engine/platform/Locale.h"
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
    // The game's own texts in English, whatever the machine's locale (FW_LANG still counts, as in a run).
    fw::SetSystemLocalesIgnored(true);
    fw::lang::Reset();
});
}  // namespace
