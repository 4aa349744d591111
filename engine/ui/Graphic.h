#pragma once
// Graphic: what UI components that draw (Image, Text) share: a colour, whether the pointer can hit them, and
// the tint that buttons and toggles set for their pressed and disabled looks.

#include "engine/render/Color.h"
#include "engine/ui/RectTransform.h"

namespace fw {

class Graphic {
public:
    virtual ~Graphic() = default;

    /// Colour the graphic is drawn in (alpha 0..1).
    Color color = Color::white();
    /// The pointer hits this graphic (and so the objects above it) inside its rectangle.
    bool raycastTarget = true;
    /// Multiplier set by the Button or Toggle that owns the graphic.
    Color tint = Color::white();

    /// The colour drawn: color times tint, alpha times the alpha of the canvas groups above.
    Color DrawColor(float groupAlpha) const {
        Color c = color * tint;
        c.a *= groupAlpha;
        return c;
    }
    /// Adds the graphic to this frame's 2D layer, in the given frame.
    virtual void DrawGraphic(const RectFrame& frame, float groupAlpha) const = 0;
};

}  // namespace fw
