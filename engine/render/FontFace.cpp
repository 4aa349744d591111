/*
 * Opens a scalable font from memory with FreeType, checks it, then answers metric queries in font
 * units and makes boxes and distance fields in pixels. Open fills an Impl with the bytes, library
 * and face and hands out an object only once its checks pass, so the other methods use the face
 * without testing it. Box loads a glyph into the face's one glyph slot, and RenderField calls Box
 * and then renders from that same slot. The slot and the remembered spread change even in const
 * methods, so calls on one object must not overlap between threads.
 */
#include "engine/render/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cctype>
#include <cmath>

namespace fw {

struct FontFace::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string bytes;  // FreeType reads the face from here for as long as it is open
    int spread = 0;     // the distance-field spread last set on the library

    // The face belongs to the library and goes first: closing the library would destroy it and
    // leave a dangling pointer. The null tests cover an Open that stopped early.
    ~Impl() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// FreeType's own texts for its error codes, from its error list (its documented way to get them).
#undef FTERRORS_H_
// FreeType's error header expands these macros into {code, text} pairs that fill the table below;
// the closing macro adds a null text as the end mark.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
const struct {
    int code;
    const char* text;
} kFreeTypeErrors[] =
#include FT_ERRORS_H

    std::string FreeTypeError(FT_Error e) {
    for (const auto& entry : kFreeTypeErrors) {
        if (!entry.text) break;
        if (entry.code == e) {
            std::string t = entry.text;
            // The text lands in brackets inside Open's messages, hence the small first letter. The
            // cast is needed because tolower is undefined for negative char values.
            if (!t.empty()) t[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(t[0])));
            return t;
        }
    }
    return "FreeType error " + std::to_string(e);
}

// Without hinting, outlines keep their designed shape at each size. Embedded bitmaps are skipped
// because Box accepts outlines only.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(std::string bytes, int pixelSize, std::string& error) {
    std::unique_ptr<FontFace> f(new FontFace);
    f->impl_ = std::make_unique<Impl>();
    Impl& m = *f->impl_;
    m.bytes = std::move(bytes);
    if (m.bytes.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    if (FT_Error e = FT_Init_FreeType(&m.library)) {
        error = "the font library could not start (" + FreeTypeError(e) + ")";
        return nullptr;
    }
    if (FT_Error e = FT_New_Memory_Face(m.library, reinterpret_cast<const FT_Byte*>(m.bytes.data()),
                                        static_cast<FT_Long>(m.bytes.size()), 0, &m.face)) {
        error = "not a font that can be read (" + FreeTypeError(e) + ")";
        return nullptr;
    }
    FT_Face face = m.face;
    if (!FT_IS_SCALABLE(face)) {
        error = "the font has no outlines";
        return nullptr;
    }
    if (face->units_per_EM < 16 || face->units_per_EM > 16384) {
        error = "the font's unit size " + std::to_string(face->units_per_EM) + " is out of range";
        return nullptr;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE)) {
        error = "the font has no Unicode character map";
        return nullptr;
    }
    // The clamped size also goes into scale_ below, so a request for 300 gives a face and a scale
    // for 256.
    pixelSize = std::clamp(pixelSize, 8, 256);
    if (FT_Error e = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize))) {
        error = "the font cannot be sized (" + FreeTypeError(e) + ")";
        return nullptr;
    }
    // Index 0 means the character is missing. This test must follow the sizing, since Box measures
    // at the current pixel size.
    const int question = static_cast<int>(FT_Get_Char_Index(face, '?'));
    GlyphBox box;
    if (question == 0 || !f->Box(question, box) || box.x1 <= box.x0 || box.y1 <= box.y0) {
        error = "the font has no '?' that can be drawn";
        return nullptr;
    }
    const int lineHeight = f->lineHeight();
    if (lineHeight <= 0 || lineHeight > 4 * face->units_per_EM) {
        error = "the font's line height is out of range";
        return nullptr;
    }
    // At 32 pixels and 2048 units to the em this is 0.015625, so an advance of 1024 units is 16
    // pixels.
    f->scale_ = static_cast<float>(pixelSize) / static_cast<float>(face->units_per_EM);
    return f;
}

FontFace::~FontFace() = default;

int FontFace::ascender() const {
    return impl_->face->ascender;
}

int FontFace::descender() const {
    return impl_->face->descender;
}

int FontFace::lineHeight() const {
    return impl_->face->height;
}

int FontFace::GlyphIndex(uint32_t codepoint) const {
    return static_cast<int>(FT_Get_Char_Index(impl_->face, codepoint));
}

int FontFace::Advance(int glyph) const {
    FT_Fixed advance = 0;
    if (glyph < 0 || FT_Get_Advance(impl_->face, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE, &advance))
        return 0;
    // A damaged metrics table can claim anything; no glyph is wider than a few ems.
    const FT_Fixed limit = 8 * impl_->face->units_per_EM;
    return static_cast<int>(std::clamp<FT_Fixed>(advance, -limit, limit));
}

int FontFace::Kerning(int left, int right) const {
    // Glyph 0 stands for a missing character, so pairs with it are not kerned.
    if (!FT_HAS_KERNING(impl_->face) || left <= 0 || right <= 0) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(impl_->face, static_cast<FT_UInt>(left), static_cast<FT_UInt>(right),
                       FT_KERNING_UNSCALED, &delta))
        return 0;
    const FT_Pos limit = impl_->face->units_per_EM;
    return static_cast<int>(std::clamp<FT_Pos>(delta.x, -limit, limit));
}

// A blank glyph returns true with an all-zero box, so callers that need something to draw must
// test the box too. On success the glyph stays loaded in the slot, which RenderField relies on.
bool FontFace::Box(int glyph, GlyphBox& box) const {
    box = {};
    FT_Face face = impl_->face;
    if (glyph < 0 || FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), kLoadFlags)) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (face->glyph->outline.n_points == 0) return true;  // a blank glyph
    FT_BBox cbox;
    FT_Outline_Get_CBox(&face->glyph->outline, &cbox);
    // Outlines far outside their em are damage; keeping them would fill the atlas with one glyph.
    const FT_Pos limit = static_cast<FT_Pos>(4 * face->size->metrics.y_ppem) * 64;
    // Outline coordinates are in 64ths of a pixel: at 32 pixels to the em the limit is 8192, or
    // 128 pixels each way.
    if (cbox.xMin < -limit || cbox.xMax > limit || cbox.yMin < -limit || cbox.yMax > limit) return false;
    // Rounding goes outwards so that no edge is cut: xMin -40 (-0.625 pixels) gives -1, and xMax
    // 650 (about 10.2) gives 11.
    box.x0 = static_cast<int>(std::floor(static_cast<double>(cbox.xMin) / 64));
    box.x1 = static_cast<int>(std::ceil(static_cast<double>(cbox.xMax) / 64));
    // Flipping y to point down swaps the ends: yMax 700 (about 10.9) becomes y0 = -11, and yMin
    // -100 (about -1.6) becomes y1 = 2.
    box.y0 = -static_cast<int>(std::ceil(static_cast<double>(cbox.yMax) / 64));
    box.y1 = -static_cast<int>(std::floor(static_cast<double>(cbox.yMin) / 64));
    return true;
}

bool FontFace::RenderField(int glyph, int spread, uint8_t onEdge, GlyphField& out) const {
    out = {};
    Impl& m = *impl_;
    spread = std::clamp(spread, 2, 32);
    // The spread is a setting of the library, not of a glyph, so it is set only on a change. The
    // initial 0 lies outside 2..32, which forces the first call to set it, and a failed set is not
    // remembered.
    if (m.spread != spread) {
        FT_Int value = spread;
        if (FT_Property_Set(m.library, "bsdf", "spread", &value)) return false;
        m.spread = spread;
    }
    GlyphBox box;
    if (!Box(glyph, box) || box.x1 <= box.x0) return false;
    FT_GlyphSlot slot = m.face->glyph;
    // The field is made from the anti-aliased picture (FreeType's "bsdf"): a few times faster than from the
    // outline, and as sharp at the sizes text is drawn.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) || FT_Render_Glyph(slot, FT_RENDER_MODE_SDF))
        return false;
    const FT_Bitmap& b = slot->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY || !b.buffer || b.width == 0 || b.rows == 0) return false;
    out.width = static_cast<int>(b.width);
    out.rows = static_cast<int>(b.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.values.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.rows));
    // FreeType puts the outline at 128 and spreads 128 steps over `spread` pixels each way; the game's
    // atlas puts it at onEdge and spreads onEdge steps over the same distance.
    const float k = static_cast<float>(onEdge) / 128.0f;
    for (int r = 0; r < out.rows; ++r) {
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch;
        // A negative pitch means the bottom row is stored first: with 10 rows and a pitch of -16,
        // the top row starts at byte 144.
        if (b.pitch < 0) row = b.buffer + static_cast<std::ptrdiff_t>(out.rows - 1 - r) * -b.pitch;
        for (int c = 0; c < out.width; ++c) {
            // With onEdge 180, k is 1.40625: byte 128 gives 180 and 64 gives 90, while bytes from
            // 181 up reach 255, so depth further inside is lost.
            const float v = static_cast<float>(onEdge) + (static_cast<float>(row[c]) - 128.0f) * k;
            out.values[static_cast<std::size_t>(r * out.width + c)] =
                static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    }
    return true;
}

}  // namespace fw
