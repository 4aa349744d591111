#pragma once
// The 2D layer drawn over the 3D frame: coloured rectangles, sprites and text in screen pixels (x from the
// left, y up from the bottom of the drawable), drawn in the order they were added. The list is per frame:
// whatever the UI adds during a frame is drawn once, at the end of that frame, then dropped.
//
// Text uses a TrueType font (DejaVu Sans from the assets folder's fonts/; the FW_FONT setting names another
// file, and the game's own font stands in when that one cannot be used) rendered from a signed-distance
// atlas, so it is sharp at any size. Measuring text needs no GL and works in headless runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace fw {

/// A screen rectangle in pixels: x, y of its bottom-left corner, width and height.
struct Rect2D {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect2D&) const = default;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

/// One textured, tinted quad of the 2D layer.
struct Quad2D {
    Rect2D rect;                       ///< pixels
    Rect2D uv{0, 0, 1, 1};             ///< texture coordinates, (0,0) is the bottom-left of the picture
    Color color = Color::white();      ///< tint, alpha 0..1
    std::shared_ptr<Texture> texture;  ///< nullptr: plain colour (or the font atlas for glyphs)
    bool glyph = false;                ///< a glyph from the font atlas
    int clip = -1;                     ///< index into Draw2DList::clips, -1: no clipping
    /// A plain-coloured convex shape instead of the rectangle: `corners` in order around it, pixels (rect is
    /// their bounding box).
    bool shaped = false;
    Vector2 corners[4] = {};
};

/// How a quad of the 2D layer is shaded: a plain colour, a tinted picture, or a glyph of the font atlas.
enum class Quad2DKind : uint8_t { Plain, Picture, Glyph };

/// Quads of the 2D layer drawn in one call: one kind, one picture (the font atlas for glyphs), one clip.
struct Draw2DRun {
    Quad2DKind kind = Quad2DKind::Plain;
    const Texture* texture = nullptr;  ///< the picture of a Picture run; nullptr otherwise
    int clip = -1;                     ///< index into Draw2DList::clips, -1: no clipping
    std::vector<uint32_t> quads;       ///< indices into Draw2DList::quads, in drawing order
};

/// Everything the 2D layer draws in one frame.
struct Draw2DList {
    std::vector<Quad2D> quads;
    std::vector<Rect2D> clips;
    void clear() {
        quads.clear();
        clips.clear();
    }
    /// The draw calls for the quads, in order: a quad joins the latest run of its kind, picture and clip
    /// when it overlaps nothing drawn after that run (so the picture is the one of drawing every quad in
    /// order), otherwise it starts a new run.
    std::vector<Draw2DRun> Runs() const;
};

/// How a quad is shaded (a shaped quad is plain).
Quad2DKind KindOf(const Quad2D& q);

class Draw2D {
public:
    /// A filled rectangle.
    static void Rect(Rect2D rect, Color color);
    /// A filled triangle, corners in pixels in either order around it.
    static void Triangle(Vector2 a, Vector2 b, Vector2 c, Color color);
    /// A straight line from a to b, `width` pixels wide, its ends square at a and b.
    static void Line(Vector2 a, Vector2 b, float width, Color color);
    /// A picture (or part of it, uv 0..1 with (0,0) at the bottom-left) stretched over rect, tinted by color.
    static void Sprite(Rect2D rect, std::shared_ptr<Texture> texture, Color color = Color::white(),
                       Rect2D uv = {0, 0, 1, 1});
    /// Text whose box (as MeasureText gives it) has its bottom-left corner at origin; size is the font size
    /// in pixels (the line height is about 1.17 x size). '\n' starts a new line below; lines are
    /// left-aligned.
    static void Text(std::string_view utf8, Vector2 origin, float size, Color color);
    /// Width and height of the box of a text at a font size, pixels (widest line, number of lines x
    /// LineHeight).
    static Vector2 MeasureText(std::string_view utf8, float size);
    /// Height of one line at a font size, pixels.
    static float LineHeight(float size);
    /// Width of each line of a text, pixels (for centred or right-aligned lines).
    static std::vector<float> LineWidths(std::string_view utf8, float size);
    /// Clips everything added until the matching PopClip to a rectangle (nested clips intersect).
    static void PushClip(Rect2D rect);
    static void PopClip();

    /// The quads added this frame, in order.
    static const Draw2DList& Items();
    /// Hands over this frame's list and starts an empty one (the renderer's call at the end of a frame).
    static Draw2DList Take();
    /// What `draw` adds, in a list of its own: the frame's list (and its clips) is as it was before.
    static Draw2DList Capture(const std::function<void()>& draw);
    /// Drops everything added (tests).
    static void Clear();
    /// The font atlas the glyph quads sample (built on first use; nullptr when no font could be loaded).
    static std::shared_ptr<Texture> FontAtlas();
    /// Draws these characters' distance fields into the atlas now (behind a splash), so the first frame that
    /// shows them does not wait for the font; characters outside the prepared set are ignored.
    static void PrepareGlyphs(std::string_view utf8);
    /// True when a font file was found and read (otherwise text is measured with fixed-width estimates and
    /// not drawn).
    static bool FontLoaded();
    /// True when a character is drawn with its own glyph (in the font and in the atlas's prepared set);
    /// any other character shows as '?'.
    static bool HasGlyph(uint32_t codepoint);
    /// Reads the font again when it is next needed (after FW_FONT or the assets folder changed).
    static void ReloadFont();
};

}  // namespace fw
