/*
 * Forwards ray casts and gravity to the physics system of whichever world is current at the time
 * of the call. Hit accessors follow the stored collider pointer, so use them only while that
 * collider exists.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

namespace Physics {

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit, LayerMask layerMask,
             QueryTriggerInteraction triggers) {
    return World::Current().GetSystem<PhysicsWorld>().Raycast(origin, direction, maxDistance, hit, layerMask,
                                                              triggers);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask) {
    RaycastHit hit;
    // Passing hit selects the detailed overload, whose default trigger setting is Ignore, so a ray
    // that meets only triggers returns false here.
    return Raycast(origin, direction, maxDistance, hit, layerMask);
}

std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                                   QueryTriggerInteraction triggers) {
    return World::Current().GetSystem<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, layerMask,
                                                                 triggers);
}

Vector3 gravity() {
    return World::Current().GetSystem<PhysicsWorld>().gravity();
}

void SetGravity(Vector3 g) {
    // Affects the current world only; repeat the call after switching worlds if both need this
    // value.
    World::Current().GetSystem<PhysicsWorld>().SetGravity(g);
}

}  // namespace Physics
}  // namespace fw
