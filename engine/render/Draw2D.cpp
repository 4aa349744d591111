/*
 * Collects the frame's rectangles, pictures and text as quads in one process-wide list that the
 * renderer later takes. Adding starts with BeginAdd, which drops a list left from an earlier
 * frame, and quads carry the index of the clip in force. Text is placed from glyph metrics
 * computed once, when the font is first touched; drawing a glyph only queues it, and its distance
 * field is rendered when the atlas is next asked for. Measuring uses the same advances and kerning
 * as drawing. List and font are shared statics used without locks, so callers must stay on one
 * thread.
 */
#include "engine/render/Draw2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

// Third-party code: its own warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace fw {

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Glyphs are laid out and rendered at this em size (pixels); quads scale them to the asked size.
constexpr float kRefSize = 40.0f;
// Distance-field spread around each glyph, atlas pixels; stb maps the outline to kOnEdge.
constexpr int kPadding = 6;
// The field falls by kOnEdge / kPadding = 30 levels per atlas pixel going outward, so it reaches 0
// at the 6-pixel padding; inward it saturates at 255 after 2.5 pixels. The renderer's kGlyphEdge
// repeats this value as 180/255 and must change with it.
constexpr unsigned char kOnEdge = 180;
constexpr int kAtlasSize = 1024;
// Without a font file, text is measured as if every character were this many ems wide.
constexpr float kFallbackAdvance = 0.55f;
constexpr float kFallbackLine = 1.17f;

// Metrics and slot are fixed by Font::Layout; only queued changes afterwards.
struct Glyph {
    float advance = 0;   // reference pixels
    int x0 = 0, y0 = 0;  // box relative to the pen on the baseline, y down (stb's convention), padded
    int w = 0, h = 0;    // padded box size, atlas pixels (0 for blank glyphs)
    int slotX = 0, slotY = 0;
    int index = 0;        // glyph index in the font
    bool queued = false;  // asked for by a text: its distance field is or will be in the atlas
};

// Decodes one UTF-8 code point; malformed bytes give U+FFFD and advance by one.
uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The bound is checked before the byte is read, so a sequence cut off by the end of the string
    // fails here and ends in the one-byte replacement case.
    auto cont = [&](std::size_t k) {
        return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    if (c < 0x80) {
        i += 1;
        return c;
    }
    if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
        uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
        i += 2;
        return cp;
    }
    // Three bytes carry 4 + 6 + 6 bits: E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
    if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
        uint32_t cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                      (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        i += 3;
        return cp;
    }
    if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        uint32_t cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                      ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                      (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
        i += 4;
        return cp;
    }
    // Reached by a stray continuation byte, an invalid lead byte or a broken sequence. Moving on
    // by one byte keeps the callers' loops advancing and lets decoding resume at the next good
    // lead byte.
    i += 1;
    return 0xFFFD;
}

// Loads the font once and keeps its metrics and atlas. Entries are added to glyphs_ only by
// Layout, during construction, so the pointers held in pending_ stay valid.
class Font {
public:
    static Font& Get() {
        static Font font;
        return font;
    }

    bool loaded() const { return loaded_; }
    float lineHeight(float size) const { return (loaded_ ? lineGapEm_ : kFallbackLine) * size; }
    float descent(float size) const { return loaded_ ? descentEm_ * size : 0.25f * size; }

    const Glyph& glyph(uint32_t cp) {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second;
        // Characters outside the prepared set are shown as '?'.
        return glyphs_.at('?');
    }
    // Result is in reference pixels, like the advances. Callers pass a = 0 at the start of a line,
    // where there is no pair to kern.
    float kern(uint32_t a, uint32_t b) const {
        if (!loaded_ || !a) return 0;
        return static_cast<float>(
                   stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(a), static_cast<int>(b))) *
               scale_;
    }
    float advance(uint32_t cp) {
        if (!loaded_) return kFallbackAdvance * kRefSize;
        return glyph(cp).advance;
    }

    // The atlas with every glyph drawn so far: glyphs get their distance field when text first uses them, so
    // the first frame does not wait for the whole character set.
    std::shared_ptr<Texture> atlas() {
        if (!loaded_) return nullptr;
        if (!atlas_ || !pending_.empty()) Render();
        return atlas_;
    }

    // Text about to be drawn asks for its glyphs.
    void Use(uint32_t cp) {
        auto it = glyphs_.find(cp);
        Glyph& g = it != glyphs_.end() ? it->second : glyphs_.at('?');
        // Blank glyphs have no box to render, and queued keeps a glyph from entering pending_
        // twice however often texts use it.
        if (!g.queued && g.w) {
            g.queued = true;
            pending_.push_back(&g);
        }
    }

private:
    Font() {
        // The variable is read once, when the font is first needed, so setting it later has no
        // effect. An empty value counts as unset.
        const char* env = std::getenv("FW_FONT");
        std::string path = env && *env ? env : kSystemFont;
        std::ifstream in(path, std::ios::binary);
        if (in) data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (data_.empty() ||
            !stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
            Log::Error("Font '" + path +
                       "' couldn't be read; text is measured roughly and not drawn (set FW_FONT)");
            return;
        }
        loaded_ = true;
        scale_ = stbtt_ScaleForMappingEmToPixels(&info_, kRefSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        // In stb's metrics descent is normally negative, hence the subtraction. With 2000 units
        // per em the scale is 0.02, so ascent 1900, descent -500 and gap 0 give 2400 x 0.02 / 40 =
        // 1.2 em per line.
        lineGapEm_ = static_cast<float>(ascent - descent + gap) * scale_ / kRefSize;
        descentEm_ = static_cast<float>(-descent) * scale_ / kRefSize;
        Layout();
    }

    // Places every prepared glyph in the atlas (shelf packing); the distance field is rendered later.
    void Layout() {
        std::vector<uint32_t> set;
        for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
        for (uint32_t c = 160; c < 256; ++c) set.push_back(c);
        for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu,
                           0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x25B6u, 0x2713u, 0xFFFDu})
            set.push_back(c);
        int x = 1, y = 1, shelf = 0;
        for (uint32_t cp : set) {
            Glyph g;
            g.index = stbtt_FindGlyphIndex(&info_, static_cast<int>(cp));
            // Index 0 means the font lacks the character; it is left out and lookups fall back to
            // '?'. The '?' entry is kept even then, because glyph() and Use() fetch it with at(),
            // which throws when the key is absent.
            if (g.index == 0 && cp != '?') continue;
            int adv = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info_, g.index, &adv, &lsb);
            g.advance = static_cast<float>(adv) * scale_;
            int x0, y0, x1, y1;
            stbtt_GetGlyphBitmapBox(&info_, g.index, scale_, scale_, &x0, &y0, &x1, &y1);
            // Padding on all sides gives the distance field room to fall to 0: a 20 x 28 outline
            // box takes a 32 x 40 slot. A character without an outline, such as the space, keeps w
            // = 0 but is still stored for its advance.
            if (x1 > x0 && y1 > y0) {
                g.x0 = x0 - kPadding;
                g.y0 = y0 - kPadding;
                g.w = x1 - x0 + 2 * kPadding;
                g.h = y1 - y0 + 2 * kPadding;
                // When the row is full, the next shelf starts past the tallest glyph of this one.
                // The 1-pixel gaps keep linear filtering from mixing in a neighbour's pixels.
                if (x + g.w + 1 > kAtlasSize) {
                    x = 1;
                    y += shelf + 1;
                    shelf = 0;
                }
                if (y + g.h + 1 > kAtlasSize) continue;  // atlas full: the glyph shows as blank
                g.slotX = x;
                g.slotY = y;
                x += g.w + 1;
                shelf = std::max(shelf, g.h);
            }
            glyphs_[cp] = g;
        }
    }

    // Draws the queued glyphs into pixels_, then passes the whole picture to the texture. pixels_
    // is kept between calls because each new picture must still contain the glyphs drawn earlier.
    void Render() {
        if (pixels_.empty()) pixels_.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 0);
        for (Glyph* g : pending_) {
            int w = 0, h = 0, xo = 0, yo = 0;
            unsigned char* sdf = stbtt_GetGlyphSDF(&info_, scale_, g->index, kPadding, kOnEdge,
                                                   static_cast<float>(kOnEdge) / kPadding, &w, &h, &xo, &yo);
            if (!sdf) continue;
            // Shifts between the predicted and the rendered box (rounding) are absorbed by the box origin.
            for (int r = 0; r < std::min(h, g->h); ++r) {
                // Rows are stored bottom first: the glyph's top row goes to the slot's top.
                const std::size_t row = static_cast<std::size_t>(g->slotY + g->h - 1 - r);
                for (int c = 0; c < std::min(w, g->w); ++c) {
                    uint8_t* px = &pixels_[(row * kAtlasSize + static_cast<std::size_t>(g->slotX + c)) * 4];
                    // Colour is plain white; the distance goes into alpha, the channel the glyph
                    // branch of the 2D shader samples.
                    px[0] = px[1] = px[2] = 255;
                    px[3] = sdf[r * w + c];
                }
            }
            stbtt_FreeSDF(sdf, nullptr);
        }
        pending_.clear();
        if (!atlas_)
            atlas_ = Texture::FromPixels(kAtlasSize, kAtlasSize, pixels_,
                                         TextureDesc{.linear = true, .mipmaps = false, .repeat = false});
        else
            atlas_->SetPixels(pixels_);
    }

    // stb keeps a pointer into these bytes inside info_, so they must not be changed or freed
    // while the font is in use.
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    bool loaded_ = false;
    float scale_ = 1;
    float lineGapEm_ = kFallbackLine;
    float descentEm_ = 0.25f;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::vector<Glyph*> pending_;  // used, distance field not drawn yet
    std::vector<uint8_t> pixels_;
    std::shared_ptr<Texture> atlas_;
};

// clipStack holds indices into list.clips, innermost last, so emptying the clips means emptying
// the stack too.
struct State {
    Draw2DList list;
    std::vector<int> clipStack;
    int64_t frame = -1;
};

State& S() {
    static State s;
    return s;
}

// A list nobody took during its frame (no renderer in the run) is dropped when the next frame adds to it.
void BeginAdd() {
    State& s = S();
    if (s.frame != Time::frameCount) {
        s.list.clear();
        s.clipStack.clear();
        s.frame = Time::frameCount;
    }
}

int CurrentClip() {
    return S().clipStack.empty() ? -1 : S().clipStack.back();
}

// Calls f once per line, without the newline. Empty text still gives one empty line and a trailing
// newline gives a last empty one, so the calls match the 1 + newlines that Text counts.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        f(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

// Sums in reference pixels and scales once at the end. Without a font, three characters at size 20
// give 3 x 0.55 x 40 x 20 / 40 = 33 pixels.
float LineWidth(std::string_view line, float size) {
    Font& font = Font::Get();
    float pen = 0;
    uint32_t prev = 0;
    for (std::size_t i = 0; i < line.size();) {
        uint32_t cp = NextCodepoint(line, i);
        pen += font.kern(prev, cp) + font.advance(cp);
        prev = cp;
    }
    return pen * size / kRefSize;
}

}  // namespace

void Draw2D::Rect(Rect2D rect, Color color) {
    BeginAdd();
    Quad2D q;
    q.rect = rect;
    q.color = color;
    q.clip = CurrentClip();
    S().list.quads.push_back(std::move(q));
}

void Draw2D::Sprite(Rect2D rect, std::shared_ptr<Texture> texture, Color color, Rect2D uv) {
    BeginAdd();
    Quad2D q;
    q.rect = rect;
    q.uv = uv;
    q.color = color;
    q.texture = std::move(texture);
    q.clip = CurrentClip();
    S().list.quads.push_back(std::move(q));
}

void Draw2D::Text(std::string_view text, Vector2 origin, float size, Color color) {
    BeginAdd();
    Font& font = Font::Get();
    if (!font.loaded() || size <= 0) return;
    int lines = 1;
    for (char c : text) lines += c == '\n';
    const float k = size / kRefSize;
    const float lh = font.lineHeight(size);
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    int line = 0;
    ForEachLine(text, [&](std::string_view s) {
        const float baseline = origin.y + static_cast<float>(lines - 1 - line) * lh + font.descent(size);
        float pen = origin.x;
        uint32_t prev = 0;
        for (std::size_t i = 0; i < s.size();) {
            uint32_t cp = NextCodepoint(s, i);
            pen += font.kern(prev, cp) * k;
            const Glyph& g = font.glyph(cp);
            if (g.w) {
                font.Use(cp);
                Quad2D q;
                // The glyph box is measured y down, so its lower edge is y0 + h. With y0 = -35, h
                // = 48 and k = 0.5 the quad reaches from 6.5 pixels below the baseline to 17.5
                // above it, padding included.
                q.rect = {pen + static_cast<float>(g.x0) * k, baseline - static_cast<float>(g.y0 + g.h) * k,
                          static_cast<float>(g.w) * k, static_cast<float>(g.h) * k};
                q.uv = {static_cast<float>(g.slotX) * inv, static_cast<float>(g.slotY) * inv,
                        static_cast<float>(g.w) * inv, static_cast<float>(g.h) * inv};
                q.color = color;
                q.glyph = true;
                q.clip = CurrentClip();
                S().list.quads.push_back(std::move(q));
            }
            pen += g.advance * k;
            prev = cp;
        }
        ++line;
    });
}

Vector2 Draw2D::MeasureText(std::string_view text, float size) {
    float width = 0;
    int lines = 0;
    ForEachLine(text, [&](std::string_view s) {
        width = std::max(width, LineWidth(s, size));
        ++lines;
    });
    return {width, static_cast<float>(lines) * LineHeight(size)};
}

float Draw2D::LineHeight(float size) {
    return Font::Get().lineHeight(size);
}

std::vector<float> Draw2D::LineWidths(std::string_view text, float size) {
    std::vector<float> out;
    ForEachLine(text, [&](std::string_view s) { out.push_back(LineWidth(s, size)); });
    return out;
}

void Draw2D::PushClip(Rect2D rect) {
    BeginAdd();
    State& s = S();
    // Cutting a nested clip down to the one around it means a quad needs only the innermost index.
    // Outer x 0..100 with inner x 80..130 leaves x 80, width 20; rectangles that do not meet get
    // size 0 instead of a negative one.
    if (!s.clipStack.empty()) {
        const Rect2D& outer = s.list.clips[static_cast<std::size_t>(s.clipStack.back())];
        float x0 = std::max(rect.x, outer.x), y0 = std::max(rect.y, outer.y);
        float x1 = std::min(rect.xMax(), outer.xMax()), y1 = std::min(rect.yMax(), outer.yMax());
        rect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    s.list.clips.push_back(rect);
    s.clipStack.push_back(static_cast<int>(s.list.clips.size() - 1));
}

// The rectangle itself stays in list.clips, because quads already added refer to it by index. A
// pop without a push does nothing.
void Draw2D::PopClip() {
    State& s = S();
    if (!s.clipStack.empty()) s.clipStack.pop_back();
}

// This is a live reference: later adds, Take and Clear change what it shows.
const Draw2DList& Draw2D::Items() {
    return S().list;
}

// The swaps leave both vectors empty without copying quads. The clip stack goes too, since its
// indices refer to the list handed over; a clip still open here does not apply to quads added
// later.
Draw2DList Draw2D::Take() {
    State& s = S();
    Draw2DList out;
    out.quads.swap(s.list.quads);
    out.clips.swap(s.list.clips);
    s.clipStack.clear();
    return out;
}

void Draw2D::Clear() {
    S().list.clear();
    S().clipStack.clear();
}

// Renders whatever glyphs are queued at this moment, so ask for it after the texts that will be
// drawn with it were added.
std::shared_ptr<Texture> Draw2D::FontAtlas() {
    return Font::Get().atlas();
}

bool Draw2D::FontLoaded() {
    return Font::Get().loaded();
}

}  // namespace fw
