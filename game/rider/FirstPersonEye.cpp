#include "game/rider/FirstPersonEye.h"

#include "engine/core/Math.h"

void FirstPersonEye::LateUpdate() {
    if (!bike) return;
    // Looked up every frame: the rider model on the bicycle is the one the level set-up chose, and it may be
    // switched off and on again by a crash and a restart.
    fw::Transform* eyes = bike->FindDeep("Eyes");
    if (!eyes || !eyes->gameObject().activeInHierarchy()) return;
    const fw::Quaternion heading = bike->rotation();
    transform().SetPositionAndRotation(eyes->position() - heading * fw::Vector3::forward() * behindEyes,
                                       heading * fw::Quaternion::Euler(lookDown, 0.0f, 0.0f));
}
