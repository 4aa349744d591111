/*
 * Pins down the starting values of the static session flags, their survival across scene loads,
 * the offline hand-over from boot to menu, and the spelling of numbered pref keys. The flags
 * belong to the process and not to a world, so loading a scene leaves them alone and only an
 * explicit reset clears them. Tests that load scenes register them first and undo their global
 * settings at the end.
 */
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Network.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "game/state/SceneNames.h"

// The first checks hold only if no earlier test in the same process has changed the flags.
TEST(SessionFlagsTest, StartFalseAndZeroAndSurviveEveryLoad) {
    // Nothing in this program has touched the flags yet: these are the values of a fresh start.
    EXPECT_FALSE(MyStaticMannager::GameStart);
    EXPECT_FALSE(MyStaticMannager::Timmer);
    EXPECT_EQ(MyStaticMannager::miliSec, 0.0f);
    EXPECT_EQ(MyStaticMannager::seconds, 0.0f);
    EXPECT_EQ(MyStaticMannager::minutes, 0.0f);
    EXPECT_EQ(MyStaticMannager::MyDistance, 0.0f);

    content::RegisterScenes();
    fw::Time::Reset();
    fw::SetNetworkOverride(false);
    fw::World w;
    w.MakeCurrent();
    ASSERT_TRUE(w.LoadSceneNow(scenes::kBoot));
    MyStaticMannager::GameStart = true;
    MyStaticMannager::Timmer = true;
    MyStaticMannager::seconds = 12.0f;
    MyStaticMannager::MyDistance = 30.5f;
    // Visits the ride scene twice and ends by returning to boot. LoadScene takes effect by the end
    // of the next Step, unlike LoadSceneNow.
    for (const char* scene : {scenes::kGamePlay, scenes::kMainMenu, scenes::kGamePlay, scenes::kBoot}) {
        w.LoadScene(scene);
        w.Step(0.02f);
        ASSERT_EQ(w.sceneName(), scene);
        EXPECT_TRUE(MyStaticMannager::GameStart) << scene;
        EXPECT_TRUE(MyStaticMannager::Timmer) << scene;
        EXPECT_EQ(MyStaticMannager::seconds, 12.0f) << scene;
        EXPECT_EQ(MyStaticMannager::MyDistance, 30.5f) << scene;
    }
    w.Clear();
    MyStaticMannager::ResetForNewRun();
    MyAdmobAds_Manager::ResetForNewRun();
    fw::SetNetworkOverride(std::nullopt);
}

TEST(SessionFlagsTest, BootHandsOverToTheMenuAfterThreeSecondsWithoutANetwork) {
    content::RegisterScenes();
    fw::Time::Reset();
    fw::SetNetworkOverride(false);
    // Installed although the run is offline, so that the empty list of loads shows no
    // advertisement was requested.
    auto net = std::make_shared<fw::ScriptedAdNetwork>();
    fw::SetCurrentAdNetwork(net);
    fw::World w;
    w.MakeCurrent();
    fw::AdSystem::EnsureIn(w);
    ASSERT_TRUE(w.LoadSceneNow(scenes::kBoot));
    for (int i = 0; i < 148; ++i) w.Step(0.02f);  // 2.96 s
    EXPECT_EQ(w.sceneName(), scenes::kBoot);
    for (int i = 0; i < 4; ++i) w.Step(0.02f);  // 3.04 s
    EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
    EXPECT_TRUE(net->loads().empty());
    w.Clear();
    fw::SetCurrentAdNetwork(nullptr);
    fw::SetNetworkOverride(std::nullopt);
    MyAdmobAds_Manager::ResetForNewRun();
}

TEST(PrefKeysTest, NumberedKeysAppendThePlainIndex) {
    EXPECT_EQ(keys::Numbered(keys::MyPointLevellocked, 0), "MyPointLevellocked0");
    // A two-digit index shows that the whole number is appended, without padding or separator.
    EXPECT_EQ(keys::Numbered(keys::MyPointLevellocked, 10), "MyPointLevellocked10");
}
