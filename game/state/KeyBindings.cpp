/*
 * Gives each ride action one keyboard key, chosen by the player or taken from a fixed table. Bind
 * and ResetToDefaults write key codes to the preference store and then call ApplyStored, which
 * settles the whole list through Resolve and hands the moved keys to the input system. No result
 * is cached here: the store is the only state, and Resolve reads it afresh each time. An action is
 * known by its position in the table, and that position also decides who wins when two actions
 * claim one key.
 */
#include "game/state/KeyBindings.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/platform/Lang.h"
#include "engine/prefs/PrefsStore.h"
#include "game/state/StoredValues.h"

using fw::KeyCode;

namespace keybindings {
namespace {

// Must match the number of rows below: too many rows do not compile, while too few would leave
// blank actions with an empty preference key at the end.
constexpr std::size_t kActionCount = 25;

// The key list of a ride (docs/controls.md), with the second keys of pedalling, braking and steering.
const std::array<KeyAction, kActionCount> kActions = {{
    {"KeyPedal", "Pedal", KeyCode::UpArrow},
    {"KeyPedalSecond", "Pedal (second key)", KeyCode::W, true},
    {"KeyBrake", "Brake", KeyCode::DownArrow},
    {"KeyBrakeSecond", "Brake (second key)", KeyCode::S, true},
    {"KeySteerLeft", "Steer left", KeyCode::LeftArrow},
    {"KeySteerLeftSecond", "Steer left (second key)", KeyCode::A, true},
    {"KeySteerRight", "Steer right", KeyCode::RightArrow},
    {"KeySteerRightSecond", "Steer right (second key)", KeyCode::D, true},
    {"KeyFullPedal", "Full pedalling", KeyCode::Alpha2},
    {"KeyLeanForward", "Lean forwards", KeyCode::F},
    {"KeyLeanBack", "Lean back", KeyCode::V},
    {"KeyLeanRight", "Lean right", KeyCode::E},
    {"KeyLeanLeft", "Lean left", KeyCode::Q},
    {"KeyRearBrake", "Rear brake", KeyCode::X},
    {"KeyReverse", "Reverse", KeyCode::C},
    {"KeyRestart", "Restart", KeyCode::R},
    {"KeyFullRestart", "Full restart", KeyCode::RightShift},
    {"KeyBunnyHop", "Bunny hop", KeyCode::Space},
    {"KeyBackFlip", "Back flip", KeyCode::N},
    {"KeyHalfTurn", "Half turn", KeyCode::M},
    {"KeyHopShift", "Hop and shift", KeyCode::B},
    {"KeyCrashProtection", "Crash protection", KeyCode::Slash},
    {"KeyPause", "Pause", KeyCode::P},
    {"KeyHorn", "Horn", KeyCode::H},
    {"KeyCamera", "Camera view", KeyCode::L},
}};

int Count() {
    return static_cast<int>(kActions.size());
}

// The stored key of an action, or None when the store has none or one no action may take (an edited store:
// said once, and the action falls back as Resolve says).
KeyCode Stored(int index) {
    const KeyAction& a = kActions[static_cast<std::size_t>(index)];
    if (!fw::PlayerPrefs::HasKey(a.key)) return KeyCode::None;
    const char* fallBack = "the action falls back to its default key";
    // The fallback 0 lies outside the accepted range, so it can only mean that the stored number
    // was rejected.
    const int code = stored::ReadIn(a.key, {1, fw::kKeyCount - 1, stored::Beyond::Fallback, 0}, fallBack);
    if (code == 0) return KeyCode::None;
    if (Reserved(static_cast<KeyCode>(code))) {
        stored::SayOutOfRange(a.key, code, "a key kept for the menus", fallBack);
        return KeyCode::None;
    }
    return static_cast<KeyCode>(code);
}

}  // namespace

std::span<const KeyAction> Actions() {
    return kActions;
}

// Applied both to keys read from the store and to new choices in Bind. As None counts as reserved,
// Bind cannot leave an action without a key.
bool Reserved(KeyCode key) {
    switch (key) {
        case KeyCode::None:
        case KeyCode::Escape:  // pause, and the menus' Back
        case KeyCode::Return:  // presses the focused button
        case KeyCode::Mouse0:
        case KeyCode::PadA:
        case KeyCode::PadB:
        case KeyCode::PadX:
        case KeyCode::PadY:
        case KeyCode::PadUp:
        case KeyCode::PadDown:
        case KeyCode::PadLeft:
        case KeyCode::PadRight:
            return true;
        default:
            return false;
    }
}

// Every action's key, in the list's order: the stored one unless an action before it has that key, else the
// default key unless an action before it has that one (an edited store), else the first default key of the
// list that no action before it has and no action after it may want (as its stored key or its default), else
// none. A key never does two actions.
std::array<KeyCode, kActionCount> Resolve() {
    std::array<KeyCode, kActionCount> keys{};
    std::array<KeyCode, kActionCount> own{};
    // All stored keys are read before any action is settled, because wantedAfter has to look ahead
    // at the later ones.
    for (int i = 0; i < Count(); ++i) own[static_cast<std::size_t>(i)] = Stored(i);
    // Index of the action among the first `before` that already has key k, or -1. Later entries of
    // keys are not settled yet, so they must not be searched.
    const auto holder = [&keys](KeyCode k, int before) {
        for (int j = 0; j < before; ++j)
            if (keys[static_cast<std::size_t>(j)] == k) return j;
        return -1;
    };
    // True when an action behind `after` has k as its default or stored key; handing k out early
    // would push that action off it.
    const auto wantedAfter = [&own](KeyCode k, int after) {
        for (int j = after + 1; j < Count(); ++j)
            if (kActions[static_cast<std::size_t>(j)].gameKey == k || own[static_cast<std::size_t>(j)] == k)
                return true;
        return false;
    };
    for (int i = 0; i < Count(); ++i) {
        const KeyAction& a = kActions[static_cast<std::size_t>(i)];
        KeyCode& k = keys[static_cast<std::size_t>(i)];
        const KeyCode mine = own[static_cast<std::size_t>(i)];
        // A stored key loses to any earlier claim, even a default one. With W stored for
        // "KeyBrake" and nothing for the two pedal actions, "KeyPedalSecond" comes first and takes
        // W as its default, so the brake goes back to DownArrow.
        if (mine != KeyCode::None) {
            const int other = holder(mine, i);
            if (other < 0) {
                k = mine;
                continue;
            }
            stored::SayOutOfRange(
                a.key, static_cast<int>(mine),
                "the key of " + std::string(kActions[static_cast<std::size_t>(other)].label),
                "the action falls back to its default key");
        }
        const int other = holder(a.gameKey, i);
        if (other < 0) {
            k = a.gameKey;
            continue;
        }
        // Reached when both the stored and the default key are out. With W stored for "KeyPedal"
        // and nothing else stored, "KeyPedalSecond" finds its default W taken; UpArrow, the first
        // row's default, is held by no earlier action and wanted by no later one, so it goes
        // there.
        for (const KeyAction& d : kActions)
            if (holder(d.gameKey, i) < 0 && !wantedAfter(d.gameKey, i)) {
                k = d.gameKey;
                break;
            }
        // Resolve runs on every lookup and change, so the message is tied to the action's key and
        // logged once instead of each time.
        fw::Log::ErrorOnce("key fallback " + std::string(a.key),
                           "Key binding " + std::string(a.key) + ": its default key " + KeyLabel(a.gameKey) +
                               " is used by " + kActions[static_cast<std::size_t>(other)].label + "; " +
                               a.label +
                               (k == KeyCode::None ? " has no key until one is chosen"
                                                   : " takes the free key " + KeyLabel(k)));
    }
    return keys;
}

KeyCode Bound(int index) {
    // The whole list is resolved even for one action, since its key depends on what the actions
    // before it took.
    if (index < 0 || index >= Count()) return KeyCode::None;
    return Resolve()[static_cast<std::size_t>(index)];
}

BindResult Bind(int index, KeyCode key) {
    BindResult r;
    if (index < 0 || index >= Count()) {
        r.outcome = BindOutcome::Reserved;
        r.message = fw::Tr("keys.no_action");
        return r;
    }
    const KeyAction& a = kActions[static_cast<std::size_t>(index)];
    if (Reserved(key)) {
        r.outcome = BindOutcome::Reserved;
        r.message = fw::Tr("keys.reserved", KeyLabel(key));
        return r;
    }
    // Compared with the keys in force, not the stored ones, so a key that an action holds by
    // default or fallback also counts as taken.
    const std::array<KeyCode, kActionCount> keys = Resolve();
    // Tested before the conflict search; choosing the present key again writes nothing to the
    // store.
    if (keys[static_cast<std::size_t>(index)] == key) {
        r.outcome = BindOutcome::Unchanged;
        r.message = fw::Tr("keys.bound", ActionLabel(index), KeyLabel(key));
        return r;
    }
    // The key is refused rather than swapped: the other action keeps it, and its index goes back
    // to the caller in r.other.
    for (int i = 0; i < Count(); ++i)
        if (i != index && keys[static_cast<std::size_t>(i)] == key) {
            r.outcome = BindOutcome::Conflict;
            r.other = i;
            r.message = fw::Tr("keys.taken", KeyLabel(key), ActionLabel(i));
            return r;
        }
    // Written only after every check has passed, so a refused choice leaves both the store and the
    // live bindings as they were.
    fw::PlayerPrefs::SetInt(a.key, static_cast<int>(key));
    ApplyStored();
    r.message = fw::Tr("keys.bound", ActionLabel(index), KeyLabel(key));
    return r;
}

void ResetToDefaults() {
    // Stores the defaults explicitly instead of removing the entries. The defaults in the table
    // are all different and none is reserved, so Resolve then gives each action its own.
    for (const KeyAction& a : kActions) fw::PlayerPrefs::SetInt(a.key, static_cast<int>(a.gameKey));
    ApplyStored();
}

void ApplyStored() {
    // Has to come first: the loop below passes on only keys that differ from their default, so an
    // action moved back to its default would otherwise keep its previous binding.
    fw::Input::ResetKeyboardBindings();
    const std::array<KeyCode, kActionCount> keys = Resolve();
    for (int i = 0; i < Count(); ++i) {
        const KeyAction& a = kActions[static_cast<std::size_t>(i)];
        const KeyCode k = keys[static_cast<std::size_t>(i)];
        // An action without a key (None) stays where it is: the action that has its key moved onto it, and a
        // key moved onto another wins, so nothing presses it.
        if (k != a.gameKey) fw::Input::BindKeyboard(a.gameKey, k);
    }
}

std::string ActionLabel(int index) {
    // The translated name is looked up by preference key, for example "action.KeyPedal"; the
    // table's own label serves the fallback messages in Resolve.
    if (index < 0 || index >= Count()) return {};
    return fw::Tr("action." + std::string(kActions[static_cast<std::size_t>(index)].key));
}

std::string KeyLabel(KeyCode key) {
    if (key == KeyCode::None) return fw::Tr("keyname.none");
    const int c = static_cast<int>(key);
    if (c >= '0' && c <= '9') return std::string(1, static_cast<char>(c));
    // Letter keys carry lowercase character codes, so 119 ('w') is shown as "W".
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
    switch (key) {
        case KeyCode::Space:
            return fw::Tr("keyname.space");
        case KeyCode::RightShift:
            return "R Shift";
        case KeyCode::LeftShift:
            return "L Shift";
        case KeyCode::RightControl:
            return "R Ctrl";
        case KeyCode::LeftControl:
            return "L Ctrl";
        case KeyCode::Backspace:
            return "Bksp";
        case KeyCode::Tab:
            return "Tab";
        case KeyCode::UpArrow:
            return fw::Tr("keyname.up");
        case KeyCode::DownArrow:
            return fw::Tr("keyname.down");
        case KeyCode::LeftArrow:
            return fw::Tr("keyname.left");
        case KeyCode::RightArrow:
            return fw::Tr("keyname.right");
        default:
            break;
    }
    // Other printable characters stand for themselves, 47 giving "/"; the bounds leave out the
    // space (32) and delete (127), which would show nothing readable.
    if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
    return fw::KeyName(key);
}

}  // namespace keybindings
