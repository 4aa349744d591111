#pragma once
// Registers every scene builder of the game with the world's scene registry.

namespace content {
/// Registers "Boot", "MainMenu", "GamePlay" and the test scenes. Safe to call more than once.
void RegisterScenes();
}  // namespace content
