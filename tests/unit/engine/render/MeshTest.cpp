/*
 * Checks mesh geometry on the CPU, without drawing anything: what the shape builders produce, how
 * meshes are joined, recoloured and simplified, and how bounds move under a matrix. A table of
 * cases runs the solid and flat builders through one loop, comparing counts and bounds with
 * hand-derived values. That loop, the heightfield test and the append test all end in the same
 * winding check, which ties each triangle's index order to its stored normals. The clustering test
 * looks at face direction itself, since it expects every face to point up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

using fw::Mesh;
using fw::Vector3;

namespace {

// One row of the builder table. The mesh is made through a callable, so building happens inside
// the loop, under the trace that names the case.
struct BuilderCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    int vertices, triangles;
    Vector3 boundsMin, boundsMax;
    bool convex;  // every face looks away from the centre
};

// Checks what every builder promises: unit normals, triangles wound so that their face normal agrees with the
// vertex normals (what back-face culling relies on), and for convex shapes faces that look outward.
void CheckWinding(const Mesh& m, bool convex) {
    // The sizes must match before the loop below indexes normals with position indices. A failed
    // ASSERT leaves only this function, so the calling test carries on.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (const Vector3& n : m.normals) ASSERT_NEAR(n.magnitude(), 1.0f, 1e-4);
    const Vector3 centre = m.bounds().center;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                      c = m.positions[m.indices[i + 2]];
        // The cross product is left unnormalised because only its sign against other vectors
        // matters. A triangle without area gives a zero vector, which fails the strict comparison
        // below too.
        const Vector3 face = Vector3::Cross(b - a, c - a);
        // Smooth shapes have a different normal at each corner, so the sum of the three stands for
        // the side the triangle should face.
        const Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
        ASSERT_GT(Vector3::Dot(face, n), 0) << "triangle " << i / 3 << " is wound against its normals";
        // This holds only where the bounds' centre lies behind every face. A flat plane contains
        // its own centre, giving a dot product of 0, and the inner side of a torus looks towards
        // the centre, so both pass false.
        if (convex) {
            const Vector3 mid = (a + b + c) / 3.0f;
            ASSERT_GT(Vector3::Dot(face, mid - centre), 0) << "triangle " << i / 3 << " faces inward";
        }
    }
}

}  // namespace

TEST(MeshTest, BuildersGiveTheirCountsBoundsAndOutwardClockwiseFaces) {
    const fw::CylinderDesc cyl{.radius = 0.5f, .height = 2.0f, .segments = 8};
    // Counts are written as sums that follow the construction. The sphere with 8 segments and 4
    // rows has 5 rings of 9 vertices, 45 in all, and 8 * 2 * 4 - 2 * 8 = 48 triangles, because the
    // rows touching the poles need one triangle per segment instead of two. The capsule's height
    // of 3 includes its round ends, hence bounds of 1.5 either way.
    const BuilderCase cases[] = {
        {"box",
         [] {
             return Mesh::Box({2, 1, 4});
         },
         24,
         12,
         {-1, -0.5f, -2},
         {1, 0.5f, 2},
         true},
        {"cylinder",
         [&] { return Mesh::Cylinder(cyl); },
         2 * 9 + 2 * 9,
         8 * 2 + 2 * 8,
         {-0.5f, -1, -0.5f},
         {0.5f, 1, 0.5f},
         true},
        {"cone", [] { return Mesh::Cone(1, 2, 4); }, 4 * 3 + 5, 4 + 4, {-1, -1, -1}, {1, 1, 1}, true},
        {"sphere",
         [] { return Mesh::Sphere(1, 8, 4); },
         5 * 9,
         8 * 2 * 4 - 2 * 8,
         {-1, -1, -1},
         {1, 1, 1},
         true},
        {"capsule",
         [] { return Mesh::Capsule(0.5f, 3, 8); },
         6 * 9,
         8 * 2 * 5 - 2 * 8,
         {-0.5f, -1.5f, -0.5f},
         {0.5f, 1.5f, 0.5f},
         true},
        {"plane", [] { return Mesh::Plane(4, 2, 4, 2); }, 5 * 3, 4 * 2 * 2, {-2, 0, -1}, {2, 0, 1}, false},
        {"ramp", [] { return Mesh::Ramp(2, 1, 4); }, 4 * 3 + 3 * 2, 3 * 2 + 2, {-1, 0, -2}, {1, 1, 2}, true},
        {"torus",
         [] { return Mesh::Torus(2, 0.5f, 8, 4); },
         9 * 5,
         8 * 4 * 2,
         {-2.5f, -0.5f, -2.5f},
         {2.5f, 0.5f, 2.5f},
         false},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        EXPECT_EQ(m->vertexCount(), c.vertices);
        EXPECT_EQ(m->triangleCount(), c.triangles);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m->bounds().min()[k], c.boundsMin[k], 1e-4);
            EXPECT_NEAR(m->bounds().max()[k], c.boundsMax[k], 1e-4);
        }
        EXPECT_EQ(m->colors.size(), m->positions.size());
        EXPECT_EQ(m->uvs.size(), m->positions.size());
        CheckWinding(*m, c.convex);
    }
}

TEST(MeshTest, FlatShapesFaceUpAndTheTorusFacesAwayFromItsTube) {
    auto plane = Mesh::Plane(3, 3, 3, 3);
    for (const Vector3& n : plane->normals) EXPECT_NEAR(n.y, 1.0f, 1e-6);
    auto torus = Mesh::Torus(2, 0.5f, 12, 8);
    for (std::size_t i = 0; i < torus->positions.size(); ++i) {
        Vector3 p = torus->positions[i];
        // The nearest point on the circle of radius 2 that runs through the middle of the tube.
        // For p = (2.5, 0, 0) it is (2, 0, 0), so the expected normal is (1, 0, 0). The tube
        // radius of 0.5 keeps p away from the axis, where there would be no direction to
        // normalise.
        Vector3 ring = Vector3{p.x, 0, p.z}.normalized() * 2.0f;
        EXPECT_NEAR(Vector3::Dot((p - ring).normalized(), torus->normals[i]), 1.0f, 1e-4);
    }
}

TEST(MeshTest, HeightfieldNormalsFollowTheSlopeAndColoursComeFromTheCallback) {
    // A slope rising 1 m per metre toward +x.
    std::vector<float> heights;
    // Samples go row by row with x fastest, so index 3 ends the first row at height 3 and index 11
    // is the far corner.
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 4; ++x) heights.push_back(static_cast<float>(x));
    // Four by three samples over 3 by 2 m are 1 m apart. The colour threshold of 1.5 falls between
    // the heights 1 and 2.
    auto m = Mesh::Heightfield(heights, 4, 3, 3, 2, [](Vector3 p, Vector3) {
        return p.y > 1.5f ? fw::Color::white() : fw::Color::black();
    });
    ASSERT_EQ(m->vertexCount(), 12);
    EXPECT_EQ(m->triangleCount(), 3 * 2 * 2);
    const Vector3 expected = Vector3{-1, 1, 0}.normalized();
    // Border vertices are included, though they have a neighbour on one side only: their slope
    // must not come out flatter.
    for (const Vector3& n : m->normals) EXPECT_NEAR(Vector3::Dot(n, expected), 1.0f, 1e-5);
    EXPECT_EQ(m->positions[0], (Vector3{-1.5f, 0, -1}));
    EXPECT_EQ(m->positions[11], (Vector3{1.5f, 3, 1}));
    EXPECT_EQ(m->colors[0], fw::Color32(fw::Color::black()));
    EXPECT_EQ(m->colors[3], fw::Color32(fw::Color::white()));
    CheckWinding(*m, false);
}

TEST(MeshTest, AppendMovesTintsAndKeepsWindingUnderMirroring) {
    auto box = Mesh::Box({1, 1, 1}, fw::Color(0.5f, 1, 1));
    Mesh merged;
    // Scaled to 2 m in x and then turned, this copy spans 9.5 to 10.5 in x. Without the turn it
    // would reach 11.
    merged.Append(*box, fw::Matrix4x4::TRS({10, 0, 0}, fw::Quaternion::Euler(0, 90, 0), {2, 1, 1}),
                  fw::Color(1, 0.5f, 1));
    // A negative scale reverses the winding, so the triangles' index order has to be flipped for
    // the final check to pass.
    merged.Append(*box, fw::Matrix4x4::TRS({-10, 0, 0}, fw::Quaternion::identity(), {-1, 1, 1}));
    merged.MarkChanged();
    EXPECT_EQ(merged.vertexCount(), 48);
    EXPECT_EQ(merged.triangleCount(), 24);
    EXPECT_NEAR(merged.bounds().min().x, -10.5f, 1e-4);
    EXPECT_NEAR(merged.bounds().max().x, 10.5f, 1e-4);
    // Rotated 90 degrees about y the box's 2 m x size lies along z.
    EXPECT_NEAR(merged.bounds().max().z, 1.0f, 1e-4);
    EXPECT_EQ(merged.colors[0], fw::Color32(fw::Color(0.5f, 0.5f, 1)));
    // Each box has 24 vertices, so vertex 30 belongs to the second copy, which was given no tint
    // and keeps the box's colour.
    EXPECT_EQ(merged.colors[30], fw::Color32(fw::Color(0.5f, 1, 1)));
    CheckWinding(merged, false);
}

// Vertex colours are kept a byte a channel: the nearest of the 256 steps, out-of-range values clamped
// (as the GPU was always given them), and read back as that step.
TEST(MeshTest, VertexColoursKeepTheNearestOfTheirByteSteps) {
    // 0.498 * 255 is about 126.99, so cutting off the fraction would give 126 instead of 127. NaN
    // needs its own handling, since converting it to an integer is undefined.
    const struct {
        float in;
        uint8_t byte;
    } cases[] = {{0.0f, 0},     {1.0f, 255}, {0.5f, 128}, {0.2f, 51},
                 {0.498f, 127}, {1.7f, 255}, {-0.3f, 0},  {std::nanf(""), 0}};
    for (const auto& c : cases) {
        const fw::Color32 k(fw::Color(c.in, 1, 0, c.in));
        EXPECT_EQ(k.r, c.byte) << c.in;
        EXPECT_EQ(k.a, c.byte) << c.in;
        EXPECT_EQ(fw::Color(k).r, c.byte / 255.0f) << c.in;
    }
    // The colours start empty, so SetColor has to give one to each position before index 1 can be
    // read.
    Mesh m;
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    m.indices = {0, 2, 1};
    m.SetColor(fw::Color(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(m.colors[1], (fw::Color32(fw::Color::FromBytes(51, 102, 153))));
}

TEST(MeshTest, TransformedBoundsHoldTheMovedCorners) {
    // The second triple holds half sizes. The quarter turn about y takes +x to -z, so the centre
    // (1, 0, 0) lands at (0, 5, -1) and the x and z extents swap while staying positive.
    fw::Bounds b{{1, 0, 0}, {1, 2, 3}};
    fw::Matrix4x4 m = fw::Matrix4x4::TRS({0, 5, 0}, fw::Quaternion::Euler(0, 90, 0), {1, 1, 1});
    fw::Bounds t = b.Transformed(m);
    EXPECT_NEAR(t.center.x, 0, 1e-5);
    EXPECT_NEAR(t.center.y, 5, 1e-5);
    EXPECT_NEAR(t.center.z, -1, 1e-5);
    EXPECT_NEAR(t.extents.x, 3, 1e-5);
    EXPECT_NEAR(t.extents.y, 2, 1e-5);
    EXPECT_NEAR(t.extents.z, 1, 1e-5);
}

// Clustering a ground grid: a quarter of the triangles at twice the spacing, every vertex on the area's edge
// kept where it was (so the neighbouring full-detail square meets it), faces still up, none collapsed, and
// surface-marked vertices never merged with plain ones.
TEST(MeshTest, ClusteredGroundKeepsItsEdgeAndFacesUp) {
    auto grid = fw::Mesh::Plane(64, 64, 32, 32);  // 2 m cells, x and z from -32 to 32
    grid->uvs.assign(grid->positions.size(), {});
    // Vertices lie at even x, so the marked part starts at 2 and the border between marked and
    // plain runs through the middle of the area.
    for (std::size_t i = 0; i < grid->positions.size(); ++i)
        if (grid->positions[i].x > 0.5f) grid->uvs[i] = {3.0f, fw::kSurfaceMark};
    const fw::Mesh c = grid->Clustered(4.0f, {-32, -32}, {32, 32});
    // The grid has 32 * 32 * 2 = 2048 triangles and a quarter is 512. The limits of 819 and 256
    // leave room for the extra triangles along the kept edge.
    EXPECT_LT(c.triangleCount(), grid->triangleCount() * 2 / 5);
    EXPECT_GT(c.triangleCount(), grid->triangleCount() / 8);
    EXPECT_EQ(c.bounds().extents.x, grid->bounds().extents.x);
    auto has = [&](Vector3 p) {
        return std::any_of(c.positions.begin(), c.positions.end(),
                           [&](Vector3 q) { return (q - p).magnitude() < 1e-4f; });
    };
    for (const Vector3& p : grid->positions) {
        if (std::fabs(std::fabs(p.x) - 32) < 1e-3f || std::fabs(std::fabs(p.z) - 32) < 1e-3f) {
            EXPECT_TRUE(has(p)) << p.x << "," << p.z;
        }
    }
    for (std::size_t t = 0; t + 2 < c.indices.size(); t += 3) {
        const Vector3 a = c.positions[c.indices[t]], b = c.positions[c.indices[t + 1]],
                      d = c.positions[c.indices[t + 2]];
        // Being strictly above zero rules out collapsed triangles as well as overturned ones.
        EXPECT_GT(Vector3::Cross(b - a, d - a).y, 0.0f);
    }
    // Averaging a marked vertex with a plain one would leave a value between the two, which this
    // catches.
    for (const fw::Vector2& uv : c.uvs)
        EXPECT_TRUE(uv.y == 0.0f || std::fabs(uv.y - fw::kSurfaceMark) < 0.01f) << uv.y;
}
