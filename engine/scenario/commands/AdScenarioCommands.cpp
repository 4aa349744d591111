/*
 * Lets a scenario decide how advertisements behave and check which ones are on screen. Each
 * handler checks its words first and reports a wrong one through the context, so a bad line
 * scripts nothing. The `ads` handlers then hand the parsed outcome to the network that Scripted
 * finds, while the `expect` handlers only read CurrentAdNetwork and work with any network. The
 * network is looked up when a command runs, not when it is registered, so registration may come
 * before the network is installed.
 */
#include "engine/scenario/commands/AdScenarioCommands.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/scenario/Scenario.h"

namespace fw {
namespace {

using Args = std::vector<std::string>;

// The pointer form of dynamic_cast gives null for any other kind of network. The failure is
// reported here, so callers only skip their work on null and must not report it again.
ScriptedAdNetwork* Scripted(ScenarioContext& ctx) {
    auto* n = dynamic_cast<ScriptedAdNetwork*>(&CurrentAdNetwork());
    if (!n) ctx.Fail("the ad network of this run is not the scripted one");
    return n;
}

// The match is exact, so "Top" is not "top". An unknown word gives an empty result, which lets the
// caller quote the word in its own message.
std::optional<AdPosition> ParsePosition(const std::string& w) {
    static const std::pair<const char*, AdPosition> kNames[] = {{"top", AdPosition::Top},
                                                                {"bottom", AdPosition::Bottom},
                                                                {"topleft", AdPosition::TopLeft},
                                                                {"topright", AdPosition::TopRight},
                                                                {"bottomleft", AdPosition::BottomLeft},
                                                                {"bottomright", AdPosition::BottomRight},
                                                                {"center", AdPosition::Center}};
    for (auto& [name, p] : kNames)
        if (w == name) return p;
    return std::nullopt;
}

// Answers in the same words that `expect ad` accepts, so the command can compare plain strings. No
// full-screen advertisement gives "none".
std::string ShownName() {
    const auto* shown = CurrentAdNetwork().shownAd();
    if (!shown) return "none";
    switch (shown->ad->kind()) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::AppOpen:
            return "appopen";
        case AdKind::Banner:
            break;
    }
    // `expect ad` does not accept this word as an argument, so it can only appear as the found
    // value of an expectation that did not hold.
    return "banner";
}

}  // namespace

void RegisterAdScenarioCommands() {
    // The two numbers after the command words are the fewest and the most arguments. The handlers
    // index a[0] without checking the size, so they depend on that minimum.
    Scenario::RegisterCommand(
        {{"ads", "load"},
         1,
         2,
         "ads load fill|error|empty|nofill|notready [banner]",
         [](ScenarioContext& ctx, const Args& a) {
             auto outcome = ParseLoadOutcome(a[0]);
             if (!outcome)
                 return ctx.Fail("ads load takes fill, error, empty, nofill or notready, not '" + a[0] + "'");
             // `ads load fill banner` arrives as {"fill", "banner"} and scripts a banner load;
             // `ads load fill` has one argument and scripts a full-screen one.
             const bool banner = a.size() > 1;
             if (banner && a[1] != "banner")
                 return ctx.Fail("ads load ... takes only 'banner' after the outcome, not '" + a[1] + "'");
             // The outcome alone is valid here; only its combination with a banner is refused, so
             // this test has to follow both word checks.
             if (banner && *outcome == LoadOutcome::Empty)
                 return ctx.Fail("a banner load answers an ad or an error; use nofill");
             if (auto* n = Scripted(ctx)) {
                 if (banner)
                     n->ScriptBannerLoad(*outcome);
                 else
                     n->ScriptLoad(*outcome);
             }
         }});
    Scenario::RegisterCommand(
        {{"ads", "show"}, 1, 1, "ads show close|fail|early|reward", [](ScenarioContext& ctx, const Args& a) {
             auto outcome = ParseShowOutcome(a[0]);
             if (!outcome) return ctx.Fail("ads show takes close, fail, early or reward, not '" + a[0] + "'");
             if (auto* n = Scripted(ctx)) n->ScriptShow(*outcome);
         }});
    Scenario::RegisterCommand(
        {{"ads", "hold"}, 1, 1, "ads hold SECONDS", [](ScenarioContext& ctx, const Args& a) {
             // The context and the wording go to RealArg, so the handler itself just stops when no
             // number comes back.
             const auto seconds = RealArg(ctx, a[0], "seconds an ad stays on screen", 0, kScenarioMaxSeconds);
             if (!seconds) return;
             if (auto* n = Scripted(ctx)) n->ScriptHold(static_cast<float>(*seconds));
         }});
    Scenario::RegisterCommand(
        {{"ads", "init"}, 1, 1, "ads init ok|fail", [](ScenarioContext& ctx, const Args& a) {
             if (a[0] != "ok" && a[0] != "fail")
                 return ctx.Fail("ads init takes ok or fail, not '" + a[0] + "'");
             // After the check above, anything other than "ok" can only be "fail", so one
             // comparison gives the flag.
             if (auto* n = Scripted(ctx)) n->ScriptInitialize(a[0] == "ok");
         }});
    Scenario::RegisterCommand(
        {{"expect", "ad"},
         1,
         1,
         "expect ad none|interstitial|rewarded|appopen",
         [](ScenarioContext& ctx, const Args& a) {
             // Checked before comparing, so that a misspelled kind is reported as a wrong argument
             // and not as an advertisement that failed to appear.
             if (a[0] != "none" && a[0] != "interstitial" && a[0] != "rewarded" && a[0] != "appopen")
                 return ctx.Fail("expect ad takes none, interstitial, rewarded or appopen, not '" + a[0] +
                                 "'");
             const std::string found = ShownName();
             // Wanted and found texts have the same form, for example "ad rewarded" against "ad
             // none", so a failed expectation reads as a direct comparison.
             ctx.Expect(found == a[0], "ad " + a[0], "ad " + found);
         }});
    Scenario::RegisterCommand(
        {{"expect", "banner"},
         2,
         2,
         "expect banner POSITION shown|hidden",
         [](ScenarioContext& ctx, const Args& a) {
             auto position = ParsePosition(a[0]);
             if (!position) return ctx.Fail("unknown banner position '" + a[0] + "'");
             if (a[1] != "shown" && a[1] != "hidden")
                 return ctx.Fail("expect banner ... takes shown or hidden, not '" + a[1] + "'");
             bool shown = false;
             // One view on screen at the position is enough for "shown". "hidden" therefore holds
             // both when the views there are off screen and when there is no view at that position
             // at all.
             for (auto& v : CurrentAdNetwork().BannerViews())
                 if (v->position() == *position && v->onScreen()) shown = true;
             const std::string found = shown ? "shown" : "hidden";
             ctx.Expect(found == a[1], "banner " + a[0] + " " + a[1], "banner " + a[0] + " " + found);
         }});
}

}  // namespace fw
