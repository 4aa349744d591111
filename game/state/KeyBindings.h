#pragma once
// The keyboard's riding keys as the player has set them: every action of the key list (pedal, brake, steer,
// lean, the stunts, pause, horn, camera, ...) with the keyboard key that does it. Each action is kept in the
// preference store under its own key (the key code; a store that never saw it gives the default key). A key
// does one action only: a key another action uses is refused, and so are the keys the menus and the window
// keep for themselves (Escape, Return, the mouse button). The game keeps reading its usual key codes; the
// input package moves them onto the keys chosen here.

#include <span>
#include <string>
#include <string_view>

#include "engine/input/Input.h"

namespace keybindings {

/// One action of the key list: its preference key, its name on the panel and the key it has by default
/// (which is also the key code the game reads for it).
struct KeyAction {
    std::string_view key;
    const char* label;
    fw::KeyCode gameKey;
    /// The second key of the action before it (pedal, brake, steer each have two).
    bool second = false;
};
/// Every action, in the order the key list gives them.
std::span<const KeyAction> Actions();

/// The keyboard key that does action `index` (its default when never set or when the stored key is unusable).
fw::KeyCode Bound(int index);

enum class BindOutcome {
    Bound,      ///< stored and in force
    Unchanged,  ///< the action already had that key
    Conflict,   ///< another action uses the key: nothing changed
    Reserved,   ///< a key the menus or the window keep: nothing changed
};
struct BindResult {
    BindOutcome outcome = BindOutcome::Bound;
    /// The action that holds the key (Conflict), else -1.
    int other = -1;
    /// What the panel tells the player ("W is already used by Pedal (second key)").
    std::string message;
};
/// Gives action `index` the keyboard key `key` unless another action has it or the key is kept.
BindResult Bind(int index, fw::KeyCode key);
/// Every action back on its default key (stored, and in force).
void ResetToDefaults();
/// Puts the stored keys in force (at start and when a scene loads).
void ApplyStored();
/// True for keys no action may take.
bool Reserved(fw::KeyCode key);
/// The name of action `index` of the list in the player's language ("" for no action).
std::string ActionLabel(int index);
/// A key as the panel shows it: "W", "2", "/", "Space", "Up", "R Shift".
std::string KeyLabel(fw::KeyCode key);

}  // namespace keybindings
