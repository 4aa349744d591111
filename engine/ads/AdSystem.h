#pragma once
// Drives the current ad network from the frame. Once per frame, in the animation hook (after Update,
// routines and delayed calls, before LateUpdate), it moves the network's clock by the frame's real seconds
// and raises the queued advertisement events, so every handler runs on the main thread inside the frame and
// what it changes is seen by LateUpdate and drawn the same frame. At the end of the frame (order 990: after
// the UI, before the renderer takes the 2D layer) it draws the banners and the shown advertisement.
//
// It outlives scene loads (a persistent system); add it once per world with EnsureIn.

#include "engine/core/World.h"

namespace fw {

class AdSystem : public SceneSystem {
public:
    /// The world's ad system, added on first use.
    static AdSystem& EnsureIn(World& world);

    /// After the UI's end-of-frame drawing, before the renderer (1000).
    int order() const override { return 990; }
    /// Pumps the current ad network.
    void Animate(float dt) override;
    /// Draws what the ad network shows.
    void EndFrame(float dt) override;
};

}  // namespace fw
