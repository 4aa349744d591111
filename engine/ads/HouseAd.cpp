/*
 * Supplies the built-in catalogue of house advertisements and paints their pictures on the CPU,
 * pixel by pixel. The painter unpacks the advertisement's colours into floats and derives the
 * bicycle's measurements from the picture size. Each pixel then passes through the layers from
 * back to front (sky, sun, far hills, near hill, bicycle), each replacing or blending the colour
 * so far. Row 0 is the bottom of the picture, so y grows upward.
 */
#include "engine/ads/HouseAd.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/platform/Lang.h"
#include "engine/render/Texture.h"

namespace fw {
namespace {

struct Rgb {
    float r, g, b;
};

// Splits 0xRRGGBB into channels from 0 to 1 and ignores the top eight bits: in 0x2B4C7E red is
// 0x2B = 43, so r = 43 / 255, about 0.17.
Rgb FromHex(uint32_t c) {
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f};
}

// Clamping t lets callers pass a raw ramp: outside 0..1 the result is plainly a or b.
Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // t is the position of p's projection along the segment, 0 at a and 1 at b; the clamp below
    // makes the ends round. A segment of zero length would divide by zero, so it counts as the
    // point a.
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float qx = ax + dx * t - px, qy = ay + dy * t - py;
    return std::sqrt(qx * qx + qy * qy);
}

}  // namespace

// The texts are looked up on each call, so a stored list keeps the ones it got. The values follow
// HouseAd's field order: two texts, then skyTop, skyHorizon, ground and accent.
std::vector<HouseAd> DefaultHouseAds() {
    return {
        {Tr("ad.house.mountain"), Tr("ad.house.mountain_line"), 0x2B4C7E, 0xF2A65A, 0x2F5D3A, 0xE8C547, ""},
        {Tr("ad.house.city"), Tr("ad.house.city_line"), 0x0E1A33, 0x5A7BB5, 0x3A3F4A, 0xFF6B3D, ""},
        {Tr("ad.house.stunt"), Tr("ad.house.stunt_line"), 0x3C8DDE, 0xBFE3FF, 0x6BA84F, 0xE23E57, ""},
    };
}

std::shared_ptr<Texture> PaintHouseAd(const HouseAd& ad, int width, int height) {
    FW_ASSERT(width >= 8 && height >= 8);
    // If the assertion lets a smaller size through, the picture is painted at 8 pixels, so the
    // texture can be larger than asked.
    width = std::max(width, 8);
    height = std::max(height, 8);
    const Rgb skyTop = FromHex(ad.skyTop), horizon = FromHex(ad.skyHorizon), ground = FromHex(ad.ground);
    const Rgb accent = FromHex(ad.accent), white{1, 1, 1};
    const Rgb farHills = Mix(ground, horizon, 0.45f);
    const float w = static_cast<float>(width), h = static_cast<float>(height);

    // The bicycle stands on the near hill, left of the middle, above the headline band: two wheels, a
    // frame, a saddle and a handlebar.
    const float wheelR = h * 0.075f, tyre = std::max(1.5f, h * 0.012f);
    const float groundAt = h * 0.34f;
    // For 600 x 400 pixels wheelR is 30, the axles are at x = 180 and 258, and axleY is 136 + 30 =
    // 166, so the wheels just touch the ground line.
    const float rearX = w * 0.30f, frontX = rearX + wheelR * 2.6f, axleY = groundAt + wheelR;
    const float bikeMid = (rearX + frontX) * 0.5f;
    const float cx = rearX + wheelR * 1.2f, cy = axleY;                     // bottom bracket
    const float sx = cx - wheelR * 0.3f, sy = axleY + wheelR * 1.3f;        // top of the seat tube
    const float hx = frontX - wheelR * 0.45f, hy = axleY + wheelR * 1.25f;  // top of the head tube
    const float frame[][4] = {
        {rearX, axleY, cx, cy},
        {cx, cy, sx, sy},
        {sx, sy, rearX, axleY},
        {sx, sy, hx, hy},
        {cx, cy, hx, hy},
        {hx, hy, frontX, axleY},
        {sx - wheelR * 0.3f, sy + wheelR * 0.12f, sx + wheelR * 0.2f, sy + wheelR * 0.12f},
        {hx, hy, hx + wheelR * 0.1f, hy + wheelR * 0.35f},
        {hx + wheelR * 0.1f, hy + wheelR * 0.35f, hx + wheelR * 0.4f, hy + wheelR * 0.35f}};

    std::vector<uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const float fy = y + 0.5f;
        for (int x = 0; x < width; ++x) {
            const float fx = x + 0.5f;
            const float u = fx / w;
            // Sky: horizon colour low, top colour high.
            Rgb c = Mix(horizon, skyTop, (fy / h - 0.35f) / 0.65f);
            // Sun low over the far hills.
            const float sunX = fx - w * 0.72f, sunY = fy - h * 0.56f;
            // Distance from the sun's centre in sun radii: below 1 is the disc, and from 1 to 1.6
            // a glow fades from half strength to nothing (a quarter at 1.3).
            const float sun = std::sqrt(sunX * sunX + sunY * sunY) / (h * 0.085f);
            if (sun < 1.0f)
                c = Mix(horizon, white, 0.8f);
            else if (sun < 1.6f)
                c = Mix(c, Mix(horizon, white, 0.5f), (1.6f - sun) / 0.6f * 0.5f);
            // Far and near hills.
            const float far = h * (0.47f + 0.06f * std::sin(u * 9.0f + 1.3f) + 0.03f * std::sin(u * 23.0f));
            if (fy < far) c = farHills;
            // The near hill levels out under the bicycle and rolls away from it.
            const float away = std::clamp((std::abs(fx - bikeMid) - wheelR * 2.2f) / (w * 0.12f), 0.0f, 1.0f);
            const float roll = h * (0.05f * std::sin(u * 5.0f + 0.4f) + 0.025f * std::sin(u * 13.0f) + 0.03f);
            // The smoothstep of away blends the roll in without a kink, for example 0.5 * 0.5 * (3
            // - 1) = 0.5 halfway.
            const float near = groundAt + roll * away * away * (3 - 2 * away);
            if (fy < near) c = Mix(ground, Rgb{0, 0, 0}, (near - fy) / h * 0.8f);
            // The bicycle.
            float d = 1e9f;
            for (float wheelX : {rearX, frontX}) {
                const float dx = fx - wheelX, dy = fy - axleY;
                // Distance to the rim, not to the centre, so a wheel is a ring. Keeping the
                // smallest distance over all parts joins them into one shape.
                d = std::min(d, std::abs(std::sqrt(dx * dx + dy * dy) - wheelR));
            }
            for (const auto& s : frame) d = std::min(d, SegmentDistance(fx, fy, s[0], s[1], s[2], s[3]));
            // The last pixel beyond the stroke blends from accent to background, which smooths the
            // edge.
            if (d < tyre)
                c = accent;
            else if (d < tyre + 1.0f)
                c = Mix(accent, c, d - tyre);

            uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
            // Rounding brings an unblended colour back to its exact byte, where cutting off could
            // lose one step.
            p[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            p[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            p[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            p[3] = 255;
        }
    }
    return Texture::FromPixels(width, height, std::move(px), TextureDesc{.mipmaps = false, .repeat = false});
}

}  // namespace fw
