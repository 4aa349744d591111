#include "engine/render/Draw2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/File.h"
#include "engine/platform/Paths.h"
#include "engine/render/FontFace.h"

namespace fw {

namespace {

// The game's own font, in the assets folder, with its licence beside it.
constexpr const char* kShippedFont = "fonts/DejaVuSans.ttf";
// No font the game draws with is larger than this; a bigger file is not one.
constexpr std::size_t kMaxFontBytes = 32u * 1024u * 1024u;
// Glyphs are laid out and rendered at this em size (pixels); quads scale them to the asked size.
constexpr float kRefSize = 40.0f;
// Distance-field spread around each glyph, atlas pixels; the outline maps to kOnEdge.
constexpr int kPadding = 6;
// The field falls by kOnEdge / kPadding = 30 levels per atlas pixel going outward, so it reaches 0
// at the 6-pixel padding; inward it saturates at 255 after 2.5 pixels. The renderer's kGlyphEdge
// repeats this value as 180/255 and must change with it.
constexpr unsigned char kOnEdge = 180;
constexpr int kAtlasSize = 1024;
// Without a font file, text is measured as if every character were this many ems wide.
constexpr float kFallbackAdvance = 0.55f;
constexpr float kFallbackLine = 1.17f;

struct Glyph {
    float advance = 0;   // reference pixels
    int x0 = 0, y0 = 0;  // box relative to the pen on the baseline, y down, padded
    int w = 0, h = 0;    // padded box size, atlas pixels (0 for blank glyphs)
    int slotX = 0, slotY = 0;
    int index = 0;         // glyph index in the font
    bool queued = false;   // asked for by a text: its distance field is or will be in the atlas
    bool dropped = false;  // no room left in the atlas: drawn blank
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

class Font {
public:
    static Font& Instance() {
        static Font font;
        return font;
    }
    static Font& Get() {
        Font& font = Instance();
        if (!font.tried_) font.Load();
        return font;
    }
    // Reads the font again on next use (FW_FONT or the assets folder changed).
    void Forget() { *this = Font(); }

    bool loaded() const { return face_ != nullptr; }
    float lineHeight(float size) const { return (loaded() ? lineGapEm_ : kFallbackLine) * size; }
    float descent(float size) const { return loaded() ? descentEm_ * size : 0.25f * size; }

    const Glyph& glyph(uint32_t cp) {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second;
        // Characters outside the prepared set are shown as '?'.
        return glyphs_.at('?');
    }
    float kern(uint32_t a, uint32_t b) {
        if (!loaded() || !a) return 0;
        // The font's kerning table is searched once per pair; texts are measured and drawn every frame.
        const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
        auto it = kerning_.find(key);
        if (it != kerning_.end()) return it->second;
        const float k = static_cast<float>(face_->Kerning(glyph(a).index, glyph(b).index)) * scale_;
        kerning_.emplace(key, k);
        return k;
    }
    float advance(uint32_t cp) {
        if (!loaded()) return kFallbackAdvance * kRefSize;
        return glyph(cp).advance;
    }

    // The atlas with every glyph drawn so far: glyphs get their distance field when text first uses them, so
    // the first frame does not wait for the whole character set.
    std::shared_ptr<Texture> atlas() {
        if (!loaded()) return nullptr;
        if (!atlas_ || !pending_.empty()) Render();
        return atlas_;
    }

    // True when the character has a glyph of its own in the atlas (not the '?' that stands in).
    bool covers(uint32_t cp) const {
        auto it = glyphs_.find(cp);
        return it != glyphs_.end() && it->second.index != 0 && !it->second.dropped;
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
    // FW_FONT names a font to use instead of the game's own; when it cannot be used the game's own font
    // draws the text, and when neither can, text is measured roughly and not drawn. Either way one line
    // says what went wrong.
    void Load() {
        tried_ = true;
        const std::string shipped = AssetsDir() + "/" + kShippedFont;
        std::vector<std::string> paths;
        const char* env = std::getenv("FW_FONT");
        if (env && *env) paths.push_back(env);
        paths.push_back(shipped);
        std::string problems;
        for (const std::string& path : paths) {
            std::string why;
            if (Open(path, why)) {
                if (!problems.empty()) Log::Error(problems + "; text uses the font '" + path + "'");
                return;
            }
            problems += (problems.empty() ? "" : "; ") + ("Font '" + path + "' couldn't be used: " + why);
        }
        Log::Error(problems + "; text is measured roughly and not drawn");
    }

    bool Open(const std::string& path, std::string& why) {
        FileBytes file = ReadFile(path, kMaxFontBytes);
        if (!file.ok()) {
            why = file.error;
            return false;
        }
        std::unique_ptr<FontFace> face =
            FontFace::Open(std::move(file.bytes), static_cast<int>(kRefSize), why);
        if (!face) return false;
        face_ = std::move(face);
        scale_ = face_->scale();
        lineGapEm_ = static_cast<float>(face_->lineHeight()) * scale_ / kRefSize;
        descentEm_ = static_cast<float>(-face_->descender()) * scale_ / kRefSize;
        Layout();
        return true;
    }

    // Places every prepared glyph in the atlas (shelf packing); the distance field is rendered later. A slot
    // is a pixel larger each way than the outline's box and its spread, so the rendered field always fits.
    void Layout() {
        std::vector<uint32_t> set;
        for (uint32_t c = 32; c < 127; ++c) set.push_back(c);
        for (uint32_t c = 160; c < 256; ++c) set.push_back(c);
        for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u,
                           0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x25B6u, 0x2713u, 0xFFFDu})
            set.push_back(c);
        // The letters of the shipped languages beyond Latin-1: Polish and Turkish, and Russian's alphabet.
        for (uint32_t c :
             {0x104u, 0x105u, 0x106u, 0x107u, 0x118u, 0x119u, 0x11Eu, 0x11Fu, 0x130u, 0x131u, 0x141u, 0x142u,
              0x143u, 0x144u, 0x15Au, 0x15Bu, 0x15Eu, 0x15Fu, 0x179u, 0x17Au, 0x17Bu, 0x17Cu, 0x401u, 0x451u})
            set.push_back(c);
        for (uint32_t c = 0x410; c < 0x450; ++c) set.push_back(c);
        int x = 1, y = 1, shelf = 0;
        for (uint32_t cp : set) {
            Glyph g;
            g.index = face_->GlyphIndex(cp);
            if (g.index == 0 && cp != '?') continue;
            g.advance = static_cast<float>(face_->Advance(g.index)) * scale_;
            GlyphBox box;
            // A glyph that cannot be read is a blank of its advance.
            if (face_->Box(g.index, box) && box.x1 > box.x0 && box.y1 > box.y0) {
                const int pad = kPadding + 1;
                g.x0 = box.x0 - pad;
                g.y0 = box.y0 - pad;
                g.w = box.x1 - box.x0 + 2 * pad;
                g.h = box.y1 - box.y0 + 2 * pad;
                if (x + g.w + 1 > kAtlasSize) {
                    x = 1;
                    y += shelf + 1;
                    shelf = 0;
                }
                if (y + g.h + 1 > kAtlasSize || g.w + 2 > kAtlasSize) {
                    g.w = g.h = 0;  // atlas full: the glyph shows as blank
                    g.dropped = true;
                } else {
                    g.slotX = x;
                    g.slotY = y;
                    x += g.w + 1;
                    shelf = std::max(shelf, g.h);
                }
            }
            glyphs_[cp] = g;
        }
    }

    // Draws the pending glyphs' distance fields straight into the atlas texture's own pixels (kept once on
    // this side, not once here and once in the texture; one byte a pixel, as the field is all it holds).
    void Render() {
        if (!atlas_) {
            std::vector<uint8_t> blank(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
            atlas_ = Texture::FromPixels(
                kAtlasSize, kAtlasSize, std::move(blank),
                TextureDesc{.linear = true, .mipmaps = false, .repeat = false, .alphaOnly = true});
        }
        atlas_->EditPixels([this](std::vector<uint8_t>& pixels) { DrawPending(pixels); });
    }

    void DrawPending(std::vector<uint8_t>& pixels) {
        for (Glyph* g : pending_) {
            GlyphField field;
            if (!face_->RenderField(g->index, kPadding, kOnEdge, field)) continue;
            // The field's corner relative to the slot's (both y down from the top): normally one pixel in.
            const int dx = field.left - g->x0;
            const int dy = -field.top - g->y0;
            for (int r = 0; r < field.rows; ++r) {
                const int sr = r + dy;
                if (sr < 0 || sr >= g->h) continue;
                // Rows are stored bottom first: the slot's top row is its highest.
                const std::size_t row = static_cast<std::size_t>(g->slotY + g->h - 1 - sr);
                for (int c = 0; c < field.width; ++c) {
                    const int sc = c + dx;
                    if (sc < 0 || sc >= g->w) continue;
                    pixels[row * kAtlasSize + static_cast<std::size_t>(g->slotX + sc)] =
                        field.values[static_cast<std::size_t>(r * field.width + c)];
                }
            }
        }
        pending_.clear();
    }

    bool tried_ = false;
    std::unique_ptr<FontFace> face_;
    float scale_ = 1;
    float lineGapEm_ = kFallbackLine;
    float descentEm_ = 0.25f;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kerning_;
    std::vector<Glyph*> pending_;  // used, distance field not drawn yet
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

namespace {

void Shape(const Vector2 (&corners)[4], Color color) {
    Quad2D q;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (int k = 0; k < 4; ++k) {
        q.corners[k] = corners[k];
        minX = std::min(minX, corners[k].x);
        maxX = std::max(maxX, corners[k].x);
        minY = std::min(minY, corners[k].y);
        maxY = std::max(maxY, corners[k].y);
    }
    q.rect = {minX, minY, maxX - minX, maxY - minY};
    q.shaped = true;
    q.color = color;
    q.clip = CurrentClip();
    S().list.quads.push_back(std::move(q));
}

}  // namespace

Quad2DKind KindOf(const Quad2D& q) {
    if (q.shaped) return Quad2DKind::Plain;
    if (q.glyph) return Quad2DKind::Glyph;
    return q.texture ? Quad2DKind::Picture : Quad2DKind::Plain;
}

std::vector<Draw2DRun> Draw2DList::Runs() const {
    // Walking back over the runs is bounded, so a long list of quads that all overlap costs little.
    constexpr std::size_t kLookBack = 8;
    auto overlap = [](const Rect2D& a, const Rect2D& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    };
    std::vector<Draw2DRun> runs;
    for (uint32_t i = 0; i < quads.size(); ++i) {
        const Quad2D& q = quads[i];
        const Quad2DKind kind = KindOf(q);
        const Texture* texture = kind == Quad2DKind::Picture ? q.texture.get() : nullptr;
        Draw2DRun* join = nullptr;
        for (std::size_t back = 0; back < runs.size() && back < kLookBack; ++back) {
            Draw2DRun& r = runs[runs.size() - 1 - back];
            if (r.kind == kind && r.texture == texture && r.clip == q.clip) {
                join = &r;
                break;
            }
            bool covered = false;
            for (uint32_t k : r.quads)
                if (overlap(q.rect, quads[k].rect)) {
                    covered = true;
                    break;
                }
            if (covered) break;
        }
        if (!join) {
            runs.push_back({kind, texture, q.clip, {}});
            join = &runs.back();
        }
        join->quads.push_back(i);
    }
    return runs;
}

void Draw2D::Triangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    BeginAdd();
    Shape({a, b, c, c}, color);
}

void Draw2D::Line(Vector2 a, Vector2 b, float width, Color color) {
    BeginAdd();
    const Vector2 d = b - a;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0 || width <= 0) return;
    const Vector2 side{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
    Shape({a - side, b - side, b + side, a + side}, color);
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

Draw2DList Draw2D::Capture(const std::function<void()>& draw) {
    State& s = S();
    BeginAdd();
    State saved = std::move(s);
    s = State{};
    s.frame = saved.frame;
    draw();
    Draw2DList out = std::move(s.list);
    s = std::move(saved);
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

void Draw2D::PrepareGlyphs(std::string_view utf8) {
    Font& font = Font::Get();
    if (!font.loaded()) return;
    for (std::size_t i = 0; i < utf8.size();) font.Use(NextCodepoint(utf8, i));
    font.atlas();
}

bool Draw2D::HasGlyph(uint32_t codepoint) {
    return Font::Get().covers(codepoint);
}

bool Draw2D::FontLoaded() {
    return Font::Get().loaded();
}

void Draw2D::ReloadFont() {
    Font::Instance().Forget();
}

}  // namespace fw
