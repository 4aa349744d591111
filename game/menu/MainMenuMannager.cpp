#include "game/menu/MainMenuMannager.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/PanelController.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/state/PrefKeys.h"
#include "game/state/SceneNames.h"

namespace PlayerPrefs = fw::PlayerPrefs;

MainMenuMannager::MainMenuMannager() {
    RegisterMethod("ExitAfterAdsShowFun", &MainMenuMannager::ExitAfterAdsShowFun);
    RegisterMethod("CycleStoreAfterAdsShowFun", &MainMenuMannager::CycleStoreAfterAdsShowFun);
    RegisterMethod("SuccessfullyWatchAds", &MainMenuMannager::SuccessfullyWatchAds);
}

void MainMenuMannager::Start() {
    fw::Time::timeScale = 1.0f;
    InstanceMainMenu = this;
    if (MyMainMenuAnimator) {
        MyMainMenuAnimator->SetBool("MainMenuPannel", true);
        for (const char* p :
             {"ExitPannel", "SettingPannel", "SelectCyclePannel", "SelectCharcterPannel", "SelectModePannel",
              "MountainLevelPannel", "CityLevelPannel", "StuntLevelPannel", "FreeModePannel",
              "CheckPointModePannel", "GetFreeCoinsPannel"})
            MyMainMenuAnimator->SetBool(p, false);
    }
    if (auto* ads = MyAdmobAds_Manager::Instance) {
        ads->HideGamePlayAdmobBanner();
        ads->HideLargeAdmobBanner();
    }
}

void MainMenuMannager::OnDestroy() {
    // The continuations must never reach a menu whose scene is gone.
    if (InstanceMainMenu == this) InstanceMainMenu = nullptr;
}

void MainMenuMannager::ExitAfterAdsShowFun() {
    if (ExitPannel) ExitPannel->SetActive(true);
    if (MyMainMenuAnimator) MyMainMenuAnimator->SetBool("ExitPannel", true);
    if (auto* ads = MyAdmobAds_Manager::Instance) ads->ShowLargeAdmobBanner();
}

void MainMenuMannager::CycleStoreAfterAdsShowFun() {
    disable_all();
    BikeNumber = PlayerPrefs::GetInt(keys::BikeValue);
    LockSystem();
    const int shown = PlayerPrefs::GetInt(keys::BikeValue);
    if (shown >= 0 && static_cast<std::size_t>(shown) < BikeArray.size() && BikeArray[shown])
        BikeArray[shown]->SetActive(true);
    if (CyclePannel) CyclePannel->SetActive(true);
    if (MyMainMenuAnimator) MyMainMenuAnimator->SetBool("SelectCyclePannel", true);
    if (Ring) Ring->SetActive(true);
}

void MainMenuMannager::SuccessfullyWatchAds() {
    if (LoadingImage) LoadingImage->SetActive(true);
    gameObject().world().LoadScene(scenes::kGamePlay);
}

void MainMenuMannager::disable_all() {
    for (fw::GameObject* bike : BikeArray)
        if (bike) bike->SetActive(false);
}

void MainMenuMannager::LockSystem() {
    if (BikeArray.empty()) return;
    if (BikeArray[0]) PlayerPrefs::SetInt(BikeArray[0]->name, keys::kOwned);
    const bool known = BikeNumber >= 0 && static_cast<std::size_t>(BikeNumber) < BikeArray.size();
    const bool owned =
        known && BikeArray[BikeNumber] && PlayerPrefs::GetInt(BikeArray[BikeNumber]->name) != 0;
    if (owned) {
        if (SelectBtn) SelectBtn->SetActive(true);
        if (BuyBtn) BuyBtn->SetActive(false);
        if (BusPrice) BusPrice->SetActive(false);
    } else {
        if (BusPrice) BusPrice->SetActive(true);
        if (PriceText) PriceText->text = std::to_string(static_cast<long long>(BikeNumber) * 50000);
        if (BuyBtn) BuyBtn->SetActive(true);
        if (SelectBtn) SelectBtn->SetActive(false);
    }
}
