#pragma once
// The settings panel, in the menu and in a ride's pause: three pages, the general one (volumes, steering,
// the ride's extras, language), the keyboard's riding keys (in parts, turned with arrows) and the picture
// (follow camera, window, quality). Every change is stored and in force at
// once (game/state/GameSettings.h, game/state/KeyBindings.h). Rebinding waits for the next key: Escape leaves
// the key as it was; a key another action uses is refused with a line saying which.
//
// Objects (the panel's builder names them so): the value texts "SettingValue_N" (N a settings::Setting),
// the buttons "SettingDownBtn_N" / "SettingUpBtn_N", the pages "SettingsGeneralPage", "SettingsKeysPage" and
// "SettingsPicturePage" with their buttons "SettingsPageBtn_0" / "_1" / "_2", the key texts "KeyText_N" on
// "RebindKeyBtn_N" (N an action of the key list) in the parts "SettingsKeysPart_0" ... turned by
// "KeysPartBtn_0" (back) and "KeysPartBtn_1" (on), "ResetKeysBtnFunction", the message line
// "KeyBindingMessage" and "ControlsBtnFunction".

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
    /// The pages by their number: 0 general, 1 keys, 2 picture.
    std::vector<fw::GameObject*> Pages;
    /// The parts of the key list, one on show at a time, and the text saying which ("2/3").
    std::vector<fw::GameObject*> KeyParts;
    fw::Text* KeyPartText = nullptr;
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
    /// Shows page `page` (0 general, 1 keys, 2 picture).
    void SettingsPageBtn(int page);
    /// Shows the part of the key list `step` (-1 or +1) from the one on show, going round.
    void KeysPartBtn(int step);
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

    void ShowKeyPart(int part);

    int rebinding_ = -1;
    int keyPart_ = 0;
};
