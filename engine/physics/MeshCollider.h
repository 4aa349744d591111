#pragma once
// A triangle mesh collider for the static world (ground pieces, ramps, merged buildings).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace fw {

/// Triangles for a mesh collider, in the object's local frame.
struct TriangleMesh {
    /// Vertex positions, metres.
    std::vector<Vector3> vertices;
    /// Three vertex indices per triangle.
    std::vector<uint32_t> indices;
};

/// Settings of a mesh collider.
struct MeshColliderDesc {
    /// The triangles (shared, never changed after the collider is made; replace the pointer instead).
    std::shared_ptr<const TriangleMesh> mesh;
    /// Use the convex hull of the vertices instead of the triangles (needed on a moving body).
    bool convex = false;
    /// Reports overlaps instead of colliding.
    bool isTrigger = false;
    /// Friction and bounce.
    PhysicsMaterial material{};
};

/// A static triangle mesh; on a Rigidbody it must be convex (a concave one there is skipped with an error).
/// Triggers must be convex too. `center` offsets the mesh.
class MeshCollider : public ColliderOf<MeshCollider> {
public:
    /// The triangles; nullptr or empty gives no shape.
    std::shared_ptr<const TriangleMesh> mesh;
    /// Collide with the convex hull of the vertices.
    bool convex = false;

    explicit MeshCollider(const MeshColliderDesc& d = {})
        : ColliderOf(d.isTrigger, Vector3{}, d.material), mesh(d.mesh), convex(d.convex) {}
    Kind kind() const override { return Kind::Mesh; }
};

}  // namespace fw
