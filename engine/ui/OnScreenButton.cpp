/*
 * Keeps a registered on-screen key in step with the set of pointers on the button. OnEnable
 * registers the key and keeps the id; changes to the pointers then go through Refresh(), which
 * reports the held state and sets the tint.
 */
#include "engine/ui/OnScreenButton.h"

#include "engine/input/OnScreenControls.h"
#include "engine/ui/Image.h"

namespace fw {

void OnScreenButton::OnEnable() {
    id_ = OnScreenControls::AddButton(key);
    bound_ = key;
}

void OnScreenButton::OnDisable() {
    OnScreenControls::RemoveButton(id_);
    // Cleared before Refresh(), which then leaves the removed registration alone and just resets
    // the tint.
    id_ = 0;
    pointers_.clear();
    Refresh();
}

// The key may be rebound at run time; the registry follows at the next frame.
void OnScreenButton::Update() {
    if (key == bound_) return;
    OnScreenControls::RemoveButton(id_);
    id_ = OnScreenControls::AddButton(key);
    bound_ = key;
    Refresh();
}

void OnScreenButton::OnPointerDown(PointerEventData& e) {
    pointers_.insert(e.pointerId);
    Refresh();
}

void OnScreenButton::OnPointerUp(PointerEventData& e) {
    pointers_.erase(e.pointerId);
    Refresh();
}

void OnScreenButton::Refresh() {
    if (id_) OnScreenControls::SetButton(id_, pressed());
    if (auto* img = gameObject().GetComponent<Image>()) img->tint = pressed() ? pressedTint : Color::white();
}

}  // namespace fw
