/*
 * Connects the settings panel's buttons to the stored settings and key bindings, and writes the
 * current values back into the texts. The step buttons change the store and then call Refresh,
 * which copies the store to the panel; Update repeats that copy each frame, so changes made
 * elsewhere show as well. Rebinding spans several frames: RebindKeyBtn records the action in
 * rebinding_ and starts the key catch, and Update collects the key and binds it. Code here that
 * abandons the wait must cancel the catch and put rebinding_ back to -1.
 */
#include "game/menu/GameSettingsMenu.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Lang.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/state/GameSettings.h"
#include "game/state/KeyBindings.h"

using settings::Setting;

namespace {

// The buttons pass a plain int, so this check has to come before the cast to Setting.
bool ValidSetting(int s) {
    return s >= 0 && s < settings::kSettingCount;
}

}  // namespace

void GameSettingsMenu::OnEnable() {
    SettingsPageBtn(0);
    Message(fw::Tr("keys.choose"));
    Refresh();
}

void GameSettingsMenu::OnDisable() {
    // Resetting rebinding_ alone would leave the input system's catch running after the panel is
    // hidden.
    if (rebinding_ >= 0) fw::Input::CancelKeyCatch();
    rebinding_ = -1;
}

void GameSettingsMenu::Update() {
    settings::KeepWindowKeys();
    if (rebinding_ >= 0) {
        const fw::KeyCode k = fw::Input::TakeCaughtKey();
        // Escape ends the wait without reaching Bind, so it can't be given to an action from here.
        if (k == fw::KeyCode::Escape) {
            Message(fw::Tr("keys.unchanged", keybindings::ActionLabel(rebinding_),
                           keybindings::KeyLabel(keybindings::Bound(rebinding_))));
            rebinding_ = -1;
        } else if (k != fw::KeyCode::None) {
            // The wait ends whether Bind accepts or refuses the key; after a refusal the player
            // has to press the row's button again.
            Message(keybindings::Bind(rebinding_, k).message);
            rebinding_ = -1;
        } else if (!fw::Input::catching()) {
            rebinding_ = -1;  // someone else ended the wait
        }
    }
    Refresh();
}

void GameSettingsMenu::SettingDownBtn(int setting) {
    if (!ValidSetting(setting)) return;
    settings::Step(static_cast<Setting>(setting), -1);
    Refresh();
}

void GameSettingsMenu::SettingUpBtn(int setting) {
    if (!ValidSetting(setting)) return;
    settings::Step(static_cast<Setting>(setting), +1);
    Refresh();
}

void GameSettingsMenu::SettingsPageBtn(int page) {
    if (rebinding_ >= 0) {
        fw::Input::CancelKeyCatch();
        rebinding_ = -1;
    }
    for (std::size_t i = 0; i < Pages.size(); ++i)
        if (Pages[i]) Pages[i]->SetActive(static_cast<int>(i) == page);
    if (page == 1) ShowKeyPart(0);
    for (std::size_t i = 0; i < PageButtons.size(); ++i)
        if (fw::Button* b = PageButtons[i])
            b->normalColor =
                static_cast<int>(i) == page ? fw::Color::white() : fw::Color{0.55f, 0.6f, 0.68f, 1};
}

void GameSettingsMenu::KeysPartBtn(int step) {
    const int n = static_cast<int>(KeyParts.size());
    if (n == 0) return;
    if (rebinding_ >= 0) {
        fw::Input::CancelKeyCatch();
        rebinding_ = -1;
        Message(fw::Tr("keys.choose"));
    }
    // The remainder of a negative number is negative in C++, hence the added n: from part 0 of 3,
    // step -1 gives -1, then (-1 + 3) % 3 = 2.
    ShowKeyPart(((keyPart_ + step) % n + n) % n);
}

void GameSettingsMenu::ShowKeyPart(int part) {
    keyPart_ = part;
    for (std::size_t i = 0; i < KeyParts.size(); ++i)
        if (KeyParts[i]) KeyParts[i]->SetActive(static_cast<int>(i) == part);
    if (KeyPartText) KeyPartText->text = std::to_string(part + 1) + "/" + std::to_string(KeyParts.size());
}

void GameSettingsMenu::RebindKeyBtn(int action) {
    const auto actions = keybindings::Actions();
    if (action < 0 || action >= static_cast<int>(actions.size())) return;
    rebinding_ = action;
    fw::Input::BeginKeyCatch();
    Message(fw::Tr("keys.press", keybindings::ActionLabel(action),
                   keybindings::KeyLabel(keybindings::Bound(action))));
    Refresh();
}

void GameSettingsMenu::ResetKeysBtnFunction() {
    // The wait is dropped before the reset, so the next key pressed can't change a binding just
    // restored.
    if (rebinding_ >= 0) fw::Input::CancelKeyCatch();
    rebinding_ = -1;
    keybindings::ResetToDefaults();
    Message(fw::Tr("keys.reset_done"));
    Refresh();
}

void GameSettingsMenu::ControlsBtnFunction() {
    if (showControlsHelp) {
        showControlsHelp();
        return;
    }
    SettingsPageBtn(1);
}

void GameSettingsMenu::Refresh() {
    for (int i = 0; i < settings::kSettingCount && i < static_cast<int>(SettingValues.size()); ++i)
        if (fw::Text* t = SettingValues[static_cast<std::size_t>(i)]) {
            const auto s = static_cast<Setting>(i);
            const std::string text = settings::ValueText(s, settings::Get(s));
            // Refresh runs every frame, so a text is assigned only when it really differs.
            if (t->text != text) t->text = text;
        }
    for (int i = 0; i < static_cast<int>(KeyTexts.size()); ++i)
        if (fw::Text* t = KeyTexts[static_cast<std::size_t>(i)]) {
            const std::string text = i == rebinding_ ? "..." : keybindings::KeyLabel(keybindings::Bound(i));
            if (t->text != text) t->text = text;
        }
}

void GameSettingsMenu::Message(const std::string& text) {
    if (KeyBindingMessage) KeyBindingMessage->text = text;
}

void GameSettingsMenu::RemapReferences(const fw::CloneMap& map) {
    map.Remap(SettingValues);
    map.Remap(KeyTexts);
    map.Remap(KeyBindingMessage);
    map.Remap(Pages);
    map.Remap(KeyParts);
    map.Remap(KeyPartText);
    map.Remap(PageButtons);
}
