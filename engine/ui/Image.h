#pragma once
// Image: a coloured rectangle or a picture stretched over the object's rectangle.

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace fw {

class Image : public Behaviour<Image>, public Graphic {
public:
    /// The picture; nullptr draws a plain rectangle in the colour.
    std::shared_ptr<Texture> sprite;
    /// Part of the picture shown, 0..1 with (0,0) at its bottom-left.
    Rect2D uvRect{0, 0, 1, 1};
    /// Keep the picture's width:height inside the rectangle (centred) instead of stretching it.
    bool preserveAspect = false;

    void DrawGraphic(const RectFrame& frame, float groupAlpha) const override;
};

}  // namespace fw
