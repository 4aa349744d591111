#pragma once
// Button: runs its handler when clicked (pointer down and up on it) while interactable. It tints its target
// image: normal, pressed while a pointer holds it, disabled while not interactable (or under a canvas group
// that is not interactable).

#include <functional>
#include <set>

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/ui/PointerEventData.h"

namespace fw {

class Image;

class Button : public Behaviour<Button>,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    /// A button that is not interactable ignores the pointer and shows disabledColor.
    bool interactable = true;
    /// The image tinted; the Image on the button's own object when left empty.
    Image* targetGraphic = nullptr;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Runs on a click.
    std::function<void()> onClick;
    /// Runs on a click with `argument` (for handlers that take an integer).
    std::function<void(int)> onClickWithArgument;
    /// The integer passed to onClickWithArgument.
    int argument = 0;

    /// Binds a handler that takes an integer, and its argument.
    void SetOnClick(std::function<void(int)> handler, int arg) {
        onClickWithArgument = std::move(handler);
        argument = arg;
    }
    /// Own flag and every canvas group above allow interaction.
    bool IsInteractable() const;
    /// A pointer holds the button down.
    bool pressed() const { return !pressedBy_.empty(); }
    /// What a click does: the handlers run when the button is interactable and active.
    void Click();

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

    /// Sets the target's tint for the current state now (also done every LateUpdate).
    void ApplyTint();

private:
    void RemapReferences(const CloneMap& map) override;
    std::set<int> pressedBy_;
};

}  // namespace fw
