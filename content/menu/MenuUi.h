#pragma once
// The menu's screen: one canvas "MainMenuCanvas" with every panel of the menu laid out for a 16:9 landscape
// screen (1280 x 720 canvas units, large touch targets), the panel animations, the click sound and the
// sponsor button, all wired to the menu controller.
//
// Object names: a panel or control behind a field of MainMenuMannager is named after the field
// ("CyclePannel", "BuyBtn", "PriceText", "MyColorLock.3", "TotalCoins.menu"); a button is named after the
// operation it calls and its argument ("CycleStoreBtnFuntion", "BackForAllBtn_2", "LevelBtnFunction_3.city",
// "ChangeColorBtnFunction_4"). The store controls are groups holding their button: "BuyBtn" holds
// "BuyBtnFunction", "SelectBtn" holds "HumanStoreBtnFunction", "BuyHumanBtn" holds "BuyHumanBtnFunction" and
// "SelectHumanBtn" holds "SelectModeBtnFunction".

#include "content/menu/Garage.h"
#include "content/menu/MenuLinks.h"
#include "engine/core/World.h"

class MainMenuMannager;

namespace content {

/// Builds the canvas and sets every user-interface field of the menu controller.
void BuildMenuUi(fw::World& world, MainMenuMannager& menu, const Garage& garage, const MenuLinks& links);

}  // namespace content
