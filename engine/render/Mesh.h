#pragma once
// Triangle meshes: per-vertex positions, normals, colours and texture coordinates with an index list, and the
// procedural builders the game's models and maps are made from.
//
// Winding: a front face runs clockwise when seen from its front in the game's left-handed frame, so
// Cross(b - a, c - a) of a triangle (a, b, c) points out of its front. Builders follow this and make outward
// normals. A mesh is shared between renderers through std::shared_ptr; after changing its arrays call
// MarkChanged() so the bounds are recomputed and the GPU copy is refreshed at the next draw.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace fw {

/// An axis-aligned box given by its centre and half sizes (metres).
struct Bounds {
    Vector3 center;
    Vector3 extents;
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    /// Grows the box to hold p.
    void Encapsulate(Vector3 p);
    /// The box holding this box after transforming it by m (a box around the eight moved corners).
    Bounds Transformed(const Matrix4x4& m) const;
    /// Box from corners.
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

/// Sizes of the builders' meshes; every length in metres, angles in degrees.
struct CylinderDesc {
    float radius = 0.5f;  ///< metres
    float height = 1.0f;  ///< metres, along y, centred on the origin
    int segments = 16;    ///< around the axis, >= 3
    bool caps = true;     ///< closed ends
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    /// Vertex positions, metres in the mesh's local frame.
    std::vector<Vector3> positions;
    /// Unit normals, one per vertex (empty: RecalculateNormals is run by MarkChanged).
    std::vector<Vector3> normals;
    /// Vertex colours, multiplied by the material colour (empty: white); 8 bits a channel.
    std::vector<Color32> colors;
    /// Texture coordinates 0..1 (empty: zero).
    std::vector<Vector2> uvs;
    /// Three indices per triangle.
    std::vector<uint32_t> indices;

    /// Only a renderer reads this mesh (the render system's merged squares): a GPU renderer gives back its
    /// arrays once the driver holds its copy (ReleaseArrays), since nothing reads them again.
    bool gpuOnly = false;

    /// Call after editing the arrays: fills missing normals, recomputes bounds, bumps the version.
    void MarkChanged();
    /// Empties the arrays and gives back their memory; the counts and bounds stay as they were, so the mesh
    /// still tells its size (until it is filled again and MarkChanged).
    void ReleaseArrays();
    /// True after ReleaseArrays (until MarkChanged).
    bool arraysReleased() const { return releasedVertices_ >= 0; }
    /// Gives back the arrays' spare room once a mesh is built for good (a mesh grown vertex by vertex holds
    /// up to twice what it uses); a mesh that is rebuilt often should not call it.
    void ShrinkToFit();
    /// Smooth normals from the triangles (area-weighted).
    void RecalculateNormals();
    /// Sets every vertex colour.
    void SetColor(Color c);
    /// Appends another mesh moved by m (normals rotated), with its colours multiplied by tint.
    void Append(const Mesh& other, const Matrix4x4& m = {}, Color tint = Color::white());
    /// A coarser copy of a ground-like mesh (a grid seen from above): the vertices in each square of `cell`
    /// metres (on x and z, counted from `lo`) become one, at their average, and the triangles that collapse
    /// are dropped. Vertices on the edge of the area lo..hi (x, z) stay as they are, so the copy meets a
    /// neighbouring area's full-detail mesh without gaps. Vertices with a surface mark (uv.y) and without
    /// are never merged together.
    Mesh Clustered(float cell, Vector2 lo, Vector2 hi) const;

    int vertexCount() const {
        return arraysReleased() ? releasedVertices_ : static_cast<int>(positions.size());
    }
    int triangleCount() const {
        return arraysReleased() ? releasedTriangles_ : static_cast<int>(indices.size() / 3);
    }
    /// Local bounds as of the last MarkChanged.
    const Bounds& bounds() const { return bounds_; }
    /// Process-unique id (the renderer's key for the GPU copy).
    uint64_t id() const { return id_; }
    /// Increases with every MarkChanged.
    uint64_t version() const { return version_; }

    // ---- builders (all return a finished mesh, MarkChanged already called) ----
    /// Box of the given size centred on the origin; flat faces, uvs 0..1 per face.
    static std::shared_ptr<Mesh> Box(Vector3 size, Color color = Color::white());
    /// Cylinder along y, centred on the origin.
    static std::shared_ptr<Mesh> Cylinder(const CylinderDesc& desc, Color color = Color::white());
    /// Cone along y: base circle at -height/2, tip at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 16,
                                      Color color = Color::white());
    /// UV sphere centred on the origin (segments around y >= 3, rings from pole to pole >= 2).
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16, int rings = 12,
                                        Color color = Color::white());
    /// Capsule along y, total height (>= 2 radius) centred on the origin.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 16,
                                         Color color = Color::white());
    /// Flat grid on the xz plane facing +y, centred on the origin, cellsX by cellsZ cells; uvs 0..1 across.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int cellsX = 1, int cellsZ = 1,
                                       Color color = Color::white());
    /// Terrain from a row-major grid of heights (countX by countZ samples, metres) spread over sizeX by sizeZ
    /// metres with the first sample at (-sizeX/2, h, -sizeZ/2); colorAt (optional) colours each vertex from
    /// its position and normal. uvs run 0..1 across.
    static std::shared_ptr<Mesh> Heightfield(
        const std::vector<float>& heights, int countX, int countZ, float sizeX, float sizeZ,
        const std::function<Color(Vector3 pos, Vector3 normal)>& colorAt = {});
    /// Wedge: footprint width (x) by length (z) centred on the origin, bottom at y = 0, rising from 0 at -z
    /// to height at +z.
    static std::shared_ptr<Mesh> Ramp(float width, float height, float length, Color color = Color::white());
    /// Torus around the y axis: ring radius major, tube radius minor.
    static std::shared_ptr<Mesh> Torus(float major, float minor, int segments = 24, int sides = 12,
                                       Color color = Color::white());

private:
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 0;
    int releasedVertices_ = -1, releasedTriangles_ = 0;
};

/// Ids of meshes and textures destroyed since the last call (the renderer frees their GPU copies).
std::vector<uint64_t> TakeReleasedGpuIds();
/// Records a destroyed resource id (called by Mesh and Texture destructors); kept only while a GPU renderer
/// exists, so headless runs do not collect them.
void ReleaseGpuId(uint64_t id);
/// A GPU renderer starts (+1) or stops (-1) holding copies of meshes and textures.
void TrackGpuCopies(int delta);
/// Counts the times a GPU renderer stopped holding its copies (the context lost, the renderer gone): a
/// mesh whose arrays were released for its GPU copy must be made again after it changes.
uint64_t GpuCopiesLost();
/// A new process-unique resource id.
uint64_t NewGpuId();

}  // namespace fw
