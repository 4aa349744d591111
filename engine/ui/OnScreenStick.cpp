/*
 * Turns one pointer's position over the stick into a vector of length 0 to 1 for two axes, and
 * moves the knob to match. The first pointer down claims the stick, and others are ignored until
 * it is released. MoveTo() sets the value and Release() zeroes it; both report to OnScreenControls
 * under the id obtained by Bind().
 */
#include "engine/ui/OnScreenStick.h"

#include <algorithm>

#include "engine/input/OnScreenControls.h"
#include "engine/ui/RectTransform.h"

namespace fw {

void OnScreenStick::RemapReferences(const CloneMap& map) {
    map.Remap(knob);
}

void OnScreenStick::Awake() {
    if (!knob && transform().childCount() > 0)
        knob = transform().GetChild(0)->gameObject().GetComponent<RectTransform>();
}

void OnScreenStick::OnEnable() {
    Bind();
}

// (Re)binds the axes: they may be set after the stick was enabled.
void OnScreenStick::Bind() {
    if (id_ && boundHorizontal_ == horizontalAxis && boundVertical_ == verticalAxis) return;
    bool wasHeld = id_ && OnScreenControls::StickHeld(id_);
    OnScreenControls::RemoveStick(id_);
    id_ = OnScreenControls::AddStick(horizontalAxis, verticalAxis);
    boundHorizontal_ = horizontalAxis;
    boundVertical_ = verticalAxis;
    if (wasHeld) OnScreenControls::SetStick(id_, value_);
}

void OnScreenStick::OnDisable() {
    // Must come before the id is dropped, because Release() reports through it.
    Release();
    OnScreenControls::RemoveStick(id_);
    id_ = 0;
}

void OnScreenStick::OnPointerDown(PointerEventData& e) {
    if (pointer_) return;
    Bind();
    pointer_ = e.pointerId;
    MoveTo(e.position);
}

void OnScreenStick::OnDrag(PointerEventData& e) {
    if (pointer_ == e.pointerId) MoveTo(e.position);
}

void OnScreenStick::OnPointerUp(PointerEventData& e) {
    if (pointer_ == e.pointerId) Release();
}

void OnScreenStick::MoveTo(Vector2 screen) {
    auto* rt = gameObject().GetComponent<RectTransform>();
    auto f = rt ? rt->frame() : UiFrameOf(gameObject());
    Vector2 local;
    if (!f || !f->ToLocal(screen, local)) return;
    Vector2 centre{f->local.x + f->local.width * 0.5f, f->local.y + f->local.height * 0.5f};
    // Without a positive movementRange, half the shorter side is used: 60 for a 200x120 rectangle.
    float range = movementRange > 0 ? movementRange : 0.5f * std::min(f->local.width, f->local.height);
    if (range <= 0) return;
    // With a range of 50, an offset of (30, 40) gives (0.6, 0.8); (60, 80) has length 2 after the
    // division and is cut back to the same value.
    Vector2 v = (local - centre) / range;
    float len = v.magnitude();
    if (len > 1.0f) v = v / len;
    value_ = v;
    if (knob) knob->anchoredPosition = v * range;
    if (id_) OnScreenControls::SetStick(id_, v);
}

void OnScreenStick::Release() {
    pointer_.reset();
    value_ = {};
    if (knob) knob->anchoredPosition = {};
    if (id_) OnScreenControls::ReleaseStick(id_);
}

}  // namespace fw
