// The gameplay scene as built: every list the level set-up indexes is full, and the store's colours reach the
// ride's bicycles.

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/bike/BikePaint.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/rider/camSwitcher.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"

namespace {

// Loads the gameplay scene afresh for each test and keeps the scene's manager in c. Nothing is
// written to the store beforehand, so the scene is set up from defaults and not from saved
// choices.
class GamePlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store goes in before the scene loads, so whatever the set-up reads comes from this
        // test's own memory store.
        fw::PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        fw::Time::Reset();
        content::RegisterScenes();
        w.MakeCurrent();
        ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
        // The manager is read only after one whole frame, so the tests look at the scene after its
        // set-up has run.
        w.Step(1 / 60.0f);
        c = MyCanvasMannager::Instance;
        ASSERT_NE(c, nullptr);
    }
    void TearDown() override {
        // The order matters: the world is emptied while the store is still installed, and the
        // global store pointer is dropped before the fixture frees the store it points to.
        w.Clear();
        fw::PlayerPrefs::SetStore(nullptr);
        MyStaticMannager::ResetForNewRun();
        content::RestoreAuthoredPaint();
    }
    // Declared before the world, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<fw::PrefsStore> store = fw::PrefsStore::Open(":memory:");
    fw::World w;
    MyCanvasMannager* c = nullptr;
};

}  // namespace

TEST_F(GamePlaySceneTest, EveryListTheSetUpIndexesIsFull) {
    // The bicycle number indexes several lists side by side, so the lists must be as long as each
    // other as well as long enough. A shorter one would be read past its end for the last
    // bicycles.
    EXPECT_GE(c->MyPlayerCycle.size(), 5u);
    for (auto* list : {&c->MyPlayerHips, &c->FrontCamera, &c->FrontHands})
        EXPECT_EQ(list->size(), c->MyPlayerCycle.size());
    EXPECT_EQ(c->MyPlayerAnimator.size(), c->MyPlayerCycle.size());
    EXPECT_EQ(c->MyHumanPerfebs.size(), 8u);
    EXPECT_EQ(c->MyPlayerAvatars.size(), 8u);
    for (auto* list : {&c->CheckPointsLevel, &c->CheckPointCityLevels, &c->StuntLevels,
                       &c->CheckPointStartingPos, &c->CityLevelStartingPos, &c->StuntLevelStartingPos})
        EXPECT_EQ(list->size(), 10u);
    for (fw::GameObject* o :
         {c->MyCheckPointsPrefeb, c->MyCheckPointCityPerfeb, c->MyCheckPointStuntPerfeb,
          c->MyFinalPointPerfeb, c->CompeleteCamera, c->MyArrow, c->MainCamera, c->MyMainCamera,
          c->VillageEnvironment, c->CityEnvironment, c->StuntEnvironment})
        EXPECT_NE(o, nullptr);
    EXPECT_EQ(c->CompeleteCamera->tag, "CompleteCam");
    EXPECT_EQ(c->CurrentHuman->name, "character(Clone)");
    // In a layout only the first checkpoint is alive; all links carry the tag the arrow looks for.
    fw::Transform& layout = c->CheckPointsLevel[4]->transform();
    // Counts each link's own switch with activeSelf, so the result does not depend on whether the
    // layout itself is switched on.
    int active = 0;
    for (fw::Transform* link : layout.children()) {
        EXPECT_EQ(link->gameObject().tag, "Arrow");
        active += link->gameObject().activeSelf();
    }
    EXPECT_EQ(active, 1);
    EXPECT_EQ(layout.childCount(), 11 + 1);  // level 4: 11 checkpoints and the finish
}

// Compares material pointers, not colours: a bicycle wearing its own copy of the paint would look
// the same here but would not follow a later change to the shared material.
TEST_F(GamePlaySceneTest, BicyclesZeroToTwoWearTheStoresSharedPaint) {
    for (int b = 0; b < 3; ++b) {
        fw::Transform* paint =
            c->MyPlayerCycle[static_cast<std::size_t>(b)]->transform().FindDeep("framePaint");
        ASSERT_NE(paint, nullptr) << b;
        auto* r = paint->gameObject().GetComponent<fw::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sharedMaterial, content::SharedBodyMaterial(b)) << b;
    }
}

// Whatever the choice (map, mode, bicycle), the first frame after the set-up is drawn from the follow
// camera's resting place: dist behind the chosen bicycle's follow target, height above it, looking along it.
TEST(GamePlayFirstFrame, TheFollowCameraStandsBehindAndAboveTheChosenBicycle) {
    // One choice of ride. cityOrFree is the map flag for both free rides and checkpoint levels,
    // with 1 for the city; mode is 0 for a free ride, 1 for checkpoints and 2 for stunts.
    struct Case {
        const char* name;
        int bike, mode, cityOrFree, level;
    };
    // The five rows use each bicycle from 0 to 4 once, so every follow target gets checked.
    const Case cases[] = {
        {"free ride, mountain, hardtail", 0, 0, 0, 0},  {"free ride, city, bmx", 3, 0, 1, 0},
        {"mountain level 3, road", 2, 1, 0, 3},         {"city level 6, downhill", 4, 1, 1, 6},
        {"stunt level 2, full suspension", 1, 2, 0, 2},
    };
    content::RegisterScenes();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        fw::Time::Reset();
        fw::PlayerPrefs::SetInt(keys::BikeNumber, k.bike);
        fw::PlayerPrefs::SetInt(keys::LevelMode, k.mode);
        // The flag and the level are written under more than one key, and the mode decides which
        // of them counts. For "city level 6" both flags become 1, and both CityLevels and
        // StuntLevels become 6.
        fw::PlayerPrefs::SetInt(keys::FreeMode, k.cityOrFree);
        fw::PlayerPrefs::SetInt(keys::checkpointMode, k.cityOrFree);
        fw::PlayerPrefs::SetInt(k.cityOrFree ? keys::CityLevels : keys::PointLevels, k.level);
        fw::PlayerPrefs::SetInt(keys::StuntLevels, k.level);
        {
            // The inner scope destroys the world before the store is detached below.
            fw::World w;
            w.MakeCurrent();
            ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
            // Just one frame: after more of them, a camera that started in the wrong place could
            // have caught up and the test would no longer notice.
            w.Step(1 / 60.0f);
            MyCanvasMannager* c = MyCanvasMannager::Instance;
            ASSERT_NE(c, nullptr);
            auto* follow = c->MainCamera->GetComponent<camSwitcher>();
            ASSERT_NE(follow, nullptr);
            const fw::Transform* target = follow->MyCameras[static_cast<std::size_t>(k.bike)];
            ASSERT_EQ(follow->cameraTarget, target);
            const fw::Transform& cam = follow->backCamera->transform();
            const fw::Vector3 forward = target->rotation() * fw::Vector3::forward();
            // The target may be pitched by the slope it stands on. Flattening its forward
            // direction and restoring it to length 1 makes the dot product below a plain
            // horizontal distance, negative when the camera is behind.
            const fw::Vector3 flatForward = fw::Vector3{forward.x, 0, forward.z}.normalized();
            const fw::Vector3 offset = cam.position() - target->position();
            // The bicycle drops a few millimetres onto its wheels in the first frame; the camera is where the
            // follow step rests, not on its way up from under the map.
            EXPECT_NEAR(fw::Vector3::Dot(offset, flatForward), -follow->dist, 0.05f);
            EXPECT_NEAR(offset.y, follow->height, 0.05f);
            const fw::Vector3 flatOffset{offset.x, 0, offset.z};
            // The distance along the bicycle alone would let the camera stand off to one side.
            // With dist at 5 and a sideways error of 1, the flat length is about 5.10, which is
            // outside the tolerance.
            EXPECT_NEAR(flatOffset.magnitude(), follow->dist, 0.05f);
            const fw::Vector3 look = cam.rotation() * fw::Vector3::forward();
            // The look direction keeps its downward tilt, so the product stays below 1 even when
            // the camera is perfectly aligned; 0.95 allows about 18 degrees in total.
            EXPECT_GT(fw::Vector3::Dot(look, flatForward), 0.95f);
            // The tilt grows by 10 degrees for each unit of height, so a height of 1.2 gives 12
            // degrees.
            EXPECT_NEAR(cam.eulerAngles().x, 10.0f * follow->height, 0.5f);
            w.Clear();
        }
        fw::PlayerPrefs::SetStore(nullptr);
        MyStaticMannager::ResetForNewRun();
        content::RestoreAuthoredPaint();
    }
}
