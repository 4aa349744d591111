/*
 * Places the foot goal from the pedal's position and the frame's rotation.
 */
#include "game/rider/PedalFootTarget.h"

void PedalFootTarget::Follow() {
    if (!pedal || !frame) return;
    const fw::Quaternion level = frame->rotation();
    // The tilt stands on the right, so it turns in the frame's axes.
    transform().SetPositionAndRotation(pedal->position() + level * offset, level * tilt);
}

void PedalFootTarget::RemapReferences(const fw::CloneMap& map) {
    map.Remap(pedal);
    map.Remap(frame);
}
