#pragma once
// CanvasGroup: fades, locks or hides from the pointer a UI object and everything below it.

#include "engine/core/Object.h"

namespace fw {

class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    /// Multiplies the alpha of every graphic below (0..1).
    float alpha = 1.0f;
    /// When false, the buttons and toggles below ignore the pointer and show their disabled look.
    bool interactable = true;
    /// When false, the pointer passes through the graphics below.
    bool blocksRaycasts = true;

    /// Product of the alphas of the enabled groups on obj and above it.
    static float AlphaAt(const GameObject& obj);
    /// False when an enabled group on obj or above it is not interactable.
    static bool InteractableAt(const GameObject& obj);
};

}  // namespace fw
