/*
 * Builds, merges and simplifies indexed triangle meshes in memory, and hands out the ids under
 * which GPU copies of them are tracked. The shape builders push vertices and triangles through a
 * Builder, whose Finish ends in MarkChanged: that step evens out the side arrays, recomputes the
 * bounds and raises the version. Code that edits the arrays directly has to call it too.
 * Destroying a mesh only queues its id under a shared mutex; TakeReleasedGpuIds later hands the
 * whole queue to whoever frees the copies.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/core/Assert.h"

namespace fw {

namespace {

// Counting starts at 1, so 0 is free to mean "no id". Being atomic, it needs no mutex.
std::atomic<uint64_t> gNextGpuId{1};
std::mutex gReleasedMutex;
// Ids waiting for TakeReleasedGpuIds; guarded by gReleasedMutex like the two counters below.
std::vector<uint64_t> gReleased;
int gGpuHolders = 0;          // guarded by gReleasedMutex
uint64_t gGpuCopiesLost = 0;  // guarded by gReleasedMutex

// Column-major element access: m[col][row].
float At(const Matrix4x4& m, int row, int col) {
    return m.m[col][row];
}

// Collects vertices and triangles; each triangle is wound so that its face normal agrees with its vertex
// normals, which keeps every builder's winding right by construction.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    // Vertex copies this at the moment of the call, so a builder may change it between vertices,
    // as Heightfield does.
    Color color;
    explicit Builder(Color c) : color(c) {}

    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(n.normalized());
        mesh->uvs.push_back(uv);
        mesh->colors.push_back(color);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh->positions;
        const auto& n = mesh->normals;
        Vector3 face = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
        // The cross product is twice the triangle's area long, so this limit drops areas below
        // about 5e-8 square units. The vertices stay in the mesh, merely unused.
        if (face.sqrMagnitude() < 1e-14f) return;  // degenerate (poles, zero sizes)
        // The summed vertex normals stand for the outside, so callers may name the corners in
        // either order. A product of exactly zero keeps the order given.
        if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    // The corners must go round the outline, since the split runs from a to c. Each half is
    // checked on its own: where two corners coincide, as at a sphere's pole, one half is dropped
    // and the other still closes the surface.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat quad from its centre, normal and two half-axes.
    void FlatQuad(Vector3 c, Vector3 n, Vector3 u, Vector3 v) {
        // The quad spans c - u - v to c + u + v, so u and v are half its edges. It gets four
        // vertices of its own, which keeps the normal flat and the border with neighbouring faces
        // hard.
        uint32_t i0 = Vertex(c - u - v, n, {0, 0});
        uint32_t i1 = Vertex(c + u - v, n, {1, 0});
        uint32_t i2 = Vertex(c + u + v, n, {1, 1});
        uint32_t i3 = Vertex(c - u + v, n, {0, 1});
        Quad(i0, i1, i2, i3);
    }
    std::shared_ptr<Mesh> Finish() {
        mesh->MarkChanged();
        return mesh;
    }
};

}  // namespace

uint64_t NewGpuId() {
    return gNextGpuId.fetch_add(1);
}

void ReleaseGpuId(uint64_t id) {
    std::lock_guard<std::mutex> lock(gReleasedMutex);
    // With no holder registered nobody would collect the ids and the list would grow for as long
    // as meshes come and go, so the id is dropped.
    if (gGpuHolders > 0) gReleased.push_back(id);
}

void TrackGpuCopies(int delta) {
    std::lock_guard<std::mutex> lock(gReleasedMutex);
    // Counts calls with a negative delta, not the size of the delta: -2 adds one here but takes
    // two from the holders.
    if (delta < 0) ++gGpuCopiesLost;
    gGpuHolders += delta;
    // Once the last holder is gone there is no copy left to free, so the waiting ids are discarded
    // and the count cannot stay below zero.
    if (gGpuHolders <= 0) {
        gGpuHolders = 0;
        gReleased.clear();
    }
}

// The number only grows, so a caller can compare it with one remembered earlier to notice a loss
// in between.
uint64_t GpuCopiesLost() {
    std::lock_guard<std::mutex> lock(gReleasedMutex);
    return gGpuCopiesLost;
}

std::vector<uint64_t> TakeReleasedGpuIds() {
    std::lock_guard<std::mutex> lock(gReleasedMutex);
    std::vector<uint64_t> out;
    // Swapping empties the shared list in the same locked step, so each queued id is handed out
    // once and the caller becomes responsible for it.
    out.swap(gReleased);
    return out;
}

// ---------------- Bounds ----------------

void Bounds::Encapsulate(Vector3 p) {
    // The old corners always remain inside the result and no box counts as empty, so start from a
    // first real point rather than from a default box.
    Vector3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = FromMinMax(lo, hi);
}

// Finds the enclosing axis-aligned box without visiting eight corners: the absolute matrix entries
// give how far each half-extent reaches along each axis. Half-extents of 1 turned 45 degrees about
// y become 1.414 in x and z. Repeated use keeps growing the box, so transform the original one
// each time. The matrix must be affine.
Bounds Bounds::Transformed(const Matrix4x4& m) const {
    Bounds out;
    out.center = m.MultiplyPoint(center);
    for (int r = 0; r < 3; ++r) {
        out.extents[r] = std::fabs(At(m, r, 0)) * extents.x + std::fabs(At(m, r, 1)) * extents.y +
                         std::fabs(At(m, r, 2)) * extents.z;
    }
    return out;
}

// ---------------- Mesh ----------------

Mesh::Mesh() : id_(NewGpuId()) {}
Mesh::~Mesh() {
    ReleaseGpuId(id_);
}

// The copy takes a new id; with a shared one, the first of the two to be destroyed would release
// an id the other still uses.
Mesh::Mesh(const Mesh& o)
    : positions(o.positions),
      normals(o.normals),
      colors(o.colors),
      uvs(o.uvs),
      indices(o.indices),
      bounds_(o.bounds_),
      id_(NewGpuId()),
      version_(o.version_) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    positions = o.positions;
    normals = o.normals;
    colors = o.colors;
    uvs = o.uvs;
    indices = o.indices;
    bounds_ = o.bounds_;
    // The id stays, so the version has to move for the new content to be noticed. Copying the
    // other mesh's version could leave the number as it was, for instance when both stand at 3.
    ++version_;
    return *this;
}

void Mesh::ShrinkToFit() {
    positions.shrink_to_fit();
    normals.shrink_to_fit();
    colors.shrink_to_fit();
    uvs.shrink_to_fit();
    indices.shrink_to_fit();
}

void Mesh::ReleaseArrays() {
    // Read before the arrays go, then kept so the sizes outlive the data. Swapping with a
    // temporary gives the memory back, which clear() would not. Bounds, id and version are
    // untouched; calling MarkChanged without refilling the arrays would wipe both the counts and
    // the bounds.
    const int vertices = vertexCount(), triangles = triangleCount();
    std::vector<Vector3>().swap(positions);
    std::vector<Vector3>().swap(normals);
    std::vector<Color32>().swap(colors);
    std::vector<Vector2>().swap(uvs);
    std::vector<uint32_t>().swap(indices);
    releasedVertices_ = vertices;
    releasedTriangles_ = triangles;
}

void Mesh::MarkChanged() {
    FW_ASSERT(indices.size() % 3 == 0);
    // -1 means nothing is released, which leaves 0 as a valid count for a released empty mesh.
    releasedVertices_ = -1;
    releasedTriangles_ = 0;
    // Only the sizes are compared. Moving vertices without changing their number keeps the old
    // normals, so call RecalculateNormals first in that case.
    if (normals.size() != positions.size()) RecalculateNormals();
    // An empty colour or uv array is left empty, as the mesh simply has none; a partly filled one
    // is padded or cut to match the positions.
    if (!colors.empty() && colors.size() != positions.size()) colors.resize(positions.size(), Color::white());
    if (!uvs.empty() && uvs.size() != positions.size()) uvs.resize(positions.size(), Vector2{});
    if (positions.empty()) {
        bounds_ = {};
    } else {
        // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh
        // that lies far from it.
        Vector3 lo = positions[0], hi = positions[0];
        for (const Vector3& p : positions) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        bounds_ = Bounds::FromMinMax(lo, hi);
    }
    ++version_;
}

// Faces that share a vertex are smoothed together, while duplicated vertices keep a hard edge. The
// direction follows the winding of the indices.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3{});
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        FW_ASSERT(a < positions.size() && b < positions.size() && c < positions.size());
        // The cross product's length is twice the area: larger faces weigh more.
        Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    // A vertex without faces, or whose faces cancel out, has a zero sum and gets the up vector
    // instead.
    for (Vector3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
}

// Does not raise the version: follow it with MarkChanged when the mesh is already in use.
void Mesh::SetColor(Color c) {
    colors.assign(positions.size(), c);
}

// Simplifies by merging the vertices of each square cell in x and z into their average, then
// dropping triangles that lost a corner. Height is not part of the key, so layers above one
// another in a cell merge too; this suits ground-like meshes. In lo and hi, y holds the z
// coordinate.
Mesh Mesh::Clustered(float cell, Vector2 lo, Vector2 hi) const {
    FW_ASSERT(cell > 0);
    constexpr float kEdge = 1e-3f;
    std::unordered_map<uint64_t, uint32_t> clusters;
    std::vector<uint32_t> remap(positions.size());
    std::vector<float> weight;
    std::vector<Color> colorSum;  // in full precision until the average is taken
    Mesh out;
    const bool hasColors = colors.size() == positions.size(), hasUvs = uvs.size() == positions.size();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Vector3 p = positions[i];
        // Vertices on the border lines stay exactly where they are, so the outline does not shrink
        // or shift.
        const bool edge = std::fabs(p.x - lo.x) < kEdge || std::fabs(p.x - hi.x) < kEdge ||
                          std::fabs(p.z - lo.y) < kEdge || std::fabs(p.z - hi.y) < kEdge;
        uint64_t key;
        if (edge) {
            // Cell keys reach no higher than bit 60, so the top bit keeps these apart from them.
            key = (uint64_t{1} << 63) | i;  // its own
        } else {
            // floor, not a plain cast, so that -0.5 falls into cell -1 instead of joining cell 0.
            // The step through a signed integer is needed because converting a negative float to
            // unsigned is undefined.
            const auto cx = static_cast<uint32_t>(static_cast<int32_t>(std::floor((p.x - lo.x) / cell)));
            const auto cz = static_cast<uint32_t>(static_cast<int32_t>(std::floor((p.z - lo.y) / cell)));
            // The lit shader reads a uv.y below -500 as a mark that uv.x holds a picture layer.
            // Averaging marked with ordinary uvs would spoil both: -1000 and 0 give -500, which no
            // longer passes the test.
            const uint64_t marked = hasUvs && uvs[i].y < -500.0f ? 1 : 0;
            // cx fills bits 31 to 60, cz bits 1 to 30 and the mark bit 0, so different cells
            // cannot collide within 2^30 cells a side.
            key = (uint64_t{cx & 0x3FFFFFFF} << 31) | (uint64_t{cz & 0x3FFFFFFF} << 1) | marked;
        }
        auto [it, added] = clusters.try_emplace(key, static_cast<uint32_t>(out.positions.size()));
        const uint32_t c = it->second;
        if (added) {
            out.positions.push_back({});
            out.normals.push_back({});
            if (hasColors) colorSum.push_back(Color(0, 0, 0, 0));
            if (hasUvs) out.uvs.push_back({});
            weight.push_back(0);
        }
        out.positions[c] = out.positions[c] + p;
        out.normals[c] = out.normals[c] + (i < normals.size() ? normals[i] : Vector3::up());
        if (hasColors) colorSum[c] = colorSum[c] + colors[i];
        if (hasUvs) out.uvs[c] = out.uvs[c] + uvs[i];
        weight[c] += 1;
        remap[i] = c;
    }
    for (std::size_t c = 0; c < out.positions.size(); ++c) {
        // Every cluster was opened by a vertex that then added 1, so the weight is never zero.
        const float k = 1.0f / weight[c];
        out.positions[c] = out.positions[c] * k;
        out.normals[c] = out.normals[c].normalized();
        if (hasColors) out.colors.push_back(colorSum[c] * k);
        if (hasUvs) out.uvs[c] = out.uvs[c] * k;
    }
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = remap[indices[t]], b = remap[indices[t + 1]], c = remap[indices[t + 2]];
        // With a cell of 2, corners at x 0.5, 1.5 and 2.5 in one row fall into cells 0, 0 and 1:
        // two became one vertex and the triangle has no area left.
        if (a == b || b == c || a == c) continue;
        out.indices.insert(out.indices.end(), {a, b, c});
    }
    out.MarkChanged();
    out.ShrinkToFit();
    return out;
}

// Adds a transformed, tinted copy of another mesh. It leaves bounds and version alone, so several
// appends can share one MarkChanged at the end. The other mesh must not be this one, because the
// loops run to its sizes while these arrays grow.
void Mesh::Append(const Mesh& other, const Matrix4x4& m, Color tint) {
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // Normals go through the inverse transpose so that non-uniform scale keeps them perpendicular.
    Matrix4x4 inv = m.inverse();
    // Reading the inverse with row and column exchanged is the transpose; translation is left out
    // because normals are directions.
    auto normalOf = [&](Vector3 n) {
        Vector3 out{At(inv, 0, 0) * n.x + At(inv, 1, 0) * n.y + At(inv, 2, 0) * n.z,
                    At(inv, 0, 1) * n.x + At(inv, 1, 1) * n.y + At(inv, 2, 1) * n.z,
                    At(inv, 0, 2) * n.x + At(inv, 1, 2) * n.y + At(inv, 2, 2) * n.z};
        return out.normalized();
    };
    // The optional arrays appear as soon as either mesh or the tint needs them. The vertices
    // already here are then filled with white or zero uvs, so their look does not change.
    const bool hadColors = !colors.empty() || !other.colors.empty() || !(tint == Color::white());
    const bool hadUvs = !uvs.empty() || !other.uvs.empty();
    if (hadColors) colors.resize(base, Color::white());
    if (hadUvs) uvs.resize(base, Vector2{});
    // Has to happen before the new vertices arrive, while positions and indices still describe the
    // old mesh alone.
    if (normals.size() != base) RecalculateNormals();
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(m.MultiplyPoint(other.positions[i]));
        normals.push_back(i < other.normals.size() ? normalOf(other.normals[i]) : Vector3::up());
        if (hadColors)
            colors.push_back((i < other.colors.size() ? Color(other.colors[i]) : Color::white()) * tint);
        if (hadUvs) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vector2{});
    }
    // A mirroring matrix turns faces inside out; swap the winding back.
    Vector3 c0{At(m, 0, 0), At(m, 1, 0), At(m, 2, 0)};
    Vector3 c1{At(m, 0, 1), At(m, 1, 1), At(m, 2, 1)};
    Vector3 c2{At(m, 0, 2), At(m, 1, 2), At(m, 2, 2)};
    // The sign of the determinant: a scale of (-1, 1, 1) gives -1, while turning or plain scaling
    // stays positive.
    const bool mirrored = Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0;
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        uint32_t a = base + other.indices[i], b = base + other.indices[i + 1],
                 c = base + other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
}

// ---------------- builders ----------------

std::shared_ptr<Mesh> Mesh::Box(Vector3 size, Color color) {
    // Six separate quads, 24 vertices, centred on the origin. A size of zero along an axis leaves
    // the four faces without area out.
    Builder b(color);
    Vector3 h = size * 0.5f;
    b.FlatQuad({h.x, 0, 0}, Vector3::right(), {0, 0, h.z}, {0, h.y, 0});
    b.FlatQuad({-h.x, 0, 0}, Vector3::left(), {0, 0, -h.z}, {0, h.y, 0});
    b.FlatQuad({0, h.y, 0}, Vector3::up(), {h.x, 0, 0}, {0, 0, h.z});
    b.FlatQuad({0, -h.y, 0}, Vector3::down(), {h.x, 0, 0}, {0, 0, -h.z});
    b.FlatQuad({0, 0, h.z}, Vector3::forward(), {-h.x, 0, 0}, {0, h.y, 0});
    b.FlatQuad({0, 0, -h.z}, Vector3::back(), {h.x, 0, 0}, {0, h.y, 0});
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Cylinder(const CylinderDesc& d, Color color) {
    FW_ASSERT(d.segments >= 3);
    Builder b(color);
    const float hy = d.height * 0.5f;
    std::vector<uint32_t> lo, hi;
    // One column more than there are segments: the last lies on the first but has u = 1, without
    // which the picture would run backwards across the final segment.
    for (int i = 0; i <= d.segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(d.segments);
        float a = t * 2 * kPi;
        Vector3 n{std::cos(a), 0, std::sin(a)};
        lo.push_back(b.Vertex({n.x * d.radius, -hy, n.z * d.radius}, n, {t, 0}));
        hi.push_back(b.Vertex({n.x * d.radius, hy, n.z * d.radius}, n, {t, 1}));
    }
    for (int i = 0; i < d.segments; ++i) b.Quad(lo[i], lo[i + 1], hi[i + 1], hi[i]);
    if (d.caps) {
        // The caps repeat the rim's vertices because their normals point along y, not outward.
        // Their uvs are a flat disc without a seam, so the ring can close by modulo.
        for (int side = -1; side <= 1; side += 2) {
            Vector3 n{0, static_cast<float>(side), 0};
            uint32_t c = b.Vertex({0, hy * side, 0}, n, {0.5f, 0.5f});
            std::vector<uint32_t> ring;
            for (int i = 0; i < d.segments; ++i) {
                float a = static_cast<float>(i) / static_cast<float>(d.segments) * 2 * kPi;
                ring.push_back(b.Vertex({std::cos(a) * d.radius, hy * side, std::sin(a) * d.radius}, n,
                                        {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
            }
            for (int i = 0; i < d.segments; ++i) b.Tri(c, ring[i], ring[(i + 1) % d.segments]);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments, Color color) {
    FW_ASSERT(segments >= 3);
    Builder b(color);
    const float hy = height * 0.5f;
    // The normal is the slanted side turned a right angle: with radius 3 and height 4 the slant is
    // 5, and the normal leans 0.8 outward and 0.6 up.
    const float slant = std::sqrt(radius * radius + height * height);
    for (int i = 0; i < segments; ++i) {
        float a0 = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
        float a1 = static_cast<float>(i + 1) / static_cast<float>(segments) * 2 * kPi;
        float am = (a0 + a1) * 0.5f;
        auto normal = [&](float a) {
            return Vector3{std::cos(a) * height / slant, radius / slant, std::sin(a) * height / slant};
        };
        uint32_t p0 = b.Vertex({std::cos(a0) * radius, -hy, std::sin(a0) * radius}, normal(a0), {0, 0});
        uint32_t p1 = b.Vertex({std::cos(a1) * radius, -hy, std::sin(a1) * radius}, normal(a1), {1, 0});
        // Each segment has a tip of its own, with the normal of its middle angle, since no single
        // normal suits every side at the point.
        uint32_t tip = b.Vertex({0, hy, 0}, normal(am), {0.5f, 1});
        b.Tri(p0, p1, tip);
    }
    uint32_t c = b.Vertex({0, -hy, 0}, Vector3::down(), {0.5f, 0.5f});
    std::vector<uint32_t> ring;
    for (int i = 0; i < segments; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
        ring.push_back(b.Vertex({std::cos(a) * radius, -hy, std::sin(a) * radius}, Vector3::down(),
                                {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}));
    }
    for (int i = 0; i < segments; ++i) b.Tri(c, ring[i], ring[(i + 1) % segments]);
    return b.Finish();
}

namespace {

// Latitude rings from the top pole down; each ring is (polar angle, y offset added to the sphere point).
std::shared_ptr<Mesh> RoundBody(float radius, int segments, const std::vector<std::pair<float, float>>& rings,
                                Color color) {
    FW_ASSERT(segments >= 3 && rings.size() >= 2);
    Builder b(color);
    std::vector<std::vector<uint32_t>> idx;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        auto [phi, offset] = rings[r];
        std::vector<uint32_t> row;
        for (int i = 0; i <= segments; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(segments);
            float a = t * 2 * kPi;
            Vector3 n{std::sin(phi) * std::cos(a), std::cos(phi), std::sin(phi) * std::sin(a)};
            // The offset moves the point but not the normal, so shading stays that of a sphere. v
            // falls from 1 to 0 by ring number, not by height.
            row.push_back(b.Vertex(n * radius + Vector3{0, offset, 0}, n,
                                   {t, 1.0f - static_cast<float>(r) / static_cast<float>(rings.size() - 1)}));
        }
        idx.push_back(std::move(row));
    }
    for (std::size_t r = 0; r + 1 < idx.size(); ++r)
        for (int i = 0; i < segments; ++i) b.Quad(idx[r][i], idx[r][i + 1], idx[r + 1][i + 1], idx[r + 1][i]);
    return b.Finish();
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings, Color color) {
    FW_ASSERT(rings >= 2);
    std::vector<std::pair<float, float>> lat;
    for (int r = 0; r <= rings; ++r)
        lat.emplace_back(kPi * static_cast<float>(r) / static_cast<float>(rings), 0.0f);
    return RoundBody(radius, segments, lat, color);
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, Color color) {
    FW_ASSERT(height >= 2 * radius - 1e-6f);
    // The height includes both domes, so c is half the straight part: radius 0.5 and height 2 put
    // the dome centres at +0.5 and -0.5. The max absorbs the small tolerance allowed above.
    const float c = std::max(0.0f, height * 0.5f - radius);
    const int half = std::max(2, segments / 4);
    std::vector<std::pair<float, float>> lat;
    // The equator is listed twice, at +c here and at -c in the next loop, and the band between the
    // two becomes the straight wall. When the height is just the two domes that band has no area
    // and Tri drops it.
    for (int r = 0; r <= half; ++r) lat.emplace_back(0.5f * kPi * static_cast<float>(r) / half, c);
    for (int r = 0; r <= half; ++r) lat.emplace_back(0.5f * kPi * (1.0f + static_cast<float>(r) / half), -c);
    return RoundBody(radius, segments, lat, color);
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int cellsX, int cellsZ, Color color) {
    FW_ASSERT(cellsX >= 1 && cellsZ >= 1);
    // A grid needs one more point than cells in each direction.
    std::vector<float> flat(static_cast<std::size_t>((cellsX + 1) * (cellsZ + 1)), 0.0f);
    auto m = Heightfield(flat, cellsX + 1, cellsZ + 1, width, depth);
    m->SetColor(color);
    return m;
}

std::shared_ptr<Mesh> Mesh::Heightfield(const std::vector<float>& heights, int countX, int countZ,
                                        float sizeX, float sizeZ,
                                        const std::function<Color(Vector3, Vector3)>& colorAt) {
    FW_ASSERT(countX >= 2 && countZ >= 2 && heights.size() == static_cast<std::size_t>(countX * countZ));
    Builder b(Color::white());
    const float dx = sizeX / static_cast<float>(countX - 1), dz = sizeZ / static_cast<float>(countZ - 1);
    // Clamping lets the slope formulas below ask for neighbours beyond the border and get the
    // border height itself.
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, countX - 1);
        z = std::clamp(z, 0, countZ - 1);
        return heights[static_cast<std::size_t>(z * countX + x)];
    };
    for (int z = 0; z < countZ; ++z) {
        for (int x = 0; x < countX; ++x) {
            Vector3 p{-sizeX * 0.5f + x * dx, h(x, z), -sizeZ * 0.5f + z * dz};
            // Central differences (one-sided at the edges) give the slope in x and z.
            float sx = (h(x + 1, z) - h(x - 1, z)) / (dx * static_cast<float>((x > 0) + (x < countX - 1)));
            // The divisor counts the neighbours that exist. For heights 0, 1, 4 one metre apart
            // the middle slope is (4 - 0) / 2 = 2 and the first is (1 - 0) / 1 = 1.
            float sz = (h(x, z + 1) - h(x, z - 1)) / (dz * static_cast<float>((z > 0) + (z < countZ - 1)));
            Vector3 n = Vector3{-sx, 1, -sz}.normalized();
            b.color = colorAt ? colorAt(p, n) : Color::white();
            b.Vertex(p, n, {static_cast<float>(x) / (countX - 1), static_cast<float>(z) / (countZ - 1)});
        }
    }
    for (int z = 0; z + 1 < countZ; ++z) {
        for (int x = 0; x + 1 < countX; ++x) {
            // Relies on the vertices having been added row by row: with countX 3, the cell at x 1,
            // z 0 uses 1, 2, 4 and 5.
            uint32_t i0 = static_cast<uint32_t>(z * countX + x), i1 = i0 + 1;
            uint32_t i2 = i0 + static_cast<uint32_t>(countX), i3 = i2 + 1;
            b.Tri(i0, i2, i1);
            b.Tri(i1, i2, i3);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Ramp(float width, float height, float length, Color color) {
    Builder b(color);
    // Unlike the box, the ramp stands on y = 0 with the origin in the middle of its base.
    const float hx = width * 0.5f, hz = length * 0.5f;
    // Bottom.
    b.FlatQuad({0, 0, 0}, Vector3::down(), {hx, 0, 0}, {0, 0, hz});
    // Back wall at +z.
    b.FlatQuad({0, height * 0.5f, hz}, Vector3::forward(), {hx, 0, 0}, {0, height * 0.5f, 0});
    // Slope from the low edge at -z to the top edge at +z.
    Vector3 n = Vector3{0, length, -height}.normalized();
    // The half-axis (0, height / 2, hz) runs up the slope, and its product with the normal's (0,
    // length, -height) is zero.
    b.FlatQuad({0, height * 0.5f, 0}, n, {hx, 0, 0}, {0, height * 0.5f, hz});
    // Side triangles.
    for (int side = -1; side <= 1; side += 2) {
        Vector3 sn{static_cast<float>(side), 0, 0};
        float x = hx * side;
        uint32_t a = b.Vertex({x, 0, -hz}, sn, {0, 0});
        uint32_t c = b.Vertex({x, 0, hz}, sn, {1, 0});
        uint32_t d = b.Vertex({x, height, hz}, sn, {1, 1});
        // The same order serves both sides; Tri reverses the one that would face inward.
        b.Tri(a, c, d);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Torus(float major, float minor, int segments, int sides, Color color) {
    FW_ASSERT(segments >= 3 && sides >= 3);
    Builder b(color);
    std::vector<std::vector<uint32_t>> idx;
    // Both loops run one step past the end to double the seam for the uvs: 12 segments and 8 sides
    // make 13 * 9 = 117 vertices.
    for (int i = 0; i <= segments; ++i) {
        float u = static_cast<float>(i) / segments, a = u * 2 * kPi;
        std::vector<uint32_t> row;
        for (int j = 0; j <= sides; ++j) {
            float v = static_cast<float>(j) / sides, p = v * 2 * kPi;
            Vector3 n{std::cos(p) * std::cos(a), std::sin(p), std::cos(p) * std::sin(a)};
            // The centre of the tube at this angle: major reaches from the origin to here, minor
            // from here to the surface.
            Vector3 c{major * std::cos(a), 0, major * std::sin(a)};
            row.push_back(b.Vertex(c + n * minor, n, {u, v}));
        }
        idx.push_back(std::move(row));
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) b.Quad(idx[i][j], idx[i + 1][j], idx[i + 1][j + 1], idx[i][j + 1]);
    return b.Finish();
}

}  // namespace fw
