// The boot scene hands over to the menu through the app-open flow: 3 s after start without a network, as soon
// as a load error arrives, or after the advertisement closes behind its curtain.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "content/Scenes.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/ScriptedAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Network.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/state/LoadScene.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/SceneNames.h"

namespace {

using fw::LoadOutcome;
using fw::ShowOutcome;

// Runs the registered boot scene against a scripted advertising network. The store, the network
// override, the current network and the run's flags are all set globally, so SetUp installs them
// and TearDown undoes them for the next test.
class BootTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        fw::Log::SetQuiet(true);
        fw::Time::Reset();
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
        MyAdmobAds_Manager::ResetForNewRun();
        content::RegisterScenes();
        fw::SetNetworkOverride(true);
        net = std::make_shared<fw::ScriptedAdNetwork>();
        // The network is in place before the advertising system is created and before a scene can
        // ask for an advertisement.
        fw::SetCurrentAdNetwork(net);
        w.MakeCurrent();
        fw::AdSystem::EnsureIn(w);
        logStart = fw::Log::LineCount();
    }
    void TearDown() override {
        // The world is emptied first, while the network and the prefs are still installed for its
        // objects. The prefs hold only a raw pointer to the store, so it is cleared before the
        // member is destroyed.
        w.Clear();
        fw::SetCurrentAdNetwork(nullptr);
        fw::SetNetworkOverride(std::nullopt);
        fw::PlayerPrefs::SetStore(nullptr);
        MyAdmobAds_Manager::ResetForNewRun();
        MyStaticMannager::ResetForNewRun();
        fw::Log::SetQuiet(false);
    }

    // What a boot went through until the menu came (or 10 s passed).
    struct Boot {
        float menuAt = -1;  // seconds after the boot scene started
        bool curtain = false;
        bool adShown = false;
        bool curtainWithAd = false;  // the curtain was still up while the advertisement covered the screen
    };
    Boot RunBoot() {
        Boot b;
        w.LoadSceneNow(scenes::kBoot);
        // 500 frames of 0.02 s make the 10 s limit. If the menu does not come, menuAt stays -1 and
        // matches no expected time. The loop leaves on the menu's first frame before looking for
        // curtain or advertisement.
        for (int frame = 1; frame <= 500; ++frame) {
            w.Step(kDt);
            if (w.sceneName() == scenes::kMainMenu) {
                b.menuAt = frame * kDt;
                break;
            }
            const bool curtain = w.Find("AdBreakOpenAd(Clone)") != nullptr;
            // The kind check keeps a banner or another format from counting as the app-open
            // advertisement.
            const bool ad = net->shownAd() && net->shownAd()->ad->kind() == fw::AdKind::AppOpen;
            b.curtain |= curtain;
            b.adShown |= ad;
            b.curtainWithAd |= curtain && ad;
        }
        return b;
    }

    std::unique_ptr<fw::PrefsStore> store;
    std::shared_ptr<fw::ScriptedAdNetwork> net;
    fw::World w;
    std::size_t logStart = 0;
};

TEST_F(BootTest, TheMenuComesThroughTheAppOpenFlowWhateverHappensToTheAdvertisement) {
    // The times add up along the path: a load error ends at 3 + 0.5 = 3.5 s, a failed opening at
    // 3.5 + 1.2 = 4.7 s, a watched advertisement at 4.7 + 1 = 5.7 s. One closed early is up for
    // only 0.5 s, which gives 5.2 s. A null line means that no log text is checked.
    struct Path {
        const char* name;
        bool online;
        LoadOutcome load;
        ShowOutcome show;
        float menuAt;  // 3 s, plus 0.5 s of loading, plus the 1.2 s curtain and 1 s of advertisement
        bool curtain, adShown;
        const char* line;
    } paths[] = {
        {"offline", false, LoadOutcome::Fill, ShowOutcome::Close, 3.0f, false, false, nullptr},
        {"load error", true, LoadOutcome::Error, ShowOutcome::Close, 3.5f, false, false,
         "App open ad failed to load an ad with error : "},
        {"no fill", true, LoadOutcome::NoFill, ShowOutcome::Close, 3.5f, false, false,
         "App open ad failed to load an ad with error : Code: 3"},
        {"not showable", true, LoadOutcome::NotShowable, ShowOutcome::Close, 3.5f, false, false,
         "App open ad is not ready yet."},
        {"fails to open", true, LoadOutcome::Fill, ShowOutcome::Fail, 4.7f, true, false,
         "App open ad failed to open full screen content with error : "},
        {"closed early", true, LoadOutcome::Fill, ShowOutcome::Early, 5.2f, true, true,
         "App open ad full screen content closed."},
        {"watched", true, LoadOutcome::Fill, ShowOutcome::Close, 5.7f, true, true,
         "App open ad full screen content closed."},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        // Each path is a run of its own: the old objects and manager state go, and a new network
        // drops the previous script and list of loads.
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        net = std::make_shared<fw::ScriptedAdNetwork>(fw::ScriptedAdSettings{.loadSeconds = 0.5f});
        fw::SetCurrentAdNetwork(net);
        fw::SetNetworkOverride(p.online);
        // Moved forward for each path because log texts repeat: the last two paths expect the same
        // line, so an older one could satisfy the check.
        logStart = fw::Log::LineCount();
        net->ScriptLoad(p.load);
        net->ScriptShow(p.show);
        const Boot b = RunBoot();
        EXPECT_NEAR(b.menuAt, p.menuAt, 0.05f);
        EXPECT_EQ(b.curtain, p.curtain);
        EXPECT_EQ(b.adShown, p.adShown);
        EXPECT_EQ(b.curtainWithAd, p.adShown) << "the curtain stays up behind the advertisement";
        EXPECT_EQ(w.Find("AdBreakOpenAd(Clone)"), nullptr);
        if (p.line) {
            EXPECT_TRUE(fw::Log::Contains(p.line, logStart)) << p.line;
        }
        // back() needs a non-empty list, hence the order of the two tests.
        const bool loaded = !net->loads().empty() && net->loads().back().kind == fw::AdKind::AppOpen;
        EXPECT_EQ(loaded, p.online);
    }
}

TEST_F(BootTest, TheMenuStartHidesBothBannersOnEveryLoad) {
    // A load error leads to the menu with no advertisement to wait for.
    net->ScriptLoad(LoadOutcome::Error);
    RunBoot();
    ASSERT_EQ(w.sceneName(), scenes::kMainMenu);
    MyAdmobAds_Manager& ads = *MyAdmobAds_Manager::Instance;
    // Asserted because the lines below dereference both banner views.
    ASSERT_TRUE(ads.GamePlayBannerOnceLoaded && ads.LargeBannerOnceLoaded);
    ads.ShowGamePlayAdmobBanner();
    ads.ShowLargeAdmobBanner();
    // Both banners must be up first, or finding them hidden later would prove nothing.
    ASSERT_TRUE(ads.gamePlaybannerView->onScreen() && ads.largebannerView->onScreen());
    w.LoadSceneNow(scenes::kMainMenu);  // back from a ride
    // The menu's start needs this frame to run. The reference to the manager is used again
    // afterwards, so the manager has to outlive the scene load.
    w.Step(kDt);
    EXPECT_FALSE(ads.gamePlaybannerView->onScreen());
    EXPECT_FALSE(ads.largebannerView->onScreen());
}

TEST_F(BootTest, ABootSceneWithoutItsManagerStillReachesTheMenu) {
    // A scene with nothing but LoadScene in it. The lambda captures nothing, so it can stay
    // registered after the test ends.
    fw::World::RegisterScene("BareBoot",
                             [](fw::World& world) { world.CreateObject("Boot").AddComponent<LoadScene>(); });
    w.LoadSceneNow("BareBoot");
    for (int i = 0; i < 148; ++i) w.Step(kDt);  // 2.96 s
    EXPECT_EQ(w.sceneName(), "BareBoot");
    // Ends at 152 frames, 3.04 s. Two frames of margin on each side of 3 s absorb the rounding of
    // summed 0.02f steps.
    for (int i = 0; i < 4; ++i) w.Step(kDt);
    EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
    EXPECT_TRUE(fw::Log::Contains("LoadScene: the boot scene has no advertising manager", logStart));
}

}  // namespace
