/*
 * Keeps a two-state switch and its image in step. Clicks and code both go through SetIsOn, which
 * updates the picture before calling the handler, so the handler sees the new state.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace fw {

void Toggle::RemapReferences(const CloneMap& map) {
    map.Remap(targetImage);
}

bool Toggle::IsInteractable() const {
    return interactable && CanvasGroup::InteractableAt(gameObject());
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (isOn == on) return;
    isOn = on;
    ApplyPicture();
    if (notify && onValueChanged) {
        // Calling a copy keeps the running function alive if the handler replaces onValueChanged.
        auto handler = onValueChanged;
        handler(on);
    }
}

void Toggle::Awake() {
    if (!targetImage) targetImage = gameObject().GetComponent<Image>();
    ApplyPicture();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ApplyPicture() {
    if (!targetImage) return;
    const auto& sprite = isOn ? onSprite : offSprite;
    if (sprite) targetImage->sprite = sprite;
    targetImage->color = isOn ? onColor : offColor;
    targetImage->tint = IsInteractable() ? Color::white() : disabledTint;
}

}  // namespace fw
