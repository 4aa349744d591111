#include "content/ScenarioCommands.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/menu/MenuScenarioCommands.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ads/BannerView.h"
#include "engine/platform/Browser.h"
#include "engine/render/RenderSystem.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayoutCheck.h"
#include "game/state/MyStaticMannager.h"

namespace content {
namespace {

// The session flags by the names scenarios use; booleans read as 0 and 1.
bool StaticValue(const std::string& name, double& out) {
    // An unmatched name leaves out untouched, so the caller must test the result before using the
    // value.
    if (name == "GameStart")
        out = MyStaticMannager::GameStart ? 1 : 0;
    else if (name == "Timmer")
        out = MyStaticMannager::Timmer ? 1 : 0;
    else if (name == "miliSec")
        out = MyStaticMannager::miliSec;
    else if (name == "seconds")
        out = MyStaticMannager::seconds;
    else if (name == "minutes")
        out = MyStaticMannager::minutes;
    else if (name == "MyDistance")
        out = MyStaticMannager::MyDistance;
    else
        return false;
    return true;
}

}  // namespace

void RegisterScenarioCommands() {
    fw::Scenario::RegisterCommand(
        {{"expect", "static"},
         3,
         3,
         "expect static NAME OP VALUE",
         [](fw::ScenarioContext& ctx, const std::vector<std::string>& a) {
             double v = 0;
             if (!StaticValue(a[0], v)) {
                 ctx.Fail("unknown session flag '" + a[0] +
                          "' (GameStart, Timmer, miliSec, seconds, minutes, MyDistance)");
                 return;
             }
             fw::ExpectCompare(ctx, "static " + a[0], v, a, 1);
         }});
    // The layout as it stands: the UI and the banners on screen keep clear of each other and of the edges.
    fw::Scenario::RegisterCommand(
        {{"expect", "clear"},
         0,
         0,
         "expect clear",
         [](fw::ScenarioContext& ctx, const std::vector<std::string>&) {
             std::vector<fw::LayoutExtra> banners;
             const fw::Vector2 screen = fw::Canvas::ScreenSize();
             for (const auto& view : fw::CurrentAdNetwork().BannerViews())
                 if (view->onScreen())
                     banners.push_back({"banner " + std::to_string(static_cast<int>(view->position())),
                                        fw::AdOverlay::BannerRect(view->size(), view->position(), screen)});
             const std::vector<std::string> faults = fw::FindLayoutFaults(ctx.world, banners);
             std::string found;
             for (const std::string& f : faults) found += (found.empty() ? "" : "; ") + f;
             ctx.Expect(faults.empty(), "a clear layout", found);
         }});
    // What a finger can press: every target at least MIN points on each side (pixels over the screen's pixel
    // ratio) and none over another. In a page the list also goes to the page, which holds its own buttons to
    // it (tests/web/run.mjs).
    fw::Scenario::RegisterCommand(
        {{"expect", "targets"},
         1,
         1,
         "expect targets MIN_POINTS",
         [](fw::ScenarioContext& ctx, const std::vector<std::string>& a) {
             char* end = nullptr;
             const float min = std::strtof(a[0].c_str(), &end);
             if (end == a[0].c_str() || *end != '\0' || !(min > 0)) {
                 ctx.Fail("expect targets needs a number of points above 0, not '" + a[0] + "'");
                 return;
             }
             const std::vector<fw::LayoutExtra> targets = fw::PointerTargets(ctx.world);
             const float ratio = fw::RenderSystem::pixelRatio;
             // CSS pixels from the top left, as the page measures its own elements.
             auto list = [ratio](const std::vector<fw::LayoutExtra>& rects) {
                 std::string json = "[";
                 for (const fw::LayoutExtra& t : rects) {
                     char box[160];
                     std::snprintf(box, sizeof box, "\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                                   t.rect.x / ratio, (fw::Canvas::ScreenSize().y - t.rect.yMax()) / ratio,
                                   t.rect.width / ratio, t.rect.height / ratio);
                     json += (json.size() > 1 ? ",{\"name\":\"" : "{\"name\":\"") + t.name + "\"," + box;
                 }
                 return json + "]";
             };
             fw::ReportTargetsToPage("{\"targets\":" + list(targets) +
                                     ",\"drawn\":" + list(fw::DrawnOnTop(ctx.world)) + "}");
             const std::vector<std::string> faults = fw::FindTargetFaults(targets, min, ratio);
             std::string found;
             for (const std::string& f : faults) found += (found.empty() ? "" : "; ") + f;
             ctx.Expect(faults.empty(), "every target at least " + a[0] + " points, none over another",
                        found);
         }});
    RegisterMenuScenarioCommands();
}

}  // namespace content
