#pragma once
// A component's link to its record in the physics world. Copies of a component (templates, Instantiate) start
// without one and get their own record when they are enabled.

namespace fw::detail {

/// Pointer to a physics-world record that is never copied.
template <class T>
struct PhysicsHandle {
    T* p = nullptr;
    PhysicsHandle() = default;
    PhysicsHandle(const PhysicsHandle&) {}
    PhysicsHandle& operator=(const PhysicsHandle&) { return *this; }
};

/// The physics world's sources reach components' private state through this.
struct PhysicsAccess;
struct BodyRecord;
struct ColliderRecord;
struct WheelRecord;
struct JointRecord;

}  // namespace fw::detail
