#pragma once
// The game's own house advertisements: a headline, a line of text and a picture, either a PNG file or one
// painted by PaintHouseAd from the advertisement's colours (an evening sky, hills, a road and a bicycle).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Texture;

/// One house advertisement.
struct HouseAd {
    std::string headline = "Freewheel";
    std::string tagline = "Ride it your way";
    /// Sky at the top of the picture, 0xRRGGBB.
    uint32_t skyTop = 0x2B4C7E;
    /// Sky at the horizon, 0xRRGGBB.
    uint32_t skyHorizon = 0xF2A65A;
    /// Hills and ground, 0xRRGGBB.
    uint32_t ground = 0x2F5D3A;
    /// Accent for the headline band and the bicycle, 0xRRGGBB.
    uint32_t accent = 0xE8C547;
    /// A PNG to show instead of the painted picture ("" = painted).
    std::string picture;
};

/// The catalogue served when no other is set: three advertisements for the game's modes.
std::vector<HouseAd> DefaultHouseAds();

/// Paints the picture of a house advertisement, width x height pixels (at least 8 x 8).
std::shared_ptr<Texture> PaintHouseAd(const HouseAd& ad, int width, int height);

}  // namespace fw
