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
#include "game/session/ControlsCard.h"
#include "game/session/GhostRider.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/RouteMap.h"
#include "game/session/RunRecorder.h"

namespace content {
namespace {

using fw::Color;
using fw::UiRect;

constexpr Color kAccent = Color::FromHex(0xF2A541);

// The controls of a ride, as the card of a first ride and the pause panel put them, for each input.
const std::vector<std::string> kCardTexts = {
    "CONTROLS\nUp / W pedal   Down / S brake   Left / Right steer\n"
    "2 full pedal   X rear brake   C reverse   R restart\n"
    "Space hop   N flip   M half turn   B shift   / safe\n"
    "F / V lean fore and back   E / Q lean right and left\n"
    "P pause   H horn   L view",
    "CONTROLS\nLeft stick: pedal, brake and steer\nRight stick: lean\n"
    "Green buttons: hop, flip, half turn, shift, safe, manual\n"
    "Right side: II pause, Horn, View",
    "CONTROLS\nLeft stick: pedal, brake and steer\nRight stick and D-pad: lean\n"
    "RT full pedal   LT rear brake   RB reverse   R3 restart\n"
    "A hop   B flip   Y half turn   X shift   LB safe\n"
    "Start pause   Back view   L3 horn",
};
const std::vector<std::string> kPauseTexts = {
    "Up/W pedal   Down/S brake   Left/Right steer   2 full pedal   Space hop   N flip   M half turn   B "
    "shift\n"
    "/ crash protection   F/V lean fore/back   E/Q lean right/left   X rear brake   C reverse   R restart   "
    "H horn   L view   P pause",
    "Left stick: pedal, brake, steer   Right stick: lean   Green buttons: stunts\n"
    "II pause   Horn   View",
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
