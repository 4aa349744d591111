/*
 * Turns the network's current state into rectangles, sprites and text on the 2D layer, recomputing
 * everything each frame and keeping nothing between frames. Draw reads the screen size from the
 * network, draws each banner that is on screen, then the full-screen advertisement. Both drawing
 * paths take their boxes from the public layout functions and multiply reference units by Scale,
 * so a box drawn here matches what other callers of those functions compute. Coordinates are
 * pixels with y growing upwards: a rectangle's y is its bottom edge.
 */
#include "engine/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Lang.h"
#include "engine/render/Texture.h"

namespace fw {
namespace {

// The close control's height; CloseRect makes it 1.8 times as wide, and the countdown chip shares
// the height so that the two line up.
constexpr float kCloseSize = 56.0f;    // units
constexpr float kCloseMargin = 16.0f;  // units

// The largest font size (at most `size`) at which the text fits `width` pixels.
float FitText(const std::string& text, float width, float size) {
    // Assumes text width grows in proportion to font size: text measuring 400 pixels at size 20
    // gets size 15 for a width of 300. The floor of 6 wins over fitting, so very long text can
    // still overflow.
    const float w = Draw2D::MeasureText(text, size).x;
    return w > width && w > 0 ? std::max(6.0f, size * width / w) : size;
}

// Fits the text to 92% of the box's width, leaving a small margin at each side, then measures
// again because the size may have shrunk. Only the width is fitted; a low box does not reduce the
// font.
void CentredText(const std::string& text, Rect2D box, float size, Color color) {
    size = FitText(text, box.width * 0.92f, size);
    const Vector2 m = Draw2D::MeasureText(text, size);
    Draw2D::Text(text, {box.x + (box.width - m.x) * 0.5f, box.y + (box.height - m.y) * 0.5f}, size, color);
}

// The four strips lie inside the rectangle, so a frame never enlarges the area it outlines.
void Frame(Rect2D r, float t, Color c) {
    Draw2D::Rect({r.x, r.y, r.width, t}, c);
    Draw2D::Rect({r.x, r.yMax() - t, r.width, t}, c);
    Draw2D::Rect({r.x, r.y, t, r.height}, c);
    Draw2D::Rect({r.xMax() - t, r.y, t, r.height}, c);
}

Color Hex(uint32_t c) {
    return Color::FromHex(c);
}

void DrawTestLabel(Rect2D area, float s) {
    const float size = 13.0f * s;
    const Vector2 m = Draw2D::MeasureText(Tr("ad.test"), size);
    // The chip is centred and its top edge sits 2 scaled units below the area's top: it starts 6
    // units plus the text height down and is the text height plus 4 units tall.
    const Rect2D chip{area.x + (area.width - m.x - 12 * s) * 0.5f, area.yMax() - m.y - 6 * s, m.x + 12 * s,
                      m.y + 4 * s};
    Draw2D::Rect(chip, Color(0, 0, 0, 0.6f));
    Draw2D::Text(Tr("ad.test"), {chip.x + 6 * s, chip.y + 2 * s}, size, Color::white());
}

void DrawBanner(AdNetwork& network, const BannerView& view, Vector2 screen) {
    const float s = AdOverlay::Scale(screen);
    const Rect2D r = AdOverlay::BannerRect(view.size(), view.position(), screen);
    const auto& ads = network.houseAds();
    // Must come before the index below, whose remainder would otherwise divide by zero.
    if (ads.empty()) return;
    const HouseAd& ad = ads[static_cast<std::size_t>(view.creative()) % ads.size()];
    auto picture = network.HouseAdPicture(view.creative() % static_cast<int>(ads.size()));
    Draw2D::Rect(r, Color::Lerp(Hex(ad.skyTop), Color::black(), 0.35f));
    // The shape picks the layout, and scaling does not change it: 300 x 250 passes (250 >= 150),
    // 320 x 50 does not (50 < 160).
    if (r.height >= r.width * 0.5f) {
        // Medium rectangle: the picture above, headline and tagline below.
        const Rect2D pic{r.x, r.yMax() - r.width * 9 / 16, r.width, r.width * 9 / 16};
        Draw2D::Sprite(pic, picture);
        const Rect2D text{r.x, r.y, r.width, pic.y - r.y};
        CentredText(ad.headline, {text.x, text.y + text.height * 0.45f, text.width, text.height * 0.55f},
                    26 * s, Hex(ad.accent));
        CentredText(ad.tagline, {text.x, text.y, text.width, text.height * 0.45f}, 14 * s, Color::white());
    } else {
        // Standard banner: a slice of the picture on the left, the headline beside it.
        const float picW = r.height * 16 / 9;
        Draw2D::Sprite({r.x, r.y, picW, r.height}, picture);
        CentredText(ad.headline, {r.x + picW, r.y, r.width - picW, r.height}, 22 * s, Hex(ad.accent));
    }
    Frame(r, std::max(1.0f, s), Color(1, 1, 1, 0.5f));
    if (network.IsTestAd(view.adUnitId())) DrawTestLabel(r, s * 0.8f);
}

void DrawFullScreen(AdNetwork& network, const AdNetwork::ShownAd& shown, Vector2 screen) {
    const float s = AdOverlay::Scale(screen);
    // Opaque and screen-sized, so it hides the game and the banners drawn earlier, including the
    // bars beside a picture that does not fill the screen.
    Draw2D::Rect({0, 0, screen.x, screen.y}, Color(0.02f, 0.02f, 0.03f, 1));
    const auto& ads = network.houseAds();
    // With no house advertisements the picture and texts are skipped, but the countdown and close
    // control below are still drawn.
    if (!ads.empty()) {
        const int creative = shown.ad->creative() % static_cast<int>(ads.size());
        const HouseAd& ad = ads[static_cast<std::size_t>(creative)];
        const Rect2D pic = AdOverlay::PictureRect(screen);
        Draw2D::Sprite(pic, network.HouseAdPicture(creative));
        // Headline band across the bottom of the picture.
        const Rect2D band{pic.x, pic.y, pic.width, pic.height * 0.24f};
        Draw2D::Rect(band, Color(0, 0, 0, 0.55f));
        CentredText(ad.headline, {band.x, band.y + band.height * 0.42f, band.width, band.height * 0.55f},
                    64 * s, Hex(ad.accent));
        CentredText(ad.tagline, {band.x, band.y + band.height * 0.08f, band.width, band.height * 0.34f},
                    28 * s, Color::white());
        if (network.IsTestAd(shown.ad->adUnitId())) DrawTestLabel(pic, s * 1.4f);
    }
    // Countdown chip, top left.
    const std::string countdown = AdOverlay::CountdownText(shown);
    if (!countdown.empty()) {
        const float size = 24 * s;
        const Vector2 m = Draw2D::MeasureText(countdown, size);
        // Its bottom edge is margin plus size below the screen's top, the same as CloseRect's,
        // which keeps both on one row.
        const Rect2D chip{kCloseMargin * s, screen.y - (kCloseMargin + kCloseSize) * s, m.x + 28 * s,
                          kCloseSize * s};
        Draw2D::Rect(chip, Color(0, 0, 0, 0.65f));
        Draw2D::Text(countdown, {chip.x + 14 * s, chip.y + (chip.height - m.y) * 0.5f}, size, Color::white());
    }
    // Close control, top right: a box with its label once it works.
    const std::string label = AdOverlay::CloseText(shown);
    const Rect2D close = AdOverlay::CloseRect(screen);
    // An empty label means the control does not work yet, so no box is drawn.
    if (!label.empty()) {
        Draw2D::Rect(close, Color(0, 0, 0, 0.75f));
        Frame(close, std::max(1.0f, 2 * s), Color::white());
        CentredText(label, close, 18 * s, Color::white());
    }
}

}  // namespace

// The smaller ratio keeps the whole reference layout within the screen: 1920 x 1080 gives 1.5,
// 1280 x 960 gives 1. A size with no area gives 1, so layouts never get a zero or negative scale.
float AdOverlay::Scale(Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return 1.0f;
    return std::min(screen.x / 1280.0f, screen.y / 720.0f);
}

// For example, a 320 x 50 banner at Bottom on 1920 x 1080 becomes 480 x 75 pixels at x 720, y 0.
Rect2D AdOverlay::BannerRect(AdSize size, AdPosition position, Vector2 screen) {
    const float s = Scale(screen);
    const float w = size.width * s, h = size.height * s;
    const float left = 0, centreX = (screen.x - w) * 0.5f, right = screen.x - w;
    const float bottom = 0, centreY = (screen.y - h) * 0.5f, top = screen.y - h;
    switch (position) {
        case AdPosition::Top:
            return {centreX, top, w, h};
        case AdPosition::Bottom:
            return {centreX, bottom, w, h};
        case AdPosition::TopLeft:
            return {left, top, w, h};
        case AdPosition::TopRight:
            return {right, top, w, h};
        case AdPosition::BottomLeft:
            return {left, bottom, w, h};
        case AdPosition::BottomRight:
            return {right, bottom, w, h};
        case AdPosition::Center:
            return {centreX, centreY, w, h};
    }
    // Reached only by a value outside the enumeration, which is placed like Top.
    return {centreX, top, w, h};
}

Rect2D AdOverlay::CloseRect(Vector2 screen) {
    const float s = Scale(screen);
    const float size = kCloseSize * s, margin = kCloseMargin * s;
    return {screen.x - margin - size * 1.8f, screen.y - margin - size, size * 1.8f, size};
}

Rect2D AdOverlay::PictureRect(Vector2 screen) {
    float w = screen.x, h = screen.x * 9 / 16;
    // Starts from full width and switches to full height if that is too tall: 2560 x 1080 would
    // need 1440 pixels, so it becomes 1920 x 1080 at x 320. A 1024 x 768 screen keeps its width,
    // with 96 pixels free above and below.
    if (h > screen.y) {
        h = screen.y;
        w = screen.y * 16 / 9;
    }
    return {(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h};
}

std::string AdOverlay::CountdownText(const AdNetwork::ShownAd& shown) {
    // Rounds up so that 2.2 seconds reads 3; the small subtraction stops float error such as
    // 3.00005 from reading 4.
    const int left = static_cast<int>(std::ceil(shown.secondsLeft() - 1e-4f));
    // A rewarded advertisement's text follows rewardEarned, not the clock: until that is set it
    // shows at least 1, even with the countdown at zero.
    if (shown.ad && shown.ad->kind() == AdKind::Rewarded)
        return shown.rewardEarned ? Tr("ad.reward_earned") : TrN("ad.reward_in", std::max(left, 1));
    return left > 0 ? TrN("ad.close_in", left) : "";
}

std::string AdOverlay::CloseText(const AdNetwork::ShownAd& shown) {
    if (!shown.closeAvailable()) return "";
    // Skip appears only when closing now would give up the reward.
    return shown.ad && shown.ad->kind() == AdKind::Rewarded && !shown.rewardEarned ? Tr("ad.skip")
                                                                                   : Tr("ad.close");
}

void AdOverlay::Draw(AdNetwork& network) {
    const Vector2 screen = network.screenSize();
    for (auto& view : network.BannerViews())
        if (view->onScreen()) DrawBanner(network, *view, screen);
    // Drawn last so that it covers the banners.
    if (const auto* shown = network.shownAd()) DrawFullScreen(network, *shown, screen);
}

}  // namespace fw
