/*
 * Keeps one shared registry of buttons and sticks and turns their combined state into key and axis
 * feeds for Input. Changes to a control are stored first; the refresh helpers then rescan the
 * registry for the affected key or axis, so the order of updating and refreshing matters. Calls
 * with an unknown id change nothing, and queries on one give false or a zero vector. Reset skips
 * the rescans and sends the releases itself.
 */
#include "engine/input/OnScreenControls.h"

#include <cmath>
#include <map>

namespace fw {
namespace {

struct Button {
    KeyCode key = KeyCode::None;
    bool pressed = false;
};

struct Stick {
    std::string horizontal, vertical;
    Vector2 value;
    bool held = false;
};

struct Registry {
    std::map<int, Button> buttons;
    std::map<int, Stick> sticks;
    int nextId = 1;
    bool forced = false;
    bool touchScreen = false;
};

Registry& R() {
    // Built on first use, so it is ready even if called while other statics are being initialised.
    static Registry r;
    return r;
}

// The key is held by the on-screen source while any button bound to it is pressed.
void RefreshKey(KeyCode key) {
    bool any = false;
    for (const auto& [id, b] : R().buttons) any = any || (b.key == key && b.pressed);
    Input::FeedKey(key, any, Input::kOnScreen);
}

// The axis follows the held stick with the largest deflection along it; released when no stick holds it.
void RefreshAxis(const std::string& axis) {
    if (axis.empty()) return;
    // NAN stands for "no stick holds this axis". It differs from 0, which a held but centred stick
    // feeds.
    float best = NAN;
    for (const auto& [id, s] : R().sticks) {
        if (!s.held) continue;
        // Magnitudes are compared but the sign is kept: 0.5 and -0.8 give -0.8. The strict
        // comparison leaves a tie such as 0.5 and -0.5 with the lower id.
        if (s.horizontal == axis && (std::isnan(best) || std::fabs(s.value.x) > std::fabs(best)))
            best = s.value.x;
        if (s.vertical == axis && (std::isnan(best) || std::fabs(s.value.y) > std::fabs(best)))
            best = s.value.y;
    }
    Input::FeedAxis(axis, best, Input::kOnScreen);
}

void RefreshStickAxes(const Stick& s) {
    RefreshAxis(s.horizontal);
    // One refresh covers a stick with the same name on both axes, since RefreshAxis looks at both
    // components.
    if (s.vertical != s.horizontal) RefreshAxis(s.vertical);
}

float Clamp1(float v) {
    // A NaN must not reach RefreshAxis, where it would read as no stick; infinities also become 0,
    // not 1.
    return std::isfinite(v) ? Mathf::Clamp(v, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

int OnScreenControls::AddButton(KeyCode key) {
    // Buttons and sticks draw from one counter, so an id names one control at most until Reset
    // restarts it at 1.
    int id = R().nextId++;
    R().buttons[id] = Button{key, false};
    return id;
}

void OnScreenControls::RemoveButton(int id) {
    auto it = R().buttons.find(id);
    if (it == R().buttons.end()) return;
    KeyCode key = it->second.key;
    bool was = it->second.pressed;
    // Erase before refreshing, or the removed button would still count as pressed; the key was
    // copied because erasing invalidates the iterator.
    R().buttons.erase(it);
    if (was) RefreshKey(key);
}

void OnScreenControls::SetButton(int id, bool pressed) {
    auto it = R().buttons.find(id);
    if (it == R().buttons.end() || it->second.pressed == pressed) return;
    it->second.pressed = pressed;
    RefreshKey(it->second.key);
}

bool OnScreenControls::ButtonPressed(int id) {
    auto it = R().buttons.find(id);
    return it != R().buttons.end() && it->second.pressed;
}

int OnScreenControls::AddStick(std::string horizontalAxis, std::string verticalAxis) {
    int id = R().nextId++;
    R().sticks[id] = Stick{std::move(horizontalAxis), std::move(verticalAxis), {}, false};
    return id;
}

void OnScreenControls::RemoveStick(int id) {
    auto it = R().sticks.find(id);
    if (it == R().sticks.end()) return;
    // The axis names must outlive the erased entry for the refresh below.
    Stick s = it->second;
    R().sticks.erase(it);
    if (s.held) RefreshStickAxes(s);
}

void OnScreenControls::SetStick(int id, Vector2 value) {
    auto it = R().sticks.find(id);
    if (it == R().sticks.end()) return;
    it->second.value = {Clamp1(value.x), Clamp1(value.y)};
    it->second.held = true;
    RefreshStickAxes(it->second);
}

void OnScreenControls::ReleaseStick(int id) {
    auto it = R().sticks.find(id);
    if (it == R().sticks.end() || !it->second.held) return;
    it->second.value = {};
    it->second.held = false;
    RefreshStickAxes(it->second);
}

Vector2 OnScreenControls::StickValue(int id) {
    auto it = R().sticks.find(id);
    return it == R().sticks.end() ? Vector2{} : it->second.value;
}

bool OnScreenControls::StickHeld(int id) {
    auto it = R().sticks.find(id);
    return it != R().sticks.end() && it->second.held;
}

bool OnScreenControls::Visible() {
    return R().forced || R().touchScreen;
}
void OnScreenControls::SetForceVisible(bool on) {
    R().forced = on;
}
void OnScreenControls::SetTouchScreen(bool present) {
    R().touchScreen = present;
}

void OnScreenControls::Reset() {
    Registry old = R();
    // Empties the registry before feeding Input, working from the copy; ids handed out earlier may
    // be given to new controls afterwards.
    R() = Registry{};
    for (const auto& [id, b] : old.buttons)
        if (b.pressed) Input::FeedKey(b.key, false, Input::kOnScreen);
    for (const auto& [id, s] : old.sticks) {
        if (!s.held) continue;
        if (!s.horizontal.empty()) Input::FeedAxis(s.horizontal, NAN, Input::kOnScreen);
        if (!s.vertical.empty()) Input::FeedAxis(s.vertical, NAN, Input::kOnScreen);
    }
}

}  // namespace fw
