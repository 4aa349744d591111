/*
 * Drives the UI from a script and checks what it shows. Objects are looked up by name in the world
 * at the moment a command runs, so nothing is remembered between commands. `pointer` and `click`
 * call no UI handler themselves: they feed Input, and the event system acts on that later, so a
 * check of a click's effect needs a frame in between. `screen` changes the drawable size that the
 * canvases compute their scale from. The `expect` commands change nothing and give the context a
 * result with the wanted and found texts.
 */
#include "engine/scenario/commands/UiScenarioCommands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace fw {
namespace {

// "Play" matches "Play" and "Play.Main", but not "Player", nor "Play." because at least one
// character must follow the dot. The size test comes first and keeps the index of the dot inside
// the string.
bool NameMatches(const std::string& objectName, const std::string& name) {
    return objectName == name ||
           (objectName.size() > name.size() + 1 && objectName.compare(0, name.size(), name) == 0 &&
            objectName[name.size()] == '.');
}

// The first object named NAME or NAME.suffix: an active one if there is one, else (when allowed) any.
GameObject* FindUiObject(World& world, const std::string& name, bool allowInactive) {
    GameObject* inactive = nullptr;
    for (GameObject* g : world.AllObjects()) {
        if (!NameMatches(g->name, name)) continue;
        if (g->activeInHierarchy()) return g;
        // Only the first inactive match is kept, and the search goes on, because an active object
        // later in the list still wins over it.
        if (!inactive) inactive = g;
    }
    // Without allowInactive, an object that exists but is inactive gives the same null as one that
    // does not exist.
    return allowInactive ? inactive : nullptr;
}

// True for the same object or when one lies below the other in the hierarchy; two siblings are not
// related.
bool Related(const GameObject& a, const GameObject& b) {
    return &a == &b || a.transform().IsChildOf(b.transform()) || b.transform().IsChildOf(a.transform());
}

std::string Quote(const std::string& s) {
    return "\"" + s + "\"";
}

// The phase is captured by value because the handler runs long after this function has returned.
// One handler body thus serves all three pointer words.
void RegisterPointer(const char* word, PointerPhase phase) {
    Scenario::RegisterCommand(
        {{"pointer", word},
         2,
         3,
         std::string("pointer ") + word + " X Y [ID]",
         [phase](ScenarioContext& ctx, const std::vector<std::string>& a) {
             // Far outside any screen is still a place a finger can be reported, but not past a float's
             // reach.
             auto x = RealArg(ctx, a[0], "pointer x", -1e6, 1e6);
             // Arguments are parsed one by one and the first bad one ends the command, so an event
             // is fed only when all of them are valid.
             if (!x) return;
             auto y = RealArg(ctx, a[1], "pointer y", -1e6, 1e6);
             if (!y) return;
             int id = 0;
             if (a.size() > 2) {
                 // The range fits an int, which makes the narrowing cast below lossless.
                 auto v = WholeArg(ctx, a[2], "pointer id", -1000000, 1000000);
                 if (!v) return;
                 id = static_cast<int>(*v);
             }
             Input::FeedPointer({phase, id, {static_cast<float>(*x), static_cast<float>(*y)}});
         }});
}

}  // namespace

void RegisterUiScenarioCommands() {
    RegisterPointer("down", PointerPhase::Down);
    RegisterPointer("drag", PointerPhase::Drag);
    RegisterPointer("up", PointerPhase::Up);

    Scenario::RegisterCommand(
        {{"click"}, 1, 1, "click NAME", [](ScenarioContext& ctx, const std::vector<std::string>& a) {
             GameObject* obj = FindUiObject(ctx.world, a[0], false);
             // A missing object also gives an empty frame, so one test covers both failures; the
             // message then looks at obj to tell them apart.
             auto frame = obj ? UiFrameOf(*obj) : std::nullopt;
             if (!frame) {
                 ctx.Fail(obj ? a[0] + " is not on a canvas" : "no active UI object " + a[0]);
                 return;
             }
             Rect2D r = frame->screenRect();
             // A rectangle at x 100, y 40 that is 200 wide and 60 high has its centre at (200,
             // 70).
             Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
             auto* ui = ctx.world.FindSystem<UiSystem>();
             // A world without a UI system is treated like a point where nothing is hit.
             GameObject* top = ui ? ui->Raycast(centre).object : nullptr;
             std::string at = "(" + FormatNumber(centre.x) + ", " + FormatNumber(centre.y) + ")";
             if (!top) {
                 ctx.Fail("click " + a[0] + ": nothing at its centre " + at + " takes the pointer");
                 return;
             }
             // The raycast may return a label or image below the named object, or a parent of it,
             // so kinship is tested and not identity. Anything else on top would receive the click
             // instead, and the command fails before feeding any event.
             if (!Related(*top, *obj)) {
                 ctx.Fail("click " + a[0] + ": its centre " + at + " is covered by " + top->name);
                 return;
             }
             // Down must be fed before up, since the event system ignores an up of a pointer that
             // is not down. Both use the same pointer id and point, so they form one click.
             Input::FeedPointer({PointerPhase::Down, kMousePointer, centre});
             Input::FeedPointer({PointerPhase::Up, kMousePointer, centre});
         }});

    Scenario::RegisterCommand(
        {{"expect", "text"},
         2,
         2,
         "expect text NAME \"TEXT\"",
         [](ScenarioContext& ctx, const std::vector<std::string>& a) {
             GameObject* obj = FindUiObject(ctx.world, a[0], true);
             Text* t = obj ? obj->GetComponent<Text>() : nullptr;
             // A text on the object itself takes precedence; the objects below are searched only
             // when it has none, as with a button whose label is a child.
             if (obj && !t) t = obj->GetComponentInChildren<Text>(true);
             std::string found = !obj ? "no object " + a[0] : (!t ? a[0] + " has no text" : Quote(t->text));
             // The test of t guards the comparison and also makes a missing object or text fail,
             // even when the wanted text is empty. The quotes keep empty texts and outer spaces
             // visible in the message.
             ctx.Expect(t && t->text == a[1], "text " + a[0] + " " + Quote(a[1]), found);
         }});

    // A resized window, full screen or a turned phone: the drawable takes the new size from the next frame.
    Scenario::RegisterCommand(
        {{"screen"}, 2, 2, "screen W H", [](ScenarioContext& ctx, const std::vector<std::string>& a) {
             auto w = WholeArg(ctx, a[0], "screen width", 1, 16384);
             if (!w) return;
             auto h = WholeArg(ctx, a[1], "screen height", 1, 16384);
             if (!h) return;
             // Written only after both sizes are valid, so a bad height does not leave a new width
             // with the old height.
             RenderSystem::screenSize = {static_cast<float>(*w), static_cast<float>(*h)};
         }});

    Scenario::RegisterCommand(
        {{"expect", "focus"},
         1,
         1,
         "expect focus NAME|none",
         [](ScenarioContext& ctx, const std::vector<std::string>& a) {
             // The loop does not stop at the first hit: when several active navigators have a
             // focused button, the last one in object order counts.
             Button* focused = nullptr;
             for (GameObject* g : ctx.world.AllObjects())
                 if (auto* nav = g->GetComponent<FocusNavigator>(); nav && nav->isActiveAndEnabled())
                     if (Button* b = nav->focused()) focused = b;
             const std::string found = focused ? focused->gameObject().name : "none";
             // "none" is a reserved word here and asks for no focused button. Other names follow
             // the usual suffix rule, so "Play" accepts a focused "Play.Main".
             const bool ok = a[0] == "none" ? !focused : focused && NameMatches(found, a[0]);
             ctx.Expect(ok, "focus " + a[0], found);
         }});

    Scenario::RegisterCommand(
        {{"expect", "apart"},
         2,
         2,
         "expect apart NAME NAME",
         [](ScenarioContext& ctx, const std::vector<std::string>& a) {
             // Active or not: two controls that take each other's place must not share a spot either.
             GameObject* first = FindUiObject(ctx.world, a[0], true);
             GameObject* second = FindUiObject(ctx.world, a[1], true);
             auto f1 = first ? UiFrameOf(*first) : std::nullopt;
             auto f2 = second ? UiFrameOf(*second) : std::nullopt;
             if (!f1 || !f2) {
                 // When neither object has a frame, the first one is named.
                 const std::string& missing = !f1 ? a[0] : a[1];
                 ctx.Fail("expect apart: " + missing + " is not a UI object on a canvas");
                 return;
             }
             const Rect2D r1 = f1->screenRect(), r2 = f2->screenRect();
             // The overlap on an axis is the smaller far edge minus the larger near edge. Spans 0
             // to 100 and 80 to 180 give 100 - 80 = 20 shared pixels; spans 0 to 100 and 130 to
             // 230 give 100 - 130 = -30, a gap.
             const float dx = std::min(r1.x + r1.width, r2.x + r2.width) - std::max(r1.x, r2.x);
             const float dy = std::min(r1.y + r1.height, r2.y + r2.height) - std::max(r1.y, r2.y);
             // A gap on one axis is enough to separate the rectangles. Edges that just touch give
             // 0 and count as apart.
             const bool apart = dx <= 0.0f || dy <= 0.0f;
             ctx.Expect(
                 apart, a[0] + " apart from " + a[1],
                 apart ? "apart" : "they share " + FormatNumber(dx) + " x " + FormatNumber(dy) + " pixels");
         }});

    // Builds the handler for either wanted state. The inner lambda copies the flag, so it stays
    // valid after this local factory is gone.
    auto state = [](bool wanted) {
        return [wanted](ScenarioContext& ctx, const std::vector<std::string>& a) {
            GameObject* obj = FindUiObject(ctx.world, a[0], true);
            std::string found;
            // Stays false for a missing object or one without a button or toggle, so `expect
            // noninteractable` fails for these too and does not pass by accident.
            bool ok = false;
            if (!obj) {
                found = "no object " + a[0];
            } else if (auto* b = obj->GetComponent<Button>()) {
                // A button is looked for first; a toggle on the same object is consulted only when
                // there is no button.
                ok = b->IsInteractable() == wanted;
                found = a[0] + (b->IsInteractable() ? " interactable" : " noninteractable");
            } else if (auto* tg = obj->GetComponent<Toggle>()) {
                ok = tg->IsInteractable() == wanted;
                found = a[0] + (tg->IsInteractable() ? " interactable" : " noninteractable");
            } else {
                found = a[0] + " has no button";
            }
            ctx.Expect(ok, a[0] + (wanted ? " interactable" : " noninteractable"), found);
        };
    };
    Scenario::RegisterCommand({{"expect", "interactable"}, 1, 1, "expect interactable NAME", state(true)});
    Scenario::RegisterCommand(
        {{"expect", "noninteractable"}, 1, 1, "expect noninteractable NAME", state(false)});
}

}  // namespace fw
