#pragma once
// UiSystem: the scene's UI service. At the end of every frame it draws the enabled canvases through the 2D
// layer, and it answers which graphics lie under a screen point for the event system. Both walk the same
// order: canvases by sorting order, and in each canvas its objects depth first, parents before children,
// children in order, the graphics of one object in component order. What is drawn last is on top.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace fw {

class Canvas;
class Graphic;

/// A graphic met while walking the UI.
struct UiGraphicVisit {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    RectFrame frame;
    /// Product of the canvas groups' alphas above (0..1).
    float groupAlpha = 1.0f;
    /// False below a canvas group that lets the pointer through.
    bool blocksRaycasts = true;
};

/// A graphic under a screen point.
struct UiRaycastHit {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
};

class UiSystem : public SceneSystem {
public:
    explicit UiSystem(World& world);

    /// Draws before the renderer takes the 2D layer (order 1000), leaving room for overlays above the UI.
    int order() const override { return 900; }
    void EndFrame(float dt) override {
        FollowLanguage();
        Draw();
    }
    /// After a language change, every text of the scene that shows a catalogue's plain text shows it in the
    /// new language (texts with numbers or names in them are refreshed by what sets them).
    void FollowLanguage();

    /// Adds every visible graphic of the enabled canvases to this frame's 2D layer.
    void Draw() const;
    /// Visits the active, enabled graphics of the enabled canvases in drawing order.
    void ForEachGraphic(const std::function<void(const UiGraphicVisit&)>& visit) const;
    /// The raycast targets under a screen point, topmost first.
    std::vector<UiRaycastHit> RaycastAll(Vector2 screen) const;
    /// The topmost raycast target under a screen point.
    UiRaycastHit Raycast(Vector2 screen) const;

private:
    World& world_;
    uint64_t langGeneration_ = 0;
    std::string langCode_;
};

}  // namespace fw
