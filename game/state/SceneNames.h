#pragma once
// The game's three scenes.

namespace scenes {
/// The first scene of every run: splash, advertising manager, boot component.
inline constexpr const char* kBoot = "Boot";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kGamePlay = "GamePlay";
}  // namespace scenes
