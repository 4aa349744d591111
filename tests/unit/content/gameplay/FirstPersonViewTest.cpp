// What the first-person view shows: the road ahead, the rider's hands on the grips and the handlebar, seen
// from the chosen rider's own eyes, with no head or torso of the rider in the picture.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "content/Scenes.h"
#include "content/bike/BikePaint.h"
#include "content/riders/RiderCatalog.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"

namespace {

using fw::Vector3;

constexpr fw::Vector2 kScreen{1280, 720};

// Whether a renderer shows in a camera's picture: on a layer the camera draws, and some of its bounds in
// front of the camera and on the screen (or the camera inside them).
bool Seen(const fw::Camera& cam, const fw::MeshRenderer& r) {
    if (!r.isActiveAndEnabled() || !r.mesh || !cam.cullingMask.Contains(r.gameObject().layer)) return false;
    const fw::Bounds b = r.mesh->bounds().Transformed(r.transform().localToWorldMatrix());
    const Vector3 eye = cam.transform().position();
    const Vector3 lo = b.center - b.extents, hi = b.center + b.extents;
    if (eye.x > lo.x && eye.x < hi.x && eye.y > lo.y && eye.y < hi.y && eye.z > lo.z && eye.z < hi.z)
        return true;
    for (int i = 0; i < 9; ++i) {
        const Vector3 corner =
            i == 8 ? b.center : Vector3{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        const Vector3 s = cam.WorldToScreenPoint(corner, kScreen);
        if (s.z > cam.nearClipPlane && s.x >= 0 && s.x <= kScreen.x && s.y >= 0 && s.y <= kScreen.y)
            return true;
    }
    return false;
}

bool IsHeadOrTorso(const std::string& part) {
    for (const char* bone : {"Head_", "Neck_", "Chest_", "Spine_", "Hips_"})
        if (part.rfind(bone, 0) == 0) return true;
    return false;
}

}  // namespace

TEST(FirstPersonView, ShowsTheRoadTheHandsAndTheBarFromTheRidersEyesAndNoHeadOrTorso) {
    struct Case {
        int bike, rider;
    };
    // Riders of different builds on a big, a small and a road bicycle.
    const Case cases[] = {{0, 0}, {3, 5}, {2, 7}, {4, 2}};
    content::RegisterScenes();
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "bicycle " << k.bike << ", rider " << k.rider);
        auto store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        fw::Time::Reset();
        fw::PlayerPrefs::SetInt(keys::BikeNumber, k.bike);
        fw::PlayerPrefs::SetInt(keys::MyCharcter, k.rider);
        {
            fw::World w;
            w.MakeCurrent();
            ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
            for (int i = 0; i < 30; ++i) w.Step(1 / 60.0f);  // settled on the saddle
            MyCanvasMannager* c = MyCanvasMannager::Instance;
            ASSERT_NE(c, nullptr);
            c->CameraChangeBtnFunction();
            for (int i = 0; i < 3; ++i) w.Step(1 / 60.0f);

            const fw::Camera* cam = w.GetSystem<fw::RenderSystem>().ActiveCamera();
            ASSERT_NE(cam, nullptr);
            ASSERT_EQ(&cam->gameObject(), c->FrontCamera[static_cast<std::size_t>(k.bike)]);

            // The eyes of this rider, whatever their build.
            fw::Transform* head = c->CurrentHuman->transform().FindDeep("Head");
            ASSERT_NE(head, nullptr);
            const float r = content::RiderLooks()[static_cast<std::size_t>(k.rider)].body.headSize * 0.5f;
            // At their height and straight behind them along the bicycle, by as much as lets the hands show.
            const fw::Transform& bike = c->MyPlayerCycle[static_cast<std::size_t>(k.bike)]->transform();
            const Vector3 eyes = bike.InverseTransformPoint(head->TransformPoint({0, r * 1.02f, r * 0.9f}));
            const Vector3 view = bike.InverseTransformPoint(cam->transform().position());
            EXPECT_NEAR(view.y, eyes.y, 0.02f);
            EXPECT_NEAR(view.x, eyes.x, 0.02f);
            EXPECT_GT(view.z, eyes.z - 0.4f);
            EXPECT_LT(view.z, eyes.z);

            int hands = 0;
            for (auto* part : c->CurrentHuman->GetComponentsInChildren<fw::MeshRenderer>()) {
                const std::string& name = part->gameObject().name;
                if (IsHeadOrTorso(name)) {
                    EXPECT_FALSE(Seen(*cam, *part)) << name;
                }
                if (name == "LeftHand_kit" || name == "RightHand_kit") hands += Seen(*cam, *part);
            }
            EXPECT_EQ(hands, 2);
            const fw::Transform* bar = bike.Find("steeringWheel");
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(Seen(*cam, *bar->gameObject().GetComponent<fw::MeshRenderer>()));
            // The bar stands clear above the stunt buttons along the bottom of the screen (their top edge is
            // 116 of the 720 canvas units at 16:9 and wider, less of the height at 4:3), and the road far
            // ahead is still in the picture below the top row of badges.
            const Vector3 grip = cam->WorldToScreenPoint(bar->position(), kScreen);
            const Vector3 ahead = cam->WorldToScreenPoint(bike.TransformPoint({0, -0.5f, 30.0f}), kScreen);
            std::printf("bar at %.0f px, the road 30 m ahead at %.0f px (of %.0f)\n", grip.y, ahead.y,
                        kScreen.y);
            EXPECT_GT(grip.y, 116.0f + 24.0f) << "the bar above the stunt buttons";
            EXPECT_LT(ahead.y, kScreen.y - 140.0f) << "the road ahead below the badges";

            // The road: the middle of the picture looks down onto the ground a few metres ahead.
            const Vector3 look = cam->transform().rotation() * Vector3::forward();
            fw::RaycastHit hit;
            fw::LayerMask ground = fw::LayerMask::DefaultRaycast();
            ground.bits &= ~(1u << fw::Layer::kPlayer);
            ASSERT_TRUE(fw::Physics::Raycast(cam->transform().position(), look, 40.0f, hit, ground));
            EXPECT_GT(hit.distance, 2.0f);
            w.Clear();
        }
        fw::PlayerPrefs::SetStore(nullptr);
        MyStaticMannager::ResetForNewRun();
        content::RestoreAuthoredPaint();
    }
}
