#include "content/gameplay/RideExtras.h"

#include "content/maps/CityEnvironment.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/VillageEnvironment.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/session/GhostRider.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/RouteMap.h"
#include "game/session/RunRecorder.h"

namespace content {
namespace {

using fw::Color;
using fw::UiRect;

constexpr Color kAccent = Color::FromHex(0xF2A541);

}  // namespace

void BuildRideExtras(fw::World& w, MyCanvasMannager& c) {
    // The record line sits under the completion panel's title.
    fw::Transform* done =
        c.CompletePannel ? c.CompletePannel->transform().Find("CompletePannelBox") : nullptr;
    auto& recorder = w.CreateObject("RunRecorder").AddComponent<RunRecorder>();
    if (done) {
        auto& best = fw::CreateText(w, "BestTimeText", *done, UiRect::At({0.5f, 1}, {0, -98}, {660, 40}), "",
                                    24, Color::white());
        recorder.BestTimeText = &best;
    }
    w.CreateObject("GhostRider").AddComponent<GhostRider>();

    // The route map under the checkpoint and distance badges, in the top left corner.
    if (c.GamePlayPannel) {
        auto& map = fw::CreateUiObject(w, "RouteMap", c.GamePlayPannel->transform(),
                                       UiRect::At({0, 1}, {120, -216}, {200, 200}));
        auto& routeMap = map.gameObject().AddComponent<RouteMap>();
        routeMap.nextColor = kAccent;
        for (auto [plan, area] : {std::pair{&maps::VillagePlan(), &routeMap.MountainArea},
                                  std::pair{&maps::CityPlan(), &routeMap.CityArea},
                                  std::pair{&maps::StuntPlan(), &routeMap.StuntArea}}) {
            const auto& g = plan->ground;
            *area = {g.minX, g.minZ, g.maxX() - g.minX, g.maxZ() - g.minZ};
        }
    }
}

}  // namespace content
