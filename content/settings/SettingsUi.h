#pragma once
// The settings panel's pages, built the same in the menu and in a ride's pause: page buttons, the general
// page (volumes, steering, the ride's extras, language, Controls), the key page (every riding action with
// its keys in parts, "Reset to defaults" and the message line) and the picture page (camera, window,
// quality). Every control is a finger's size on a phone held sideways (docs/menu.md). The caller makes the panel and its box (kSettingsBoxSize, at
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
/// Every control of the box is a finger's size: 80 units high (44 CSS px on a phone held sideways).
inline constexpr float kSettingsControlHeight = 80.0f;
/// The box's Back, top left (anchored at the box's top left corner; centre and size).
inline constexpr fw::Vector2 kSettingsBackCentre{95, -50};
inline constexpr fw::Vector2 kSettingsBackSize{150, kSettingsControlHeight};
/// The pages lay their rows in two columns of five rows under the page buttons: the centre of column
/// `column` (0 left, 1 right) from the box's centre line, and of row `row` (0 … 4) from the box's top.
inline constexpr float kSettingsColumnWidth = 430.0f;
constexpr float SettingsColumnX(int column) {
    return column ? 220.0f : -220.0f;
}
constexpr float SettingsRowY(int row) {
    return -225.0f - 86.0f * static_cast<float>(row);
}
/// The general page leaves the right column's last three rows to the caller (the menu's sound switch and
/// links); a ride leaves them empty.
inline constexpr int kSettingsFreeRow = 2;

/// Makes one of the panel's buttons (the caller's look and click sound).
using SettingsButtonMaker = std::function<fw::Button&(
    const std::string& name, fw::Transform& parent, const fw::UiRect& rect, const std::string& label,
    std::function<void()> run, fw::Color colour, float fontSize)>;

/// What the builder made.
struct SettingsUi {
    GameSettingsMenu* menu = nullptr;  ///< on the panel object
    fw::Transform* general = nullptr;  ///< the general page (stretched over the box)
    fw::Transform* keys = nullptr;     ///< the key page
    fw::Transform* picture = nullptr;  ///< the picture page
};

/// Fills `box` (a child of `panel`) with the pages and puts GameSettingsMenu on `panel`.
SettingsUi BuildSettingsPages(fw::World& w, fw::GameObject& panel, fw::Transform& box,
                              const SettingsButtonMaker& button);

}  // namespace content
