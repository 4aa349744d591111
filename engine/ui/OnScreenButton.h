#pragma once
// OnScreenButton: an on-screen control that holds a key while a finger (or the mouse) presses it. Several
// fingers may press it; the key is released when the last one goes up. The button's image is tinted while
// it is held.

#include <set>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Color.h"
#include "engine/ui/PointerEventData.h"

namespace fw {

class Image;

class OnScreenButton : public Behaviour<OnScreenButton>,
                       public IPointerDownHandler,
                       public IPointerUpHandler {
public:
    /// The key held while the button is pressed.
    KeyCode key = KeyCode::None;
    /// Tint of the button's own image while it is held.
    Color pressedTint{0.7f, 0.7f, 0.7f, 1.0f};

    OnScreenButton() = default;
    OnScreenButton(const OnScreenButton& o)
        : Behaviour<OnScreenButton>(o), key(o.key), pressedTint(o.pressedTint) {}

    /// A pointer holds the button.
    bool pressed() const { return !pointers_.empty(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    void Refresh();
    std::set<int> pointers_;
    int id_ = 0;
    KeyCode bound_ = KeyCode::None;
};

}  // namespace fw
