#pragma once
// Scenario commands of the UI: pointers, clicks on UI objects by name, texts and button states.
//   pointer down|drag|up X Y [ID]   a finger (ID, default 0) at screen pixel X, Y (y from the bottom)
//   click NAME                      down and up on the centre of the first active UI object named NAME or
//                                   NAME followed by a dot and a suffix; fails when something else covers it
//   expect text NAME "T"            the text of NAME (or of the first text below it) is T
//   expect interactable NAME        the button or toggle NAME takes clicks
//   expect noninteractable NAME     it does not
// Pointer events reach the UI's event system in the next frame, like a real finger's.

namespace fw {

/// Registers the UI commands with the scenario runner (safe to call more than once).
void RegisterUiScenarioCommands();

}  // namespace fw
