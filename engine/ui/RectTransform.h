#pragma once
// RectTransform: the layout of a UI object inside its parent's rectangle (anchors, pivot, anchored position,
// size). Rectangles are laid out in canvas units (the 1280x720 reference the canvas scales from) and turned
// into screen pixels through the parent chain up to the object's Canvas.
//
// With the parent's rectangle P: the anchors mark the points P.min + anchorMin * P.size and P.min + anchorMax
// * P.size; the size is the distance between them plus sizeDelta; the pivot sits at the anchor point blended
// by the pivot (lerp(anchorMin point, anchorMax point, pivot)) moved by anchoredPosition. The object's local
// scale (x, y) scales it and its children about the pivot. Objects between two rectangles that carry no
// RectTransform pass their parent's rectangle through unchanged.

#include <optional>

#include "engine/core/Object.h"
#include "engine/render/Draw2D.h"

namespace fw {

class Canvas;

/// Where a UI rectangle sits on screen: its pivot in pixels, pixels per local unit, and the rectangle in
/// local units relative to the pivot.
struct RectFrame {
    Vector2 origin;       ///< screen pixels of the pivot (y from the bottom)
    Vector2 scale{1, 1};  ///< pixels per local unit along x and y
    Rect2D local;         ///< local units, relative to the pivot
    /// The rectangle in screen pixels.
    Rect2D screenRect() const;
    /// A local point (units, relative to the pivot) in screen pixels.
    Vector2 ToScreen(Vector2 point) const {
        return {origin.x + scale.x * point.x, origin.y + scale.y * point.y};
    }
    /// A screen point in local units; false when the scale is zero or not finite.
    bool ToLocal(Vector2 screen, Vector2& local) const;
};

class RectTransform : public Behaviour<RectTransform> {
public:
    /// Lower-left anchor as a fraction of the parent's rectangle (0..1 each).
    Vector2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor as a fraction of the parent's rectangle (0..1 each).
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point of the rectangle that sits at the anchored position, as a fraction of its size (0..1 each).
    Vector2 pivot{0.5f, 0.5f};
    /// Pivot position relative to the anchor point, canvas units.
    Vector2 anchoredPosition;
    /// Size added to the distance between the anchors, canvas units (the size itself with equal anchors).
    Vector2 sizeDelta{100, 100};
    /// Extra displacement added by panel animations, canvas units (kept apart from anchoredPosition).
    Vector2 animationOffset;

    /// The frame of this rectangle inside a parent frame.
    RectFrame FrameIn(const RectFrame& parent) const;
    /// The frame through the parent chain; nullopt when the object is not under a Canvas.
    std::optional<RectFrame> frame() const;
    /// The rectangle in local units relative to the pivot (empty when not under a canvas).
    Rect2D rect() const;
    /// The rectangle in screen pixels (empty when not under a canvas).
    Rect2D worldRect() const;
    /// The canvas this rectangle is laid out on (the nearest Canvas up the chain), or nullptr.
    Canvas* canvas() const;

    /// Anchors on the parent's corners and no size difference: fills the parent.
    void StretchToParent();
};

/// The frame of any object inside a canvas: its own RectTransform's, or its parent's rectangle passed
/// through; a Canvas object gives the whole screen. nullopt when no Canvas is above the object.
std::optional<RectFrame> UiFrameOf(const GameObject& obj);

}  // namespace fw
