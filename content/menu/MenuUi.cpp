/*
 * Builds the whole main menu in code and wires it to the game's menu object. BuildMenuUi makes the
 * canvas, the panel controller and the click sound, then runs one builder per screen; each builder
 * creates its objects through Kit and stores the ones the menu needs in MainMenuMannager's fields.
 * A button made by Kit plays the click and then calls a method of the menu. Once the builders are
 * done, two tables read those fields and find buttons by object name to register the panels for
 * switching and for keyboard or gamepad focus. The builders must therefore run first, and a
 * renamed button must be renamed in the focus table too.
 */
#include "content/menu/MenuUi.h"

#include <functional>
#include <string>

#include "content/effects/Effects.h"
#include "content/menu/MenuArt.h"
#include "content/settings/SettingsUi.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Lang.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelController.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/menu/LevelBestTime.h"
#include "game/menu/LockBadge.h"
#include "game/menu/MainMenuMannager.h"
#include "game/menu/MainMenuMusicMannager.h"
#include "game/menu/SponserUrls.h"
#include "game/menu/StoreCaption.h"
#include "game/session/RunRecords.h"
#include "game/state/PrefKeys.h"
#include "game/state/RideChoice.h"
#include "game/state/SavingNotice.h"

namespace content {
namespace {

using fw::Color;
using fw::UiRect;
using fw::Vector2;

// kPlate is opaque as it stands, and the loading screen relies on that to hide the menu behind it.
// The boxes and the paint panel thin it with WithAlpha, while kBadge carries its own transparency.
constexpr Color kPlate = Color::FromHex(0x101820);
constexpr Color kBadge{0.06f, 0.09f, 0.13f, 0.78f};
constexpr Color kAccent = Color::FromHex(0xF2A541);
constexpr Color kGreen = Color::FromHex(0x3BB273);
constexpr Color kBlue = Color::FromHex(0x2E6FD8);
constexpr Color kRed = Color::FromHex(0xD1495B);
constexpr Color kSlate = Color::FromHex(0x33415C);
constexpr Color kSoft{0.82f, 0.87f, 0.93f, 1};

// A rectangle whose centre sits at `centre` from an anchor point of the parent (canvas units).
UiRect At(Vector2 anchor, Vector2 centre, Vector2 size) {
    // Both anchors are the same point, so the size is absolute and does not follow the parent.
    // Offsets grow right and up: anchor {1, 1}, centre {-155, -55} and size {250, 70} put a plate
    // 30 units from the right edge and 20 below the top.
    return UiRect{anchor, anchor, {0.5f, 0.5f}, centre, size};
}

// Everything the panels are built with: the world, the controller and the click sound.
struct Kit {
    // A Kit lives only on BuildMenuUi's stack and is gone once the menu is built. Handlers that
    // buttons keep must capture the address of the menu or of the click object, never the Kit
    // itself.
    fw::World& w;
    MainMenuMannager& menu;
    MainMenuMusicMannager& click;
    fw::PanelController& panels;

    // A button that clicks, then runs its handler.
    fw::Button& Button(const std::string& name, fw::Transform& parent, const UiRect& rect,
                       const std::string& label, std::function<void()> run, Color colour,
                       float fontSize = 30.0f) {
        // The handler is moved into a closure that starts the sound first, so the click is heard
        // even when the handler hides the panel or starts leaving the menu. The closure holds the
        // click object's address, so that object has to live as long as the buttons.
        fw::Button& b = fw::CreateButton(
            w, name, parent, rect, label,
            [sound = &click, run = std::move(run)] {
                sound->ClickSoundBtnFunction();
                run();
            },
            colour);
        // The search has to include inactive objects: Panel has already switched its panel off by
        // the time the buttons are added to it.
        if (auto* t = b.gameObject().GetComponentInChildren<fw::Text>(true)) t->fontSize = fontSize;
        return b;
    }
    fw::Text& Label(const std::string& name, fw::Transform& parent, const UiRect& rect,
                    const std::string& text, float size, Color colour = Color::white(),
                    fw::TextAnchor align = fw::TextAnchor::MiddleCenter) {
        fw::Text& t = fw::CreateText(w, name, parent, rect, text, size, colour);
        t.alignment = align;
        return t;
    }
    fw::Image& Icon(const std::string& name, fw::Transform& parent, const UiRect& rect, MenuIcon icon,
                    Color colour = Color::white()) {
        fw::Image& i = fw::CreateImage(w, name, parent, rect, colour, MenuIconTexture(icon));
        // Icons mostly lie on top of buttons; if they took the pointer they could swallow a press
        // meant for the button below.
        i.raycastTarget = false;
        i.preserveAspect = true;
        return i;
    }
    // A full-screen panel; `dim` darkens what lies under it and takes the pointer.
    fw::Transform& Panel(const std::string& name, fw::Transform& canvas, float dim, fw::GameObject*& field) {
        // With a dim of 0 the panel is a bare rectangle without an image, so the scene behind
        // stays fully visible and only the panel's own controls meet the pointer. The stores and
        // the main menu use this; dialogs and choice screens pass 0.45 to 0.6.
        fw::GameObject& panel =
            dim > 0.0f ? fw::CreateImage(w, name, canvas, UiRect::Stretch(), Color{0, 0, 0, dim}).gameObject()
                       : fw::CreateUiObject(w, name, canvas, UiRect::Stretch()).gameObject();
        // `field` is a reference to one of the menu's own pointers, so the menu and the tables at
        // the end of BuildMenuUi see the panel without a separate assignment. The panel starts
        // hidden, and its children are built while it is inactive.
        field = &panel;
        panel.SetActive(false);
        return panel.transform();
    }
    // A dark box with a title, centred in a panel.
    fw::Transform& Box(const std::string& name, fw::Transform& panel, Vector2 size, const std::string& title,
                       Vector2 at = {0, 0}) {
        auto& box = fw::CreateImage(w, name, panel, At({0.5f, 0.5f}, at, size), kPlate.WithAlpha(0.95f));
        // Anchored to both top corners with zero extra width, the band spans the box whatever its
        // size and is 6 units high.
        fw::CreateImage(w, name + "Band", box.transform(), UiRect{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 6}},
                        kAccent)
            .raycastTarget = false;
        Label(name + "Title", box.transform(), At({0.5f, 1}, {0, -48}, {size.x - 40, 60}), title, 40,
              kAccent);
        return box.transform();
    }
    // The title of a full-screen panel, top centre, with a line under it.
    void Heading(const std::string& name, fw::Transform& panel, const std::string& title,
                 const std::string& line) {
        auto& band = fw::CreateImage(w, name + "Heading", panel,
                                     UiRect{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 110}}, kBadge);
        band.raycastTarget = false;
        Label(name + "HeadingTitle", band.transform(), At({0.5f, 1}, {0, -38}, {700, 54}), title, 40,
              kAccent);
        Label(name + "HeadingLine", band.transform(), At({0.5f, 1}, {0, -80}, {900, 30}), line, 22, kSoft);
    }
    // The coin balance: a plate with the coin and the number, one of the menu's coin texts.
    void Coins(const std::string& suffix, fw::Transform& parent, Vector2 anchor, Vector2 at) {
        auto& plate = fw::CreateImage(w, "CoinPlate." + suffix, parent, At(anchor, at, {250, 70}), kBadge);
        plate.raycastTarget = false;
        // The coin covers 13 to 63 units of the 250-unit plate and the number's box 60 to 240. The
        // number is right-aligned, so a growing balance extends left towards the coin.
        Icon("CoinIcon." + suffix, plate.transform(), At({0, 0.5f}, {38, 0}, {50, 50}), MenuIcon::Coin,
             kAccent);
        fw::Text& t = Label("TotalCoins." + suffix, plate.transform(), At({1, 0.5f}, {-100, 0}, {180, 56}),
                            "0", 34, Color::white(), fw::TextAnchor::MiddleRight);
        // Appended, not assigned: the main menu and both stores each add a text, so the balance
        // has to be written to all the entries of TotalCoins.
        menu.TotalCoins.push_back(&t);
    }
    // A button with a picture on its left and the label centred in the room that is left.
    fw::Button& IconButton(const std::string& name, fw::Transform& parent, const UiRect& rect,
                           const std::string& label, MenuIcon icon, std::function<void()> run, Color colour,
                           float fontSize, float iconSize) {
        // The button is made with an empty label because its own text would be centred over the
        // icon. `fontSize` therefore goes to the separate label below and not to Button.
        fw::Button& b = Button(name, parent, rect, "", std::move(run), colour);
        // `room` is the strip kept for the icon: 18 units before it and 12 after. With an icon of
        // 38, room is 68, the icon covers 18 to 56, and the label, narrowed by 68 and shifted
        // right by 34, runs from 68 to the button's right edge.
        const float room = iconSize + 30.0f;
        Icon(name + "Icon", b.transform(), At({0, 0.5f}, {18.0f + iconSize * 0.5f, 0}, {iconSize, iconSize}),
             icon);
        Label("Text", b.transform(), UiRect{{0, 0}, {1, 1}, {0.5f, 0.5f}, {room * 0.5f, 0}, {-room, 0}},
              label, fontSize);
        return b;
    }
    // The back button of a panel, top left.
    void Back(int number, fw::Transform& parent, UiRect rect = At({0, 1}, {110, -55}, {180, 80})) {
        // `number` is both the argument of BackForAllBtn and the end of the object's name, by
        // which the focus table finds the button. Each screen needs its own number: 0 is the exit
        // box's stay button, 1 the settings, 2 and 3 the stores, 4 to 9 the mode, map and level
        // screens.
        IconButton(
            "BackForAllBtn_" + std::to_string(number), parent, rect, fw::Tr("common.back"),
            MenuIcon::ArrowLeft, [m = &menu, number] { m->BackForAllBtn(number); }, kSlate, 28, 38);
    }
    // A big choice card: a coloured button with a title and a line.
    fw::Button& Card(const std::string& name, fw::Transform& parent, Vector2 at, Vector2 size,
                     const std::string& title, const std::string& line, Color colour,
                     std::function<void()> run) {
        // Title and line are children placed from the card's centre, 40 up and 50 down, and their
        // widths follow `size`. The line wraps inside a 90-unit box, which limits how long a
        // translation can be.
        fw::Button& b = Button(name, parent, At({0.5f, 0.5f}, at, size), "", std::move(run), colour);
        Label(name + "Title", b.transform(), At({0.5f, 0.5f}, {0, 40}, {size.x - 30, 70}), title, 44);
        fw::Text& l = Label(name + "Line", b.transform(), At({0.5f, 0.5f}, {0, -50}, {size.x - 40, 90}), line,
                            22, Color{1, 1, 1, 0.9f});
        l.wrap = true;
        return b;
    }
    // A round browse arrow at the left or right edge.
    void Arrow(const std::string& name, fw::Transform& parent, bool left, std::function<void()> run) {
        fw::Button& b =
            Button(name, parent, At({left ? 0.0f : 1.0f, 0.5f}, {left ? 100.0f : -100.0f, 10}, {130, 130}),
                   "", std::move(run), kSlate.WithAlpha(0.9f));
        // Swapping the button's square picture for a disc makes it look round while the button
        // colour still tints it. The icon is then shifted 4 units towards the side it points to,
        // so that it looks centred.
        b.gameObject().GetComponent<fw::Image>()->sprite = fw::DiscTexture(128);
        Icon(name + "Icon", b.transform(), At({0.5f, 0.5f}, {left ? -4.0f : 4.0f, 0}, {70, 70}),
             left ? MenuIcon::ArrowLeft : MenuIcon::ArrowRight);
    }
    // The translucent plate under a store's name line, centred `y` above the bottom.
    void NamePlate(const std::string& name, fw::Transform& parent, float y) {
        // 96 units high around `y`: at 184, as both stores pass, it covers 136 to 232 above the
        // bottom. The store controls centred at 85 end at 133, just below it.
        fw::CreateImage(w, name, parent, At({0.5f, 0}, {0, y}, {820, 96}), kBadge).raycastTarget = false;
    }
    // A price group: the coin and the price text.
    fw::GameObject& Price(const std::string& name, const std::string& textName, fw::Transform& parent,
                          Vector2 at, fw::Text*& text) {
        auto& plate = fw::CreateImage(w, name, parent, At({0.5f, 0}, at, {300, 90}), kBadge);
        plate.raycastTarget = false;
        Icon(name + "Coin", plate.transform(), At({0, 0.5f}, {48, 0}, {58, 58}), MenuIcon::Coin, kAccent);
        // The text goes out through `text` and the whole plate through the return value, so one
        // call fills two of the menu's fields: the group to show or hide and the number to write.
        text = &Label(textName, plate.transform(), At({1, 0.5f}, {-118, 0}, {210, 70}), "0", 42, kAccent,
                      fw::TextAnchor::MiddleRight);
        return plate.gameObject();
    }
    // A store control: a group named after the menu's field holding the button named after its operation.
    fw::GameObject& Control(const std::string& group, const std::string& button, fw::Transform& parent,
                            Vector2 at, Vector2 size, const std::string& label, Color colour,
                            std::function<void()> run) {
        // The menu's field gets the holder, while the button inside carries the operation's name.
        // The two names must stay distinct, because the focus table looks up the button by name
        // and needs the object that has the Button component.
        auto& holder = fw::CreateUiObject(w, group, parent, At({0.5f, 0}, at, size));
        Button(button, holder.transform(), UiRect::Stretch(), label, std::move(run), colour, 36);
        return holder.gameObject();
    }
};

void MainMenu(Kit& k, fw::Transform& canvas, const MenuLinks& links) {
    MainMenuMannager* m = &k.menu;
    fw::Transform& p = k.Panel("MainMenuPannel", canvas, 0.0f, m->MainMenuPannel);
    // Panel leaves every screen hidden; this is the one that must be visible when the menu opens.
    m->MainMenuPannel->SetActive(true);

    // The game's name over a soft band on the left.
    auto& band = fw::CreateImage(k.w, "MainMenuTitleBand", p,
                                 UiRect{{0, 1}, {0, 1}, {0, 1}, {40, -40}, {560, 190}}, kBadge);
    band.raycastTarget = false;
    k.Label("MainMenuTitle", band.transform(), UiRect{{0, 1}, {0, 1}, {0, 1}, {30, -20}, {520, 110}},
            "FREEWHEEL", 88, kAccent, fw::TextAnchor::MiddleLeft);
    k.Label("MainMenuSubtitle", band.transform(), UiRect{{0, 1}, {0, 1}, {0, 1}, {32, -130}, {520, 40}},
            fw::Tr("menu.subtitle"), 28, kSoft, fw::TextAnchor::MiddleLeft);
    k.Coins("menu", p, {1, 1}, {-155, -55});

    // The main choices down the right side, largest first.
    const Vector2 right{1, 0.5f};
    // The column's buttons share a right margin of 50 units (centre -240, width 380). PLAY covers
    // 65 to 195 above the middle and the 96-unit buttons follow 115 apart, leaving gaps of about
    // 20.
    k.IconButton(
        "CycleStoreBtnFuntion", p, At(right, {-240, 130}, {380, 130}), fw::Tr("menu.play"), MenuIcon::Play,
        [m] { m->CycleStoreBtnFuntion(); }, kGreen, 56, 76);
    k.IconButton(
        "GetFreeCoinsBtn", p, At(right, {-240, -5}, {380, 96}), fw::Tr("menu.free_coins"), MenuIcon::Coin,
        [m] { m->GetFreeCoinsBtn(); }, kAccent, 34, 56);
    k.Button(
        "SettingBtn", p, At(right, {-240, -120}, {380, 96}), fw::Tr("menu.settings"),
        [m] { m->SettingBtn(); }, kBlue, 34);
    k.Button(
        "ExitBtnFuntion", p, At(right, {-240, -235}, {380, 96}), fw::Tr("menu.exit"),
        [m] { m->ExitBtnFuntion(); }, kRed, 34);

    // The sponsor button: two pictures and their addresses in turn.
    auto& sponsorImage =
        fw::CreateImage(k.w, "SponserUrls", p, At({0, 0}, {210, 130}, {340, 170}), Color::white());
    // The two addresses and their pictures must be paired the same way, first with One and second
    // with Two, or a picture would open the other game's page.
    auto& sponsor = sponsorImage.gameObject().AddComponent<SponserUrls>();
    sponsor.GameOneURL = links.first.url;
    sponsor.GameTwoURL = links.second.url;
    // Without a links file there are no pictures to load (its one error line has said so).
    if (!links.first.picture.empty()) sponsor.GameOneImage = LoadMenuPicture(links.first.picture);
    if (!links.second.picture.empty()) sponsor.GameTwoImage = LoadMenuPicture(links.second.picture);
    sponsor.TIME = links.seconds;
    auto& sponsorButton = sponsorImage.gameObject().AddComponent<fw::Button>();
    sponsorButton.targetGraphic = &sponsorImage;
    // This button is built by hand because its graphic is the changing picture itself. It does not
    // go through Kit::Button, so the click sound has to be played here.
    sponsorButton.onClick = [sound = &k.click, s = &sponsor] {
        sound->ClickSoundBtnFunction();
        s->GameLinkBTnFunction();
    };
    auto& strip = fw::CreateImage(k.w, "SponserStrip", sponsorImage.transform(),
                                  UiRect{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40}}, kBadge);
    strip.raycastTarget = false;
    k.Label("SponserText", strip.transform(), UiRect::Stretch(), fw::Tr("menu.more_games"), 22, kAccent);
}

void Settings(Kit& k, fw::Transform& canvas, const MenuLinks& links) {
    MainMenuMannager* m = &k.menu;
    fw::Transform& p = k.Panel("SettingPannel", canvas, 0.55f, m->SettingPannel);
    // Left of centre, so the large banner at the top right stays clear of it.
    fw::Transform& box =
        k.Box("SettingBox", p, kSettingsBoxSize, fw::Tr("settings.title"), kSettingsBoxCentre);
    // The settings pages get a button maker instead of the Kit, so their buttons click and look
    // like the others. The maker refers to `k` by reference and is valid only while BuildMenuUi
    // runs; the pages must use it during this call and not keep it.
    const SettingsUi ui = BuildSettingsPages(
        k.w, *m->SettingPannel, box,
        [&k](const std::string& name, fw::Transform& parent, const UiRect& rect, const std::string& label,
             std::function<void()> run, Color colour, float size) -> fw::Button& {
            return k.Button(name, parent, rect, label, std::move(run), colour, size);
        });
    fw::Transform& page = *ui.general;

    // The right column's free rows: the sound switch (everything on or off, whatever the volumes), then the
    // four links two by two.
    const float x = SettingsColumnX(1);
    const float y = SettingsRowY(kSettingsFreeRow);
    const float h = kSettingsControlHeight;
    // The label and the switch share the row: the label spans x - 210 to x - 40 and wraps, and the
    // round button is centred at x + 45.
    k.Label("MusicLabel", page, At({0.5f, 1}, {x - 125, y}, {170, h}), fw::Tr("settings.sound"), 22,
            Color::white(), fw::TextAnchor::MiddleLeft)
        .wrap = true;
    auto& disc = fw::CreateImage(k.w, "MusicDisc", page, At({0.5f, 1}, {x + 45, y}, {h, h}), kBlue,
                                 fw::DiscTexture(128));
    disc.raycastTarget = false;
    // The button lies exactly over the blue disc, and its white tint leaves the on and off
    // pictures in their own colours. The disc ignores the pointer and is only a background.
    fw::Button& music = k.Button(
        "MusicBtnFunction", page, At({0.5f, 1}, {x + 45, y}, {h, h}), "", [m] { m->MusicBtnFunction(); },
        Color::white());
    m->MusicBtn = &music;
    m->MusicOnImage = MenuIconTexture(MenuIcon::MusicOn);
    m->MusicOffImage = MenuIconTexture(MenuIcon::MusicOff);
    music.gameObject().GetComponent<fw::Image>()->preserveAspect = true;

    // `links.links` must hold at least four entries, as the index is not checked. The column comes
    // from i % 2 and the row from i / 2: link 0 sits left in the first row under the sound switch,
    // link 3 right in the second. Buttons 210 wide at 108 either side leave a gap of 6.
    for (int i = 0; i < 4; ++i) {
        const Vector2 at{x + (i % 2 ? 108.0f : -108.0f), SettingsRowY(kSettingsFreeRow + 1 + i / 2)};
        const MenuLink& link = links.links[static_cast<std::size_t>(i)];
        // The index in the name and in the handler is the position in `links.links`, so the menu's
        // own list of addresses has to follow the same order.
        fw::Button& b = k.Button(
            "LinksBtnFunction_" + std::to_string(i), page, At({0.5f, 1}, at, {210, h}),
            fw::lang::TextOr("link." + link.title, link.title), [m, i] { m->LinksBtnFunction(i); }, kSlate,
            20);
        if (auto* t = b.gameObject().GetComponentInChildren<fw::Text>(true)) t->wrap = true;
    }
    k.Back(1, box, At({0, 1}, kSettingsBackCentre, kSettingsBackSize));
}

void Exit(Kit& k, fw::Transform& canvas) {
    MainMenuMannager* m = &k.menu;
    fw::Transform& p = k.Panel("ExitPannel", canvas, 0.6f, m->ExitPannel);
    fw::Transform& box = k.Box("ExitBox", p, {620, 360}, fw::Tr("exit.title"));
    k.Label("ExitText", box, At({0.5f, 0.5f}, {0, 20}, {560, 70}), fw::Tr("exit.text"), 26, kSoft);
    // The two buttons stand 150 units either side of the middle and are 250 wide, so 50 units
    // separate leaving from staying.
    k.Button(
        "YesBtnFunction", box, At({0.5f, 0}, {-150, 75}, {250, 90}), fw::Tr("menu.exit"),
        [m] { m->YesBtnFunction(); }, kRed, 34);
    k.Button(
        "BackForAllBtn_0", box, At({0.5f, 0}, {150, 75}, {250, 90}), fw::Tr("exit.stay"),
        [m] { m->BackForAllBtn(0); }, kGreen, 34);
}

void BikeStore(Kit& k, fw::Transform& canvas, const Garage& garage) {
    MainMenuMannager* m = &k.menu;
    fw::Transform& p = k.Panel("CyclePannel", canvas, 0.0f, m->CyclePannel);
    k.Heading("CycleStore", p, fw::Tr("store.bikes"), fw::Tr("store.bikes_line"));
    k.Back(2, p);
    k.Coins("cycle", p, {1, 1}, {-155, -55});
    k.Arrow("LeftBtnFuntion", p, true, [m] { m->LeftBtnFuntion(); });
    k.Arrow("RightBtnFunction", p, false, [m] { m->RightBtnFunction(); });

    k.NamePlate("CyclePlate", p, 184);
    // StoreCaption writes the name, the detail line and the counter itself. Its texts start empty
    // here, and it needs the bicycles, titles and details in matching order. The key of the shown
    // item is left at the component's default, unlike in the rider store.
    auto& caption = p.gameObject().AddComponent<StoreCaption>();
    caption.items = garage.bikes;
    caption.titles = garage.bikeTitles;
    caption.details = garage.bikeDetails;
    caption.caption = &k.Label("CycleTitle", p, At({0.5f, 0}, {0, 205}, {700, 56}), "", 44, kAccent);
    caption.detail = &k.Label("CycleDetail", p, At({0.5f, 0}, {0, 163}, {800, 32}), "", 23, kSoft);
    caption.counter = &k.Label("CycleCounter", p, At({0.5f, 1}, {0, -140}, {200, 34}), "", 24, kSoft);

    // Price and BUY stand side by side, the price from -320 to -20 and BUY from 20 to 320 around
    // the middle. SELECT shares the price's rectangle, so the price group and SELECT must not be
    // shown together.
    m->BusPrice = &k.Price("BusPrice", "PriceText", p, {-170, 85}, m->PriceText);
    m->BuyBtn = &k.Control("BuyBtn", "BuyBtnFunction", p, {170, 85}, {300, 96}, fw::Tr("store.buy"), kGreen,
                           [m] { m->BuyBtnFunction(); });
    // SELECT takes the price's place, never BUY's: a second quick tap on BUY must not select and leave.
    m->SelectBtn = &k.Control("SelectBtn", "HumanStoreBtnFunction", p, {-170, 85}, {300, 96},
                              fw::Tr("store.select"), kGreen, [m] { m->HumanStoreBtnFunction(); });
    k.IconButton(
        "ChangeColorMainBtnFunction", p, At({1, 0}, {-130, 85}, {200, 96}), fw::Tr("store.paint"),
        MenuIcon::PaintDrop, [m] { m->ChangeColorMainBtnFunction(); }, kBlue, 30, 46);

    // The colour panel: a column of six swatches on the left, between the back button and the name plate,
    // so the bicycle's name and line stay readable while painting. A locked colour lies under its overlay,
    // which carries the buy control.
    auto& colours = fw::CreateImage(k.w, "ColorChangePannel", p, At({0, 0}, {280, 430}, {200, 360}),
                                    kPlate.WithAlpha(0.93f));
    // The paint panel is a child of the bicycle store, so it disappears with the store, and it is
    // built without Panel because it covers only part of the screen.
    m->ColorChangePannel = &colours.gameObject();
    fw::Transform& c = colours.transform();
    k.Label("ColorChangeTitle", c, At({0.5f, 1}, {0, -24}, {180, 36}), fw::Tr("store.paint"), 28, kAccent);
    k.Label("ColorChangeLine", c, At({0.5f, 0}, {0, 27}, {184, 44}), fw::TrN("store.paint_line", 1000), 16,
            kSoft)
        .wrap = true;
    auto swatch = [](int n) {
        // Two columns 88 units apart, three rows from the top. Swatch 0 is at (-44, 92), swatch 3
        // at (44, 4) and swatch 5 at (44, -84). With 86-unit frames the grid runs from 135 down to
        // -127, which just fits between the title above and the price line below.
        return Vector2{n % 2 ? 44.0f : -44.0f, 92.0f - 88.0f * static_cast<float>(n / 2)};
    };
    for (int n = 0; n < 6; ++n) {
        const Vector2 at = swatch(n);
        fw::CreateImage(k.w, "ColorFrame." + std::to_string(n), c, At({0.5f, 0.5f}, at, {86, 86}),
                        Color{0.8f, 0.82f, 0.86f, 1})
            .raycastTarget = false;
        // A number without a paint colour gives a white swatch instead of failing.
        const Color paintColour = MainMenuMannager::PaintColour(n).value_or(Color::white());
        k.Button(
            "ChangeColorBtnFunction_" + std::to_string(n), c, At({0.5f, 0.5f}, at, {80, 80}), "",
            [m, n] { m->ChangeColorBtnFunction(n); }, paintColour);
    }
    // The overlays come after the swatches, so they lie on top and take the pointer. The buy control is the
    // whole overlay (a finger's 80 units), the padlock over the price.
    for (int n = 0; n < 6; ++n) {
        const Vector2 at = swatch(n);
        auto& lock = fw::CreateImage(k.w, "MyColorLock." + std::to_string(n), c,
                                     At({0.5f, 0.5f}, at, {86, 86}), Color{0.05f, 0.07f, 0.1f, 0.72f});
        fw::Button& buy = k.Button(
            "BuyColorBtnFunction_" + std::to_string(n), lock.transform(), UiRect::Stretch(), "",
            [m, n] { m->BuyColorBtnFunction(n); }, kAccent.WithAlpha(0.2f));
        k.Icon("MyColorLockIcon", buy.transform(), At({0.5f, 0.5f}, {0, 14}, {36, 36}), MenuIcon::Padlock,
               kSoft);
        // This text and the paint line above both show 1000, and neither amount is passed to the
        // menu. A price change has to be made in both texts and wherever the menu takes the coins.
        k.Label("MyColorLockPrice", buy.transform(), At({0.5f, 0}, {0, 16}, {80, 26}), "1000", 18, kAccent);
        // The position in MyColorLock is the colour's number, so the overlays must be added in
        // order from 0 to 5. While an overlay is inactive, the swatch below it receives the
        // presses.
        m->MyColorLock.push_back(&lock.gameObject());
    }
    // Not made by Panel, so it has to be hidden by hand. This also comes after its children are
    // built, which is why all swatches and overlays exist before the first opening.
    colours.gameObject().SetActive(false);
}

void RiderStore(Kit& k, fw::Transform& canvas, const Garage& garage) {
    MainMenuMannager* m = &k.menu;
    fw::Transform& p = k.Panel("HumanStorePannel", canvas, 0.0f, m->HumanStorePannel);
    k.Heading("HumanStore", p, fw::Tr("store.riders"), fw::Tr("store.riders_line"));
    k.Back(3, p);
    k.Coins("human", p, {1, 1}, {-155, -55});
    k.Arrow("LeftCBtn", p, true, [m] { m->LeftCBtn(); });
    k.Arrow("RightCBtn", p, false, [m] { m->RightCBtn(); });
    k.NamePlate("HumanPlate", p, 184);
    auto& caption = p.gameObject().AddComponent<StoreCaption>();
    caption.items = garage.riders;
    caption.titles = garage.riderTitles;
    // Points the caption at the stored rider choice; without it this store would follow the
    // component's default key, which the bicycle store uses. Riders have no detail line, so
    // `detail` is left unset and the title is centred on the plate.
    caption.indexKey = std::string(keys::CurrentChar);
    caption.caption = &k.Label("HumanTitle", p, At({0.5f, 0}, {0, 184}, {600, 60}), "", 46, kAccent);
    caption.counter = &k.Label("HumanCounter", p, At({0.5f, 1}, {0, -140}, {200, 34}), "", 24, kSoft);
    m->HumanPrice = &k.Price("HumanPrice", "HumanPriceText", p, {-170, 85}, m->HumanPriceText);
    m->BuyHumanBtn = &k.Control("BuyHumanBtn", "BuyHumanBtnFunction", p, {170, 85}, {300, 96},
                                fw::Tr("store.buy"), kGreen, [m] { m->BuyHumanBtnFunction(); });
    m->SelectHumanBtn = &k.Control("SelectHumanBtn", "SelectModeBtnFunction", p, {-170, 85}, {300, 96},
                                   fw::Tr("store.select"), kGreen, [m] { m->SelectModeBtnFunction(); });
}

void Modes(Kit& k, fw::Transform& canvas) {
    MainMenuMannager* m = &k.menu;
    fw::Transform& p = k.Panel("ModePannel", canvas, 0.45f, m->ModePannel);
    k.Heading("Mode", p, fw::Tr("modes.title"), fw::Tr("modes.line"));
    k.Back(4, p);
    const Vector2 size{340, 300};
    // The number passed to LevelModeBtn selects the mode: 0 free ride, 1 checkpoints, 2 stunts.
    // Cards 340 wide placed 370 apart leave 30 units between them.
    k.Card("LevelModeBtn_0", p, {-370, 20}, size, fw::Tr("modes.free"), fw::Tr("modes.free_line"), kBlue,
           [m] { m->LevelModeBtn(0); });
    k.Card("LevelModeBtn_1", p, {0, 20}, size, fw::Tr("common.checkpoints"), fw::Tr("modes.checkpoints_line"),
           kGreen, [m] { m->LevelModeBtn(1); });
    k.Card("LevelModeBtn_2", p, {370, 20}, size, fw::Tr("modes.stunts"), fw::Tr("modes.stunts_line"), kRed,
           [m] { m->LevelModeBtn(2); });
    k.IconButton(
        "YesBtnForGetFreeCoins", p, At({0.5f, 0}, {0, 80}, {700, 90}), fw::TrN("modes.last_choice", 500),
        MenuIcon::Coin, [m] { m->YesBtnForGetFreeCoins(); }, kAccent, 26, 52);
}

void Maps(Kit& k, fw::Transform& canvas, const std::string& panelName, fw::GameObject*& field,
          const std::string& title, int back, const std::string& button,
          const std::function<void(int)>& choose) {
    // One layout serves both map choices, for checkpoints and for free ride. The caller supplies
    // the menu field to fill, the number of the back button and the action.
    fw::Transform& p = k.Panel(panelName, canvas, 0.45f, field);
    k.Heading(panelName, p, title, fw::Tr("maps.line"));
    k.Back(back, p);
    const Vector2 size{440, 300};
    // `choose` arrives as a reference to a temporary, so each card captures its own copy; a
    // captured reference would dangle once Maps returns. Card 0 is the mountain and card 1 the
    // city.
    k.Card(button + "_0", p, {-250, 0}, size, fw::Tr("maps.mountain"), fw::Tr("maps.mountain_line"), kGreen,
           [choose] { choose(0); });
    k.Card(button + "_1", p, {250, 0}, size, fw::Tr("maps.city"), fw::Tr("maps.city_line"), kBlue,
           [choose] { choose(1); });
}

void Levels(Kit& k, fw::Transform& canvas, const std::string& panelName, fw::GameObject*& field,
            const std::string& title, int back, const std::string& suffix, Color colour,
            std::vector<fw::GameObject*>& buttons) {
    MainMenuMannager* m = &k.menu;
    fw::Transform& p = k.Panel(panelName, canvas, 0.45f, field);
    k.Heading(panelName, p, title, fw::Tr("levels.line"));
    k.Back(back, p);
    for (int i = 0; i < 10; ++i) {
        // Two rows of five, 180 units apart. Index 7 gives 7 % 5 = 2, so x is -360 + 360 = 0, and
        // it falls in the lower row at y = -95; its button shows "8" while the handler still gets
        // 7.
        const Vector2 at{-360.0f + 180.0f * static_cast<float>(i % 5), i < 5 ? 85.0f : -95.0f};
        // The suffix keeps the names of the three level lists apart, so a lookup by name finds the
        // button of the right screen. LevelBtnFunction receives only the index, the same for all
        // three lists.
        fw::Button& b = k.Button(
            "LevelBtnFunction_" + std::to_string(i) + "." + suffix, p, At({0.5f, 0.5f}, at, {150, 150}),
            std::to_string(i + 1), [m, i] { m->LevelBtnFunction(i); }, colour, 60);
        b.disabledColor = Color{0.45f, 0.48f, 0.52f, 0.9f};
        auto& lock = k.Icon("Lock", b.transform(), At({0.5f, 0.5f}, {0, 0}, {70, 70}), MenuIcon::Padlock);
        // The badge is given the button, the padlock and the number text, with a fully transparent
        // colour for the locked number so that it does not show through the padlock. The text is
        // looked up before the best-time text is added, so the lookup can only find the number.
        auto& badge = b.gameObject().AddComponent<LockBadge>();
        badge.button = &b;
        badge.badge = &lock.gameObject();
        badge.label = b.gameObject().GetComponentInChildren<fw::Text>(true);
        badge.lockedColor = Color{1, 1, 1, 0.0f};
        auto& best = b.gameObject().AddComponent<LevelBestTime>();
        // The suffix also decides which record is shown: "stunt" means stunt mode in the stunt
        // park, "city" a checkpoint race in the city, and any other value a checkpoint race on the
        // mountain. A new list therefore needs its own case here, or it shows the mountain's
        // times.
        best.recordKey =
            records::BestTimeKey({suffix == "stunt" ? LevelMode::Stunt : LevelMode::CheckpointRace,
                                  suffix == "stunt"  ? RideMap::StuntPark
                                  : suffix == "city" ? RideMap::City
                                                     : RideMap::Mountain,
                                  i});
        best.timeText = &fw::CreateText(k.w, "BestTime", b.transform(), At({0.5f, 0}, {0, 16}, {146, 26}), "",
                                        19, Color{1, 1, 1, 0.92f});
        // The position in the list is the level's index, so buttons must be added in order and
        // only once.
        buttons.push_back(&b.gameObject());
    }
}

void FreeCoins(Kit& k, fw::Transform& canvas) {
    MainMenuMannager* m = &k.menu;
    fw::Transform& p = k.Panel("GetFreeCoinsPannel", canvas, 0.55f, m->GetFreeCoinsPannel);
    fw::Transform& box = k.Box("FreeCoinsBox", p, {620, 420}, fw::Tr("freecoins.title"));
    k.Icon("FreeCoinsBigCoin", box, At({0.5f, 0.5f}, {0, 50}, {110, 110}), MenuIcon::Coin, kAccent);
    // The amount is only text, as in the last line of the mode screen, which also says 500. Both
    // have to change with the reward the menu gives.
    k.Label("FreeCoinsText", box, At({0.5f, 0.5f}, {0, -40}, {560, 50}), fw::TrN("freecoins.text", 500), 26,
            kSoft);
    fw::Button& watch = k.Button(
        "GetFreeCoinWatchVideoBtn", box, At({0.5f, 0}, {0, 75}, {380, 96}), fw::Tr("freecoins.watch"),
        [m] { m->GetFreeCoinWatchVideoBtn(); }, kAccent, 34);
    m->WatchVideoBtn = &watch.gameObject();
    // The panel's own close control: the panel goes, the main menu under it stays as it was.
    k.Button(
        "GetFreeCoinsPannelClose", box, At({1, 1}, {-50, -50}, {80, 80}), "X",
        [m] {
            // The field is read when the button is pressed, not when it is built, and a cleared
            // pointer makes the press do nothing.
            if (m->GetFreeCoinsPannel) m->GetFreeCoinsPannel->SetActive(false);
        },
        kSlate, 32);
}

// The short notice a store shows when the balance does not cover a price; over every panel, above the
// store's name plate and controls.
void NotEnoughCoins(Kit& k, fw::Transform& canvas) {
    // It hangs on the canvas and not on a store, so one notice serves both stores. It covers 255
    // to 325 above the bottom, clear of the name plate that ends at 232, and it ignores the
    // pointer so the controls stay usable while it shows.
    auto& plate = fw::CreateImage(k.w, "NotEnoughCoins", canvas, At({0.5f, 0}, {0, 290}, {440, 70}),
                                  kRed.WithAlpha(0.92f));
    plate.raycastTarget = false;
    plate.gameObject().SetActive(false);
    k.Label("NotEnoughCoinsText", plate.transform(), UiRect::Stretch(), fw::Tr("store.not_enough"), 32);
    k.menu.NotEnoughCoins = &plate.gameObject();
}

void Loading(Kit& k, fw::Transform& canvas) {
    // Opaque and stretched over the whole canvas, and built after the panels, so it covers them
    // and the coin notice once the menu activates it.
    auto& loading = fw::CreateImage(k.w, "LoadingImage", canvas, UiRect::Stretch(), kPlate);
    k.Label("LoadingTitle", loading.transform(), At({0.5f, 0.5f}, {0, 30}, {800, 100}), "FREEWHEEL", 80,
            kAccent);
    k.Label("LoadingText", loading.transform(), At({0.5f, 0.5f}, {0, -50}, {800, 50}), fw::Tr("loading.ride"),
            30, kSoft);
    loading.gameObject().SetActive(false);
    k.menu.LoadingImage = &loading.gameObject();
}

}  // namespace

// Call this once for each menu object: the coin texts, the colour locks and the level buttons are
// appended to the menu's lists, and a second call would add a second set and shift what the
// indexes mean. `menu` must outlive the canvas, since the handlers keep its address.
void BuildMenuUi(fw::World& w, MainMenuMannager& menu, const Garage& garage, const MenuLinks& links) {
    fw::Canvas& canvas = fw::CreateCanvas(w, "MainMenuCanvas");
    canvas.expand = true;  // any screen shape: never narrower or shorter than the 16:9 layout
    fw::Transform& root = canvas.transform();
    auto& panels = canvas.gameObject().AddComponent<fw::PanelController>();
    menu.MyMainMenuAnimator = &panels;

    auto& clickObj = w.CreateObject("MainMenuMusicMannager");
    auto& clickSource = clickObj.AddComponent<fw::AudioSource>();
    // The source must stay silent until a button asks for the click; otherwise it would play as
    // soon as the menu loads.
    clickSource.playOnAwake = false;
    auto& click = clickObj.AddComponent<MainMenuMusicMannager>();
    click.MyAudioSorce = &clickSource;
    click.MyAudioClip = LoadSound("click");

    // The order of these calls is the drawing order: what is built later lies on top. The dialogs
    // therefore come after the full screens, and the coin notice and the loading picture after
    // those.
    Kit k{w, menu, click, panels};
    MainMenu(k, root, links);
    BikeStore(k, root, garage);
    RiderStore(k, root, garage);
    Modes(k, root);
    Maps(k, root, "CheckPointModePannel", menu.CheckPointModePannel, fw::Tr("maps.checkpoint_title"), 5,
         "SelectCheckPointEnviornment", [mm = &menu](int n) { mm->SelectCheckPointEnviornment(n); });
    Maps(k, root, "FreeModePannel", menu.FreeModePannel, fw::Tr("modes.free"), 7, "FreeModeLevelBtnFunction",
         [mm = &menu](int n) { mm->FreeModeLevelBtnFunction(n); });
    Levels(k, root, "MountainCPLevelPannel", menu.MountainCPLevelPannel, fw::Tr("levels.mountain"), 8,
           "mountain", kGreen, menu.CheckPointLevel);
    Levels(k, root, "CityCPLevelPannel", menu.CityCPLevelPannel, fw::Tr("levels.city"), 9, "city", kBlue,
           menu.MyCityLevel);
    Levels(k, root, "LevelStuntPannel", menu.LevelStuntPannel, fw::Tr("levels.stunt"), 6, "stunt", kRed,
           menu.StuntLevel);
    Settings(k, root, links);
    Exit(k, root);
    FreeCoins(k, root);
    NotEnoughCoins(k, root);
    Loading(k, root);

    struct Binding {
        const char* parameter;
        fw::GameObject* panel;
    };
    // The values are copied from the menu's fields here, so a panel built after this point would
    // be registered as null. The parameter names are not always the object names:
    // "SelectCyclePannel" stands for CyclePannel and "SelectCharcterPannel" for HumanStorePannel.
    const Binding bindings[] = {
        {"MainMenuPannel", menu.MainMenuPannel},
        {"SettingPannel", menu.SettingPannel},
        {"ExitPannel", menu.ExitPannel},
        {"SelectCyclePannel", menu.CyclePannel},
        {"SelectCharcterPannel", menu.HumanStorePannel},
        {"SelectModePannel", menu.ModePannel},
        {"CheckPointModePannel", menu.CheckPointModePannel},
        {"MountainLevelPannel", menu.MountainCPLevelPannel},
        {"CityLevelPannel", menu.CityCPLevelPannel},
        {"StuntLevelPannel", menu.LevelStuntPannel},
        {"FreeModePannel", menu.FreeModePannel},
        {"GetFreeCoinsPannel", menu.GetFreeCoinsPannel},
    };
    for (const Binding& b : bindings)
        panels.AddPanel(
            fw::PanelDesc{.parameter = b.parameter, .panel = b.panel, .motion = fw::PanelMotion::Fade});

    // Without a mouse: the focus goes round each panel's buttons; Escape, Back and B do what the panel's back
    // button does, and on the main menu they ask to leave, as EXIT does.
    auto& focus = canvas.gameObject().AddComponent<fw::FocusNavigator>();
    // Most panels are inactive at this moment, so the search must include inactive objects. A name
    // that matches nothing, or an object without a Button, gives a null pointer that is passed on
    // as it is.
    auto button = [&w](const char* name) -> fw::Button* {
        fw::GameObject* g = w.FindIncludingInactive(name);
        return g ? g->GetComponent<fw::Button>() : nullptr;
    };
    struct Focus {
        fw::GameObject* panel;
        std::vector<const char*> first;
        const char* back;
    };
    // The paint panel is listed here although the panel controller does not know it, because it
    // needs its own focus while open; its back action is the same button that opens it. Stores and
    // paint name two candidates, since which control is showing depends on what is owned. The exit
    // box names the stay button as both first and back, so neither leaves the game by accident.
    const Focus focusPanels[] = {
        {menu.MainMenuPannel, {"CycleStoreBtnFuntion"}, "ExitBtnFuntion"},
        {menu.SettingPannel, {"SettingDownBtn_0"}, "BackForAllBtn_1"},
        {menu.ExitPannel, {"BackForAllBtn_0"}, "BackForAllBtn_0"},
        {menu.CyclePannel, {"HumanStoreBtnFunction", "BuyBtnFunction"}, "BackForAllBtn_2"},
        {menu.ColorChangePannel,
         {"ChangeColorBtnFunction_0", "BuyColorBtnFunction_0"},
         "ChangeColorMainBtnFunction"},
        {menu.HumanStorePannel, {"SelectModeBtnFunction", "BuyHumanBtnFunction"}, "BackForAllBtn_3"},
        {menu.ModePannel, {"LevelModeBtn_0"}, "BackForAllBtn_4"},
        {menu.CheckPointModePannel, {"SelectCheckPointEnviornment_0"}, "BackForAllBtn_5"},
        {menu.FreeModePannel, {"FreeModeLevelBtnFunction_0"}, "BackForAllBtn_7"},
        {menu.LevelStuntPannel, {"LevelBtnFunction_0.stunt"}, "BackForAllBtn_6"},
        {menu.MountainCPLevelPannel, {"LevelBtnFunction_0.mountain"}, "BackForAllBtn_8"},
        {menu.CityCPLevelPannel, {"LevelBtnFunction_0.city"}, "BackForAllBtn_9"},
        {menu.GetFreeCoinsPannel, {"GetFreeCoinWatchVideoBtn"}, "GetFreeCoinsPannelClose"},
    };
    for (const Focus& f : focusPanels) {
        // The names are turned into buttons in the listed order, so the preferred control has to
        // stand first in `first`.
        fw::FocusPanelDesc d{.panel = f.panel, .first = {}, .back = button(f.back)};
        for (const char* name : f.first) d.first.push_back(button(name));
        focus.AddPanel(d);
    }
    // Over every panel, at the foot of the screen: said only while progress cannot be saved, and when it is
    // again.
    fw::CreateText(w, "SavingNotice", root, UiRect::At({0.5f, 0}, {0, 16}, {760, 26}), "", 19,
                   Color::FromHex(0xF2A541))
        .gameObject()
        .AddComponent<SavingNotice>();
}

}  // namespace content
