#pragma once
// Scenario commands for the menu's whole loop:
//
//   app restart   ends this run of the application and starts the next one on the same preference store:
//                 every object goes (the advertising manager too, after its quit step), the run's statics
//                 start afresh (session flags, the advertising manager's initialisation, the bicycles' paint,
//                 the sound volume, the time scale, a quit request) and the boot scene loads. The store is
//                 kept as it is: every write is saved before it returns, so a store read back from its file
//                 holds exactly these values.

namespace content {

/// Registers the commands above (safe to call more than once).
void RegisterMenuScenarioCommands();

}  // namespace content
