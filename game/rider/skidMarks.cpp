#include "game/rider/skidMarks.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/bike/bicycle_code.h"

void skidMarks::Start() {
    linkToBike = gameObject().GetComponent<bicycle_code>();
    if (!linkToBike || !linkToBike->coll_frontWheel || !linkToBike->coll_rearWheel)
        fw::Log::Error("skidMarks: '" + gameObject().name +
                       "' has no bicycle_code with both wheel colliders; no marks are laid");
    if (!skidMarkDecal) fw::Log::Error("skidMarks: '" + gameObject().name + "' has no decal template");
}

void skidMarks::FixedUpdate() {
    const bicycle_code* bike = linkToBike;
    if (!bike || !bike->coll_frontWheel || !bike->coll_rearWheel || !skidMarkDecal) return;
    const fw::WheelCollider& rear = *bike->coll_rearWheel;
    const fw::WheelCollider& front = *bike->coll_frontWheel;

    if (rear.sidewaysFriction.stiffness < 0.5f && bike->bikeSpeed > 1.0f && rear.GetGroundHit(hit))
        LayMark(1.0f);
    if (front.brakeTorque >= bike->frontBrakePower && bike->bikeSpeed > 1.0f && front.GetGroundHit(hit))
        LayMark(0.6f);
}

void skidMarks::LayMark(float scale) {
    // Just above the ground so the decal does not sink into it.
    skidMarkPos = hit.point + fw::Vector3{0.0f, 0.02f, 0.0f};
    // The template itself takes the wheel's size; its copies inherit it.
    skidMarkDecal->SetLocalScale({scale, scale, scale});
    // The first mark ever only records where it was: a mark needs a previous one to point at.
    if (!(lastSkidMarkPos.sqrMagnitude() < 1e-10f)) {
        relativePos = lastSkidMarkPos - skidMarkPos;
        rotationToLastSkidmark = fw::Quaternion::LookRotation(relativePos, fw::Vector3::up());
        gameObject().world().Instantiate(skidMarkDecal->gameObject(), skidMarkPos, rotationToLastSkidmark);
    }
    lastSkidMarkPos = skidMarkPos;
}

void skidMarks::RemapReferences(const fw::CloneMap& map) {
    map.Remap(linkToBike);
    map.Remap(skidMarkDecal);
}
