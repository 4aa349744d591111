#pragma once
// The menu controller of the "MainMenu" scene. It owns every panel of the menu: the main menu, settings and
// the exit confirmation, the bicycle store with its colour panel, the rider store with its carousel, the
// choice of mode, map and level, and the free-coins panel.
//
// A panel is shown or hidden by two means at once: its object is switched on or off, and the boolean
// parameter of the same name on MyMainMenuAnimator is set (panel comes in) or cleared (panel goes):
//
//   MainMenuPannel "MainMenuPannel"        SettingPannel "SettingPannel"      ExitPannel "ExitPannel"
//   CyclePannel "SelectCyclePannel"        HumanStorePannel "SelectCharcterPannel"
//   ModePannel "SelectModePannel"          CheckPointModePannel "CheckPointModePannel"
//   MountainCPLevelPannel "MountainLevelPannel"  CityCPLevelPannel "CityLevelPannel"
//   LevelStuntPannel "StuntLevelPannel"    FreeModePannel "FreeModePannel"    GetFreeCoinsPannel
//   "GetFreeCoinsPannel" (set only by the free-ride map buttons); ColorChangePannel has no parameter.
//
// The menu never continues on its own after asking for an advertisement: it asks the advertising manager
// with a code (interstitial: the exit panel, the bicycle store, the ride; reward: free coins, free coins and
// the ride) and what follows it, and the manager runs that once the advertisement is over.
//
// Prices: bicycle i and rider c cost i x 50000 and c x 50000 coins; a colour costs 1000 coins and opens for
// every bicycle. Ownership keys are the names of the bicycle and rider objects; 1 means owned, and the first
// bicycle and the first rider are owned by rule.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Color.h"

namespace fw {
class Button;
class PanelController;
class Text;
class Texture;
struct Material;
}  // namespace fw

class MainMenuMannager : public fw::Behaviour<MainMenuMannager> {
public:
    /// Unlocks level 0 of the mountain, stunt and city sets (every load of the menu).
    MainMenuMannager();

    /// The running menu controller; set when it starts, cleared when that one is destroyed.
    static inline MainMenuMannager* InstanceMainMenu = nullptr;

    fw::GameObject* MainMenuPannel = nullptr;
    fw::GameObject* CyclePannel = nullptr;
    fw::GameObject* HumanStorePannel = nullptr;
    /// Mode choice: free ride, checkpoint race, stunt.
    fw::GameObject* ModePannel = nullptr;
    fw::GameObject* MountainCPLevelPannel = nullptr;
    fw::GameObject* CityCPLevelPannel = nullptr;
    fw::GameObject* LevelStuntPannel = nullptr;
    /// Free-ride map choice.
    fw::GameObject* FreeModePannel = nullptr;
    fw::GameObject* ExitPannel = nullptr;
    fw::GameObject* SettingPannel = nullptr;
    /// Colour choice, opened over the bicycle store.
    fw::GameObject* ColorChangePannel = nullptr;
    /// Checkpoint map choice: mountain or city.
    fw::GameObject* CheckPointModePannel = nullptr;
    fw::GameObject* GetFreeCoinsPannel = nullptr;
    /// Index into BikeArray of the bicycle on show.
    int BikeNumber = 0;
    /// The store's bicycles in store order; each object's name is its ownership key.
    std::vector<fw::GameObject*> BikeArray;
    /// Camera of the main menu and the bicycle store.
    fw::GameObject* MainCamera = nullptr;
    /// Camera that looks at the rider carousel.
    fw::GameObject* GerageCamera = nullptr;
    fw::GameObject* BuyBtn = nullptr;
    fw::GameObject* BuyHumanBtn = nullptr;
    /// Bicycle price group, shown with the price.
    fw::GameObject* BusPrice = nullptr;
    /// Rider price group.
    fw::GameObject* HumanPrice = nullptr;
    fw::GameObject* SelectHumanBtn = nullptr;
    fw::GameObject* SelectBtn = nullptr;
    /// The free-coins panel's control that asks for a rewarded video (it carries a button).
    fw::GameObject* WatchVideoBtn = nullptr;
    fw::Text* PriceText = nullptr;
    fw::Text* HumanPriceText = nullptr;
    /// Every text that shows the coin balance.
    std::vector<fw::Text*> TotalCoins;
    /// Mountain level buttons, index = level.
    std::vector<fw::GameObject*> CheckPointLevel;
    /// Stunt level buttons, index = level.
    std::vector<fw::GameObject*> StuntLevel;
    /// City level buttons, index = level.
    std::vector<fw::GameObject*> MyCityLevel;
    /// Lock overlay of each colour, index = colour number.
    std::vector<fw::GameObject*> MyColorLock;
    /// Loading picture shown while a ride is being started.
    fw::GameObject* LoadingImage = nullptr;
    /// Body materials of bicycles 0, 1 and 2 (shared with the ride's bicycles).
    std::shared_ptr<fw::Material> TaxiNumberOneMaterial;
    std::shared_ptr<fw::Material> TaxiNumberTwoMaterial;
    std::shared_ptr<fw::Material> TaxiNumberThreeMaterial;
    /// Music toggle: switches all sound on or off.
    fw::Button* MusicBtn = nullptr;
    std::shared_ptr<fw::Texture> MusicOnImage;
    std::shared_ptr<fw::Texture> MusicOffImage;
    /// The eight places of the rider carousel; place 0 is where the rider on show stands.
    std::vector<fw::GameObject*> MyWaypoints;
    /// The eight riders in store order; each object's name is its ownership key.
    std::vector<fw::GameObject*> MyCharcter;
    /// Carousel speed, metres per second.
    float speed = 4.0f;
    /// Display ring, shown only while the bicycle store is open.
    fw::GameObject* Ring = nullptr;
    /// Panel animations; boolean parameters named after the panels.
    fw::PanelController* MyMainMenuAnimator = nullptr;
    /// The notice "Not enough coins", shown for a moment when a purchase is refused.
    fw::GameObject* NotEnoughCoins = nullptr;
    /// How long the notice stays, seconds.
    float notEnoughCoinsSeconds = 2.0f;
    /// Addresses of the link buttons 0..3: the two other games, the developer page, the privacy policy.
    std::vector<std::string> LinkAddresses;

    void Start() override;
    /// Coin texts, then the rider carousel.
    void Update() override;
    void OnDestroy() override;

    // ---- panels ----
    void SettingBtn();
    /// Hides the main menu and asks for the interstitial that opens the bicycle store.
    void CycleStoreBtnFuntion();
    /// Hides the main menu and asks for the interstitial that opens the exit confirmation.
    void ExitBtnFuntion();
    /// Continuation of interstitial code 0: the exit confirmation with the large banner.
    void ExitAfterAdsShowFun();
    /// Leaves the game.
    void YesBtnFunction();
    /// One step back: 0 exit, 1 settings, 2 bicycle store, 3 rider store, 4 mode choice, 5 checkpoint maps,
    /// 6 stunt levels, 7 free-ride maps, 8 mountain levels, 9 city levels; any other number does nothing.
    void BackForAllBtn(int Number);

    // ---- bicycle store ----
    /// Continuation of interstitial code 1: opens the bicycle store on the bicycle last shown.
    void CycleStoreAfterAdsShowFun();
    /// Deactivates every bicycle of BikeArray.
    void disable_all();
    /// Price or select control for the bicycle on show; bicycle 0 is always owned.
    void LockSystem();
    /// Previous bicycle, wrapping to the last; the colour panel stays as it is.
    void LeftBtnFuntion();
    /// Next bicycle, wrapping to the first; closes the colour panel.
    void RightBtnFunction();
    /// Buys the bicycle on show when the balance covers its price.
    void BuyBtnFunction();

    // ---- rider store ----
    /// Confirms the bicycle on show for the ride and opens the rider store.
    void HumanStoreBtnFunction();
    /// Price or select control for the rider on show; rider 0 is always owned.
    void LockSystemHuman();
    void LeftCBtn();
    void RightCBtn();
    /// Buys the rider on show when the balance covers its price.
    void BuyHumanBtnFunction();
    /// Confirms the rider on show for the ride and opens the mode choice.
    void SelectModeBtnFunction();

    // ---- colours ----
    /// Opens or closes the colour panel.
    void ChangeColorMainBtnFunction();
    /// Hides the lock overlay of every unlocked colour.
    void ColorLockSystemFunction();
    /// Unlocks colour ColorNumber for every bicycle for 1000 coins.
    void BuyColorBtnFunction(int ColorNumber);
    /// Paints the body of the bicycle on show (0..2) in colour TextureNumber (0..5).
    void ChangeColorBtnFunction(int TextureNumber);

    // ---- mode, map and level ----
    /// 0 free-ride maps, 1 checkpoint maps, 2 stunt levels.
    void LevelModeBtn(int levelMode);
    /// 0 mountain levels, any other number city levels.
    void SelectCheckPointEnviornment(int CheckPointNumber);
    /// Stores the level of the set being chosen and starts the ride.
    void LevelBtnFunction(int Level);
    /// Stores the free-ride map (0 mountain, other city) and starts the ride.
    void FreeModeLevelBtnFunction(int FreeModeNumber);
    /// Starts the ride without a reward: loading picture, then the interstitial of code 2.
    void NoBtnForGetFreeCoins();
    /// Continuation of interstitial code 2 and of the ride offer's reward: the loading picture, then the
    /// ride.
    void SuccessfullyWatchAds();

    // ---- free coins, music, links ----
    /// Opens the free-coins panel with its watch control enabled.
    void GetFreeCoinsBtn();
    /// Asks for the rewarded video of the free-coins panel (one request per opening).
    void GetFreeCoinWatchVideoBtn();
    /// The offer before a ride: a rewarded video for 500 coins, then the ride.
    void YesBtnForGetFreeCoins();
    /// Switches all sound on or off and remembers it.
    void MusicBtnFunction();
    /// Opens link Number 0..3; any other number does nothing.
    void LinksBtnFunction(int Number);

    /// The paint of colour number n (0 green, 1 blue, 2 grey, 3 red, 4 black, 5 white); none outside 0..5.
    static std::optional<fw::Color> PaintColour(int n);

private:
    void SetParameter(const char* name, bool value);
    /// A purchase the balance does not cover: nothing is bought and the notice says why.
    void RefusePurchase();
    void HideNotEnoughCoins();
    void ShowMusicSetting(bool soundOn);
    static void Show(fw::GameObject* obj, bool on);
    /// The way to a ride: the loading picture, then interstitial code 2, saved in one transaction with the
    /// choice that leads there.
    void RequestRide(std::initializer_list<fw::PrefWrite> choice);
    /// Lock display of a level set: a button is interactable exactly when its level is unlocked.
    static void LockLevels(const std::vector<fw::GameObject*>& buttons, const char* prefix);
    fw::GameObject* BikeAt(int index) const;
};
