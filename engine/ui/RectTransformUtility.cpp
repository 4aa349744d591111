/*
 * Answers point queries against a RectTransform's current frame. Both functions ignore the camera
 * and return false when the rectangle is not under a canvas.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/ui/RectTransform.h"

namespace fw {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera*, Vector2& localPoint) {
    auto f = rect.frame();
    // Converting into a temporary keeps the caller's localPoint unchanged on failure.
    Vector2 p;
    if (!f || !f->ToLocal(screenPoint, p)) return false;
    localPoint = p;
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    auto f = rect.frame();
    return f && f->screenRect().Contains(screenPoint);
}

}  // namespace fw
