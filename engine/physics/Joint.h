#pragma once
// Joints between two rigid bodies (a ragdoll's bones): cone-twist (shoulders, hips, neck), hinge (elbows,
// knees) and fixed. A joint is a component on one body's object and links it to `connectedBody`. The anchor
// is a point in the own body's frame; the joint takes the two bodies' relative pose at the moment it is first
// made as its rest pose. Limits are in degrees about the joint's axes.
//
// Style: settings are public fields, read when the joint is made; change them and call Rebuild() (a joint is
// made, or remade, at the next step once both bodies are simulated). Copies of a template keep their links
// inside the copy (connectedBody is remapped).

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsHandle.h"

namespace fw {

class Rigidbody;

/// Base of all joints (derive through JointOf<T>).
class Joint : public Component {
public:
    /// The other body (nullptr: joined to the world at the anchor).
    Rigidbody* connectedBody = nullptr;
    /// Joint point in the own body's frame, metres.
    Vector3 anchor{};
    /// Whether the two joined bodies collide with each other.
    bool enableCollision = false;

    /// Joint kinds.
    enum class Kind { ConeTwist, Hinge, Fixed };
    /// Which joint this is.
    virtual Kind kind() const = 0;
    /// The own body (on this object), or nullptr.
    Rigidbody* body() const;
    /// Remakes the joint at the next step from the current settings and poses.
    void Rebuild();
    /// Whether the joint is live in the simulation.
    bool isActive() const;

    /// Adds the joint to the scene's physics world (made once both bodies are simulated).
    void OnEnable() override;
    /// Removes the joint.
    void OnDisable() override;

protected:
    Joint(Rigidbody* connected, Vector3 a, bool collide)
        : connectedBody(connected), anchor(a), enableCollision(collide) {}
    Joint(const Joint& o)
        : Component(o),
          connectedBody(o.connectedBody),
          anchor(o.anchor),
          enableCollision(o.enableCollision) {}
    ~Joint() override;

private:
    friend struct detail::PhysicsAccess;
    void RemapReferences(const CloneMap& map) override;
    detail::PhysicsHandle<detail::JointRecord> record_;
};

/// Gives a concrete joint its type name and its copying with templates.
template <class T>
class JointOf : public Joint {
public:
    const char* TypeName() const override { return typeid(T).name(); }

protected:
    using Joint::Joint;

private:
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

}  // namespace fw
