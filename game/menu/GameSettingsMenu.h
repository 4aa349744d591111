#pragma once
// The settings panel, in the menu and in a ride's pause: two pages, one with the volumes, the window, the
// follow camera and steering, one with the keyboard's riding keys. Every change is stored and in force at
// once (game/state/GameSettings.h, game/state/KeyBindings.h). Rebinding waits for the next key: Escape leaves
// the key as it was; a key another action uses is refused with a line saying which.
//
// Objects (the panel's builder names them so): the value texts "SettingValue_N" (N a settings::Setting),
// the buttons "SettingDownBtn_N" / "SettingUpBtn_N", the pages "SettingsGeneralPage" and "SettingsKeysPage"
// with their buttons "SettingsPageBtn_0" / "_1", the key texts "KeyText_N" on "RebindKeyBtn_N" (N an action
// of the key list), "ResetKeysBtnFunction", the message line "KeyBindingMessage" and "ControlsBtnFunction".

#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace fw {
class Button;
class Text;
}  // namespace fw

class GameSettingsMenu : public fw::Behaviour<GameSettingsMenu> {
public:
    /// The value text of each setting, indexed by settings::Setting (nullptr where the panel has no row).
    std::vector<fw::Text*> SettingValues;
    /// The key text of each action of the key list, in its order.
    std::vector<fw::Text*> KeyTexts;
    /// The line under the key list: what was bound, what was refused, "Press a key for ...".
    fw::Text* KeyBindingMessage = nullptr;
    /// The two pages.
    fw::GameObject* GeneralPage = nullptr;
    fw::GameObject* KeysPage = nullptr;
    /// The page buttons; the one of the page on show is lit, the other dimmed.
    std::vector<fw::Button*> PageButtons;
    /// Shows the controls help card again (set by the scene when it has one); without it "Controls" opens
    /// the key list.
    std::function<void()> showControlsHelp;

    /// Refreshes the texts and opens on the first page.
    void OnEnable() override;
    /// A key being waited for is given up.
    void OnDisable() override;
    /// Takes the key being waited for; keeps the texts current.
    void Update() override;

    /// One step down or up of setting `setting` (a settings::Setting); on/off settings flip.
    void SettingDownBtn(int setting);
    void SettingUpBtn(int setting);
    /// Shows page 0 (general) or 1 (keys).
    void SettingsPageBtn(int page);
    /// Waits for the next key to give to action `action` of the key list.
    void RebindKeyBtn(int action);
    /// Every action back on its default key.
    void ResetKeysBtnFunction();
    /// Shows the controls help again (or the key list).
    void ControlsBtnFunction();

    /// The action waiting for its key, -1 when none.
    int rebinding() const { return rebinding_; }

private:
    void Refresh();
    void Message(const std::string& text);
    void RemapReferences(const fw::CloneMap& map) override;

    int rebinding_ = -1;
};
