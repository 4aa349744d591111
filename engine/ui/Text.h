#pragma once
// Text: a UI label in the game's TrueType font, aligned inside the object's rectangle and wrapped at blanks
// to its width.

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace fw {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Behaviour<Text>, public Graphic {
public:
    Text() { raycastTarget = false; }

    /// The text shown (UTF-8; '\n' starts a new line).
    std::string text;
    /// Font size in canvas units (scaled with the canvas).
    float fontSize = 24.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Break lines at blanks so they fit the rectangle's width.
    bool wrap = true;

    /// The one rule for a text too large for its rectangle (a longer language, a narrow screen): it is
    /// wrapped first (when `wrap` is on); a line still wider than the rectangle, or wrapped lines taller than
    /// it, shrink the font until they fit, down to this fraction of fontSize. A single line may stand taller
    /// than its rectangle, as a label's line always has.
    static constexpr float kMinFit = 0.55f;
    /// How far a line may run past its rectangle's width before it shrinks (the game's widest English
    /// titles, "FREEWHEEL" and "CHECKPOINTS", stand 3 % wider than their rectangles and keep their size).
    static constexpr float kWidthSlack = 1.04f;

    /// The lines drawn for a text at a font size in pixels within a width in pixels (no limit when maxWidth
    /// <= 0). Lines break at '\n' and, when a line is too wide, at the last blank that fits; a word wider
    /// than the width stays whole on its own line. Blanks inside a line are kept as written.
    static std::vector<std::string> Layout(const std::string& text, float sizePx, float maxWidthPx);

    void DrawGraphic(const RectFrame& frame, float groupAlpha) const override;
    /// The screen rectangle the lines take when drawn in this frame, pixels (empty for an empty text). A
    /// line longer than the rectangle's width runs out of it, and so does this box.
    Rect2D DrawnRect(const RectFrame& frame) const;

    /// The font size in pixels the text is drawn at in a rectangle (sizePx, or less when it does not fit).
    float FittedSize(const Rect2D& rect, float sizePx) const;

private:
    // The last layout drawn: a label whose text, size and rectangle stay the same is not laid out again.
    struct LayoutCache {
        std::string text;
        float size = -1, width = -1, height = -1;
        bool wrap = true;
        float fitted = 0;
        std::vector<std::string> lines;
        std::vector<float> widths;
    };
    const LayoutCache& Fit(const Rect2D& rect, float sizePx) const;
    mutable LayoutCache layout_;
};

}  // namespace fw
