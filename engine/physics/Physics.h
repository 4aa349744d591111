#pragma once
// Scene queries on the current world's physics: ray casts against colliders, by layer.
//
//   fw::RaycastHit hit;
//   if (fw::Physics::Raycast(origin, -up, 1.0f, hit)) ground = hit.point;
//
// The default mask hits every layer except "Ignore Raycast" and skips triggers. Wheel colliders have no shape
// and are never hit.

#include <limits>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace fw {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

/// What a ray hit.
struct RaycastHit {
    /// World point where the ray met the surface, metres.
    Vector3 point{};
    /// Unit surface normal at the point, facing the ray's origin.
    Vector3 normal{};
    /// Distance from the ray's origin to the point, metres.
    float distance = 0.0f;
    /// The collider hit.
    Collider* collider = nullptr;
    /// The body the collider belongs to, or nullptr for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// The hit collider's object (nullptr without a hit).
    GameObject* gameObject() const;
    /// The hit collider's Transform (nullptr without a hit).
    Transform* transform() const;
};

namespace Physics {

/// No distance limit.
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Closest hit along the ray within maxDistance metres in the current world; false when nothing is hit.
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
             LayerMask layerMask = LayerMask::DefaultRaycast(),
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
/// Whether anything is hit (no details).
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
             LayerMask layerMask = LayerMask::DefaultRaycast());
/// Every collider hit within maxDistance metres, nearest first.
std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                   LayerMask layerMask = LayerMask::DefaultRaycast(),
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
/// Gravity of the current world's physics, m/s^2.
Vector3 gravity();
void SetGravity(Vector3 g);

}  // namespace Physics
}  // namespace fw
