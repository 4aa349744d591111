#include "content/gameplay/RideExtras.h"

#include <string>
#include <vector>

#include "content/maps/CityEnvironment.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/VillageEnvironment.h"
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
    return "CONTROLS\n" + K(0) + " / " + K(1) + " pedal   " + K(2) + " / " + K(3) + " brake   " + K(4) +
           " / " + K(6) + " steer\n" + K(8) + " full pedal   " + K(13) + " rear brake   " + K(14) +
           " reverse   " + K(15) + " restart\n" + K(17) + " hop   " + K(18) + " flip   " + K(19) +
           " half turn   " + K(20) + " shift   " + K(21) + " safe\n" + K(9) + " / " + K(10) +
           " lean fore and back   " + K(11) + " / " + K(12) + " lean right and left\n" + K(22) + " pause   " +
           K(23) + " horn   " + K(24) + " view";
}
std::string KeyboardPauseKeys() {
    return K(0) + "/" + K(1) + " pedal   " + K(2) + "/" + K(3) + " brake   " + K(4) + "/" + K(6) +
           " steer   " + K(8) + " full pedal   " + K(17) + " hop   " + K(18) + " flip   " + K(19) +
           " half turn   " + K(20) + " shift\n" + K(21) + " crash protection   " + K(9) + "/" + K(10) +
           " lean fore/back   " + K(11) + "/" + K(12) + " lean right/left   " + K(13) + " rear brake   " +
           K(14) + " reverse   " + K(15) + " restart   " + K(23) + " horn   " + K(24) + " view   " + K(22) +
           " pause";
}

// The controls of a ride, as the card of a first ride and the pause panel put them, for each input (the
// keyboard's come from its key bindings when the ride is built).
// The on-screen controls' come from their own table, as the controls themselves do.
const std::vector<std::string> kCardTexts = {
    "",
    "",
    "CONTROLS\nLeft stick: pedal, brake and steer\nRight stick and D-pad: lean\n"
    "RT full pedal   LT rear brake   RB reverse   R3 restart\n"
    "A hop   B flip   Y half turn   X shift   LB safe\n"
    "Start pause   Back view   L3 horn",
};
const std::vector<std::string> kPauseTexts = {
    "",
    "",
    "Left stick: pedal, brake, steer   Right stick / D-pad: lean   RT full pedal   LT rear brake   RB "
    "reverse\n"
    "A hop   B flip   Y half turn   X shift   LB crash protection   R3 restart   L3 horn   Back view   Start "
    "pause",
};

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
    // bicycle in the middle), and the keys under the pause panel.
    fw::Transform& root =
        c.GamePlayPannel ? *c.GamePlayPannel->transform().parent() : w.CreateObject("Ui").transform();
    auto& holder = w.CreateObject("ControlsCard", &root);
    auto& card = holder.AddComponent<ControlsCard>();
    auto& plate = fw::CreateImage(w, "ControlsPannel", root, UiRect::At({0.5f, 1}, {0, -138}, {640, 162}),
                                  Color{0.06f, 0.09f, 0.13f, 0.82f});
    plate.raycastTarget = false;
    card.ControlsPannel = &plate.gameObject();
    card.ControlsGroup = &plate.gameObject().AddComponent<fw::CanvasGroup>();
    card.ControlsGroup->blocksRaycasts = false;
    card.ControlsText = &fw::CreateText(w, "ControlsText", plate.transform(),
                                        UiRect::At({0.5f, 0.5f}, {0, 0}, {620, 156}), "", 19, Color::white());
    card.cardTexts = kCardTexts;
    card.pauseTexts = kPauseTexts;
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
                                       UiRect::At({0, 1}, {115, -146}, {200, 200}));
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
