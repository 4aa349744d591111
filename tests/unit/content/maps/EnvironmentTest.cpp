// The three environments as the gameplay scene gets them: built switched off under a root named after the
// map, with a sun and the map's atmosphere; once on, colliders carry every level's checkpoints at the height
// the layouts use, nothing solid stands on a route, the lake's water trigger is tagged "Water", and a
// follow camera at any start sees the map in at most 150 draw calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/maps/CityEnvironment.h"
#include "content/maps/LevelData.h"
#include "content/maps/StuntEnvironment.h"
#include "content/maps/VillageEnvironment.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/scenery/MapAtmosphere.h"

using namespace content::maps;

namespace {

struct EnvCase {
    const char* root;
    fw::GameObject& (*build)(fw::World&);
    const MapPlan& (*plan)();
};

const EnvCase kEnvironments[] = {{"VillageEnvironment", VillageEnvironment, VillagePlan},
                                 {"CityEnvironment", CityEnvironment, CityPlan},
                                 {"StuntEnvironment", StuntEnvironment, StuntPlan}};

class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::SetAssetsDir(FW_SOURCE_ASSETS);
        fw::Time::Reset();
        world.MakeCurrent();
    }
    void TearDown() override { fw::SetAssetsDir(""); }

    fw::World world;
};

std::string Where(fw::Vector3 p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
}

}  // namespace

TEST_F(EnvironmentTest, BuildsSwitchedOffWithSunAndAtmosphere) {
    for (const EnvCase& e : kEnvironments) {
        SCOPED_TRACE(e.root);
        fw::GameObject& root = e.build(world);
        EXPECT_EQ(root.name, e.root);
        EXPECT_FALSE(root.activeSelf());
        EXPECT_EQ(root.transform().parent(), nullptr);
        EXPECT_NE(root.GetComponent<MapAtmosphere>(), nullptr);
        EXPECT_NE(root.GetComponentInChildren<fw::Light>(true), nullptr);
        const auto renderers = root.GetComponentsInChildren<fw::MeshRenderer>(true);
        ASSERT_FALSE(renderers.empty());
        for (const fw::MeshRenderer* r : renderers) {
            EXPECT_TRUE(r->isStatic) << r->gameObject().name;
            ASSERT_NE(r->mesh, nullptr);
            EXPECT_EQ(r->mesh->colors.size(), r->mesh->positions.size()) << r->gameObject().name;
        }
        EXPECT_FALSE(root.GetComponentsInChildren<fw::Collider>(true).empty());
        // Nothing of it is in the scene's view while it is off.
        EXPECT_EQ(world.FindWithTag("Water"), nullptr);
        EXPECT_EQ(world.Find(e.root), nullptr);
    }
}

// A map is built once for the run: every later scene gets the same tiles and collision data, so a ride's
// scene does not build them again (its objects and their settings are made anew).
TEST_F(EnvironmentTest, LaterScenesShareTheMapsBuiltGeometry) {
    for (const EnvCase& e : kEnvironments) {
        SCOPED_TRACE(e.root);
        fw::World other;
        fw::GameObject& first = e.build(world);
        fw::GameObject& second = e.build(other);
        world.MakeCurrent();
        const auto a = first.GetComponentsInChildren<fw::MeshRenderer>(true);
        const auto b = second.GetComponentsInChildren<fw::MeshRenderer>(true);
        ASSERT_EQ(a.size(), b.size());
        int shared = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i]->gameObject().name, b[i]->gameObject().name);
            EXPECT_NE(a[i]->sharedMaterial, b[i]->sharedMaterial) << "each scene has its own materials";
            if (a[i]->gameObject().name.find("Tile") == std::string::npos) continue;
            EXPECT_EQ(a[i]->mesh.get(), b[i]->mesh.get()) << a[i]->gameObject().name;
            ++shared;
        }
        EXPECT_GT(shared, 0);
        const auto* solidsA = first.GetComponentInChildren<fw::MeshCollider>(true);
        const auto* solidsB = second.GetComponentInChildren<fw::MeshCollider>(true);
        ASSERT_TRUE(solidsA && solidsB);
        EXPECT_EQ(solidsA->mesh.get(), solidsB->mesh.get());
        const auto* groundA = first.GetComponentInChildren<fw::TerrainCollider>(true);
        const auto* groundB = second.GetComponentInChildren<fw::TerrainCollider>(true);
        ASSERT_EQ(groundA == nullptr, groundB == nullptr);
        if (groundA) {
            EXPECT_EQ(groundA->field.get(), groundB->field.get());
        }
    }
}

// The tiles merged ahead (behind the splash) are the squares a ride on the map draws: of its pieces only the
// lake's surface, which is not kept, is merged in the map's first frame.
TEST_F(EnvironmentTest, TheTilesMergedAheadAreTheSquaresTheMapDraws) {
    for (const EnvCase& e : kEnvironments) {
        SCOPED_TRACE(e.root);
        const std::string name = e.root;
        const BuiltMap& built = name == "VillageEnvironment" ? VillageGeometry()
                                : name == "CityEnvironment"  ? CityGeometry()
                                                             : StuntGeometry();
        fw::RenderSystem::MergeAhead(built.sink.Pieces());
        const uint64_t mergedAhead = fw::Mesh().id();
        fw::World w;
        w.MakeCurrent();
        fw::GameObject& root = e.build(w);
        root.SetActive(true);
        auto& cam = w.CreateObject("Camera");
        cam.transform().SetPosition({0, 30, 0});
        cam.transform().SetEulerAngles({30, 45, 0});
        cam.AddComponent<fw::Camera>().farClipPlane = 400;
        const uint64_t builtAt = fw::Mesh().id();
        w.Step(0.02f);
        int ahead = 0, inFrame = 0;
        for (const auto& b : w.GetSystem<fw::RenderSystem>().frame().batches) {
            if (b.instances.empty()) continue;
            ahead += b.mesh->id() < mergedAhead;
            if (b.mesh->id() > builtAt) inFrame += b.mesh->triangleCount();
        }
        EXPECT_GT(ahead, 0);
        const fw::GameObject* water = w.FindWithTag("Water");
        const int lake = water ? water->GetComponent<fw::MeshRenderer>()->mesh->triangleCount() : 0;
        EXPECT_LE(inFrame, lake);
        world.MakeCurrent();
    }
}

TEST_F(EnvironmentTest, LakeWaterIsATaggedTriggerBox) {
    fw::GameObject& root = VillageEnvironment(world);
    root.SetActive(true);
    const auto tagged = world.FindGameObjectsWithTag("Water");
    ASSERT_EQ(tagged.size(), 1u);
    fw::GameObject& water = *tagged[0];
    EXPECT_TRUE(water.transform().IsChildOf(root.transform()));
    auto* box = water.GetComponent<fw::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // The box covers the lake's middle and stays under its surface, so the banks never touch it.
    const WaterArea& lake = VillagePlan().water.at(0);
    const fw::Vector3 centre = water.transform().TransformPoint(box->center);
    EXPECT_NEAR(centre.x, lake.center.x, 0.01f);
    EXPECT_NEAR(centre.z, lake.center.y, 0.01f);
    EXPECT_GT(box->size.x * 0.5f, lake.radius * 0.6f);
    EXPECT_LT(centre.y + box->size.y * 0.5f, lake.surfaceY);
    // Where the box's corners reach past the water, the banks stand above its top.
    const float top = centre.y + box->size.y * 0.5f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            const float x = centre.x + sx * box->size.x * 0.5f, z = centre.z + sz * box->size.z * 0.5f;
            EXPECT_GT(VillagePlan().GroundHeight(x, z), top + 0.3f) << x << ", " << z;
        }
}

TEST_F(EnvironmentTest, CollidersCarryEveryRouteAndNothingStandsOnIt) {
    for (const EnvCase& e : kEnvironments) {
        SCOPED_TRACE(e.root);
        fw::World w;
        w.MakeCurrent();
        fw::GameObject& root = e.build(w);
        root.SetActive(true);
        w.Step(0.02f);
        // The solid things the plan lists have colliders: a ray aimed at one from beside it hits it.
        int aimed = 0;
        const auto& obstacles = e.plan().obstacles;
        for (std::size_t i = 0; i < obstacles.size(); i += 7) {
            const Obstacle& o = obstacles[i];
            const float ground = e.plan().SurfaceHeight(o.center.x, o.center.y);
            if (o.kind == ObstacleKind::Water || o.bottom > ground + 0.3f || o.top < ground + 0.8f) continue;
            const float yaw = o.radius > 0 ? 90.0f : o.yaw + 90.0f;  // approach across a box's own x
            const fw::Vector3 across = fw::Quaternion::Euler(0, yaw, 0) * fw::Vector3::forward();
            const float reach = (o.radius > 0 ? o.radius : o.halfSize.x) + 3.0f;
            const fw::Vector3 centre{o.center.x, ground + 0.6f, o.center.y};
            fw::RaycastHit hit;
            EXPECT_TRUE(fw::Physics::Raycast(centre + across * reach, -across, reach, hit))
                << KindName(o.kind) << " at " << Where(centre);
            ++aimed;
        }
        EXPECT_GT(aimed, 20);
        const LevelSetLoad load = LoadLevelsFor(e.plan());
        ASSERT_TRUE(load.ok()) << load.error;
        for (std::size_t l = 0; l < load.set.levels.size(); ++l) {
            const auto route = load.set.levels[l].Route();
            for (std::size_t i = 0; i < route.size(); ++i) {
                const fw::Vector3 p = route[i];
                fw::RaycastHit hit;
                ASSERT_TRUE(fw::Physics::Raycast(p + fw::Vector3{0, 3, 0}, fw::Vector3::down(), 10, hit))
                    << "level " << l << " point " << i << " " << Where(p);
                EXPECT_NEAR(hit.point.y, p.y, 0.1f) << "level " << l << " point " << i << " " << Where(p);
                EXPECT_GT(hit.normal.y, 0.97f) << "level " << l << " point " << i << " " << Where(p);
            }
            // Short rays 0.8 m above the surface along every stretch meet nothing.
            for (std::size_t i = 0; i + 1 < route.size(); ++i) {
                const fw::Vector3 a = route[i], b = route[i + 1];
                const int n = std::max(1, static_cast<int>(std::ceil(fw::Vector3::Distance(a, b) / 2.0f)));
                for (int k = 0; k < n; ++k) {
                    const fw::Vector3 q0 = fw::Vector3::Lerp(a, b, static_cast<float>(k) / n);
                    const fw::Vector3 q1 = fw::Vector3::Lerp(a, b, static_cast<float>(k + 1) / n);
                    const fw::Vector3 from{q0.x, e.plan().SurfaceHeight(q0.x, q0.z) + 0.8f, q0.z};
                    const fw::Vector3 to{q1.x, e.plan().SurfaceHeight(q1.x, q1.z) + 0.8f, q1.z};
                    fw::RaycastHit hit;
                    EXPECT_FALSE(fw::Physics::Raycast(from, to - from, fw::Vector3::Distance(from, to), hit))
                        << "level " << l << " stretch " << i << " hits " << hit.gameObject()->name << " at "
                        << Where(hit.point);
                }
            }
        }
        world.MakeCurrent();
    }
}

TEST_F(EnvironmentTest, FollowCameraAtEveryStartStaysWithinTheDrawBudget) {
    for (const EnvCase& e : kEnvironments) {
        SCOPED_TRACE(e.root);
        fw::World w;
        w.MakeCurrent();
        fw::GameObject& root = e.build(w);
        root.SetActive(true);
        auto& eye = w.CreateObject("MainCamera");
        auto& camera = eye.AddComponent<fw::Camera>();
        camera.farClipPlane = e.plan().farClip;
        // The map's atmosphere reaches cameras that exist when it is switched on; this one came later.
        root.GetComponent<MapAtmosphere>()->ApplyTo(camera);
        const LevelSetLoad load = LoadLevelsFor(e.plan());
        ASSERT_TRUE(load.ok()) << load.error;
        auto& render = w.GetSystem<fw::RenderSystem>();
        for (const LevelLayout& level : load.set.levels) {
            const fw::Vector3 at = level.start.position;
            const fw::Quaternion facing = fw::Quaternion::Euler(12, level.start.yaw, 0);
            eye.transform().SetPositionAndRotation(at + facing * fw::Vector3{0, 0, -5} + fw::Vector3{0, 2, 0},
                                                   facing);
            render.Submit();
            const fw::RenderList& frame = render.frame();
            ASSERT_TRUE(frame.hasCamera);
            ASSERT_TRUE(frame.hasSun);
            EXPECT_GT(frame.batches.size(), 0u) << level.name;
            EXPECT_LE(frame.ExpectedDrawCalls(), 150) << level.name;
            EXPECT_EQ(frame.skyHorizonColor, root.GetComponent<MapAtmosphere>()->look.skyHorizon);
        }
        world.MakeCurrent();
    }
}
