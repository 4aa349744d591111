#pragma once
// The settings panel's pages, built the same in the menu and in a ride's pause: page buttons, the general
// page (volumes, camera, steering, window, Controls) and the key page (every riding action with its keys,
// "Reset to defaults" and the message line). The caller makes the panel and its box (kSettingsBoxSize, at
// kSettingsBoxCentre, clear of the large banner at the top right) and adds what only it has.

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Color.h"
#include "engine/ui/UiFactory.h"

namespace fw {
class Button;
}
class GameSettingsMenu;

namespace content {

/// The settings box: its size and where its centre sits from the screen's centre (canvas units).
inline constexpr fw::Vector2 kSettingsBoxSize{900, 620};
inline constexpr fw::Vector2 kSettingsBoxCentre{-170, -25};
/// The general page's room left for the caller, below the settings rows: from this height (from the box's
/// top, negative) down to the box's bottom.
inline constexpr float kSettingsFreeTop = -462.0f;

/// Makes one of the panel's buttons (the caller's look and click sound).
using SettingsButtonMaker = std::function<fw::Button&(
    const std::string& name, fw::Transform& parent, const fw::UiRect& rect, const std::string& label,
    std::function<void()> run, fw::Color colour, float fontSize)>;

/// What the builder made.
struct SettingsUi {
    GameSettingsMenu* menu = nullptr;  ///< on the panel object
    fw::Transform* general = nullptr;  ///< the general page (stretched over the box)
    fw::Transform* keys = nullptr;     ///< the key page
};

/// Fills `box` (a child of `panel`) with the pages and puts GameSettingsMenu on `panel`.
SettingsUi BuildSettingsPages(fw::World& w, fw::GameObject& panel, fw::Transform& box,
                              const SettingsButtonMaker& button);

}  // namespace content
