/*
 * Tracks which pointers hold the button, colours the target graphic to match, and runs the click
 * handlers. Pointer down and up edit the set of held ids and repaint, while the handlers run from
 * Click(), which other code can call directly too. The tint is worked out afresh from the current
 * state each time, so no earlier colour has to be restored.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace fw {

void Button::RemapReferences(const CloneMap& map) {
    map.Remap(targetGraphic);
}

bool Button::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(gameObject());
}

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Copies: a handler may rebind the button or destroy its object.
    auto plain = onClick;
    auto withArg = onClickWithArgument;
    int arg = argument;
    if (plain) plain();
    if (withArg) withArg(arg);
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Image>();
    ApplyTint();
}

void Button::OnDisable() {
    pressedBy_.clear();
    ApplyTint();
}

void Button::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    pressedBy_.insert(e.pointerId);
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData& e) {
    // Erased without asking IsInteractable(), so a button locked during a press still forgets the
    // pointer.
    pressedBy_.erase(e.pointerId);
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
    Click();
}

void Button::ApplyTint() {
    if (!targetGraphic) return;
    if (!IsInteractable())
        targetGraphic->tint = disabledColor;
    else
        targetGraphic->tint = pressed() ? pressedColor : normalColor;
}

}  // namespace fw
