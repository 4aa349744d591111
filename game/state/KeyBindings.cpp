#include "game/state/KeyBindings.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/platform/Lang.h"

using fw::KeyCode;

namespace keybindings {
namespace {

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

bool Usable(int code) {
    return code > 0 && code < fw::kKeyCount && !Reserved(static_cast<KeyCode>(code));
}

// The stored key of an action, or None when the store has none or an unusable one.
KeyCode Stored(int index) {
    const KeyAction& a = kActions[static_cast<std::size_t>(index)];
    if (!fw::PlayerPrefs::HasKey(a.key)) return KeyCode::None;
    const int code = fw::PlayerPrefs::GetInt(a.key);
    return Usable(code) ? static_cast<KeyCode>(code) : KeyCode::None;
}

}  // namespace

std::span<const KeyAction> Actions() {
    return kActions;
}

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

// Every action's key: the stored one, or the default when the store has none, an unusable one, or one an
// earlier action already has (an edited store).
std::array<KeyCode, kActionCount> Resolve() {
    std::array<KeyCode, kActionCount> keys{};
    for (int i = 0; i < Count(); ++i) {
        const KeyCode own = Stored(i);
        bool taken = false;
        for (int j = 0; j < i; ++j) taken = taken || keys[static_cast<std::size_t>(j)] == own;
        keys[static_cast<std::size_t>(i)] =
            own == KeyCode::None || taken ? kActions[static_cast<std::size_t>(i)].gameKey : own;
    }
    return keys;
}

KeyCode Bound(int index) {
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
    const std::array<KeyCode, kActionCount> keys = Resolve();
    if (keys[static_cast<std::size_t>(index)] == key) {
        r.outcome = BindOutcome::Unchanged;
        r.message = fw::Tr("keys.bound", ActionLabel(index), KeyLabel(key));
        return r;
    }
    for (int i = 0; i < Count(); ++i)
        if (i != index && keys[static_cast<std::size_t>(i)] == key) {
            r.outcome = BindOutcome::Conflict;
            r.other = i;
            r.message = fw::Tr("keys.taken", KeyLabel(key), ActionLabel(i));
            return r;
        }
    fw::PlayerPrefs::SetInt(a.key, static_cast<int>(key));
    ApplyStored();
    r.message = fw::Tr("keys.bound", ActionLabel(index), KeyLabel(key));
    return r;
}

void ResetToDefaults() {
    for (const KeyAction& a : kActions) fw::PlayerPrefs::SetInt(a.key, static_cast<int>(a.gameKey));
    ApplyStored();
}

void ApplyStored() {
    fw::Input::ResetKeyboardBindings();
    const std::array<KeyCode, kActionCount> keys = Resolve();
    for (int i = 0; i < Count(); ++i) {
        const KeyAction& a = kActions[static_cast<std::size_t>(i)];
        if (fw::PlayerPrefs::HasKey(a.key) && Stored(i) == KeyCode::None)
            fw::Log::Error("Key binding " + std::string(a.key) + " holds " +
                           std::to_string(fw::PlayerPrefs::GetInt(a.key)) +
                           ", which is no usable key; the action keeps its default key");
        const KeyCode k = keys[static_cast<std::size_t>(i)];
        if (k != a.gameKey) fw::Input::BindKeyboard(a.gameKey, k);
    }
}

std::string ActionLabel(int index) {
    if (index < 0 || index >= Count()) return {};
    return fw::Tr("action." + std::string(kActions[static_cast<std::size_t>(index)].key));
}

std::string KeyLabel(KeyCode key) {
    const int c = static_cast<int>(key);
    if (c >= '0' && c <= '9') return std::string(1, static_cast<char>(c));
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
    if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
    return fw::KeyName(key);
}

}  // namespace keybindings
