/*
 * Copies the button's interactable flag to badge and label each LateUpdate, switching the badge
 * only on a change.
 */
#include "game/menu/LockBadge.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void LockBadge::LateUpdate() {
    if (!button) return;
    const bool locked = !button->interactable;
    if (badge && badge->activeSelf() != locked) badge->SetActive(locked);
    if (label) label->color = locked ? lockedColor : openColor;
}
