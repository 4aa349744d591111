#pragma once
// The menu controller of the "MainMenu" scene, as far as the advertising manager reaches it: the single
// instance, and the continuations that follow the menu's interstitial advertisements (exit panel, bicycle
// store, the start of a ride) and the free-coins panel that a free-coins reward closes.

#include <vector>

#include "engine/core/Object.h"

namespace fw {
class PanelController;
class Text;
}  // namespace fw

class MainMenuMannager : public fw::Behaviour<MainMenuMannager> {
public:
    MainMenuMannager();

    /// The running menu controller; set when it starts, cleared when that one is destroyed.
    static inline MainMenuMannager* InstanceMainMenu = nullptr;

    fw::GameObject* CyclePannel = nullptr;
    fw::GameObject* ExitPannel = nullptr;
    fw::GameObject* GetFreeCoinsPannel = nullptr;
    /// Index into BikeArray of the bicycle on show.
    int BikeNumber = 0;
    /// The store's bicycles in store order; each object's name is its ownership key.
    std::vector<fw::GameObject*> BikeArray;
    fw::GameObject* BuyBtn = nullptr;
    fw::GameObject* BusPrice = nullptr;
    fw::GameObject* SelectBtn = nullptr;
    fw::Text* PriceText = nullptr;
    /// Loading picture shown while a ride is being started.
    fw::GameObject* LoadingImage = nullptr;
    /// Display ring, shown only while the bicycle store is open.
    fw::GameObject* Ring = nullptr;
    /// Panel animations; boolean parameters named after the panels.
    fw::PanelController* MyMainMenuAnimator = nullptr;

    void Start() override;
    void OnDestroy() override;

    /// Continuation of interstitial code 0: the exit confirmation with the large banner.
    void ExitAfterAdsShowFun();
    /// Continuation of interstitial code 1: opens the bicycle store on the bicycle last shown.
    void CycleStoreAfterAdsShowFun();
    /// Continuation of interstitial code 2 and of the ride offer's reward: the loading picture, then the
    /// ride.
    void SuccessfullyWatchAds();

    /// Deactivates every bicycle of BikeArray.
    void disable_all();
    /// Price or select control for the bicycle on show.
    void LockSystem();
};
