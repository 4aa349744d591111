/*
 * Lets a scenario script check a session flag against an expected value. The handler looks the
 * name up as a double, then hands that number and the rest of the arguments to the engine's
 * comparison. Booleans and counters therefore share one path.
 */
#include "content/ScenarioCommands.h"

#include <string>
#include <vector>

#include "content/menu/MenuScenarioCommands.h"
#include "engine/scenario/Scenario.h"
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
             // a[0] is the flag's name, so the operator and the value start at index 1.
             fw::ExpectCompare(ctx, "static " + a[0], v, a, 1);
         }});
    RegisterMenuScenarioCommands();
}

}  // namespace content
