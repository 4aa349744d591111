#pragma once
// OnScreenStick: an on-screen stick. The finger that goes down on it drives it: its offset from the centre of
// the stick's rectangle, divided by movementRange, gives the two axis values (-1..1 each; offsets past the
// rim are cut back to length 1, so a diagonal push gives about 0.707 on each axis). The knob follows the
// finger within the range. When that finger goes up, the knob returns to the centre and the axes are
// released. Other fingers on the stick are ignored while one drives it.

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace fw {

class RectTransform;

class OnScreenStick : public Behaviour<OnScreenStick>,
                      public IPointerDownHandler,
                      public IDragHandler,
                      public IPointerUpHandler {
public:
    /// Axis driven by the sideways offset ("" for none).
    std::string horizontalAxis = "Horizontal";
    /// Axis driven by the up/down offset ("" for none).
    std::string verticalAxis = "Vertical";
    /// The knob moved with the finger (anchored at the stick's centre); the first child's RectTransform when
    /// left empty.
    RectTransform* knob = nullptr;
    /// Offset for a full deflection, canvas units; 0 takes half the smaller side of the stick's rectangle.
    float movementRange = 0.0f;

    OnScreenStick() = default;
    OnScreenStick(const OnScreenStick& o)
        : Behaviour<OnScreenStick>(o),
          horizontalAxis(o.horizontalAxis),
          verticalAxis(o.verticalAxis),
          knob(o.knob),
          movementRange(o.movementRange) {}

    /// The current deflection (x sideways, y up), zero when no finger holds it.
    Vector2 value() const { return value_; }
    /// A finger drives the stick.
    bool held() const { return pointer_.has_value(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    void Bind();
    void MoveTo(Vector2 screen);
    void Release();
    void RemapReferences(const CloneMap& map) override;

    std::optional<int> pointer_;
    Vector2 value_;
    int id_ = 0;
    std::string boundHorizontal_, boundVertical_;
};

}  // namespace fw
