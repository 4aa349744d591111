#pragma once
// What the ad network puts on screen, laid out in pixels from reference units (a 1280 x 720 screen is 1280 x
// 720 units) and drawn on the 2D layer over the game: the banners on screen, then the shown full-screen
// advertisement with its picture, headline, countdown and close control. The layout functions need no
// renderer, so the local network's controls and tests use them headless.

#include <string>

#include "engine/ads/AdNetwork.h"
#include "engine/render/Draw2D.h"

namespace fw {

class AdOverlay {
public:
    /// Pixels per reference unit for a drawable size in pixels (1 on 1280 x 720; the smaller ratio).
    static float Scale(Vector2 screen);
    /// Where a banner view of a size sits at a position, pixels (flush with the screen's edges).
    static Rect2D BannerRect(AdSize size, AdPosition position, Vector2 screen);
    /// The close control of a full-screen advertisement, top right, pixels.
    static Rect2D CloseRect(Vector2 screen);
    /// The picture of a full-screen advertisement: the largest 16:9 rectangle in the middle, pixels.
    static Rect2D PictureRect(Vector2 screen);
    /// The countdown line: "Reward in 7", "Reward earned", "Close in 3"; "" when nothing counts down.
    static std::string CountdownText(const AdNetwork::ShownAd& shown);
    /// The close control's label: "Skip" (a rewarded one before its reward), "Close", or "" while it is not
    /// available.
    static std::string CloseText(const AdNetwork::ShownAd& shown);
    /// Adds the banners on screen and the shown advertisement to this frame's 2D layer.
    static void Draw(AdNetwork& network);
};

}  // namespace fw
