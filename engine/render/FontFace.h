#pragma once
// A TrueType or OpenType font read from its file's bytes with FreeType, which checks what it reads: a damaged
// file is refused with a reason (or its damaged glyphs come out blank), never read past its end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

/// One glyph's signed distance field: 8-bit values, kOnEdge on the outline, rising inside by
/// kOnEdge / spread a pixel; rows top first; (left, top) is the top-left corner relative to the pen on the
/// baseline, y up.
struct GlyphField {
    int width = 0, rows = 0;
    int left = 0, top = 0;
    std::vector<uint8_t> values;
};

/// A glyph's box at the face's pixel size, relative to the pen on the baseline, y down: x0 <= x < x1,
/// y0 <= y < y1 (pixels). Empty (all 0) for glyphs without an outline, such as the space.
struct GlyphBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class FontFace {
public:
    /// Opens a font from its file's bytes at `pixelSize` pixels to the em (8..256). nullptr, with `error`
    /// set, when it is not a font FreeType can use: truncated, not a font, bad tables, no outlines, no
    /// Unicode map, a unit size outside 16..16384, or no glyph for '?' that can be drawn.
    static std::unique_ptr<FontFace> Open(std::string bytes, int pixelSize, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Pixels per font unit at the pixel size.
    float scale() const { return scale_; }
    /// The font's ascender, descender (negative below the baseline) and line height, font units.
    int ascender() const;
    int descender() const;
    int lineHeight() const;
    /// Glyph index of a code point; 0 when the font has none.
    int GlyphIndex(uint32_t codepoint) const;
    /// Horizontal advance of a glyph, font units (0 for a glyph that cannot be read).
    int Advance(int glyph) const;
    /// Kerning between two glyphs, font units (0 without a kerning table).
    int Kerning(int left, int right) const;
    /// The box of a glyph's outline at the pixel size; false when the glyph cannot be read.
    bool Box(int glyph, GlyphBox& box) const;
    /// Renders a glyph's distance field with `spread` pixels around the outline (2..32), mapped so that the
    /// outline is `onEdge`; false when the glyph cannot be read or has no outline.
    bool RenderField(int glyph, int spread, uint8_t onEdge, GlyphField& out) const;

private:
    FontFace() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    float scale_ = 1;
};

}  // namespace fw
