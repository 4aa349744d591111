#pragma once
// Conversions between screen pixels and UI rectangles.

#include "engine/core/Math.h"

namespace fw {

class Camera;
class RectTransform;

struct RectTransformUtility {
    /// The screen point (pixels, y from the bottom) in the rectangle's local units, relative to its pivot
    /// (the units of its rect(), so p.x / rect.width is a fraction of its width). camera is the event's press
    /// camera: nullptr for an overlay canvas; screen-space canvases map the same way with or without it.
    /// False, leaving localPoint alone, when the rectangle is not under a canvas, its scale is zero or the
    /// point is not finite.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    /// True when the screen point lies inside the rectangle.
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace fw
