#pragma once
// Scenario commands for advertisements. The outcome commands script the current ad network, which must be a
// ScriptedAdNetwork (a scenario run installs one with SetCurrentAdNetwork before the first frame):
//
//   ads load fill|error|empty [banner]     what the next full-screen (or banner) load answers; also
//                                          `nofill` (a no-fill error) and `notready` (loads, cannot be shown)
//   ads show close|fail|early|reward       what the next shown advertisement does
//   ads init ok|fail                       whether the next initialisation answers a status
//   expect ad none|interstitial|rewarded|appopen   the full-screen advertisement on screen
//   expect banner POSITION shown|hidden    a banner view at top, bottom, topleft, topright, bottomleft,
//                                          bottomright or center is on screen or not

namespace fw {

/// Registers the commands above with Scenario::RegisterCommand (safe to call more than once).
void RegisterAdScenarioCommands();

}  // namespace fw
