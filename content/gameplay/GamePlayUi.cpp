/*
 * Builds the whole screen interface of a ride under one canvas: the heads-up display, the pause,
 * settings, game-over and completion panels, short notices and the loading screen. The central
 * object is the MyCanvasMannager on the canvas; it is made first, its pointers are filled in as
 * each piece is created, and the ride's panel buttons call back into it. The riding controls work
 * differently: each stands for a key and has no callback. The panels start switched off and the
 * heads-up display starts on. Focus navigation is set up near the end, because it looks buttons up
 * by name and they must exist by then.
 */
#include "content/gameplay/GamePlayUi.h"

#include <functional>
#include <string>

#include "content/settings/SettingsUi.h"
#include "engine/input/Input.h"
#include "engine/platform/Lang.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/PanelController.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/input/TouchControlTable.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/Timer.h"
#include "game/state/SavingNotice.h"

namespace content {
namespace {

using fw::Color;
using fw::UiRect;
using fw::Vector2;

// The colours carry meaning across the panels: accent for titles, coins and the extra-time, skip
// and double-coins offers, green for going on and for stunts, blue for the settings and the side
// buttons, red for leaving or going back.
constexpr Color kPanelColour = Color::FromHex(0x101820);
// Partly see-through (alpha 0.72), so the ride still shows faintly behind a badge.
constexpr Color kBadgeColour{0.06f, 0.09f, 0.13f, 0.72f};
constexpr Color kAccent = Color::FromHex(0xF2A541);
constexpr Color kGreen = Color::FromHex(0x3BB273);
constexpr Color kBlue = Color::FromHex(0x2E6FD8);
constexpr Color kRed = Color::FromHex(0xD1495B);

// A button of the heads-up display that holds its key while a finger or the mouse presses it.
fw::GameObject& KeyButton(fw::World& w, const std::string& name, fw::Transform& parent, const UiRect& rect,
                          const std::string& label, fw::KeyCode key, Color colour) {
    auto& image = fw::CreateImage(w, name, parent, rect, colour);
    fw::CreateText(w, "Text", image.transform(), UiRect::Stretch(), label, 22);
    // There is no click handler here: a press reaches the game as this key, so a different key
    // gives the button a different action.
    image.gameObject().AddComponent<fw::OnScreenButton>().key = key;
    return image.gameObject();
}

// A rounded badge of the heads-up display: a dark plate with a caption and a value text.
fw::GameObject& Badge(fw::World& w, const std::string& name, fw::Transform& parent, Vector2 anchor,
                      Vector2 pos, const std::string& caption, fw::Text*& value, const std::string& valueName,
                      float width = 190) {
    // The texts are 10 units narrower than the plate, so a 190-wide badge has 180 for its caption
    // and for its value. A longer translation has to fit in that.
    auto& plate = fw::CreateImage(w, name, parent, UiRect::At(anchor, pos, {width, 78}), kBadgeColour);
    fw::CreateText(w, name + "Caption", plate.transform(), UiRect::At({0.5f, 1}, {0, -5}, {width - 10, 22}),
                   caption, 17, Color{0.8f, 0.85f, 0.9f, 1});
    // The value text is handed back through the reference parameter, so a caller can pass a field
    // of MyCanvasMannager and have it filled directly. It reads "0" until something writes to it.
    value = &fw::CreateText(w, valueName, plate.transform(), UiRect::At({0.5f, 0}, {0, 5}, {width - 10, 44}),
                            "0", 34, Color::white());
    return plate.gameObject();
}

// Makes a modal panel in two layers: a dimming image over the whole canvas and, as its child, a
// box of the given size with the title. The dimming image is what is returned, so switching that
// one object shows or hides everything. Contents belong in the box, which BoxOf finds.
fw::GameObject& Panel(fw::World& w, const std::string& name, fw::Transform& canvas, const std::string& title,
                      Vector2 size = {620, 440}) {
    auto& dim = fw::CreateImage(w, name, canvas, UiRect::Stretch(), Color{0, 0, 0, 0.55f});
    // The box is named after its panel with "Box" added; BoxOf depends on exactly this name.
    auto& box = fw::CreateImage(w, name + "Box", dim.transform(), UiRect::At({0.5f, 0.5f}, {0, 0}, size),
                                kPanelColour);
    fw::CreateText(w, name + "Title", box.transform(), UiRect::At({0.5f, 1}, {0, -50}, {size.x - 40, 60}),
                   title, 42, kAccent);
    dim.gameObject().SetActive(false);
    return dim.gameObject();
}

// Precondition: the panel came from Panel and still has the name it was given, since the box is
// found by that name. The panel may be switched off, as it is while the contents are being added.
fw::Transform& BoxOf(fw::GameObject& panel) {
    return *panel.transform().Find(panel.name + "Box");
}

}  // namespace

// Call this once per world: objects get fixed names, and the focus set-up finds buttons by them.
// The caller still has to fill in the returned component's bicycles, maps, levels and templates,
// which are not known here.
MyCanvasMannager& BuildGamePlayUi(fw::World& w) {
    fw::Canvas& canvas = fw::CreateCanvas(w, "GamePlayCanvas");
    canvas.expand = true;  // any screen shape: never narrower or shorter than the 16:9 layout
    fw::Transform& root = canvas.transform();
    // Made before any button, because the handlers below capture this component by reference. It
    // sits on the canvas that holds those buttons.
    auto& c = canvas.gameObject().AddComponent<MyCanvasMannager>();
    auto& panels = canvas.gameObject().AddComponent<fw::PanelController>();
    c.MyCanvasAnimator = &panels;

    // ---- heads-up display ----
    auto& hud = fw::CreateUiObject(w, "GamePlayPannel", root, UiRect::Stretch());
    c.GamePlayPannel = &hud.gameObject();
    fw::Transform& h = hud.transform();

    fw::Text* timeText = nullptr;
    // Badge has to run before the Timer is added, as it is what sets timeText. The Timer goes on
    // the badge object itself, so the two are switched together.
    c.MyTimeImage =
        &Badge(w, "MyTimeImage", h, {0.5f, 1}, {0, -52}, fw::Tr("hud.time"), timeText, "timertext");
    auto& timer = c.MyTimeImage->AddComponent<Timer>();
    timer.timertext = timeText;
    // The checkpoint and distance badges are centred 200 units apart, at 115 and 315; being 190
    // wide, they have 10 units between them.
    c.MyRemaingCheckPointImage =
        &Badge(w, "MyRemaingCheckPointImage", h, {0, 1}, {115, -52}, fw::Tr("common.checkpoints"),
               c.MyCheckPointRemaing, "MyCheckPointRemaing");
    c.MyDistanceImage = &Badge(w, "MyDistanceImage", h, {0, 1}, {315, -52}, fw::Tr("hud.distance"),
                               c.MyDistance, "MyDistance");
    // These three start hidden, while speed and coins are left on.
    for (fw::GameObject* g : {c.MyTimeImage, c.MyRemaingCheckPointImage, c.MyDistanceImage})
        g->SetActive(false);
    // The coins and, under them, the speedometer, left of the pause, horn and view buttons and clear of the
    // controls card of a first ride in the middle.
    c.MySpeedImage =
        &Badge(w, "MySpeedImage", h, {1, 1}, {-144, -140}, fw::Tr("hud.speed"), c.MySpeed, "MySpeed", 170);
    fw::Text* coins = nullptr;
    Badge(w, "MyCoinsImage", h, {1, 1}, {-144, -52}, fw::Tr("hud.coins"), coins, "MyTotalCoins", 170);
    c.MyTotalCoins = coins;
    // Badge makes every value white, so the coins are recoloured afterwards.
    c.MyTotalCoins->color = kAccent;

    // Buttons that send the keys the session, the bicycle and the stunts read, as the touch controls' table
    // names them: pause, horn and view down the right edge, the stunts along the bottom. 80 units high: a
    // finger's 44 points on a phone held sideways (412 points high: 0.57 points a unit).
    const auto side = touch::SideButtons();
    // The first button is at -52, the second at -150, the third at -238. The wider first step of
    // 98 sets the first button apart by 18 units instead of 8, the buttons being 80 high. The case
    // i == 0 is split off also because i is unsigned, and i - 1 would wrap round to a huge number.
    for (std::size_t i = 0; i < side.size(); ++i)
        KeyButton(
            w, side[i].object, h,
            UiRect::At({1, 1}, {-58, -52.0f - (i == 0 ? 0.0f : 98.0f + 88.0f * static_cast<float>(i - 1))},
                       {80, 80}),
            touch::Label(side[i]), side[i].key, kBlue);
    const auto stunts = touch::StuntButtons();
    // The row starts at -275 and steps by 110, leaving 14 units between buttons 96 wide. It is
    // centred for six entries (-275 to 275); if the table's length changes, the start has to
    // change with it.
    for (std::size_t i = 0; i < stunts.size(); ++i)
        KeyButton(w, stunts[i].object, h,
                  UiRect::At({0.5f, 0}, {-275.0f + 110.0f * static_cast<float>(i), 56}, {96, 80}),
                  touch::Label(stunts[i]), stunts[i].key, kGreen);

    // ---- panels ----
    c.PausePannel = &Panel(w, "PausePannel", root, fw::Tr("pause.title"), {620, 480});
    fw::Transform& pause = BoxOf(*c.PausePannel);
    // The pause buttons are 80 high and 90 apart, at 95, 5, -85 and -175. The lowest ends at -215,
    // which leaves 25 units above the bottom edge of the 480-high box.
    fw::CreateButton(
        w, "ResumeBtnFunction", pause, UiRect::At({0.5f, 0.5f}, {0, 95}, {320, 80}), fw::Tr("pause.resume"),
        [&c] { c.ResumeBtnFunction(); }, kGreen);
    // The suffix after the dot keeps names apart where several panels have the same action, so a
    // lookup by name gets the button of the right panel.
    fw::CreateButton(w, "RestartBtnFunction.pause", pause, UiRect::At({0.5f, 0.5f}, {0, 5}, {320, 80}),
                     fw::Tr("common.restart"), [&c] { c.RestartBtnFunction(); });
    fw::CreateButton(
        w, "MainMenuBtnFunction.pause", pause, UiRect::At({0.5f, 0.5f}, {0, -175}, {320, 80}),
        fw::Tr("common.main_menu"), [&c] { c.MainMenuBtnFunction(); }, kRed);

    // The settings, over the pause panel; its Back returns to it.
    auto& settingsPanel = fw::CreateImage(w, "SettingPannel", root, UiRect::Stretch(), Color{0, 0, 0, 0.55f});
    settingsPanel.gameObject().SetActive(false);
    // The handlers copy this pointer. Capturing the local variable by reference would leave them
    // with a dangling reference once this function returns.
    fw::GameObject* settingsObject = &settingsPanel.gameObject();
    // Created after its neighbours because it needs settingsObject, but placed between Restart and
    // Main menu. It leaves the pause panel on, so Back has nothing to restore and just hides the
    // settings.
    fw::CreateButton(
        w, "SettingBtn.pause", pause, UiRect::At({0.5f, 0.5f}, {0, -85}, {320, 80}), fw::Tr("settings.title"),
        [settingsObject] { settingsObject->SetActive(true); }, kBlue);
    auto& settingsBox =
        fw::CreateImage(w, "SettingPannelBox", settingsPanel.transform(),
                        UiRect::At({0.5f, 0.5f}, kSettingsBoxCentre, kSettingsBoxSize), kPanelColour);
    fw::CreateText(w, "SettingPannelTitle", settingsBox.transform(),
                   UiRect{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -48}, {300, 60}}, fw::Tr("settings.title"),
                   42, kAccent);
    // The settings pages receive this function as their button maker, so their buttons are built
    // like the rest here. The font size is applied to the label afterwards, since CreateButton is
    // not given one.
    BuildSettingsPages(
        w, *settingsObject, settingsBox.transform(),
        [&w](const std::string& name, fw::Transform& parent, const UiRect& rect, const std::string& label,
             std::function<void()> run, Color colour, float size) -> fw::Button& {
            fw::Button& b = fw::CreateButton(w, name, parent, rect, label, std::move(run), colour);
            if (auto* t = b.gameObject().GetComponentInChildren<fw::Text>(true)) t->fontSize = size;
            return b;
        });
    fw::CreateButton(
        w, "SettingBackBtn", settingsBox.transform(),
        UiRect{{0, 1}, {0, 1}, {0.5f, 0.5f}, kSettingsBackCentre, kSettingsBackSize}, fw::Tr("common.back"),
        [settingsObject] { settingsObject->SetActive(false); }, kRed);

    // "Controls" in the settings: the controls as a panel of their own over the whole settings box (the
    // controls card fills in the words for the input in hand); its Back returns to the settings.
    auto& help = fw::CreateImage(w, "ControlsHelpPannel", root, UiRect::Stretch(), Color{0, 0, 0, 0.35f});
    help.gameObject().SetActive(false);
    fw::GameObject* helpObject = &help.gameObject();
    // Uses the same centre and size constants as the settings box, and the same ones for Back, so
    // this panel covers that box exactly and Back stays in one place.
    auto& helpBox =
        fw::CreateImage(w, "ControlsHelpPannelBox", help.transform(),
                        UiRect::At({0.5f, 0.5f}, kSettingsBoxCentre, kSettingsBoxSize), kPanelColour);
    fw::CreateText(w, "ControlsHelpPannelTitle", helpBox.transform(),
                   UiRect{{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -48}, {300, 60}},
                   fw::Tr("settings.controls"), 42, kAccent);
    // The text area is 170 units shorter than the box and sits 30 below its centre. That leaves
    // 115 units free at the top, where the title reaches down to 78, and 55 at the bottom.
    fw::CreateText(w, "ControlsHelpText", helpBox.transform(),
                   UiRect::At({0.5f, 0.5f}, {0, -30}, {kSettingsBoxSize.x - 60, kSettingsBoxSize.y - 170}),
                   "", 24, Color::white());
    fw::Button& helpBack = fw::CreateButton(
        w, "ControlsBackBtn", helpBox.transform(),
        UiRect{{0, 1}, {0, 1}, {0.5f, 0.5f}, kSettingsBackCentre, kSettingsBackSize}, fw::Tr("common.back"),
        [helpObject] { helpObject->SetActive(false); }, kRed);

    // 660 wide: the large banner at the top right (300 units from the edge) stays clear of the box.
    c.GameOverPannel = &Panel(w, "GameOverPannel", root, fw::Tr("over.title"), {660, 480});
    fw::Transform& over = BoxOf(*c.GameOverPannel);
    c.failText = &fw::CreateText(w, "failText", over, UiRect::At({0.5f, 0.5f}, {0, 95}, {620, 90}), "", 26);
    // The extra-time and skip offers take the same place in the box, so no more than one of them
    // should be on at a time. Each button has a holder object around it, and switching the holder
    // switches the whole offer.
    auto& extra = fw::CreateUiObject(w, "ExteraTimmerBtn", over, UiRect::At({0.5f, 0.5f}, {0, 0}, {620, 80}));
    c.ExteraTimmerBtn = &extra.gameObject();
    // The 40 fills in the number in the label and nothing else. The same number is written again
    // for ExteraTimeText below, so the two must be changed together.
    c.ExteraTimeWatchVideoBtn = &fw::CreateButton(
        w, "ExteraTimeBtnFunction", extra.transform(), UiRect::At({0.5f, 0.5f}, {0, 0}, {440, 80}),
        fw::TrN("over.extra_time", 40), [&c] { c.ExteraTimeBtnFunction(); }, kAccent);
    auto& skip = fw::CreateUiObject(w, "SkipLevelBtn", over, UiRect::At({0.5f, 0.5f}, {0, 0}, {620, 80}));
    c.SkipLevelBtn = &skip.gameObject();
    c.SkipLevelWatchVideoBtn = &fw::CreateButton(
        w, "SkipLevelBtnFunction", skip.transform(), UiRect::At({0.5f, 0.5f}, {0, 0}, {440, 80}),
        fw::Tr("over.skip"), [&c] { c.SkipLevelBtnFunction(); }, kAccent);
    // Two 300-wide buttons at -165 and 165 leave 30 units between them and 15 to each side of the
    // 660-wide box.
    fw::CreateButton(w, "RestartBtnFunction.gameover", over,
                     UiRect::At({0.5f, 0.5f}, {-165, -130}, {300, 80}), fw::Tr("common.restart"),
                     [&c] { c.RestartBtnFunction(); });
    fw::CreateButton(
        w, "MainMenuBtnFunction.gameover", over, UiRect::At({0.5f, 0.5f}, {165, -130}, {300, 80}),
        fw::Tr("common.main_menu"), [&c] { c.MainMenuBtnFunction(); }, kRed);

    c.CompletePannel = &Panel(w, "CompletePannel", root, fw::Tr("complete.title"), {660, 480});
    fw::Transform& done = BoxOf(*c.CompletePannel);
    auto& dbl =
        fw::CreateUiObject(w, "DoubleYourCoinBtn", done, UiRect::At({0.5f, 0.5f}, {0, 50}, {620, 80}));
    c.DoubleYourCoinBtn = &dbl.gameObject();
    // Three rows fit under the title: this offer at 50, Next at -45, and Restart beside Main menu
    // at -135.
    c.DoubleCoinsWatchVideoBtn = &fw::CreateButton(
        w, "DoubleYourCoinsBtnFunction", dbl.transform(), UiRect::At({0.5f, 0.5f}, {0, 0}, {440, 80}),
        fw::Tr("complete.double"), [&c] { c.DoubleYourCoinsBtnFunction(); }, kAccent);
    fw::CreateButton(
        w, "NextBtnFunction", done, UiRect::At({0.5f, 0.5f}, {0, -45}, {320, 80}), fw::Tr("complete.next"),
        [&c] { c.NextBtnFunction(); }, kGreen);
    fw::CreateButton(w, "RestartBtnFunction.complete", done,
                     UiRect::At({0.5f, 0.5f}, {-165, -135}, {300, 80}), fw::Tr("common.restart"),
                     [&c] { c.RestartBtnFunction(); });
    fw::CreateButton(
        w, "MainMenuBtnFunction.complete", done, UiRect::At({0.5f, 0.5f}, {165, -135}, {300, 80}),
        fw::Tr("common.main_menu"), [&c] { c.MainMenuBtnFunction(); }, kRed);

    // This notice and the two after it hold text and no button, so the player cannot close them
    // from the panel itself. They are therefore left out of the focus round, and they are not
    // registered for fading either.
    c.ExteraTimePannel = &Panel(w, "ExteraTimePannel", root, fw::Tr("extra.title"), {560, 300});
    fw::CreateText(w, "ExteraTimeText", BoxOf(*c.ExteraTimePannel),
                   UiRect::At({0.5f, 0.5f}, {0, -20}, {500, 80}), fw::TrN("extra.text", 40), 26);
    c.SkipLevelPannel = &Panel(w, "SkipLevelPannel", root, fw::Tr("skip.title"), {560, 300});
    fw::CreateText(w, "SkipLevelText", BoxOf(*c.SkipLevelPannel),
                   UiRect::At({0.5f, 0.5f}, {0, -20}, {500, 80}), fw::Tr("skip.text"), 26);
    c.DoubleCoinsPannel = &Panel(w, "DoubleCoinsPannel", root, fw::Tr("double.title"), {560, 300});
    fw::CreateText(w, "DoubleCoinsText", BoxOf(*c.DoubleCoinsPannel),
                   UiRect::At({0.5f, 0.5f}, {0, -20}, {500, 80}), fw::Tr("double.text"), 26);

    auto& loading = fw::CreateImage(w, "LoadingPannel", root, UiRect::Stretch(), kPanelColour);
    fw::CreateText(w, "LoadingText", loading.transform(), UiRect::At({0.5f, 0.5f}, {0, 0}, {600, 80}),
                   fw::Tr("common.loading"), 48, kAccent);
    loading.gameObject().SetActive(false);
    c.LoadingPannel = &loading.gameObject();

    // These strings repeat the object names used above, so a rename has to be made in both places.
    for (const char* p : {"GamePlayPannel", "PausePannel", "GameOverPannel", "CompletePannel"})
        panels.AddPanel(fw::PanelDesc{.parameter = p, .motion = fw::PanelMotion::Fade});

    // Without a mouse the arrows or the d-pad go round the buttons of the pause, game-over and completion
    // panels, Return or A presses (the riding controls on the screen are not in the round).
    auto& focus = root.gameObject().AddComponent<fw::FocusNavigator>();
    // The search must include inactive objects, because the panels holding these buttons are
    // switched off by now. An unknown name, or an object without a Button, gives nullptr.
    auto button = [&w](const char* name) -> fw::Button* {
        fw::GameObject* g = w.FindIncludingInactive(name);
        return g ? g->GetComponent<fw::Button>() : nullptr;
    };
    focus.AddPanel({.panel = c.PausePannel, .first = {button("ResumeBtnFunction")}});
    // No back for Escape here: in a ride Escape pauses (again), so the panel's own Back leaves it.
    focus.AddPanel({.panel = settingsObject, .first = {button("SettingDownBtn_0")}});
    focus.AddPanel({.panel = helpObject, .first = {&helpBack}});
    // Restart is listed as well as the extra-time button because that one lies in a holder that
    // can be switched off, while Restart is directly in the box.
    focus.AddPanel({.panel = c.GameOverPannel,
                    .first = {button("ExteraTimeBtnFunction"), button("RestartBtnFunction.gameover")}});
    focus.AddPanel({.panel = c.CompletePannel, .first = {button("NextBtnFunction")}});
    // Over everything, under the time badge: said only while progress cannot be saved, and when it is again.
    fw::CreateText(w, "SavingNotice", root, UiRect::At({0.5f, 1}, {0, -112}, {760, 26}), "", 19, kAccent)
        .gameObject()
        .AddComponent<SavingNotice>();
    return c;
}

}  // namespace content
