/*
 * Rasterises the icons from geometry instead of reading image files. MenuIconTexture looks in a
 * static cache and calls Draw on the first request for an icon; Draw picks the shape as a point
 * test, and Paint samples that test over the pixel grid into a texture. Shapes are described in a
 * unit square with y up, so their numbers do not depend on the pixel size.
 */
#include "content/menu/MenuArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/Texture.h"

namespace content {
namespace {

constexpr int kSize = 128;

// Coverage of a shape given by inside(x, y) in units of the picture (0..1, y up), sampled 4 x 4 per pixel.
// Shade gives the grey of a covered point (1 white), for the coin's engraving.
std::shared_ptr<fw::Texture> Paint(const std::function<bool(float, float)>& inside,
                                   const std::function<float(float, float)>& shade = {}) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            float grey = 0.0f;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f) / kSize;
                    const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f) / kSize;
                    if (inside(u, v)) {
                        ++hits;
                        grey += shade ? shade(u, v) : 1.0f;
                    }
                }
            const std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
            // The grey is averaged over covered samples alone, so edge pixels keep the shape's
            // shade and only their alpha falls. Uncovered pixels are white with zero alpha, which
            // keeps dark fringes out when the texture is filtered.
            const float g = hits ? grey / static_cast<float>(hits) : 1.0f;
            const auto level = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f);
            rgba[i] = rgba[i + 1] = rgba[i + 2] = level;
            // Alpha is the covered share of the 16 samples: 8 hits give 8 * 255 / 16 = 127, and 16
            // give 255.
            rgba[i + 3] = static_cast<uint8_t>(hits * 255 / 16);
        }
    return fw::Texture::FromPixels(kSize, kSize, std::move(rgba), {.mipmaps = false, .repeat = false});
}

bool InBox(float u, float v, float x0, float y0, float x1, float y1) {
    return u >= x0 && u <= x1 && v >= y0 && v <= y1;
}

// Clamping the point to the box shrunk by r gives the nearest point of that inner box, and the
// shape is everything within r of it. Both sides must be at least 2r long, as clamp needs its
// bounds in order.
bool InRoundBox(float u, float v, float x0, float y0, float x1, float y1, float r) {
    const float cx = std::clamp(u, x0 + r, x1 - r), cy = std::clamp(v, y0 + r, y1 - r);
    return std::hypot(u - cx, v - cy) <= r && InBox(u, v, x0, y0, x1, y1);
}

// Distance from a point to the segment a-b.
float ToSegment(float u, float v, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    // t is the foot of the perpendicular as a share of a-b, and clamping it rounds the ends of a
    // stroke. a and b must differ, or the division is by zero.
    const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(u - ax - t * dx, v - ay - t * dy);
}

bool Speaker(float u, float v) {
    const bool box = InBox(u, v, 0.14f, 0.38f, 0.32f, 0.62f);
    // The cone widens from the box to the mouth.
    const float t = (u - 0.32f) / 0.2f;
    // The half height grows from 0.12, the box's own, at u = 0.32 to 0.32 at u = 0.52, so the two
    // parts join without a step.
    const bool cone = t >= 0.0f && t <= 1.0f && std::abs(v - 0.5f) <= 0.12f + 0.2f * t;
    return box || cone;
}

std::shared_ptr<fw::Texture> Draw(MenuIcon icon) {
    switch (icon) {
        case MenuIcon::Padlock:
            return Paint([](float u, float v) {
                const bool body = InRoundBox(u, v, 0.2f, 0.1f, 0.8f, 0.56f, 0.08f);
                const float d = std::hypot(u - 0.5f, v - 0.58f);
                const bool shackle = v >= 0.5f && d >= 0.15f && d <= 0.24f;
                const bool keyhole =
                    std::hypot(u - 0.5f, v - 0.38f) < 0.06f || InBox(u, v, 0.475f, 0.2f, 0.525f, 0.36f);
                return (body && !keyhole) || shackle;
            });
        case MenuIcon::MusicOn:
            return Paint([](float u, float v) {
                if (Speaker(u, v)) return true;
                for (float r : {0.18f, 0.3f}) {
                    const float d = std::hypot(u - 0.5f, v - 0.5f);
                    const float a = std::atan2(v - 0.5f, u - 0.5f);
                    // The arcs have middle radii 0.28 and 0.4 and are 0.06 thick; the angle limit
                    // keeps them to about 46 degrees either side of the horizontal.
                    if (std::abs(d - r - 0.1f) < 0.03f && std::abs(a) < 0.8f) return true;
                }
                return false;
            });
        case MenuIcon::MusicOff:
            return Paint([](float u, float v) {
                if (Speaker(u, v)) return true;
                return ToSegment(u, v, 0.62f, 0.36f, 0.86f, 0.64f) < 0.035f ||
                       ToSegment(u, v, 0.62f, 0.64f, 0.86f, 0.36f) < 0.035f;
            });
        case MenuIcon::Coin:
            return Paint([](float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) <= 0.46f; },
                         [](float u, float v) {
                             const float d = std::hypot(u - 0.5f, v - 0.5f);
                             if (d > 0.38f) return 0.78f;  // the rim
                             if (std::abs(d - 0.34f) < 0.02f) return 0.7f;
                             return InBox(u, v, 0.44f, 0.3f, 0.56f, 0.7f) ? 0.74f : 1.0f;
                         });
        case MenuIcon::ArrowLeft:
        case MenuIcon::ArrowRight: {
            const bool left = icon == MenuIcon::ArrowLeft;
            return Paint([left](float u, float v) {
                const float x = left ? 1.0f - u : u;
                // A chevron: two thick strokes meeting at the tip.
                return ToSegment(x, v, 0.34f, 0.2f, 0.7f, 0.5f) < 0.09f ||
                       ToSegment(x, v, 0.34f, 0.8f, 0.7f, 0.5f) < 0.09f;
            });
        }
        case MenuIcon::PaintDrop:
            return Paint([](float u, float v) {
                const float d = std::hypot(u - 0.5f, v - 0.38f);
                const bool round = d <= 0.26f;
                const float t = (v - 0.38f) / 0.5f;
                // The half width runs from the circle's 0.26 at its centre height to 0 at v =
                // 0.88; halfway up it is 0.26 * 0.5 * sqrt(0.9), about 0.12.
                const bool tip = t >= 0.0f && t <= 1.0f &&
                                 std::abs(u - 0.5f) <= 0.26f * (1.0f - t) * std::sqrt(1.0f - t * 0.2f);
                return round || tip;
            });
        case MenuIcon::Play:
            return Paint([](float u, float v) {
                const float t = (u - 0.3f) / 0.46f;
                return t >= 0.0f && t <= 1.0f && std::abs(v - 0.5f) <= 0.3f * (1.0f - t);
            });
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<fw::Texture> MenuIconTexture(MenuIcon icon) {
    // One slot per enumerator, indexed by its value: adding an icon means growing the array too.
    static std::array<std::shared_ptr<fw::Texture>, 8> cache;
    auto& slot = cache[static_cast<std::size_t>(icon)];
    if (!slot) slot = Draw(icon);
    return slot;
}

}  // namespace content
