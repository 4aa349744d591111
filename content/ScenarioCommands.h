#pragma once
// Scenario commands that look into the game (session flags, the bicycle).

namespace content {

/// Registers the game's scenario commands (safe to call more than once).
void RegisterScenarioCommands();

}  // namespace content
