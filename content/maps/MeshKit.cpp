/*
 * Appends simple solids to a mesh as vertices and indexed triangles. Flat-sided shapes go through
 * Quad and Tri, which compute the normal themselves and use the caller's outward vector to choose
 * the winding; round shapes write shared vertices with smooth normals and fix their winding by
 * index order. Everything ends in Vertex and Triangle, which append and leave earlier data in
 * place, so several shapes can share one mesh. Shapes that take a Frame are described in its local
 * axes and turned on the way in; the others stand upright in mesh coordinates.
 */
#include "content/maps/MeshKit.h"

#include "engine/render/RenderSystem.h"

#include <cmath>

#include "content/maps/MapRandom.h"

namespace content::maps {

using fw::Color;
using fw::Vector2;
using fw::Vector3;

// Positive yaw turns +z towards +x: at 90 degrees {1, 0, 2} becomes {2, 0, -1}. Lengths are kept,
// so unit normals stay unit normals.
Vector3 Frame::Rotate(Vector3 v) const {
    const float c = std::cos(yaw * fw::kDeg2Rad), s = std::sin(yaw * fw::kDeg2Rad);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

// Appends to the parallel arrays and returns the new vertex's index. The arrays must stay equally
// long, since one index addresses them all.
uint32_t MeshKit::Vertex(Vector3 p, Vector3 n, Color c) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.colors.push_back(c);
    // Marked vertices carry their surface picture in the uv (the renderer's kSurfaceMark); once a mesh has
    // one, every vertex has a uv.
    if (surface_ >= 0.0f || !mesh_.uvs.empty()) {
        // The position is already in, so size - 1 pads the earlier vertices and leaves room for
        // this one. If three unmarked vertices come before one on surface 2, uvs grows to three
        // zero entries and then takes {3, kSurfaceMark}.
        mesh_.uvs.resize(mesh_.positions.size() - 1, fw::Vector2{});
        mesh_.uvs.push_back(surface_ >= 0.0f ? fw::Vector2{surface_ + 1.0f, fw::kSurfaceMark}
                                             : fw::Vector2{});
    }
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
}

void MeshKit::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
}

// `outward` need not be exact or of length 1; the sign of its dot product with the computed normal
// is all that counts. The three corners get vertices of their own, which keeps the face flat
// shaded.
void MeshKit::Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 outward, Color color) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(n, outward) < 0) {
        // Swapping two corners reverses the winding, and the normal is negated to match. For a at
        // the origin, b at +x and c at +z the cross product points down, so with an upward
        // `outward` b and c change places.
        std::swap(b, c);
        n = -n;
    }
    n = n.normalized();
    uint32_t i = Vertex(a, n, color);
    Vertex(b, n, color);
    Vertex(c, n, color);
    Triangle(i, i + 1, i + 2);
}

// Corners must follow the outline, in either direction. The face is split along a to c, and one
// normal serves both halves, so the four points should lie in a plane.
void MeshKit::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward, Color color) {
    Vector3 n = Vector3::Cross(b - a, c - a);
    // When a and b coincide the first triangle has no area and no normal, so the second one
    // supplies it. Wedge relies on this for its sides when the low end is 0, and Profile where the
    // curve starts at height 0.
    if (n.sqrMagnitude() < 1e-12f) n = Vector3::Cross(c - a, d - a);
    if (Vector3::Dot(n, outward) < 0) {
        // b and d are opposite corners, so exchanging them walks the outline the other way and
        // keeps the diagonal.
        std::swap(b, d);
        n = -n;
    }
    n = n.normalized();
    uint32_t i = Vertex(a, n, color);
    Vertex(b, n, color);
    Vertex(c, n, color);
    Vertex(d, n, color);
    Triangle(i, i + 1, i + 2);
    Triangle(i, i + 2, i + 3);
}

void MeshKit::Box(const Frame& f, Vector3 center, Vector3 size, Color color, unsigned faces) {
    Box(f, center, size, color, color, faces);
}

// Walks the three axes and both signs, six faces in all. Axis 1 is y, which is how top and bottom
// are told from the sides in the face mask and in the colour.
void MeshKit::Box(const Frame& f, Vector3 c, Vector3 size, Color sides, Color top, unsigned faces) {
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            if (axis == 1 && sign > 0 && !(faces & kFaceTop)) continue;
            if (axis == 1 && sign < 0 && !(faces & kFaceBottom)) continue;
            if (axis != 1 && !(faces & kFaceSides)) continue;
            const Vector3 n = axes[axis] * static_cast<float>(sign);
            // u and v are the half extents along the other two axes, taken cyclically. A box of
            // size {2, 4, 6} has its top centred 2 above c, with u = {0, 0, 3} and v = {1, 0, 0}.
            // The corner order is the same for both signs, and Quad turns it to face n.
            const Vector3 u = axes[(axis + 1) % 3] * h[(axis + 1) % 3];
            const Vector3 v = axes[(axis + 2) % 3] * h[(axis + 2) % 3];
            const Vector3 fc = c + n * h[axis];
            Quad(f.Apply(fc - u - v), f.Apply(fc - u + v), f.Apply(fc + u + v), f.Apply(fc + u - v),
                 f.Rotate(n), axis == 1 && sign > 0 ? top : sides);
        }
    }
}

// u and v are half extents. The patch is lifted 3 cm along the normal so that it does not flicker
// against the face it lies on; the normal must have length 1 for that distance to hold.
void MeshKit::Patch(const Frame& f, Vector3 c, Vector3 u, Vector3 v, Vector3 normal, Color color) {
    const Vector3 p = c + normal * 0.03f;
    Quad(f.Apply(p - u - v), f.Apply(p - u + v), f.Apply(p + u + v), f.Apply(p + u - v), f.Rotate(normal),
         color);
}

// The ridge runs along the frame's x and the two slopes face -z and +z. baseY is the top of the
// walls, and rise is measured from there to the ridge.
void MeshKit::GableRoof(const Frame& f, float cx, float cz, float width, float depth, float baseY, float rise,
                        float overhang, Color roofColor, Color gableColor) {
    const float hx = width * 0.5f + overhang, hz = depth * 0.5f + overhang;
    // The eaves drop below the wall top by the overhang's share of the slope, so the roof sits on the walls.
    const float drop = rise * overhang / (depth * 0.5f + overhang);
    // With depth 6, rise 2 and overhang 0.5 the drop is 2 * 0.5 / 3.5, about 0.29, so the eaves
    // hang that far below the wall top. Without an overhang they meet it.
    const float eaveY = baseY - drop, ridgeY = baseY + rise;
    const Vector3 r0{cx - hx, ridgeY, cz}, r1{cx + hx, ridgeY, cz};
    for (int side = -1; side <= 1; side += 2) {
        const float z = cz + hz * static_cast<float>(side);
        const Vector3 e0{cx - hx, eaveY, z}, e1{cx + hx, eaveY, z};
        // Picks the side the slope faces; Quad works out the normal from the corners.
        const Vector3 out{0, hz, rise * static_cast<float>(side)};
        Quad(f.Apply(e0), f.Apply(r0), f.Apply(r1), f.Apply(e1), f.Rotate(out), roofColor);
        // Underside of the overhang, darker, so the roof has some thickness from below.
        if (overhang > 0)
            Quad(f.Apply(e0), f.Apply(r0), f.Apply(r1), f.Apply(e1), f.Rotate(-out), roofColor * 0.55f);
    }
    // Gable ends: triangles on the wall planes from the wall top up to the ridge.
    const float wx = width * 0.5f, wz = depth * 0.5f;
    // The gables use the wall's half sizes, not those with the overhang, so the roof sticks out
    // past them.
    for (int side = -1; side <= 1; side += 2) {
        const float x = cx + wx * static_cast<float>(side);
        Tri(f.Apply({x, baseY, cz - wz}), f.Apply({x, baseY, cz + wz}), f.Apply({x, ridgeY, cz}),
            f.Rotate({static_cast<float>(side), 0, 0}), gableColor);
    }
}

// a and b are the low edge at -z, d and e the high edge at +z. c is the middle of the underside,
// which gets no face.
void MeshKit::Wedge(const Frame& f, Vector3 c, float width, float length, float low, float high,
                    Color topColor, Color sideColor) {
    const float hx = width * 0.5f, hz = length * 0.5f, y = c.y;
    const Vector3 a{c.x - hx, y + low, c.z - hz}, b{c.x + hx, y + low, c.z - hz};
    const Vector3 d{c.x - hx, y + high, c.z + hz}, e{c.x + hx, y + high, c.z + hz};
    // The outward vector is perpendicular to the slope: a length of 4 rising by 1 gives {0, 4,
    // -1}, up and slightly back.
    Quad(f.Apply(a), f.Apply(d), f.Apply(e), f.Apply(b), f.Rotate({0, length, -(high - low)}), topColor);
    // Back wall at +z.
    Quad(f.Apply({c.x - hx, y, c.z + hz}), f.Apply(d), f.Apply(e), f.Apply({c.x + hx, y, c.z + hz}),
         f.Rotate({0, 0, 1}), sideColor);
    // A ramp that starts at the ground has no front wall; drawing it would add a face without
    // area.
    if (low > 0.001f)
        Quad(f.Apply({c.x - hx, y, c.z - hz}), f.Apply(a), f.Apply(b), f.Apply({c.x + hx, y, c.z - hz}),
             f.Rotate({0, 0, -1}), sideColor);
    for (int side = -1; side <= 1; side += 2) {
        const float x = c.x + hx * static_cast<float>(side);
        Quad(f.Apply({x, y, c.z - hz}), f.Apply({x, y + low, c.z - hz}), f.Apply({x, y + high, c.z + hz}),
             f.Apply({x, y, c.z + hz}), f.Rotate({static_cast<float>(side), 0, 0}), sideColor);
    }
}

// Each profile point is {z, height above c.y}, and z should grow along the list, because the
// outward vector of a strip takes its upward part from that growth. Neighbouring points make one
// flat strip across the width and a piece of each side wall down to c.y. Fewer than two points
// draw nothing.
void MeshKit::Profile(const Frame& f, Vector3 c, float width, const std::vector<Vector2>& profile,
                      Color topColor, Color sideColor) {
    if (profile.size() < 2) return;
    const float hx = width * 0.5f;
    auto at = [&](float x, Vector2 p) { return f.Apply({c.x + x, c.y + p.y, c.z + p.x}); };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vector2 p = profile[i], q = profile[i + 1];
        const Vector3 up{0, q.x - p.x, -(q.y - p.y)};
        Quad(at(-hx, p), at(-hx, q), at(hx, q), at(hx, p), f.Rotate(up), topColor);
        for (int side = -1; side <= 1; side += 2) {
            const float x = hx * static_cast<float>(side);
            Quad(at(x, {p.x, 0}), at(x, p), at(x, q), at(x, {q.x, 0}),
                 f.Rotate({static_cast<float>(side), 0, 0}), sideColor);
        }
    }
    const Vector2 first = profile.front(), last = profile.back();
    // The end walls close the solid where the curve stands above its base. A quarter pipe starts
    // at 0, so it gets one at the high end alone.
    if (first.y > 0.001f)
        Quad(at(-hx, {first.x, 0}), at(-hx, first), at(hx, first), at(hx, {first.x, 0}), f.Rotate({0, 0, -1}),
             sideColor);
    if (last.y > 0.001f)
        Quad(at(-hx, {last.x, 0}), at(-hx, last), at(hx, last), at(hx, {last.x, 0}), f.Rotate({0, 0, 1}),
             sideColor);
}

// The side takes one column more than there are segments: the last repeats the first position, so
// the strip closes without wrapping its indices. Bottom and top vertices alternate, and the bottom
// ones are darker. The underside stays open.
void MeshKit::Cylinder(Vector3 base, float radius, float height, int segments, Color color, bool topCap) {
    const uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * fw::kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 n{std::sin(a), 0, std::cos(a)};
        Vertex(base + n * radius, n, color * 0.85f);
        Vertex(base + n * radius + Vector3{0, height, 0}, n, color);
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t b0 = first + 2 * static_cast<uint32_t>(i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        // Angles grow clockwise seen from above, so bottom-then-next-then-up faces outward.
        Triangle(b0, b1, t1);
        Triangle(b0, t1, t0);
    }
    if (!topCap) return;
    // The cap repeats the rim with upward normals; sharing the side's vertices would round off the
    // edge. Here the ring has no repeated column, so the last triangle wraps round with the
    // modulo.
    const uint32_t centre = Vertex(base + Vector3{0, height, 0}, Vector3::up(), color);
    const uint32_t ring = static_cast<uint32_t>(mesh_.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * fw::kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vertex(base + Vector3{std::sin(a) * radius, height, std::cos(a) * radius}, Vector3::up(), color);
    }
    for (int i = 0; i < segments; ++i)
        Triangle(centre, ring + static_cast<uint32_t>(i), ring + static_cast<uint32_t>((i + 1) % segments));
}

void MeshKit::Cone(Vector3 base, float radius, float height, int segments, Color color, Color tipColor) {
    const uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
    const Vector3 tip = base + Vector3{0, height, 0};
    for (int i = 0; i <= segments; ++i) {
        const float a = 2 * fw::kPi * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 n = Vector3{std::sin(a) * height, radius, std::cos(a) * height}.normalized();
        Vertex(base + Vector3{std::sin(a) * radius, 0, std::cos(a) * radius}, n, color);
        const float m = a + fw::kPi / static_cast<float>(segments);
        // The tip is repeated for each column, as a single vertex could hold just one normal. Each
        // copy takes the direction halfway to the next column, the middle of the face that uses
        // it.
        Vertex(tip, Vector3{std::sin(m) * height, radius, std::cos(m) * height}.normalized(), tipColor);
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t b0 = first + 2 * static_cast<uint32_t>(i), t = b0 + 1, b1 = b0 + 2;
        Triangle(b0, b1, t);
    }
    // The base disc copies the rim positions with downward normals, and its triangles run against
    // the side's direction so that they face down.
    const uint32_t centre = Vertex(base, Vector3::down(), color * 0.6f);
    for (int i = 0; i < segments; ++i) {
        const uint32_t b0 = first + 2 * static_cast<uint32_t>(i), b1 = b0 + 2;
        const uint32_t v0 = Vertex(mesh_.positions[b0], Vector3::down(), color * 0.6f);
        const uint32_t v1 = Vertex(mesh_.positions[b1], Vector3::down(), color * 0.6f);
        Triangle(centre, v1, v0);
    }
}

// Builds a lumpy ellipsoid from a top point, four rings of eight vertices and a bottom point. The
// same seed and radii give the same shape. The radii must not be 0, because the normals divide by
// them.
void MeshKit::Blob(Vector3 c, Vector3 radii, uint32_t seed, Color color) {
    constexpr int kRings = 5, kSegments = 8;
    const uint32_t top = Vertex(c + Vector3{0, radii.y, 0}, Vector3::up(), color);
    const uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
    for (int r = 1; r < kRings; ++r) {
        const float phi = fw::kPi * static_cast<float>(r) / kRings;
        for (int s = 0; s < kSegments; ++s) {
            // Odd rings are turned by half a segment, which makes the triangles between rings more
            // even.
            const float theta =
                2 * fw::kPi * (static_cast<float>(s) + 0.5f * static_cast<float>(r & 1)) / kSegments;
            const Vector3 d{std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta)};
            const float lump =
                1.0f + 0.16f * ValueNoise(static_cast<float>(s) * 1.7f, static_cast<float>(r) * 1.3f, seed);
            const Vector3 p = c + Vector3::Scale(d, radii) * lump;
            // The normal of the smooth ellipsoid; the lumps move the vertex but not its normal, so
            // the shading stays soft.
            const Vector3 n = Vector3{d.x / radii.x, d.y / radii.y, d.z / radii.z}.normalized();
            // Shades by height: 1 straight up, 0.81 at the middle and 0.62 straight down.
            const float shade = 0.62f + 0.38f * (d.y + 1) * 0.5f;
            Vertex(p, n, color * shade);
        }
    }
    // Pulled in to 0.8 of the radius. The lowest ring sits near 0.81, so the underside comes out
    // almost flat.
    const uint32_t bottom = Vertex(c - Vector3{0, radii.y * 0.8f, 0}, Vector3::down(), color * 0.55f);
    // Rings count from 1, and s wraps, so callers may pass s + 1 for the last segment.
    auto at = [&](int ring, int s) {
        return first + static_cast<uint32_t>((ring - 1) * kSegments + (s % kSegments));
    };
    // Going round with the angle along a lower ring and then up faces outward.
    for (int s = 0; s < kSegments; ++s) Triangle(top, at(1, s), at(1, s + 1));
    for (int r = 1; r + 1 < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // Odd rings are turned by half a segment; pair each vertex with its nearest neighbours below.
            if (r & 1) {
                Triangle(at(r + 1, s), at(r + 1, s + 1), at(r, s));
                Triangle(at(r, s), at(r + 1, s + 1), at(r, s + 1));
            } else {
                // Here the lower ring is the turned one: its vertex s lies midway between s and s
                // + 1 above.
                Triangle(at(r, s), at(r + 1, s), at(r, s + 1));
                Triangle(at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
            }
        }
    }
    // The ring is walked the opposite way to the top fan, so these triangles face down.
    for (int s = 0; s < kSegments; ++s) Triangle(bottom, at(kRings - 1, s + 1), at(kRings - 1, s));
}

}  // namespace content::maps
