/*
 * Runs the main menu: moves the player between panels, sells bicycles, riders and colours, and
 * records the ride choice before the ride scene loads. A panel change pairs an animator parameter
 * with switching the object itself, through SetParameter and Show, which both skip null
 * references. Choices and ownership live in PlayerPrefs, while BikeNumber follows the bicycle on
 * show in the store. Steps that come after an ad are passed to MyAdmobAds_Manager::RequestAd as
 * continuations, and OnDestroy withdraws them.
 */
#include "game/menu/MainMenuMannager.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Url.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelController.h"
#include "engine/ui/Text.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/state/Coins.h"
#include "game/state/PrefKeys.h"
#include "game/state/RideChoice.h"
#include "game/state/SceneNames.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {

// Being 64-bit, it widens the int place number before the multiplication, so the product can't
// overflow. Place 0 costs nothing and place 3 costs 150000.
constexpr int64_t kItemPrice =
    50000;  // per place in the store: bicycle i and rider c cost i and c times this
constexpr int32_t kColourPrice = 1000;
// The carousel and the rider arrows wrap on this number, not on the size of MyCharcter, so a rider
// added to the array alone can't be reached with the arrows.
constexpr int kLastRider = 7;

int Coins() {
    return coins::Balance();
}

// The object's own name is the key of its ownership, so renaming a bicycle or rider in the scene
// cuts it off from a purchase already stored. A null item counts as not owned.
bool Owned(const fw::GameObject* item) {
    return item && stored::Read(item->name) != 0;
}

// The object itself is tried first, then what lies below it. The result can be nullptr, which
// callers have to check.
fw::Button* ButtonOf(fw::GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* b = obj->GetComponent<fw::Button>()) return b;
    return obj->GetComponentInChildren<fw::Button>(true);
}

}  // namespace

MainMenuMannager::MainMenuMannager() {
    RegisterMethod("ExitAfterAdsShowFun", &MainMenuMannager::ExitAfterAdsShowFun);
    RegisterMethod("CycleStoreAfterAdsShowFun", &MainMenuMannager::CycleStoreAfterAdsShowFun);
    RegisterMethod("SuccessfullyWatchAds", &MainMenuMannager::SuccessfullyWatchAds);
    // This name has to stay the same as the string RefusePurchase gives to Invoke and
    // CancelInvoke.
    RegisterMethod("HideNotEnoughCoins", &MainMenuMannager::HideNotEnoughCoins);
    // The first level of every set is open on every load of the menu.
    PlayerPrefs::SetInts({{keys::Numbered(keys::MyPointLevellocked, 0), keys::kUnlocked},
                          {keys::Numbered(keys::MyStuntLevellocked, 0), keys::kUnlocked},
                          {keys::Numbered(keys::MyCityLevellocked, 0), keys::kUnlocked}});
}

void MainMenuMannager::Start() {
    fw::Time::timeScale = 1.0f;
    InstanceMainMenu = this;
    // The stored value is inverted: 0 means sound on, anything else means off.
    ShowMusicSetting(stored::Read(keys::MyMusic) == 0);
    SetParameter("MainMenuPannel", true);
    for (const char* p : {"ExitPannel", "SettingPannel", "SelectCyclePannel", "SelectCharcterPannel",
                          "SelectModePannel", "MountainLevelPannel", "CityLevelPannel", "StuntLevelPannel",
                          "FreeModePannel", "CheckPointModePannel", "GetFreeCoinsPannel"})
        SetParameter(p, false);
    if (auto* ads = MyAdmobAds_Manager::Instance) {
        ads->HideGamePlayAdmobBanner();
        ads->HideLargeAdmobBanner();
    }
}

void MainMenuMannager::Update() {
    for (fw::Text* t : TotalCoins)
        if (t) t->text = std::to_string(Coins());

    // The rider carousel: the rider on show heads for place 0, the next one for place 1, and so on around.
    const int c = stored::Read(keys::CurrentChar);
    // A stored rider outside 0 to 7 leaves the riders standing where they are.
    if (c < 0 || c > kLastRider) return;
    const float step = speed * fw::Time::smoothDeltaTime;
    for (int k = 0; k <= kLastRider; ++k) {
        // With rider 6 on show, k = 0 sends rider 6 to place 0, k = 1 sends rider 7 to place 1,
        // and k = 2 gives (6 + 2) % 8, so rider 0 heads for place 2.
        const std::size_t r = static_cast<std::size_t>((c + k) % (kLastRider + 1));
        if (r >= MyCharcter.size() || static_cast<std::size_t>(k) >= MyWaypoints.size()) continue;
        fw::GameObject* rider = MyCharcter[r];
        fw::GameObject* place = MyWaypoints[static_cast<std::size_t>(k)];
        if (!rider || !place) continue;
        const fw::Vector3 current = rider->transform().position();
        const fw::Vector3 target = place->transform().position();
        const fw::Vector3 d = target - current;
        const float squared = d.sqrMagnitude();
        fw::Vector3 next = target;
        // Moves one step along the line, or lands exactly on the target when it is within reach.
        // At distance 0.5 and step 0.2, 0.25 is more than 0.04, so the rider moves 0.2; at
        // distance 0.1, 0.01 is less, so it lands. The test for 0 also keeps the division from
        // dividing by zero. A negative step never lands this way and moves the rider away from its
        // place.
        if (!(squared == 0.0f || (step >= 0.0f && squared <= step * step)))
            next = current + d / std::sqrt(squared) * step;
        rider->transform().SetPosition(next);
    }
}

// The instance pointer is cleared only while it still names this menu, so another menu that has
// already run Start keeps its own entry.
void MainMenuMannager::OnDestroy() {
    // The continuations must never reach a menu whose scene is gone.
    if (InstanceMainMenu == this) InstanceMainMenu = nullptr;
    MyAdmobAds_Manager::ClearContinuations(this);
}

// ---------------- panels ----------------

void MainMenuMannager::SettingBtn() {
    SetParameter("MainMenuPannel", false);
    SetParameter("SettingPannel", true);
    Show(SettingPannel, true);
    Show(MainMenuPannel, false);
    if (auto* ads = MyAdmobAds_Manager::Instance) ads->ShowLargeAdmobBanner();
}

// The main menu goes away before the ad is requested, and the store opens only in the
// continuation. ExitBtnFuntion splits its work in the same way.
void MainMenuMannager::CycleStoreBtnFuntion() {
    SetParameter("MainMenuPannel", false);
    Show(MainMenuPannel, false);
    MyAdmobAds_Manager::RequestAd(InterstitialCode::BicycleStore, this,
                                  [this] { CycleStoreAfterAdsShowFun(); });
}

void MainMenuMannager::ExitBtnFuntion() {
    Show(MainMenuPannel, false);
    SetParameter("MainMenuPannel", false);
    MyAdmobAds_Manager::RequestAd(InterstitialCode::ExitPanel, this, [this] { ExitAfterAdsShowFun(); });
}

void MainMenuMannager::ExitAfterAdsShowFun() {
    Show(ExitPannel, true);
    SetParameter("ExitPannel", true);
    if (auto* ads = MyAdmobAds_Manager::Instance) ads->ShowLargeAdmobBanner();
}

void MainMenuMannager::YesBtnFunction() {
    fw::Quit();
}

// Number names the panel being left: 0 exit, 1 settings, 2 bicycle store, 3 rider store, 4 mode, 5
// checkpoint mode, 6 stunt levels, 7 free mode, 8 mountain levels, 9 city levels. Other numbers do
// nothing.
void MainMenuMannager::BackForAllBtn(int Number) {
    // Each step: the two parameters, then the objects in order, then what is left to put away.
    struct Step {
        const char* shown;
        const char* hidden;
        fw::GameObject* on;
        fw::GameObject* off;
    };
    // With onFirst the panel returned to is switched on before the other goes off, so the two are
    // never both off in between; without it the old panel goes first.
    auto run = [this](const Step& s, bool onFirst) {
        SetParameter(s.shown, true);
        SetParameter(s.hidden, false);
        if (onFirst) {
            Show(s.on, true);
            Show(s.off, false);
        } else {
            Show(s.off, false);
            Show(s.on, true);
        }
    };
    switch (Number) {
        case 0:
            run({"MainMenuPannel", "ExitPannel", MainMenuPannel, ExitPannel}, true);
            // Takes back the large banner that ExitAfterAdsShowFun asked for; the settings case
            // does the same for SettingBtn.
            if (auto* ads = MyAdmobAds_Manager::Instance) ads->HideLargeAdmobBanner();
            break;
        case 1:
            run({"MainMenuPannel", "SettingPannel", MainMenuPannel, SettingPannel}, true);
            if (auto* ads = MyAdmobAds_Manager::Instance) ads->HideLargeAdmobBanner();
            break;
        case 2:
            run({"MainMenuPannel", "SelectCyclePannel", MainMenuPannel, CyclePannel}, true);
            // CycleStoreAfterAdsShowFun switches on the ring and a bicycle separately from the
            // panel, so they are put away separately too.
            Show(Ring, false);
            disable_all();
            break;
        case 3:
            // The rider store's own order: cameras and panels first, then the parameters, then the riders.
            Show(MainCamera, true);
            Show(GerageCamera, false);
            Show(HumanStorePannel, false);
            Show(MainMenuPannel, true);
            SetParameter("MainMenuPannel", true);
            SetParameter("SelectCharcterPannel", false);
            for (fw::GameObject* rider : MyCharcter) Show(rider, false);
            break;
        case 4:
            run({"MainMenuPannel", "SelectModePannel", MainMenuPannel, ModePannel}, false);
            break;
        case 5:
            run({"SelectModePannel", "CheckPointModePannel", ModePannel, CheckPointModePannel}, false);
            break;
        case 6:
            run({"SelectModePannel", "StuntLevelPannel", ModePannel, LevelStuntPannel}, false);
            break;
        case 7:
            run({"SelectModePannel", "FreeModePannel", ModePannel, FreeModePannel}, false);
            break;
        case 8:
            run({"CheckPointModePannel", "MountainLevelPannel", CheckPointModePannel, MountainCPLevelPannel},
                false);
            break;
        case 9:
            run({"CheckPointModePannel", "CityLevelPannel", CheckPointModePannel, CityCPLevelPannel}, false);
            break;
        default:
            break;
    }
}

// ---------------- bicycle store ----------------

void MainMenuMannager::CycleStoreAfterAdsShowFun() {
    disable_all();
    // LockSystem judges BikeNumber, so the member has to be loaded from the store before that
    // call. If the stored number fits no bicycle, none is shown and the price and buy button
    // appear.
    BikeNumber = stored::Read(keys::BikeValue);
    LockSystem();
    Show(BikeAt(stored::Read(keys::BikeValue)), true);
    Show(CyclePannel, true);
    SetParameter("SelectCyclePannel", true);
    Show(Ring, true);
}

// Called before another bicycle is shown, which keeps the store to one bicycle at a time.
void MainMenuMannager::disable_all() {
    for (fw::GameObject* bike : BikeArray) Show(bike, false);
}

void MainMenuMannager::LockSystem() {
    // The first bicycle is marked as owned on each call, so its price of 0 never has to be paid.
    if (!BikeArray.empty() && BikeArray[0]) PlayerPrefs::SetInt(BikeArray[0]->name, keys::kOwned);
    // Owned is false for a null bicycle too, so a number outside the array ends in the price
    // branch, and BuyBtnFunction then turns the purchase down without charging.
    if (Owned(BikeAt(BikeNumber))) {
        Show(SelectBtn, true);
        Show(BuyBtn, false);
        Show(BusPrice, false);
    } else {
        Show(BusPrice, true);
        // Unowned bicycle 2, for example, shows 2 * 50000 = 100000.
        if (PriceText) PriceText->text = std::to_string(BikeNumber * kItemPrice);
        Show(BuyBtn, true);
        Show(SelectBtn, false);
    }
}

void MainMenuMannager::LeftBtnFuntion() {
    if (BikeArray.empty()) return;
    if (BikeNumber >= 1) {
        disable_all();
        --BikeNumber;
        Show(BikeAt(BikeNumber), true);
        // BikeValue is written for owned and unowned bicycles alike: it remembers the one on show.
        // HumanStoreBtnFunction later copies it to keys::BikeNumber as the choice.
        PlayerPrefs::SetInt(keys::BikeValue, BikeNumber);
        LockSystem();
    } else {
        disable_all();
        // Stepping left from the first bicycle goes round to the last: with 5 bicycles, 0 becomes
        // 4.
        BikeNumber = static_cast<int>(BikeArray.size()) - 1;
        Show(BikeAt(BikeNumber), true);
        // LockSystem reads the member and not the stored BikeValue, so it may run before or after
        // the write below.
        LockSystem();
        PlayerPrefs::SetInt(keys::BikeValue, BikeNumber);
    }
}

void MainMenuMannager::RightBtnFunction() {
    if (BikeArray.empty()) return;
    const int last = static_cast<int>(BikeArray.size()) - 1;
    disable_all();
    if (BikeNumber < last) {
        ++BikeNumber;
        Show(BikeAt(BikeNumber), true);
        LockSystem();
        PlayerPrefs::SetInt(keys::BikeValue, BikeNumber);
    } else {
        Show(BikeArray[0], true);
        BikeNumber = 0;
        PlayerPrefs::SetInt(keys::BikeValue, 0);
        LockSystem();
    }
    Show(ColorChangePannel, false);
}

void MainMenuMannager::BuyBtnFunction() {
    const int64_t price = BikeNumber * kItemPrice;
    // A bicycle that is not in the store cannot be bought: no coins are taken for nothing.
    fw::GameObject* bike = BikeAt(BikeNumber);
    if (!bike) return;
    // The ownership write travels with the price in one call, so this method never marks the
    // bicycle as owned itself, and a refusal goes only to the notice. LockSystem shows the buy
    // button only for a bicycle that isn't owned, which this method relies on.
    if (!coins::Spend(price, {{bike->name, keys::kOwned}})) {
        RefusePurchase();
        return;
    }
    Show(SelectBtn, true);
    Show(BusPrice, false);
    Show(BuyBtn, false);
}

void MainMenuMannager::RefusePurchase() {
    // Each refusal shows the notice for its full time again.
    Show(NotEnoughCoins, true);
    // Without this, the hide scheduled by an earlier refusal would still fire. With a delay of 3
    // seconds and refusals at 0 and 2 seconds, the notice would close at 3 instead of 5.
    CancelInvoke("HideNotEnoughCoins");
    Invoke("HideNotEnoughCoins", notEnoughCoinsSeconds);
}

void MainMenuMannager::HideNotEnoughCoins() {
    Show(NotEnoughCoins, false);
}

// ---------------- rider store ----------------

void MainMenuMannager::HumanStoreBtnFunction() {
    disable_all();
    Show(MainCamera, false);
    Show(GerageCamera, true);
    // This is where the bicycle on show becomes the chosen one. keys::BikeNumber is a stored key,
    // separate from the member BikeNumber.
    PlayerPrefs::SetInt(keys::BikeNumber, stored::Read(keys::BikeValue));
    // The whole row is switched on, not just the current rider, because Update moves the riders
    // round the waypoints together.
    for (fw::GameObject* rider : MyCharcter) Show(rider, true);
    LockSystemHuman();
    Show(CyclePannel, false);
    Show(HumanStorePannel, true);
    SetParameter("SelectCyclePannel", false);
    SetParameter("SelectCharcterPannel", true);
    Show(Ring, false);
}

// Works from the stored CurrentChar, unlike LockSystem with its member, so the arrow buttons have
// to write the new rider before calling this.
void MainMenuMannager::LockSystemHuman() {
    if (!MyCharcter.empty() && MyCharcter[0]) PlayerPrefs::SetInt(MyCharcter[0]->name, keys::kOwned);
    const int c = stored::Read(keys::CurrentChar);
    // The arrows can reach rider 7 even when MyCharcter is shorter. Such a rider gets the price
    // and buy button, and BuyHumanBtnFunction returns without charging.
    const bool known = c >= 0 && static_cast<std::size_t>(c) < MyCharcter.size();
    if (known && Owned(MyCharcter[static_cast<std::size_t>(c)])) {
        Show(SelectHumanBtn, true);
        Show(BuyHumanBtn, false);
        Show(HumanPrice, false);
    } else {
        Show(HumanPrice, true);
        if (HumanPriceText)
            HumanPriceText->text = std::to_string(stored::Read(keys::CurrentChar) * kItemPrice);
        Show(BuyHumanBtn, true);
        Show(SelectHumanBtn, false);
    }
}

void MainMenuMannager::LeftCBtn() {
    const int c = stored::Read(keys::CurrentChar);
    // Only the stored number changes here; Update sees it and moves the riders. Going left from
    // rider 0 stores 7, so rider 7 heads for place 0 and rider 0 for place 1.
    PlayerPrefs::SetInt(keys::CurrentChar, c > 0 ? c - 1 : kLastRider);
    LockSystemHuman();
}

void MainMenuMannager::RightCBtn() {
    const int c = stored::Read(keys::CurrentChar);
    PlayerPrefs::SetInt(keys::CurrentChar, c < kLastRider ? c + 1 : 0);
    LockSystemHuman();
}

// Follows the same sequence as BuyBtnFunction, but the item comes from the stored CurrentChar.
// Rider 3 costs 3 * 50000 = 150000.
void MainMenuMannager::BuyHumanBtnFunction() {
    const int c = stored::Read(keys::CurrentChar);
    const int64_t price = c * kItemPrice;
    // A rider that is not in the store cannot be bought: no coins are taken for nothing.
    const bool known = c >= 0 && static_cast<std::size_t>(c) < MyCharcter.size();
    fw::GameObject* rider = known ? MyCharcter[static_cast<std::size_t>(c)] : nullptr;
    if (!rider) return;
    if (!coins::Spend(price, {{rider->name, keys::kOwned}})) {
        RefusePurchase();
        return;
    }
    Show(SelectHumanBtn, true);
    Show(HumanPrice, false);
    Show(BuyHumanBtn, false);
}

void MainMenuMannager::SelectModeBtnFunction() {
    // Turns the rider on show into the chosen one. keys::MyCharcter is a stored key, not the array
    // of riders with the same name.
    PlayerPrefs::SetInt(keys::MyCharcter, stored::Read(keys::CurrentChar));
    SetParameter("SelectCharcterPannel", false);
    SetParameter("SelectModePannel", true);
    Show(ModePannel, true);
    Show(HumanStorePannel, false);
    for (fw::GameObject* rider : MyCharcter) Show(rider, false);
    Show(MainCamera, true);
    Show(GerageCamera, false);
}

// ---------------- colours ----------------

std::optional<fw::Color> MainMenuMannager::PaintColour(int n) {
    switch (n) {
        case 0:
            return fw::Color{0, 1, 0, 1};  // green
        case 1:
            return fw::Color{0, 0, 1, 1};  // blue
        case 2:
            return fw::Color{0.5f, 0.5f, 0.5f, 1};  // grey
        case 3:
            return fw::Color{1, 0, 0, 1};  // red
        case 4:
            return fw::Color{0, 0, 0, 1};  // black
        case 5:
            return fw::Color{1, 1, 1, 1};  // white
        // An unknown number gives no colour instead of a fallback, and ChangeColorBtnFunction then
        // leaves the material as it was.
        default:
            return std::nullopt;
    }
}

void MainMenuMannager::ChangeColorMainBtnFunction() {
    // The toggle goes by whether the panel is active in the hierarchy, so a panel under an
    // inactive parent counts as closed and is switched on.
    if (ColorChangePannel) ColorChangePannel->SetActive(!ColorChangePannel->activeInHierarchy());
    ColorLockSystemFunction();
}

// Only takes lock objects away and never puts one back, so they have to start out visible in the
// scene. The position in MyColorLock is the colour number in the key.
void MainMenuMannager::ColorLockSystemFunction() {
    for (std::size_t n = 0; n < MyColorLock.size(); ++n)
        if (stored::Read(keys::Numbered(keys::ColorLock, static_cast<int>(n))) == keys::kUnlocked)
            Show(MyColorLock[n], false);
}

// The key holds the colour number but no bicycle, so a colour bought once is unlocked for the
// other bicycles too. The price is the same 1000 for each colour.
void MainMenuMannager::BuyColorBtnFunction(int ColorNumber) {
    // A colour number below 0 names no colour and has no key: nothing is bought.
    if (ColorNumber >= 0 &&
        !coins::Spend(kColourPrice, {{keys::Numbered(keys::ColorLock, ColorNumber), keys::kUnlocked}}))
        RefusePurchase();
    ColorLockSystemFunction();
}

void MainMenuMannager::ChangeColorBtnFunction(int TextureNumber) {
    const std::optional<fw::Color> paint = PaintColour(TextureNumber);
    // Writes to the material itself, so whatever else shares that material changes colour with the
    // bicycle.
    auto apply = [&paint](const std::shared_ptr<fw::Material>& body) {
        if (paint && body) body->color = *paint;
    };
    if (stored::Read(keys::BikeValue) == 0) {
        apply(TaxiNumberOneMaterial);
        Show(ColorChangePannel, false);
    }
    if (stored::Read(keys::BikeValue) == 1) {
        apply(TaxiNumberTwoMaterial);
        Show(ColorChangePannel, false);
    }
    if (stored::Read(keys::BikeValue) == 2) apply(TaxiNumberThreeMaterial);  // the panel stays open
    // Reached for every bicycle number: one above 2 has no material here and isn't painted, but
    // the view still goes back to the main camera.
    Show(GerageCamera, false);
    if (MainCamera && !MainCamera->activeInHierarchy()) MainCamera->SetActive(true);
}

// ---------------- mode, map and level ----------------

void MainMenuMannager::LevelModeBtn(int levelMode) {
    // Stored before a level can be picked, because LevelBtnFunction works from the stored ride and
    // not from a parameter.
    PlayerPrefs::SetInt(keys::LevelMode, levelMode);
    // The mode's panel takes the mode panel's place; a number that is no mode leaves the panels as they are.
    auto next = [this](const char* parameter, fw::GameObject* panel) {
        SetParameter("SelectModePannel", false);
        SetParameter(parameter, true);
        Show(ModePannel, false);
        Show(panel, true);
    };
    switch (levelMode) {
        case static_cast<int>(LevelMode::Stunt):
            next("StuntLevelPannel", LevelStuntPannel);
            // The stunt levels are on the very next panel, so their locks are set now. Those of a
            // checkpoint race wait until SelectCheckPointEnviornment knows the map.
            LockLevels(StuntLevel, "MyStuntLevellocked");
            break;
        case static_cast<int>(LevelMode::CheckpointRace):
            next("CheckPointModePannel", CheckPointModePannel);
            break;
        case static_cast<int>(LevelMode::FreeRide):
            next("FreeModePannel", FreeModePannel);
            break;
        default:
            break;
    }
}

void MainMenuMannager::SelectCheckPointEnviornment(int CheckPointNumber) {
    PlayerPrefs::SetInt(keys::checkpointMode, CheckPointNumber);
    // Only 0 means the mountain map; any other number opens the city levels.
    if (CheckPointNumber != 0) {
        SetParameter("CityLevelPannel", true);
        SetParameter("CheckPointModePannel", false);
        Show(CheckPointModePannel, false);
        Show(CityCPLevelPannel, true);
        LockLevels(MyCityLevel, "MyCityLevellocked");
    } else {
        SetParameter("MountainLevelPannel", true);
        SetParameter("CheckPointModePannel", false);
        Show(CheckPointModePannel, false);
        Show(MountainCPLevelPannel, true);
        LockLevels(CheckPointLevel, "MyPointLevellocked");
    }
}

// A button's position in the list is its level number in the key, so the list must stay in level
// order. An entry without a button is skipped, but the ones after it keep their numbers. LockBadge
// reads the interactable flag set here to show its padlock.
void MainMenuMannager::LockLevels(const std::vector<fw::GameObject*>& buttons, const char* prefix) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        fw::Button* b = ButtonOf(buttons[i]);
        if (!b) continue;
        b->interactable = stored::Read(keys::Numbered(prefix, static_cast<int>(i))) == keys::kUnlocked;
    }
}

// Serves the level buttons of more than one panel, so the stored ride decides which panel is
// hidden and which key receives the level.
void MainMenuMannager::LevelBtnFunction(int Level) {
    const RideChoice ride = RideChoice::Stored();
    if (ride.timed()) {
        switch (ride.map) {
            case RideMap::Mountain:
                Show(MountainCPLevelPannel, false);
                break;
            case RideMap::City:
                Show(CityCPLevelPannel, false);
                break;
            case RideMap::StuntPark:
                Show(LevelStuntPannel, false);
                break;
        }
    }
    // The three parameters are cleared whatever the ride is; clearing one that is already false
    // changes nothing.
    SetParameter("MountainLevelPannel", false);
    SetParameter("CityLevelPannel", false);
    SetParameter("StuntLevelPannel", false);
    if (ride.timed())
        RequestRide({{ride.levelKey(), Level}});
    else
        RequestRide({});
}

void MainMenuMannager::FreeModeLevelBtnFunction(int FreeModeNumber) {
    SetParameter("FreeModePannel", false);
    SetParameter("GetFreeCoinsPannel", true);
    Show(FreeModePannel, false);
    RequestRide({{keys::FreeMode, FreeModeNumber}});
}

void MainMenuMannager::NoBtnForGetFreeCoins() {
    // No choice is passed, so the ride starts from what is already stored.
    RequestRide({});
}

// The choice goes to RequestAd as an argument and isn't captured by the continuation. The elements
// of an initializer_list live only as long as the call that made it, so keeping the list itself
// for later would leave it dangling.
void MainMenuMannager::RequestRide(std::initializer_list<fw::PrefWrite> choice) {
    Show(LoadingImage, true);
    MyAdmobAds_Manager::RequestAd(
        InterstitialCode::Ride, this, [this] { SuccessfullyWatchAds(); }, choice);
}

// Loads the ride scene, and is the continuation of RequestRide's interstitial as well as of the
// rewarded ad in YesBtnForGetFreeCoins. The latter doesn't go through RequestRide, so the loading
// image has to be switched on here too.
void MainMenuMannager::SuccessfullyWatchAds() {
    Show(LoadingImage, true);
    gameObject().world().LoadScene(scenes::kGamePlay);
}

// ---------------- free coins, music, links ----------------

void MainMenuMannager::GetFreeCoinsBtn() {
    Show(GetFreeCoinsPannel, true);
    // GetFreeCoinWatchVideoBtn switches this button off, so it is switched on again each time the
    // panel opens.
    if (fw::Button* b = ButtonOf(WatchVideoBtn)) b->interactable = true;
}

void MainMenuMannager::GetFreeCoinWatchVideoBtn() {
    // Switched off before the request, so a second press can't ask for another ad while the first
    // is pending.
    if (fw::Button* b = ButtonOf(WatchVideoBtn)) b->interactable = false;
    MyAdmobAds_Manager::RequestAd(RewardCode::FreeCoins, this, [this] {
        if (GetFreeCoinsPannel) GetFreeCoinsPannel->SetActive(false);
    });
}

void MainMenuMannager::YesBtnForGetFreeCoins() {
    MyAdmobAds_Manager::RequestAd(RewardCode::CoinsThenRide, this, [this] { SuccessfullyWatchAds(); });
}

void MainMenuMannager::MusicBtnFunction() {
    const bool soundWasOff = stored::Read(keys::MyMusic) != 0;
    // Sound that was off is now to be on, so the old state doubles as the new soundOn. The line
    // below stores the inverse, 0 for on.
    ShowMusicSetting(soundWasOff);
    PlayerPrefs::SetInt(keys::MyMusic, soundWasOff ? 0 : 1);
}

void MainMenuMannager::LinksBtnFunction(int Number) {
    if (Number < 0 || Number > 3) return;
    const std::size_t i = static_cast<std::size_t>(Number);
    // A missing or empty address is logged and goes no further, so OpenURL is never called with an
    // empty string.
    if (i >= LinkAddresses.size() || LinkAddresses[i].empty()) {
        fw::Log::Error("MainMenuMannager: no address for link " + std::to_string(Number));
        return;
    }
    fw::OpenURL(LinkAddresses[i]);
}

// ---------------- helpers ----------------

void MainMenuMannager::ShowMusicSetting(bool soundOn) {
    fw::AudioListener::volume = soundOn ? 1.0f : 0.0f;
    // The volume is set before this check, so the setting takes effect even in a menu without a
    // music button.
    if (!MusicBtn) return;
    fw::Image* image =
        MusicBtn->targetGraphic ? MusicBtn->targetGraphic : MusicBtn->gameObject().GetComponent<fw::Image>();
    if (image) image->sprite = soundOn ? MusicOnImage : MusicOffImage;
}

void MainMenuMannager::SetParameter(const char* name, bool value) {
    if (MyMainMenuAnimator) MyMainMenuAnimator->SetBool(name, value);
}

void MainMenuMannager::Show(fw::GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

// Negative and too large numbers give nullptr, so a stored number can be passed in unchecked.
// Callers either test the result or give it to Show or Owned, which accept null.
fw::GameObject* MainMenuMannager::BikeAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= BikeArray.size()) return nullptr;
    return BikeArray[static_cast<std::size_t>(index)];
}
