#pragma once
// The "MainMenu" scene: the garage, the menu's screen and the menu controller "MainMenuMannager" with every
// field set, the menu music and the links from assets/menu/links.json.

#include "engine/core/World.h"

namespace content {

/// Builds the scene into the world.
void BuildMainMenuScene(fw::World& world);

}  // namespace content
