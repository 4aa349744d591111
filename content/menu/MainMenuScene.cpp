/*
 * Puts the menu scene together: the controller first, then the garage whose objects are copied
 * into the controller's fields, then the links, the screen and the looping music. BuildMenuUi
 * comes after the garage and links because it takes both.
 */
#include "content/menu/MainMenuScene.h"

#include "content/effects/Effects.h"
#include "content/menu/Garage.h"
#include "content/menu/MenuLinks.h"
#include "content/menu/MenuUi.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "game/menu/MainMenuMannager.h"

namespace content {

void BuildMainMenuScene(fw::World& w) {
    // The controller is made first: it opens the first level of every set before anything else starts.
    auto& menu = w.CreateObject("MainMenuMannager").AddComponent<MainMenuMannager>();

    const Garage garage = BuildGarage(w);
    menu.BikeArray = garage.bikes;
    menu.MainCamera = garage.mainCamera;
    menu.GerageCamera = garage.gerageCamera;
    menu.Ring = garage.ring;
    menu.MyWaypoints = garage.waypoints;
    menu.MyCharcter = garage.riders;
    menu.speed = 4.0f;
    menu.TaxiNumberOneMaterial = garage.bodyMaterials[0];
    menu.TaxiNumberTwoMaterial = garage.bodyMaterials[1];
    menu.TaxiNumberThreeMaterial = garage.bodyMaterials[2];

    MenuLinksResult links = LoadMenuLinks();
    // A bad links file is only logged; the scene is still built to the end.
    if (!links.ok()) fw::Log::ErrorOnce("MainMenu: " + links.error + "; the link buttons open nothing");
    // The array holds four entries even when loading failed, so LinkAddresses gets four strings,
    // in the order of the file.
    for (const MenuLink& l : links.value.links) menu.LinkAddresses.push_back(l.url);
    BuildMenuUi(w, menu, garage, links.value);

    auto& music = w.CreateObject("MenuMusic").AddComponent<fw::AudioSource>();
    music.clip = LoadSound("music_menu");
    music.loop = true;
    music.volume = 0.55f;
    music.music = true;
}

}  // namespace content
