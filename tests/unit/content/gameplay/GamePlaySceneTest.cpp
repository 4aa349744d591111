// The gameplay scene as built: every list the level set-up indexes is full, and the store's colours reach the
// ride's bicycles.

#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/menu/BikePaint.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/MeshRenderer.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"

namespace {

// Loads the real gameplay scene on an empty store for every test, so the default choices apply.
class GamePlaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::PlayerPrefs::SetStore(store.get());
        MyStaticMannager::ResetForNewRun();
        fw::Time::Reset();
        content::RegisterScenes();
        w.MakeCurrent();
        ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
        // One step lets the components start, so the tests see the scene after its level set-up.
        w.Step(1 / 60.0f);
        c = MyCanvasMannager::Instance;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointer unchecked.
        ASSERT_NE(c, nullptr);
    }
    void TearDown() override {
        // Cleared before the store is detached, and the pointer to the canvas manager must not be
        // used afterwards.
        w.Clear();
        fw::PlayerPrefs::SetStore(nullptr);
        MyStaticMannager::ResetForNewRun();
        // The paint materials are shared beyond this world, so colours changed here would
        // otherwise carry over into later tests.
        content::RestoreAuthoredPaint();
    }
    // Declared before the world and so destroyed after it.
    std::unique_ptr<fw::PrefsStore> store = fw::PrefsStore::Open(":memory:");
    fw::World w;
    MyCanvasMannager* c = nullptr;
};

}  // namespace

TEST_F(GamePlaySceneTest, EveryListTheSetUpIndexesIsFull) {
    EXPECT_GE(c->MyPlayerCycle.size(), 5u);
    // These lists are indexed by bicycle number, so each needs one entry per bicycle.
    for (auto* list : {&c->MyPlayerHips, &c->FrontCamera, &c->FrontHands})
        EXPECT_EQ(list->size(), c->MyPlayerCycle.size());
    EXPECT_EQ(c->MyPlayerAnimator.size(), c->MyPlayerCycle.size());
    // One entry for each rider index, 0 to 7.
    EXPECT_EQ(c->MyHumanPerfebs.size(), 8u);
    EXPECT_EQ(c->MyPlayerAvatars.size(), 8u);
    // One layout and one starting position for each level index, 0 to 9, on all three maps.
    for (auto* list : {&c->CheckPointsLevel, &c->CheckPointCityLevels, &c->StuntLevels,
                       &c->CheckPointStartingPos, &c->CityLevelStartingPos, &c->StuntLevelStartingPos})
        EXPECT_EQ(list->size(), 10u);
    for (fw::GameObject* o :
         {c->MyCheckPointsPrefeb, c->MyCheckPointCityPerfeb, c->MyCheckPointStuntPerfeb,
          c->MyFinalPointPerfeb, c->CompeleteCamera, c->MyArrow, c->MainCamera, c->MyMainCamera,
          c->VillageEnvironment, c->CityEnvironment, c->StuntEnvironment})
        EXPECT_NE(o, nullptr);
    EXPECT_EQ(c->CompeleteCamera->tag, "CompleteCam");
    // The suffix shows that the rider is an instantiated copy, not the prefab itself.
    EXPECT_EQ(c->CurrentHuman->name, "character(Clone)");
    // In a layout only the first checkpoint is alive; all links carry the tag the arrow looks for.
    fw::Transform& layout = c->CheckPointsLevel[4]->transform();
    int active = 0;
    for (fw::Transform* link : layout.children()) {
        EXPECT_EQ(link->gameObject().tag, "Arrow");
        active += link->gameObject().activeSelf();
    }
    // Exactly one live link keeps the checkpoints in order.
    EXPECT_EQ(active, 1);
    EXPECT_EQ(layout.childCount(), 11 + 1);  // level 4: 11 checkpoints and the finish
}

TEST_F(GamePlaySceneTest, BicyclesZeroToTwoWearTheStoresSharedPaint) {
    for (int b = 0; b < 3; ++b) {
        // Searches all descendants, as the painted part may sit several levels below the bicycle's
        // root.
        fw::Transform* paint =
            c->MyPlayerCycle[static_cast<std::size_t>(b)]->transform().FindDeep("framePaint");
        ASSERT_NE(paint, nullptr) << b;
        auto* r = paint->gameObject().GetComponent<fw::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // Compares pointers, not colours: the renderer must hold the very material the store
        // repaints. A copy with the same colour would look right at first but miss later changes.
        EXPECT_EQ(r->sharedMaterial, content::SharedBodyMaterial(b)) << b;
    }
}
