#include "game/bike/rear_suspensionAmmo.h"

void rear_suspensionAmmo::Update() {
    // A shock that lost a part is left as it is rather than stretched toward nothing.
    if (!target || !ammoSpring || !pendulumAngle) return;
    transform().LookAt(target->position());
    const float qx = pendulumAngle->localRotation().x;
    ammoSpring->SetLocalScale({1.0f, qx * (-5.0f) + 0.5f, 1.0f});
}

void rear_suspensionAmmo::RemapReferences(const fw::CloneMap& map) {
    map.Remap(target);
    map.Remap(ammoSpring);
    map.Remap(pendulumAngle);
}
