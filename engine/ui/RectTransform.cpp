/*
 * Computes where UI rectangles land on screen. UiFrameOf climbs to the nearest Canvas, then folds
 * FrameIn over the chain from the outermost object inwards; rect, worldRect and frame all go
 * through it. Nothing is cached, so each call repeats the walk and reflects the current anchors,
 * scales and animation offsets.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Canvas.h"

namespace fw {

// A negative scale swaps the corners, so the minimum and absolute difference keep the size
// non-negative: origin 100, scale -2 and local 0..50 give x 0, width 100.
Rect2D RectFrame::screenRect() const {
    Vector2 a = ToScreen({local.x, local.y});
    Vector2 b = ToScreen({local.xMax(), local.yMax()});
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Inverse of ToScreen; out is written only on success.
bool RectFrame::ToLocal(Vector2 screen, Vector2& out) const {
    if (scale.x == 0 || scale.y == 0 || !std::isfinite(scale.x) || !std::isfinite(scale.y)) return false;
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
    out = {(screen.x - origin.x) / scale.x, (screen.y - origin.y) / scale.y};
    return true;
}

RectFrame RectTransform::FrameIn(const RectFrame& parent) const {
    const Rect2D& p = parent.local;
    Vector2 lo{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    Vector2 hi{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    // Parent x 0, width 200, anchors 0.25 and 0.75 and sizeDelta 20 give lo 50, hi 150, size 120;
    // a centred pivot then sits at 100 and local.x is -60.
    Vector2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
    Vector2 pivotInParent{lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x + animationOffset.x,
                          lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y + animationOffset.y};
    Vector3 s = transform().localScale();
    RectFrame f;
    f.origin = parent.ToScreen(pivotInParent);
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    f.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return f;
}

std::optional<RectFrame> UiFrameOf(const GameObject& obj) {
    // Walk up to the nearest canvas, then lay out back down.
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        if (const auto* c = g.GetComponent<Canvas>()) {
            canvas = c;
            break;
        }
        // The canvas object itself is not pushed, so asking for its own frame leaves the chain
        // empty and returns RootFrame unchanged.
        chain.push_back(&g);
    }
    if (!canvas) return std::nullopt;
    RectFrame f = canvas->RootFrame();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const auto* rt = (*it)->GetComponent<RectTransform>()) f = rt->FrameIn(f);
    return f;
}

std::optional<RectFrame> RectTransform::frame() const {
    return UiFrameOf(gameObject());
}

Rect2D RectTransform::rect() const {
    auto f = frame();
    return f ? f->local : Rect2D{};
}

Rect2D RectTransform::worldRect() const {
    auto f = frame();
    return f ? f->screenRect() : Rect2D{};
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

}  // namespace fw
