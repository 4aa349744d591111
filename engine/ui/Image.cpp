/*
 * Draws a plain rectangle or a picture through Draw2D, skipping graphics that are fully
 * transparent or have no area.
 */
#include "engine/ui/Image.h"

namespace fw {

void Image::DrawGraphic(const RectFrame& frame, float groupAlpha) const {
    Color c = DrawColor(groupAlpha);
    if (c.a <= 0.0f) return;
    Rect2D r = frame.screenRect();
    if (r.width <= 0 || r.height <= 0) return;
    if (!sprite) {
        Draw2D::Rect(r, c);
        return;
    }
    if (preserveAspect && sprite->width() > 0 && sprite->height() > 0) {
        // Measures the part shown, not the whole picture: the left half of a 200x100 picture has
        // aspect 1, so a 300x100 rectangle shows it 100 wide with 100 free on each side.
        float pictureAspect = static_cast<float>(sprite->width()) * uvRect.width /
                              (static_cast<float>(sprite->height()) * uvRect.height);
        float rectAspect = r.width / r.height;
        if (rectAspect > pictureAspect) {
            float w = r.height * pictureAspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            float h = r.width / pictureAspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    Draw2D::Sprite(r, sprite, c, uvRect);
}

}  // namespace fw
