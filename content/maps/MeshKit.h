#pragma once
// MeshKit appends the low-poly parts the maps are made of (boxes, roofs, wedges, cylinders, cones, canopies,
// extruded profiles) straight into one vertex-coloured mesh, so a whole tile of a map is one mesh and one
// draw. Points are in world metres; a Frame places a part's local coordinates (a turn about +y, then a move).

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

namespace content::maps {

/// Where a part stands: local points are turned by yaw (degrees; 90 turns +z onto +x) and moved to origin.
struct Frame {
    fw::Vector3 origin{};
    float yaw = 0;

    fw::Vector3 Rotate(fw::Vector3 local) const;
    fw::Vector3 Apply(fw::Vector3 local) const { return origin + Rotate(local); }
};

/// Faces of a box, to leave out the hidden ones.
enum BoxFaces : unsigned {
    kFaceTop = 1,
    kFaceBottom = 2,
    kFaceSides = 4,
    kFacesAll = 7,
    kFacesNoBottom = 5,
};

class MeshKit {
public:
    explicit MeshKit(fw::Mesh& mesh) : mesh_(mesh) {}

    /// The surface picture (a layer of the maps' surface set, content/maps/Surfaces.h) of the vertices that
    /// follow; between two vertices of different layers the renderer takes the nearer. Negative: none (the
    /// start).
    void SetSurface(float layer) { surface_ = layer; }
    float surface() const { return surface_; }

    /// One vertex; returns its index.
    uint32_t Vertex(fw::Vector3 p, fw::Vector3 n, fw::Color c);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    /// Flat triangle; turned so that its front faces `outward`.
    void Tri(fw::Vector3 a, fw::Vector3 b, fw::Vector3 c, fw::Vector3 outward, fw::Color color);
    /// Flat quad a-b-c-d (a loop); turned so that its front faces `outward`.
    void Quad(fw::Vector3 a, fw::Vector3 b, fw::Vector3 c, fw::Vector3 d, fw::Vector3 outward,
              fw::Color color);

    /// Box of `size` centred on the frame's local `center`.
    void Box(const Frame& f, fw::Vector3 center, fw::Vector3 size, fw::Color color,
             unsigned faces = kFacesAll);
    /// Box whose top face has its own colour.
    void Box(const Frame& f, fw::Vector3 center, fw::Vector3 size, fw::Color sides, fw::Color top,
             unsigned faces);
    /// A flat rectangle on a wall: centred on local `center`, spanning half sizes along local `u` and `v`,
    /// facing local `normal`, lifted off the wall by 3 cm (windows, doors, signs, road markings).
    void Patch(const Frame& f, fw::Vector3 center, fw::Vector3 u, fw::Vector3 v, fw::Vector3 normal,
               fw::Color color);
    /// Gable roof: ridge along local x at local y = baseY + rise, eaves at baseY over a width (x) by depth
    /// (z) footprint centred on local (cx, cz), with `overhang` metres all round. The gable triangles take
    /// gableColor.
    void GableRoof(const Frame& f, float cx, float cz, float width, float depth, float baseY, float rise,
                   float overhang, fw::Color roofColor, fw::Color gableColor);
    /// Wedge on the local xz footprint width (x) by length (z) centred on `center` (its bottom), rising from
    /// lowHeight at -z to highHeight at +z. Sides take sideColor.
    void Wedge(const Frame& f, fw::Vector3 center, float width, float length, float lowHeight,
               float highHeight, fw::Color topColor, fw::Color sideColor);
    /// Extrudes a cross-section along local x: profile points are (z, y) in order along the riding surface,
    /// the solid runs down to local y = 0; width across x centred on center.x.
    void Profile(const Frame& f, fw::Vector3 center, float width, const std::vector<fw::Vector2>& profile,
                 fw::Color topColor, fw::Color sideColor);
    /// Upright cylinder standing on `base`, smooth sides, top cap optional.
    void Cylinder(fw::Vector3 base, float radius, float height, int segments, fw::Color color,
                  bool topCap = true);
    /// Upright cone standing on `base` with its tip `height` above, smooth sides and a base disc.
    void Cone(fw::Vector3 base, float radius, float height, int segments, fw::Color color,
              fw::Color tipColor);
    /// A lumpy round canopy centred on `center` with radii per axis; lumps come from `seed`. Vertex colours
    /// darken toward the bottom.
    void Blob(fw::Vector3 center, fw::Vector3 radii, uint32_t seed, fw::Color color);

private:
    fw::Mesh& mesh_;
    float surface_ = -1.0f;
};

}  // namespace content::maps
