// The five bicycles look like what they are, in the store and in the ride (both build them the same way):
// measured on the built meshes, in metres on the bicycle's own axes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"
#include "engine/core/World.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/bicycle_code.h"

namespace {

using fw::Vector3;

struct Extent {
    Vector3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
               -std::numeric_limits<float>::max()};
    void Add(Vector3 p) {
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
};

const fw::Mesh& MeshOf(const fw::Transform& t) {
    auto* r = t.gameObject().GetComponent<fw::MeshRenderer>();
    EXPECT_NE(r, nullptr) << t.gameObject().name;
    static const fw::Mesh none;
    return r && r->mesh ? *r->mesh : none;
}

// A wheel's outer radius, and the width of its tyre (what lies in the outer 30 % of the radius: tyre and
// rim).
void MeasureWheel(const fw::Mesh& wheel, float& radius, float& tyreWidth) {
    radius = 0;
    for (const Vector3& p : wheel.positions) radius = std::max(radius, std::hypot(p.y, p.z));
    Extent tyre;
    for (const Vector3& p : wheel.positions)
        if (std::hypot(p.y, p.z) > 0.7f * radius) tyre.Add(p);
    tyreWidth = tyre.hi.x - tyre.lo.x;
}

struct Look {
    const char* name;
    float wheelDiameterLo, wheelDiameterHi;  // outer, metres
    float tyreLo, tyreHi;                    // tyre width, metres
    bool dropBar;                            // the bar curls forward and down below the grips
    float barDepthLo;                        // how far the bar reaches below its grips, metres
    float frameTopLo, frameTopHi;            // highest painted point of the frame above the ground, metres
    float forkLo, forkHi;                    // length of the fork from its crown to the hub, metres
};

}  // namespace

TEST(BikeLookTest, EachBicycleHasTheWheelsTyresBarsFrameAndForkOfItsKind) {
    const Look looks[] = {
        // Mountain bicycles: 27.5-inch wheels with 2.2-inch knobbly tyres and flat or riser bars.
        {"hardtail", 0.66f, 0.70f, 0.05f, 0.07f, false, 0.0f, 0.80f, 0.94f, 0.38f, 0.48f},
        {"fullsuspension", 0.66f, 0.70f, 0.055f, 0.075f, false, 0.03f, 0.78f, 0.94f, 0.40f, 0.50f},
        // The road bicycle: thin tyres and drop bars.
        {"roadster", 0.66f, 0.70f, 0.018f, 0.032f, true, 0.12f, 0.82f, 0.94f, 0.34f, 0.42f},
        // The BMX: small, on 20-inch wheels, its tall bar rising from a low stem.
        {"bmx", 0.49f, 0.53f, 0.045f, 0.065f, false, 0.12f, 0.55f, 0.76f, 0.28f, 0.38f},
        // The downhill bicycle: fat tyres and a long fork held by two crowns.
        {"downhill", 0.66f, 0.72f, 0.08f, 0.11f, false, 0.03f, 0.80f, 1.02f, 0.56f, 0.72f},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        fw::World w;
        w.MakeCurrent();
        const content::BikeSetup setup = content::BikeSetupOrDefault(look.name);
        bicycle_code& code = content::BuildBicycle(w, setup, {0, 0, 0}, 0.0f);
        fw::Transform& bike = code.transform();
        const float groundY = setup.frontWheel.position.y - 0.4f * setup.frontWheel.suspensionDistance -
                              setup.frontWheel.radius;

        // Wheels: drawn as large as they roll, at the size of their kind.
        for (auto [mesh, collider] : {std::pair{code.meshFrontWheel, code.coll_frontWheel},
                                      std::pair{code.meshRearWheel, code.coll_rearWheel}}) {
            float radius = 0, tyre = 0;
            MeasureWheel(MeshOf(mesh->transform()), radius, tyre);
            EXPECT_NEAR(radius, collider->radius, 0.005f);
            EXPECT_GE(2 * radius, look.wheelDiameterLo);
            EXPECT_LE(2 * radius, look.wheelDiameterHi);
            EXPECT_GE(tyre, look.tyreLo);
            EXPECT_LE(tyre, look.tyreHi);
        }

        // Bars: measured from the grips, which are where the rider's hands go.
        Extent bar;
        for (const Vector3& p : MeshOf(*code.steeringWheel).positions)
            if (std::fabs(p.x) > 0.07f) bar.Add(p);  // the bar itself, not the stem
        EXPECT_GE(-bar.lo.y, look.barDepthLo);
        EXPECT_EQ(bar.hi.z > 0.06f, look.dropBar) << "forward reach " << bar.hi.z;
        EXPECT_GE(bar.hi.x, 0.3f);  // both grips on the bar

        // Frame: the top of its paint (the seat post, the bar and the saddle are not painted).
        fw::Transform* frame = bike.Find("frameVisual");
        ASSERT_NE(frame, nullptr);
        const fw::Mesh& frameMesh = MeshOf(*frame);
        float top = -1;
        for (std::size_t i = 0; i < frameMesh.positions.size(); ++i) {
            const fw::Color c = frameMesh.colors[i];
            if (std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.2f)
                top = std::max(top, frameMesh.positions[i].y - groundY);
        }
        EXPECT_GE(top, look.frameTopLo);
        EXPECT_LE(top, look.frameTopHi);

        // Fork: from the crown under the head tube down to the hub, fixed and sliding parts together.
        fw::Transform* lowers = bike.FindDeep("suspensionFront_down");
        ASSERT_NE(lowers, nullptr);
        Extent fork;
        for (const Vector3& p : MeshOf(*lowers).positions)
            fork.Add(bike.InverseTransformPoint(lowers->TransformPoint(p)));
        fw::Transform* crown = bike.FindDeep("forkCrown");
        ASSERT_NE(crown, nullptr);
        for (const Vector3& p : MeshOf(*crown).positions)
            fork.Add(bike.InverseTransformPoint(crown->TransformPoint(p)));
        const float hubY = groundY + setup.frontWheel.radius;
        const float length = fork.hi.y - hubY;
        EXPECT_GE(length, look.forkLo);
        EXPECT_LE(length, look.forkHi);
    }
}
