/*
 * Combines the canvas groups on an object and its parents by walking up to the root and skipping
 * disabled groups: nested alphas of 0.5 and 0.5 give 0.25.
 */
#include "engine/ui/CanvasGroup.h"

namespace fw {

float CanvasGroup::AlphaAt(const GameObject& obj) {
    float a = 1.0f;
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

bool CanvasGroup::InteractableAt(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace fw
