/*
 * Lays out the three settings pages inside one box and wires them to a GameSettingsMenu put on the
 * panel. The buttons call back into that menu with a number: a page, a setting, an action or a
 * step. The texts that show values start empty, and the menu gets pointers to them in tables
 * indexed by setting or by action. The general page is the one left active at the end.
 */
#include "content/settings/SettingsUi.h"

#include <cstddef>

#include "engine/platform/Lang.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/menu/GameSettingsMenu.h"
#include "game/session/ControlsCard.h"
#include "game/state/GameSettings.h"
#include "game/state/KeyBindings.h"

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

// Anchors the rect to the middle of the parent's top edge, so x counts from the centre line and y
// is negative going down.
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
    // The button closures run long after this function has returned, so they capture this pointer
    // and their number by value. The component has to live as long as the buttons do.
    GameSettingsMenu* menu = &m;
    SettingsUi out;
    out.menu = menu;

    // Page buttons under the title, Controls at their right (on the general page).
    constexpr float kTabY = -140.0f;
    const std::string pages[] = {fw::Tr("settings.general"), fw::Tr("settings.keys"),
                                 fw::Tr("settings.picture")};
    // Centres fall at x = -330, -110 and 110. The Controls button at 330 continues the same 220
    // step, and a width of 200 leaves gaps of 20.
    for (int i = 0; i < 3; ++i)
        m.PageButtons.push_back(&button(
            "SettingsPageBtn_" + std::to_string(i), box,
            Top({-330.0f + 220.0f * static_cast<float>(i), kTabY}, {200, kSettingsControlHeight}), pages[i],
            [menu, i] { menu->SettingsPageBtn(i); }, kBlue, 26));

    auto& general = fw::CreateUiObject(w, "SettingsGeneralPage", box, UiRect::Stretch());
    auto& keys = fw::CreateUiObject(w, "SettingsKeysPage", box, UiRect::Stretch());
    auto& picture = fw::CreateUiObject(w, "SettingsPicturePage", box, UiRect::Stretch());
    // fw::Tr("settings.controls") brings the controls card up again (now in a ride, on the next ride from the menu).
    m.showControlsHelp = [] { ControlsCard::ShowAgain(); };
    // Same order as the page buttons above, so button i and Pages[i] belong together.
    m.Pages = {&general.gameObject(), &keys.gameObject(), &picture.gameObject()};
    out.general = &general.transform();
    out.keys = &keys.transform();
    out.picture = &picture.transform();

    // ---- general and picture: two columns of rows, a label and the value between its steps (or one
    // on/off button), every control 80 units high ----
    const float h = kSettingsControlHeight;
    // Indexed by the number of the Setting, not by the order of the rows below; a setting without
    // a row keeps its null entry.
    m.SettingValues.assign(settings::kSettingCount, nullptr);
    struct Row {
        Setting setting;
        fw::Transform* page;
        int column, row;
    };
    fw::Transform* g = &general.transform();
    fw::Transform* p = &picture.transform();
    // Each entry is setting, page, column, row. The general page's right column stops after row 1,
    // because the rows from kSettingsFreeRow (2) on belong to the caller.
    const Row rows[] = {
        {Setting::MusicVolume, g, 0, 0}, {Setting::EffectsVolume, g, 0, 1},  {Setting::Steering, g, 0, 2},
        {Setting::Vibration, g, 0, 3},   {Setting::Language, g, 0, 4},       {Setting::Speedometer, g, 1, 0},
        {Setting::GhostRiders, g, 1, 1}, {Setting::CameraDistance, p, 0, 0}, {Setting::CameraHeight, p, 0, 1},
        {Setting::Quality, p, 0, 2},     {Setting::RenderScale, p, 0, 3},    {Setting::FullScreen, p, 1, 0},
        {Setting::FrameRate, p, 1, 1},
    };
    for (const Row& r : rows) {
        const int n = static_cast<int>(r.setting);
        const std::string id = std::to_string(n);
        const settings::SettingInfo& info = settings::Info(r.setting);
        fw::Transform& page = *r.page;
        const float x = SettingsColumnX(r.column);
        const float y = SettingsRowY(r.row);
        // The label covers x-210 to x-40 of its column, so in the left column (x = -220) it runs
        // from -430 to -260. Longer names wrap.
        Label(w, "SettingLabel_" + id, page, Top({x - 125, y}, {170, h}),
              fw::Tr("setting." + std::string(info.key)), 22)
            .wrap = true;
        // A cycling setting has one wide button, x-25 to x+215, that steps forward through
        // SettingUpBtn. Its value text is a child of the button, which is why the button's own
        // label is empty.
        if (info.cycles()) {
            // A switch with a name of its own (the ghost's "GhostRiderToggle") is found by that name.
            fw::Button& b = button(
                info.toggleName ? std::string(info.toggleName) : "SettingUpBtn_" + id, page,
                Top({x + 95, y}, {240, h}), "", [menu, n] { menu->SettingUpBtn(n); }, kSlate, 24);
            m.SettingValues[static_cast<std::size_t>(n)] =
                &Label(w, "SettingValue_" + id, b.transform(), UiRect::Stretch(), "", 24, Color::white(),
                       fw::TextAnchor::MiddleCenter);
        } else {
            // The stepped form shares the same space between three parts: minus from x-35 to x+45,
            // the value from x+52 to x+132, plus from x+135 to x+215.
            button(
                "SettingDownBtn_" + id, page, Top({x + 5, y}, {80, h}), "-",
                [menu, n] { menu->SettingDownBtn(n); }, kSlate, 34);
            m.SettingValues[static_cast<std::size_t>(n)] =
                &Label(w, "SettingValue_" + id, page, Top({x + 92, y}, {80, h}), "",
                       r.setting == Setting::Quality ? 20.0f : 24.0f, kAccent, fw::TextAnchor::MiddleCenter);
            button(
                "SettingUpBtn_" + id, page, Top({x + 175, y}, {80, h}), "+",
                [menu, n] { menu->SettingUpBtn(n); }, kSlate, 34);
        }
    }
    button(
        "ControlsBtnFunction", general.transform(), Top({330, kTabY}, {200, h}), fw::Tr("settings.controls"),
        [menu] { menu->ControlsBtnFunction(); }, kSlate, 24);

    // ---- keys: two columns of four actions, each with its key (and its second key), in parts turned by
    // the arrows beside the message line ----
    constexpr int kRowsPerPart = 8;
    const auto actions = keybindings::Actions();
    // One entry for each action, second keys included, so an index here is the same number that
    // RebindKeyBtn receives.
    m.KeyTexts.assign(actions.size(), nullptr);
    int row = -1;
    fw::Transform* part = nullptr;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const keybindings::KeyAction& a = actions[i];
        // An action marked second stays on the row of the action before it, so the row moves on
        // for first keys alone. The list must begin with a first key: until then row is -1 and
        // part is null.
        if (!a.second) {
            ++row;
            // A new holder starts at rows 0, 8, 16 and so on, so the number of parts follows from
            // the number of actions.
            if (row % kRowsPerPart == 0) {
                auto& holder = fw::CreateUiObject(w, "SettingsKeysPart_" + std::to_string(row / kRowsPerPart),
                                                  keys.transform(), UiRect::Stretch());
                m.KeyParts.push_back(&holder.gameObject());
                part = &holder.transform();
            }
        }
        // Rows fill the left column first, then the right. Row 13 is place 5 of part 1: column 1,
        // row 1, centred at x = 220, y = -311.
        const int inPart = row % kRowsPerPart;
        const float x = SettingsColumnX(inPart / 4);
        const float y = SettingsRowY(inPart % 4);
        if (!a.second)
            Label(w, "KeyLabel_" + std::to_string(i), *part, Top({x - 125, y}, {170, h}),
                  keybindings::ActionLabel(static_cast<int>(i)), 20, kSoft)
                .wrap = true;
        const int n = static_cast<int>(i);
        // The first key's button covers x-35 to x+95 and the second key's x+100 to x+210, so both
        // fit beside one label.
        fw::Button& b = button(
            "RebindKeyBtn_" + std::to_string(i), *part,
            a.second ? Top({x + 155, y}, {110, h}) : Top({x + 30, y}, {130, h}), "",
            [menu, n] { menu->RebindKeyBtn(n); }, kKey, 20);
        m.KeyTexts[i] = &Label(w, "KeyText_" + std::to_string(i), b.transform(), UiRect::Stretch(), "", 20,
                               Color::white(), fw::TextAnchor::MiddleCenter);
    }
    // The key rows use places 0 to 3 of each column, which leaves the fifth for the controls
    // shared by all parts. Its centre is at -225 - 4 * 86 = -569, so it ends at -609, inside the
    // 620 high box.
    const float bottom = SettingsRowY(4);
    button(
        "KeysPartBtn_0", keys.transform(), Top({-400, bottom}, {80, h}), "<",
        [menu] { menu->KeysPartBtn(-1); }, kSlate, 34);
    m.KeyPartText = &Label(w, "KeysPartText", keys.transform(), Top({-320, bottom}, {70, h}), "", 22, kSoft,
                           fw::TextAnchor::MiddleCenter);
    button(
        "KeysPartBtn_1", keys.transform(), Top({-240, bottom}, {80, h}), ">",
        [menu] { menu->KeysPartBtn(1); }, kSlate, 34);
    m.KeyBindingMessage = &Label(w, "KeyBindingMessage", keys.transform(), Top({-10, bottom}, {360, h}), "",
                                 21, kAccent, fw::TextAnchor::MiddleLeft);
    m.KeyBindingMessage->wrap = true;
    button(
        "ResetKeysBtnFunction", keys.transform(), Top({315, bottom}, {250, h}), fw::Tr("keys.reset"),
        [menu] { menu->ResetKeysBtnFunction(); }, kSlate, 22);
    // Hidden once everything on them has been built, which leaves the general page showing, in
    // line with the first page button.
    keys.gameObject().SetActive(false);
    picture.gameObject().SetActive(false);
    return out;
}

}  // namespace content
