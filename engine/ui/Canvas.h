#pragma once
// Canvas: the root of a screen-space UI. Its rectangle is the whole drawable; the UI below it is laid out in
// canvas units and scaled to pixels by scaleFactor(), which fits the reference resolution (1280x720) to the
// screen by matching its height (matchWidthOrHeight = 1, the default), its width (0), or a blend in between
// (blended in log space, so a screen twice as wide and half as high gives 1 at 0.5).
//
// Enabled canvases draw at the end of every frame through the 2D layer, in sortingOrder (then the order in
// which they were enabled); the last one drawn is on top and is hit first by the pointer. A canvas makes sure
// its scene has the UI and render systems and an EventSystem, creating an object "EventSystem" when there is
// none.

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace fw {

class Camera;
class World;

/// How the canvas relates to cameras. Both draw in screen pixels over the 3D frame.
enum class CanvasRenderMode {
    ScreenSpaceOverlay,  ///< no camera: pointer events carry a null press camera
    ScreenSpaceCamera,   ///< pointer events carry worldCamera as their press camera
};

class Canvas : public Behaviour<Canvas> {
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// The camera of a ScreenSpaceCamera canvas.
    Camera* worldCamera = nullptr;
    /// Canvases with a higher order draw later (on top).
    int sortingOrder = 0;
    /// Size of the layout the UI is designed for, canvas units.
    Vector2 referenceResolution{1280, 720};
    /// 0 fits the reference width to the screen, 1 fits the height (0..1).
    float matchWidthOrHeight = 1.0f;
    /// Instead of matching: the whole reference fits on the screen (the smaller of the two ratios), so the
    /// canvas is at least 1280 x 720 units on any shape, wider on a wide screen, taller on a 4:3 one, and
    /// a layout made for 16:9 never gets narrower or shorter than it was made for.
    bool expand = false;

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas rectangle in canvas units (screen size / scaleFactor).
    Vector2 size() const;
    /// The frame of the canvas rectangle: bottom-left of the screen, scaled by scaleFactor.
    RectFrame RootFrame() const;
    /// The camera pointer events on this canvas carry (nullptr for an overlay canvas).
    Camera* eventCamera() const;

    /// The drawable size in pixels the UI lays out on.
    static Vector2 ScreenSize();
    /// Enabled canvases of a world in drawing order.
    static std::vector<Canvas*> InWorld(const World& world);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EnsureServices();
    void RemapReferences(const CloneMap& map) override;
    uint64_t enableSeq_ = 0;
};

}  // namespace fw
