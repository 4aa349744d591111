#pragma once
// UiLayoutCheck: whether what the UI shows keeps clear of itself and of the screen's edges, measured from the
// rectangles (the same layout the drawing uses), so a test can hold every panel to it at any screen shape.
//
// What is looked at: the drawn graphics of the enabled canvases that are not faded out (texts by the box
// their lines take, which may run out of their rectangle; buttons by their rectangle; other images by
// theirs, leaving out full-screen backgrounds; any other graphic, one that draws itself like a route map, by
// the box round what it draws, which may reach past its rectangle), plus any extra rectangles a caller adds (the banners an ad
// network puts over the game). The faults:
//   - a rectangle that is not wholly on the screen;
//   - two texts, two buttons, or a text and a button (not its own) that overlap;
//   - an image that overlaps another rectangle without holding it or lying wholly inside it;
//   - an extra rectangle that overlaps anything.
// A full-screen image that takes the pointer (a dimmed panel over another) starts a new layer: what lies
// under it is compared with nothing above it. Buttons the pointer cannot reach at their centre (under a lock
// overlay) are left out. Extra rectangles are compared with the top layer.

#include <string>
#include <vector>

#include "engine/render/Draw2D.h"

namespace fw {

class World;

/// A rectangle that is not part of the UI but is drawn over it (pixels).
struct LayoutExtra {
    std::string name;
    Rect2D rect;
};

/// What a finger can press now: every graphic that takes the pointer, has a pointer handler on itself or
/// above it, is not a full-screen background, is the top one at its centre, and does not lie inside another
/// such target (a button's label). Pixels, y from the bottom.
std::vector<LayoutExtra> PointerTargets(const World& world);

/// The faults of the pointer targets for a finger: each smaller than `minPoints` x `minPoints` points (pixels
/// divided by `pixelRatio`), and each two that overlap. One line each; empty when every target is fine.
std::vector<std::string> FindTargetFaults(const std::vector<LayoutExtra>& targets, float minPoints,
                                          float pixelRatio);

/// What the top layer of the UI shows, as the layout check sees it: each drawn text (by its lines), button,
/// image and self-drawn graphic (by what it draws), leaving out full-screen backgrounds and what lies under a
/// dimmed panel. Pixels, y from the bottom.
std::vector<LayoutExtra> DrawnOnTop(const World& world);

/// Every fault of the world's UI as it stands, one line each ("DistanceText runs off the screen", "TimeText
/// overlaps DistanceText by 40 x 20 px"); empty when the layout is clear.
std::vector<std::string> FindLayoutFaults(const World& world, const std::vector<LayoutExtra>& extras = {});

}  // namespace fw
