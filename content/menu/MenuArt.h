#pragma once
// The menu's small pictures, drawn in code as white shapes on a transparent ground (an Image's colour tints
// them): the padlock of locked levels and colours, the music toggle's two pictures, the coin, the browse
// arrows and the paint drop. Each is drawn once per run and then shared.

#include <memory>

namespace fw {
class Texture;
}

namespace content {

/// What a picture shows.
enum class MenuIcon { Padlock, MusicOn, MusicOff, Coin, ArrowLeft, ArrowRight, PaintDrop, Play };

/// The picture, 128 x 128 pixels.
std::shared_ptr<fw::Texture> MenuIconTexture(MenuIcon icon);

}  // namespace content
