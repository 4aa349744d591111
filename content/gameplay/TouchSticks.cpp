#include "content/gameplay/TouchSticks.h"

#include <iterator>

#include "engine/input/OnScreenControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/input/TouchControlTable.h"
#include "game/input/mobileControls.h"

namespace content {
namespace {

using fw::Color;
using fw::UiRect;

// A stick background named "Stick" (its pointer-down starts a drag) whose pivot is its bottom-right corner,
// as the stick's arithmetic expects, with its knob as first child.
fw::Image& Stick(fw::World& w, fw::Transform& parent, UiRect rect) {
    rect.pivot = {1, 0};
    auto& bg = fw::CreateImage(w, "Stick", parent, rect, Color{1, 1, 1, 0.22f}, fw::DiscTexture(256));
    // The knob sits on the centre of the background; it never takes the pointer itself.
    auto& knob = fw::CreateImage(w, "Knob", bg.transform(),
                                 UiRect::At({0.5f, 0.5f}, {0, 0}, {rect.size.x * 0.42f, rect.size.y * 0.42f}),
                                 Color{1, 1, 1, 0.75f}, fw::DiscTexture(128));
    knob.raycastTarget = false;
    return bg;
}

void StickButton(fw::World& w, fw::Transform& parent, const char* name, const std::string& label,
                 fw::Vector2 pos, Color c) {
    // 80 units high: 44 points on a phone held sideways.
    auto& b = fw::CreateImage(w, name, parent, UiRect::At({0, 0}, pos, {96, 80}), c);
    auto& t = fw::CreateText(w, "Text", b.transform(), UiRect::Stretch(), label, 22);
    t.raycastTarget = false;
}

}  // namespace

fw::GameObject& BuildTouchSticks(fw::World& w, fw::Transform& canvas) {
    auto& root = fw::CreateUiObject(w, "MobileControls", canvas, UiRect::Stretch());
    auto& controls = root.gameObject().AddComponent<mobileControls>();
    // The right stick must stay on the right half, the left one below 170 units from the bottom.
    controls.bgImgJoyRight = &Stick(w, root.transform(), UiRect::At({1, 0}, {-40, 30}, {240, 240}));
    controls.bgImgJoyLeft = &Stick(w, root.transform(), UiRect::At({0, 0}, {175, 12}, {150, 150}));
    // Brake, reverse, restart here and back to the start, as the touch controls' table names them.
    // Bottom-left corners: above the left stick (up to 162) and under the route map (from 374 down).
    const fw::Vector2 places[] = {{250, 175}, {130, 175}, {130, 265}, {250, 265}};
    const Color colours[] = {Color::FromHex(0xD1495B), Color::FromHex(0x2E6FD8), Color::FromHex(0xD1495B),
                             Color::FromHex(0x8E5BD1)};
    const auto buttons = touch::StickButtons();
    for (std::size_t i = 0; i < buttons.size() && i < std::size(places); ++i)
        StickButton(w, root.transform(), buttons[i].object, touch::Label(buttons[i]), places[i], colours[i]);

    const bool touch = fw::OnScreenControls::Visible();
    // The keyboard and game controllers ride on with the sticks shown: keyboardControls merges both.
    root.gameObject().SetActive(touch);
    return root.gameObject();
}

}  // namespace content
