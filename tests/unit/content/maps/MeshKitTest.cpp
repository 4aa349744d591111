// Every part the map meshes are made of faces outward: each triangle's front (Cross(b - a, c - a)) points
// away from the inside of the solid, and its vertex normals agree with it. A part turned inside out would
// show its back faces and be lit from the wrong side.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/maps/MapBuild.h"
#include "content/maps/MeshKit.h"

using content::maps::Frame;
using content::maps::MeshKit;
using fw::Color;
using fw::Vector2;
using fw::Vector3;

namespace {

struct Part {
    std::string name;
    Vector3 inside;  // a point inside the solid
    std::function<void(MeshKit&)> build;
};

}  // namespace

TEST(MeshKitTest, EveryPartFacesOutward) {
    const Frame turned{{3, 1, -2}, 37};
    const Color c = Color::white();
    const std::vector<Part> parts = {
        {"box", turned.Apply({0, 0.5f, 0}),
         [&](MeshKit& k) {
             k.Box(turned, {0, 0.5f, 0}, {2, 1, 3}, c);
         }},
        {"wedge", turned.Apply({0, 0.3f, 0.5f}),
         [&](MeshKit& k) {
             k.Wedge(turned, {0, 0, 0}, 2, 4, 0.1f, 1.0f, c, c);
         }},
        {"profile", turned.Apply({0, 0.4f, 0.8f}),
         [&](MeshKit& k) {
             k.Profile(turned, {0, 0, 0}, 2, {{-1, 0.1f}, {0, 0.3f}, {1, 0.9f}, {1.5f, 1.5f}}, c, c);
         }},
        {"cylinder",
         {1, 1, 1},
         [&](MeshKit& k) {
             k.Cylinder({1, 0, 1}, 0.5f, 2, 7, c, true);
         }},
        {"cone",
         {0, 0.5f, 0},
         [&](MeshKit& k) {
             k.Cone({0, 0, 0}, 1, 3, 8, c, c);
         }},
        {"blob",
         {2, 5, 2},
         [&](MeshKit& k) {
             k.Blob({2, 5, 2}, {2, 1.5f, 2.5f}, 7, c);
         }},
        {"roof", turned.Apply({0, 3.4f, 0}),
         [&](MeshKit& k) { k.GableRoof(turned, 0, 0, 4, 3, 3, 1.2f, 0, c, c); }},
    };
    for (const Part& part : parts) {
        fw::Mesh mesh;
        MeshKit kit(mesh);
        part.build(kit);
        ASSERT_FALSE(mesh.indices.empty()) << part.name;
        ASSERT_EQ(mesh.positions.size(), mesh.normals.size()) << part.name;
        ASSERT_EQ(mesh.positions.size(), mesh.colors.size()) << part.name;
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            const Vector3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                          d = mesh.positions[mesh.indices[i + 2]];
            const Vector3 front = Vector3::Cross(b - a, d - a);
            if (front.sqrMagnitude() < 1e-10f) continue;
            const Vector3 centre = (a + b + d) / 3.0f;
            EXPECT_GT(Vector3::Dot(front, centre - part.inside), 0) << part.name << " triangle " << i / 3;
            for (int k = 0; k < 3; ++k)
                EXPECT_GT(Vector3::Dot(front, mesh.normals[mesh.indices[i + static_cast<std::size_t>(k)]]), 0)
                    << part.name << " triangle " << i / 3 << " vertex " << k;
        }
    }
}

TEST(MeshKitTest, PatchesLieJustOffTheirWall) {
    fw::Mesh mesh;
    MeshKit kit(mesh);
    const Frame f{{0, 0, 0}, 90};  // the wall's +z faces world +x
    kit.Patch(f, {0, 2, 5}, {0.5f, 0, 0}, {0, 0.7f, 0}, {0, 0, 1}, Color::black());
    ASSERT_EQ(mesh.positions.size(), 4u);
    for (const Vector3& p : mesh.positions) {
        EXPECT_NEAR(p.x, 5.03f, 1e-5f);
        EXPECT_NEAR(std::fabs(p.z), 0.5f, 1e-5f);
    }
    for (const Vector3& n : mesh.normals) EXPECT_NEAR(n.x, 1, 1e-5f);
}

// A solid block of the collision boxes stands where the same box is drawn: its eight corners are the drawn
// box's corners, in every turn of the frame.
TEST(MeshKitTest, BlocksStandWhereTheirBoxesAreDrawn) {
    for (const Frame f : {Frame{}, Frame{{3, 1, -2}, 37}, Frame{{-5, 0, 4}, 90}, Frame{{0, 2, 0}, -120}}) {
        fw::Mesh drawn;
        MeshKit kit(drawn);
        const Vector3 centre{0.5f, 1, -0.25f}, size{2, 1, 3};
        kit.Box(f, centre, size, Color::white());
        fw::BoxSet set;
        content::maps::AddBlock(set, f, centre, size);
        ASSERT_EQ(set.boxes.size(), 1u);
        const fw::BoxSet::Box& b = set.boxes[0];
        for (int i = 0; i < 8; ++i) {
            const Vector3 h{(i & 1 ? 0.5f : -0.5f) * b.size.x, (i & 2 ? 0.5f : -0.5f) * b.size.y,
                            (i & 4 ? 0.5f : -0.5f) * b.size.z};
            const Vector3 corner = b.center + b.rotation * h;
            float nearest = 1e9f;
            for (const Vector3& p : drawn.positions) nearest = std::min(nearest, (p - corner).magnitude());
            EXPECT_LT(nearest, 1e-4f) << "yaw " << f.yaw << " corner " << i;
        }
    }
}
