/*
 * Fixes its heading on the first update that has a bicycle, then eases after it.
 */
#include "game/rider/SideCamera.h"

void SideCamera::LateUpdate() {
    if (!bike) return;
    if (!placed_) {
        fw::Vector3 forward = bike->forward();
        // Flattened so a slope does not tilt the offsets; a vertical bicycle falls back to world
        // forward.
        forward.y = 0.0f;
        heading_ = fw::Quaternion::LookRotation(forward.sqrMagnitude() > 1e-4f ? forward.normalized()
                                                                               : fw::Vector3::forward());
    }
    const fw::Vector3 target = bike->position() + heading_ * aim;
    const fw::Vector3 want = bike->position() + heading_ * offset;
    fw::Transform& t = transform();
    // The first placement jumps; later frames close a fifth of the gap.
    t.SetPosition(placed_ ? fw::Vector3::Lerp(t.position(), want, 0.2f) : want);
    placed_ = true;
    t.LookAt(target);
}
