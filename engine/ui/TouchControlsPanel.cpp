/*
 * Shows or hides the controls through a CanvasGroup rather than by deactivating the object, so
 * Update keeps running and can bring them back.
 */
#include "engine/ui/TouchControlsPanel.h"

#include "engine/input/OnScreenControls.h"
#include "engine/ui/CanvasGroup.h"

namespace fw {

void TouchControlsPanel::Awake() {
    if (!gameObject().GetComponent<CanvasGroup>()) gameObject().AddComponent<CanvasGroup>();
    Apply();
}

void TouchControlsPanel::Apply() {
    shown_ = OnScreenControls::Visible();
    if (auto* g = gameObject().GetComponent<CanvasGroup>()) {
        g->alpha = shown_ ? 1.0f : 0.0f;
        g->blocksRaycasts = shown_;
        g->interactable = shown_;
    }
}

}  // namespace fw
