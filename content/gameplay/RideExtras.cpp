#include "content/gameplay/RideExtras.h"

#include <string>
#include <vector>

#include "content/maps/CityEnvironment.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/VillageEnvironment.h"
#include "engine/platform/Lang.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/input/TouchControlTable.h"
#include "game/session/ControlsCard.h"
#include "game/session/GhostRider.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/RouteMap.h"
#include "game/session/RunRecorder.h"
#include "game/state/KeyBindings.h"

namespace content {
namespace {

using fw::Color;
using fw::UiRect;

constexpr Color kAccent = Color::FromHex(0xF2A541);

// The keyboard's key of a riding action, as the player has set it (by its place in the key list).
std::string K(int action) {
    return keybindings::KeyLabel(keybindings::Bound(action));
}

// The keyboard's card and key list, with the keys the player has set (the defaults give "Up / W pedal", ...).
std::string KeyboardCard() {
    return fw::Tr("controls.keyboard", K(0), K(1), K(2), K(3), K(4), K(6), K(8), K(13), K(14), K(15), K(17),
                  K(18), K(19), K(20), K(21), K(9), K(10), K(11), K(12), K(22), K(23), K(24));
}
std::string KeyboardPauseKeys() {
    return fw::Tr("controls.keyboard_pause", K(0), K(1), K(2), K(3), K(4), K(6), K(8), K(17), K(18), K(19),
                  K(20), K(21), K(9), K(10), K(11), K(12), K(13), K(14), K(15), K(23), K(24), K(22));
}

// The controls of a ride, as the card of a first ride and the pause panel put them, for each input (the
// keyboard's come from its key bindings when the ride is built, the on-screen controls' from their own table,
// as the controls themselves do): their texts' keys, in the catalogue.
const std::vector<std::string> kCardTexts = {"", "", "controls.gamepad"};
const std::vector<std::string> kPauseTexts = {"", "", "controls.gamepad_pause"};

}  // namespace

void BuildRideExtras(fw::World& w, MyCanvasMannager& c) {
    // The record line sits under the completion panel's title.
    fw::Transform* done =
        c.CompletePannel ? c.CompletePannel->transform().Find("CompletePannelBox") : nullptr;
    auto& recorder = w.CreateObject("RunRecorder").AddComponent<RunRecorder>();
    if (done) {
        auto& best = fw::CreateText(w, "BestTimeText", *done, UiRect::At({0.5f, 1}, {0, -112}, {660, 36}), "",
                                    24, Color::white());
        recorder.BestTimeText = &best;
    }
    w.CreateObject("GhostRider").AddComponent<GhostRider>();

    // The controls card of a first ride, at the top between the route map and the buttons (clear of the
    // bicycle in the middle), and the keys under the pause panel. On the narrowest canvas (1280 units) the
    // map ends 345 units from the left and the coins and speed badges begin 314 from the right: 570 units
    // about the middle leave 10 to each.
    fw::Transform& root =
        c.GamePlayPannel ? *c.GamePlayPannel->transform().parent() : w.CreateObject("Ui").transform();
    auto& holder = w.CreateObject("ControlsCard", &root);
    auto& card = holder.AddComponent<ControlsCard>();
    auto& plate = fw::CreateImage(w, "ControlsPannel", root, UiRect::At({0.5f, 1}, {0, -138}, {570, 162}),
                                  Color{0.06f, 0.09f, 0.13f, 0.82f});
    plate.raycastTarget = false;
    card.ControlsPannel = &plate.gameObject();
    card.ControlsGroup = &plate.gameObject().AddComponent<fw::CanvasGroup>();
    card.ControlsGroup->blocksRaycasts = false;
    card.ControlsText = &fw::CreateText(w, "ControlsText", plate.transform(),
                                        UiRect::At({0.5f, 0.5f}, {0, 0}, {550, 156}), "", 19, Color::white());
    // "Controls" in the pause's settings opens the controls panel of the interface.
    card.ControlsHelpPannel = w.FindIncludingInactive("ControlsHelpPannel");
    if (fw::GameObject* text = w.FindIncludingInactive("ControlsHelpText"))
        card.ControlsHelpText = text->GetComponent<fw::Text>();
    for (const std::string& key : kCardTexts) card.cardTexts.push_back(key.empty() ? key : fw::Tr(key));
    for (const std::string& key : kPauseTexts) card.pauseTexts.push_back(key.empty() ? key : fw::Tr(key));
    card.cardTexts[ControlsCard::Keyboard] = KeyboardCard();
    card.pauseTexts[ControlsCard::Keyboard] = KeyboardPauseKeys();
    card.cardTexts[ControlsCard::Touch] = touch::CardText();
    card.pauseTexts[ControlsCard::Touch] = touch::PauseText();
    if (c.PausePannel)
        card.PauseKeysText = &fw::CreateText(w, "PauseKeysText", c.PausePannel->transform(),
                                             UiRect::At({0.5f, 0}, {0, 36}, {1200, 80}), "", 18,
                                             Color{0.92f, 0.94f, 0.97f, 1});

    // The route map under the checkpoint and distance badges, in the top left corner.
    if (c.GamePlayPannel) {
        auto& map = fw::CreateUiObject(w, "RouteMap", c.GamePlayPannel->transform(),
                                       UiRect::At({0, 1}, {115, -138}, {230, 230}));
        auto& routeMap = map.gameObject().AddComponent<RouteMap>();
        routeMap.nextColor = kAccent;
        struct Target {
            const maps::MapPlan* plan;
            fw::Rect2D* area;
            RouteMap::Ways* ways;
        };
        for (const Target& t : {Target{&maps::VillagePlan(), &routeMap.MountainArea, &routeMap.MountainWays},
                                Target{&maps::CityPlan(), &routeMap.CityArea, &routeMap.CityWays},
                                Target{&maps::StuntPlan(), &routeMap.StuntArea, &routeMap.StuntWays}}) {
            const auto& g = t.plan->ground;
            *t.area = {g.minX, g.minZ, g.maxX() - g.minX, g.maxZ() - g.minZ};
            for (const maps::Way& way : t.plan->ways) t.ways->push_back({way.a, way.b});
        }
    }
}

}  // namespace content
