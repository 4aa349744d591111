#include "content/settings/SettingsUi.h"

#include <cstddef>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/platform/Lang.h"
#include "game/state/KeyBindings.h"
#include "game/menu/GameSettingsMenu.h"
#include "game/session/ControlsCard.h"
#include "game/state/GameSettings.h"

namespace content {
namespace {

using fw::Color;
using fw::UiRect;
using fw::Vector2;
using settings::Setting;

constexpr Color kSlate = Color::FromHex(0x33415C);
constexpr Color kBlue = Color::FromHex(0x2E6FD8);
constexpr Color kKey = Color::FromHex(0x24344D);
constexpr Color kSoft{0.82f, 0.87f, 0.93f, 1};
constexpr Color kAccent = Color::FromHex(0xF2A541);

UiRect Top(Vector2 centre, Vector2 size) {
    return UiRect{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, centre, size};
}

fw::Text& Label(fw::World& w, const std::string& name, fw::Transform& parent, const UiRect& rect,
                const std::string& text, float size, Color colour = Color::white(),
                fw::TextAnchor align = fw::TextAnchor::MiddleLeft) {
    fw::Text& t = fw::CreateText(w, name, parent, rect, text, size, colour);
    t.alignment = align;
    return t;
}

}  // namespace

SettingsUi BuildSettingsPages(fw::World& w, fw::GameObject& panel, fw::Transform& box,
                              const SettingsButtonMaker& button) {
    auto& m = panel.AddComponent<GameSettingsMenu>();
    GameSettingsMenu* menu = &m;
    SettingsUi out;
    out.menu = menu;

    // Page buttons under the title.
    const std::string pages[] = {fw::Tr("settings.general"), fw::Tr("settings.keys")};
    for (int i = 0; i < 2; ++i)
        m.PageButtons.push_back(&button(
            "SettingsPageBtn_" + std::to_string(i), box, Top({i ? 115.0f : -115.0f, -112}, {210, 54}),
            pages[i], [menu, i] { menu->SettingsPageBtn(i); }, kBlue, 26));

    auto& general = fw::CreateUiObject(w, "SettingsGeneralPage", box, UiRect::Stretch());
    auto& keys = fw::CreateUiObject(w, "SettingsKeysPage", box, UiRect::Stretch());
    // fw::Tr("settings.controls") brings the controls card up again (now in a ride, on the next ride from the menu).
    m.showControlsHelp = [] { ControlsCard::ShowAgain(); };
    m.GeneralPage = &general.gameObject();
    m.KeysPage = &keys.gameObject();
    out.general = &general.transform();
    out.keys = &keys.transform();

    // ---- general: two columns of rows, a label and the value between its steps (or one on/off button) ----
    m.SettingValues.assign(settings::kSettingCount, nullptr);
    struct Row {
        Setting setting;
        float x, y;
    };
    const Row rows[] = {
        {Setting::MusicVolume, -220, -190},   {Setting::EffectsVolume, -220, -242},
        {Setting::Steering, -220, -294},      {Setting::Quality, -220, -346},
        {Setting::Speedometer, -220, -398},   {Setting::CameraDistance, 220, -190},
        {Setting::CameraHeight, 220, -242},   {Setting::RenderScale, 220, -294},
        {Setting::FullScreen, 220, -346},     {Setting::FrameRate, 220, -398},
        {Setting::GhostRiders, 220, -450},    {Setting::Language, 220, -502},
        {Setting::Vibration, -220, -450},
    };
    for (const Row& r : rows) {
        const int n = static_cast<int>(r.setting);
        const std::string id = std::to_string(n);
        const settings::SettingInfo& info = settings::Info(r.setting);
        fw::Transform& page = general.transform();
        Label(w, "SettingLabel_" + id, page, Top({r.x - 105, r.y}, {200, 44}),
              fw::Tr("setting." + std::string(info.key)), 22);
        if (info.cycles()) {
            // A switch with a name of its own (the ghost's "GhostRiderToggle") is found by that name.
            fw::Button& b = button(
                info.toggleName ? std::string(info.toggleName) : "SettingUpBtn_" + id, page, Top({r.x + 115, r.y}, {190, 48}), "",
                [menu, n] { menu->SettingUpBtn(n); }, kSlate, 24);
            m.SettingValues[static_cast<std::size_t>(n)] =
                &Label(w, "SettingValue_" + id, b.transform(), UiRect::Stretch(), "", 24, Color::white(),
                       fw::TextAnchor::MiddleCenter);
        } else {
            button(
                "SettingDownBtn_" + id, page, Top({r.x + 45, r.y}, {48, 48}), "-",
                [menu, n] { menu->SettingDownBtn(n); }, kSlate, 30);
            m.SettingValues[static_cast<std::size_t>(n)] =
                &Label(w, "SettingValue_" + id, page, Top({r.x + 115, r.y}, {84, 44}), "",
                       r.setting == Setting::Quality ? 20.0f : 24.0f, kAccent, fw::TextAnchor::MiddleCenter);
            button(
                "SettingUpBtn_" + id, page, Top({r.x + 185, r.y}, {48, 48}), "+",
                [menu, n] { menu->SettingUpBtn(n); }, kSlate, 30);
        }
    }
    button(
        "ControlsBtnFunction", general.transform(), Top({340, -112}, {190, 54}), fw::Tr("settings.controls"),
        [menu] { menu->ControlsBtnFunction(); }, kSlate, 24);

    // ---- keys: three columns of actions, each with its key (and its second key) ----
    const auto actions = keybindings::Actions();
    m.KeyTexts.assign(actions.size(), nullptr);
    int row = -1;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const keybindings::KeyAction& a = actions[i];
        if (!a.second) ++row;
        const float x = -290.0f + 290.0f * static_cast<float>(row / 7);
        const float y = -172.0f - 50.0f * static_cast<float>(row % 7);
        if (!a.second)
            Label(w, "KeyLabel_" + std::to_string(i), keys.transform(), Top({x - 65, y}, {140, 40}), keybindings::ActionLabel(static_cast<int>(i)),
                  17, kSoft);
        const int n = static_cast<int>(i);
        fw::Button& b = button(
            "RebindKeyBtn_" + std::to_string(i), keys.transform(),
            a.second ? Top({x + 115, y}, {60, 40}) : Top({x + 45, y}, {72, 40}), "",
            [menu, n] { menu->RebindKeyBtn(n); }, kKey, 18);
        m.KeyTexts[i] = &Label(w, "KeyText_" + std::to_string(i), b.transform(), UiRect::Stretch(), "", 18,
                               Color::white(), fw::TextAnchor::MiddleCenter);
    }
    m.KeyBindingMessage = &Label(w, "KeyBindingMessage", keys.transform(), Top({-110, -540}, {640, 40}), "",
                                 21, kAccent, fw::TextAnchor::MiddleLeft);
    button(
        "ResetKeysBtnFunction", keys.transform(), Top({320, -540}, {220, 52}), fw::Tr("keys.reset"),
        [menu] { menu->ResetKeysBtnFunction(); }, kSlate, 22);
    keys.gameObject().SetActive(false);
    return out;
}

}  // namespace content
