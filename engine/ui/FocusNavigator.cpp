#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

namespace fw {
namespace {

bool Related(const GameObject& a, const GameObject& b) {
    return &a == &b || a.transform().IsChildOf(b.transform()) || b.transform().IsChildOf(a.transform());
}

Rect2D ScreenRectOf(const Button& b) {
    auto f = UiFrameOf(b.gameObject());
    return f ? f->screenRect() : Rect2D{};
}

Vector2 Centre(const Rect2D& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Keys as pressed, before the keyboard bindings: a player who moved pedalling off the arrows still moves
// the focus with them.
bool Pressed(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys)
        if (Input::GetPressedKeyDown(k)) return true;
    return false;
}

}  // namespace

void FocusNavigator::AddPanel(const FocusPanelDesc& desc) {
    if (!desc.panel) return;
    panels_.push_back(Panel{desc, false, 0});
}

Button* FocusNavigator::focused() const {
    return showing_ ? focus_ : nullptr;
}

std::vector<Button*> FocusNavigator::Candidates() const {
    std::vector<Button*> out;
    auto* ui = gameObject().world().FindSystem<UiSystem>();
    if (!ui) return out;
    for (const Panel& p : panels_) {
        if (!p.desc.panel->activeInHierarchy()) continue;
        for (Button* b : p.desc.panel->GetComponentsInChildren<Button>()) {
            if (!b->isActiveAndEnabled() || !b->IsInteractable()) continue;
            const Rect2D r = ScreenRectOf(*b);
            if (r.width <= 0 || r.height <= 0) continue;
            GameObject* top = ui->Raycast(Centre(r)).object;
            if (!top || !Related(*top, b->gameObject())) continue;
            bool seen = false;
            for (Button* o : out) seen = seen || o == b;
            if (!seen) out.push_back(b);
        }
    }
    // Reading order: rows from the top (half a button's height makes a row), then left to right.
    std::stable_sort(out.begin(), out.end(), [](Button* a, Button* b) {
        const Vector2 ca = Centre(ScreenRectOf(*a)), cb = Centre(ScreenRectOf(*b));
        if (std::fabs(ca.y - cb.y) > 20.0f) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    return out;
}

void FocusNavigator::Awake() {
    if (!canvas) canvas = gameObject().GetComponent<Canvas>();
    if (!canvas) return;
    // The frame: four bars around the focused button, never in the pointer's way.
    auto& frame = CreateUiObject(gameObject().world(), "FocusFrame", canvas->transform(),
                                 UiRect{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    const float w = frameWidth;
    const UiRect bars[] = {
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, w}},  // top
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, w}},  // bottom
        {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {w, 0}},  // left
        {{1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {w, 0}},  // right
    };
    for (const UiRect& r : bars)
        CreateImage(gameObject().world(), "FocusBar", frame.transform(), r, frameColor).raycastTarget = false;
    frame_ = &frame.gameObject();
    frame_->SetActive(false);
}

Button* FocusNavigator::FirstOfNewestPanel(const std::vector<Button*>& candidates) const {
    const Panel* newest = nullptr;
    for (const Panel& p : panels_)
        if (p.desc.panel->activeInHierarchy() && (!newest || p.cameUp >= newest->cameUp)) newest = &p;
    if (newest)
        for (Button* wanted : newest->desc.first)
            for (Button* b : candidates)
                if (b == wanted) return b;
    // Else the first of the newest panel's own buttons, else the first of all.
    if (newest)
        for (Button* b : candidates)
            if (b->gameObject().transform().IsChildOf(newest->desc.panel->transform())) return b;
    return candidates.empty() ? nullptr : candidates.front();
}

Button* FocusNavigator::BackButton(const std::vector<Button*>& candidates) const {
    // The back button of the newest panel that is up and has one the pointer could press.
    const Panel* best = nullptr;
    for (const Panel& p : panels_) {
        if (!p.desc.panel->activeInHierarchy() || !p.desc.back) continue;
        bool reachable = false;
        for (Button* b : candidates) reachable = reachable || b == p.desc.back;
        if (reachable && (!best || p.cameUp >= best->cameUp)) best = &p;
    }
    return best ? best->desc.back : nullptr;
}

void FocusNavigator::Move(Vector2 d, const std::vector<Button*>& candidates) {
    const Vector2 from = Centre(ScreenRectOf(*focus_));
    Button* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Button* b : candidates) {
        if (b == focus_) continue;
        const Vector2 to = Centre(ScreenRectOf(*b));
        const Vector2 v{to.x - from.x, to.y - from.y};
        const float along = v.x * d.x + v.y * d.y;
        if (along <= 1.0f) continue;
        const float across = std::fabs(v.x * d.y - v.y * d.x);
        // Straight ahead beats a nearer button off to the side.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) focus_ = best;
}

void FocusNavigator::Update() {
    // Panels that came up since the last frame take the focus to their first button.
    for (Panel& p : panels_) {
        const bool active = p.desc.panel->activeInHierarchy();
        if (active && !p.wasActive) {
            p.cameUp = ++seq_;
            stale_ = true;
        }
        p.wasActive = active;
    }
    if (!Input::PointerEvents().empty()) showing_ = false;  // a mouse or a finger: no focus to show

    // Something in front of the game (a full-screen advertisement, its curtain) takes the keys meanwhile:
    // Escape there closes the advertisement, it does not also step back under it.
    if (Time::held()) return;
    // A settings panel waiting for the key to bind takes the keys too.
    if (Input::catching()) return;

    const bool back = Pressed({KeyCode::Escape, KeyCode::PadB});
    const bool submit = Pressed({KeyCode::Return, KeyCode::PadA});
    Vector2 dir{0, 0};
    if (Pressed({KeyCode::UpArrow, KeyCode::PadUp})) dir = {0, 1};
    if (Pressed({KeyCode::DownArrow, KeyCode::PadDown})) dir = {0, -1};
    if (Pressed({KeyCode::LeftArrow, KeyCode::PadLeft})) dir = {-1, 0};
    if (Pressed({KeyCode::RightArrow, KeyCode::PadRight})) dir = {1, 0};
    const bool moved = dir.x != 0.0f || dir.y != 0.0f;
    // Nothing to do in a frame without a key while the focus is hidden (the pointer's frames).
    if (!back && !submit && !moved && !showing_) return;

    const std::vector<Button*> candidates = Candidates();
    bool valid = false;
    for (Button* b : candidates) valid = valid || b == focus_;
    // The focus was just put on the first button of a panel that came up (no key has moved it since).
    const bool placed = stale_ || !valid;
    if (placed) focus_ = FirstOfNewestPanel(candidates);
    stale_ = false;

    if (back) {
        if (Button* b = BackButton(candidates)) {
            showing_ = true;
            b->Click();
        }
        return;
    }
    if (!focus_ || (!moved && !submit)) return;
    if (!showing_) {
        showing_ = true;
        // The first arrow press only shows where the focus is. Return on a panel that just came up presses
        // its first button at once (a paused ride's Resume); after the pointer it only shows the focus too.
        if (submit && placed) focus_->Click();
        return;
    }
    if (moved) Move(dir, candidates);
    if (submit) focus_->Click();
}

void FocusNavigator::LateUpdate() {
    PlaceFrame();
}

void FocusNavigator::PlaceFrame() {
    if (!frame_ || !canvas) return;
    // The focused button may have gone with its panel in this frame's handlers.
    bool valid = false;
    if (showing_ && focus_ && !stale_)
        for (Button* b : Candidates()) valid = valid || b == focus_;
    frame_->SetActive(valid);
    if (!valid) return;
    const Rect2D r = ScreenRectOf(*focus_);
    const float s = canvas->scaleFactor();
    auto* rt = frame_->GetComponent<RectTransform>();
    const float pad = frameWidth;
    rt->anchoredPosition = {r.x / s - pad, r.y / s - pad};
    rt->sizeDelta = {r.width / s + 2 * pad, r.height / s + 2 * pad};
}

void FocusNavigator::RemapReferences(const CloneMap& map) {
    map.Remap(canvas);
    map.Remap(focus_);
    map.Remap(frame_);
    for (Panel& p : panels_) {
        map.Remap(p.desc.panel);
        map.Remap(p.desc.first);
        map.Remap(p.desc.back);
    }
}

}  // namespace fw
