#pragma once
// Colliders: the shapes of bodies and of the static world.
//
// A collider on an object with a Rigidbody, or on a child of one (down to the next Rigidbody), is part of
// that body's shape; any other collider is static. A trigger pushes nothing and raises OnTriggerEnter(other)
// on the components of both objects (and of the other collider's body object) once per overlap start, after
// the step; triggers meet colliders of bodies (dynamic or kinematic), not other static colliders.
// Enabling/disabling the component (SetEnabled) or its object adds/removes the shape.
//
// Style: shape settings are public fields read at every step; a change rebuilds the shape. Sizes are scaled
// by the object's lossy scale (absolute values). This header also brings in every collider type.

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsHandle.h"

namespace fw {

class Rigidbody;

/// Surface properties; two touching colliders use the average of each value.
struct PhysicsMaterial {
    /// Friction coefficient, 0..1 (higher grips more).
    float friction = 0.6f;
    /// Restitution, 0..1 (0 no bounce, 1 keeps the approach speed).
    float bounciness = 0.0f;
    bool operator==(const PhysicsMaterial&) const = default;
};

/// Base of all colliders (derive through ColliderOf<T>).
class Collider : public Component {
public:
    /// Reports overlaps instead of colliding.
    bool isTrigger = false;
    /// Offset of the shape in the object's local frame, metres (scaled by the object's scale).
    Vector3 center{};
    /// Friction and bounce.
    PhysicsMaterial material{};

    /// Shape kinds.
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain, BoxSet };
    /// Which shape this is.
    virtual Kind kind() const = 0;

    /// The body this collider is part of, or nullptr when static (or not simulated).
    Rigidbody* attachedRigidbody() const;

    /// Adds the shape to the scene's physics world.
    void OnEnable() override;
    /// Removes the shape.
    void OnDisable() override;

protected:
    Collider(bool trigger, Vector3 c, PhysicsMaterial m) : isTrigger(trigger), center(c), material(m) {}
    Collider(const Collider& o)
        : Component(o), isTrigger(o.isTrigger), center(o.center), material(o.material) {}
    ~Collider() override;

private:
    friend struct detail::PhysicsAccess;
    detail::PhysicsHandle<detail::ColliderRecord> record_;
};

/// Gives a concrete collider its type name and its copying with templates.
template <class T>
class ColliderOf : public Collider {
public:
    const char* TypeName() const override { return typeid(T).name(); }

protected:
    using Collider::Collider;

private:
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

}  // namespace fw

#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxSetCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
