/*
 * Adds its own audio source for the skid clip and on each update starts or stops it from the
 * bicycle's rear sideways stiffness, front brake torque and speed. Both wheels play through that
 * one source, while a flag per wheel remembers whether its skid has started. Update relies on
 * Start having created the source.
 */
#include "game/rider/bike_sound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/bicycle_code.h"
#include "game/input/controlHub.h"

void bike_sound::Start() {
    outsideControls = controlHub::FindInScene(gameObject().world(), "bike_sound");
    ctrlHub = outsideControls ? &outsideControls->gameObject() : nullptr;

    skidSound = &gameObject().AddComponent<fw::AudioSource>();
    skidSound->loop = false;
    skidSound->playOnAwake = false;
    skidSound->clip = skid;
    skidSound->pitch = 1.0f;
    skidSound->volume = 1.0f;

    linkToBike = gameObject().GetComponent<bicycle_code>();
    if (!linkToBike || !linkToBike->coll_frontWheel || !linkToBike->coll_rearWheel)
        fw::Log::Error("bike_sound: '" + gameObject().name +
                       "' has no bicycle_code with both wheel colliders; there is no skid sound");
}

void bike_sound::Update() {
    const bicycle_code* bike = linkToBike;
    // Start only logs a missing bicycle or wheel collider, so this check keeps the reads below
    // from dereferencing null.
    if (!bike || !bike->coll_frontWheel || !bike->coll_rearWheel) return;
    const float s = bike->coll_rearWheel->sidewaysFriction.stiffness;
    const float b = bike->coll_frontWheel->brakeTorque;
    const float P = bike->frontBrakePower;
    const float v = bike->bikeSpeed;

    // Rear wheel: the held rear brake takes the tyre's sideways grip below half.
    if (s < 0.5f && !isSkidingRear && v > 1.0f) {
        skidSound->Play();
        // The flag makes Play run once per skid, not every frame: stiffness 0.4 at speed 3 starts
        // it, and stiffness 0.5 or speed 1 ends it.
        isSkidingRear = true;
    } else if ((s >= 0.5f && isSkidingRear) || v <= 1.0f) {
        skidSound->Stop();
        isSkidingRear = false;
    }

    // Front wheel: starts within 10 of full brake, stops below full brake.
    if (b >= P - 10.0f && !isSkidingFront && v > 1.0f) {
        skidSound->Play();
        isSkidingFront = true;
    } else if ((b < P && isSkidingFront) || v <= 1.0f) {
        skidSound->Stop();
        isSkidingFront = false;
    }
}

// Covers the four pointers that Start fills.
void bike_sound::RemapReferences(const fw::CloneMap& map) {
    map.Remap(linkToBike);
    map.Remap(skidSound);
    map.Remap(ctrlHub);
    map.Remap(outsideControls);
}
