#pragma once
// The physics world of a scene: rigid bodies, colliders, wheel colliders, joints and triggers, stepped by the
// frame's fixed step. One per scene: world.GetSystem<fw::PhysicsWorld>() (components find it themselves).
//
// Every fixed step (World::Step calls FixedStep after all FixedUpdates):
//   1. component settings are taken over (mass, kinematic flag, shapes, ...); a Transform moved by hand
//      teleports its body; MovePosition/MoveRotation targets are applied;
//   2. wheel colliders compute suspension and tyre forces;
//   3. one simulation step of dt (no substeps): forces, contacts, joints; then drag,
//      v <- v / (1 + dt * drag), and the maxAngularVelocity clamp, both before the pose moves;
//   4. a body whose state became non-finite goes back to its last finite state (one error line);
// AfterFixedStep writes the bodies' poses to their Transforms and raises OnTriggerEnter for overlaps that
// began. Animate moves interpolated bodies' Transforms between the last two physics poses every frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace fw {

/// A scene's physics simulation (Bullet underneath; nothing of it shows here).
class PhysicsWorld : public SceneSystem {
public:
    /// Seconds of one physics step (the frame loop's fixed step).
    static constexpr float kFixedStep = 0.02f;

    /// The physics of one scene (made by world.GetSystem<PhysicsWorld>()). Components on objects kept across
    /// a scene load leave the simulation with their scene's physics world; re-enable them to join the next
    /// one.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Physics runs before animation and rendering within each hook.
    int order() const override { return -100; }
    /// Runs one simulation step of dt seconds (see the file comment).
    void FixedStep(float dt) override;
    /// Writes poses to Transforms, then raises trigger enter events.
    void AfterFixedStep() override;
    /// Moves interpolated bodies' Transforms to this frame's pose between the last two steps.
    void Animate(float dt) override;
    /// Drops everything that belongs to the object.
    void OnObjectDestroyed(GameObject& obj) override;

    /// Gravity, m/s^2; (0, -9.81, 0) by default.
    Vector3 gravity() const;
    void SetGravity(Vector3 g);

    /// Closest non-trigger (unless asked) hit along a ray within maxDistance metres; direction need not be
    /// unit.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, RaycastHit& hit,
                 LayerMask layerMask = LayerMask::DefaultRaycast(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    /// Every collider the ray hits within maxDistance, nearest first (one hit per collider).
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                       LayerMask layerMask = LayerMask::DefaultRaycast(),
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    /// Takes over colliders and bodies moved by hand now instead of at the next step (ray casts otherwise see
    /// static colliders where the last step found them).
    void SyncTransforms();

    /// Stops (or restores) collisions between bodies and colliders on two layers (layer of the body's object
    /// for a body, of the collider's object for a static collider); every pair collides by default.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    /// Physics steps run so far.
    int64_t stepCount() const;
    /// Bodies currently simulated (enabled Rigidbodies on active objects).
    int bodyCount() const;
    /// The scene's world.
    World& world() const { return *world_; }

    /// Internal state, shared with the component sources of engine/physics only.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    World* world_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fw
