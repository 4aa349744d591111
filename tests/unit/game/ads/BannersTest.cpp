// The two banners: loaded once after initialisation, hidden by their first load, shown and hidden only when
// connected, initialised and loaded, and destroyed at quit.
#include "AdRunFixture.h"
#include "engine/ads/AdNetwork.h"

namespace {

using BannersTest = AdRunTest;

TEST_F(BannersTest, AShowBeforeTheFirstLoadIsNotRememberedAndRefreshesKeepVisibility) {
    // Half a second of load time opens a gap in which both views exist but no load has answered.
    // The two show calls below fall into that gap.
    net->settings.loadSeconds = 0.5f;
    MyAdmobAds_Manager& m = Boot();
    ASSERT_TRUE(m.largebannerView && m.gamePlaybannerView);
    m.ShowLargeAdmobBanner();
    m.ShowGamePlayAdmobBanner();
    // 0.6 s is past the 0.5 s load, so both first loads have answered. Empty screen positions
    // after this mean the early show calls were dropped, not queued.
    Seconds(0.6f);
    EXPECT_TRUE(m.LargeBannerOnceLoaded);
    EXPECT_FALSE(OnScreen(m.largebannerView));
    EXPECT_FALSE(OnScreen(m.gamePlaybannerView));
    m.ShowLargeAdmobBanner();
    EXPECT_TRUE(OnScreen(m.largebannerView));
    EXPECT_FALSE(OnScreen(m.gamePlaybannerView));
    // At this point one banner is visible and the other hidden, so a single refresh checks that a
    // later load changes neither state.
    net->RefreshBanners();
    Seconds(0.6f);
    EXPECT_TRUE(OnScreen(m.largebannerView)) << "a later load leaves the banner as it was";
    EXPECT_FALSE(OnScreen(m.gamePlaybannerView));
    m.HideLargeAdmobBanner();
    m.ShowGamePlayAdmobBanner();
    EXPECT_FALSE(OnScreen(m.largebannerView));
    EXPECT_TRUE(OnScreen(m.gamePlaybannerView));
}

TEST_F(BannersTest, WithoutAConnectionShowAndHideAreDropped) {
    MyAdmobAds_Manager& m = Boot();
    Frames(1);
    m.ShowLargeAdmobBanner();
    // The large banner has to be on screen before the connection goes. Only then does a dropped
    // hide leave it visible, while a dropped show leaves the gameplay banner off.
    fw::SetNetworkOverride(false);
    m.HideLargeAdmobBanner();
    m.ShowGamePlayAdmobBanner();
    EXPECT_TRUE(OnScreen(m.largebannerView));
    EXPECT_FALSE(OnScreen(m.gamePlaybannerView));
    fw::SetNetworkOverride(true);
    m.HideLargeAdmobBanner();
    EXPECT_FALSE(OnScreen(m.largebannerView));
}

TEST_F(BannersTest, ABannerThatFailsToLoadStaysOffAndIsNotRequestedAgain) {
    // The scripted outcome is used up by one load, so the gameplay banner that follows still fills
    // and its flag becomes true.
    net->ScriptBannerLoad(fw::LoadOutcome::NoFill);  // the large banner loads first
    MyAdmobAds_Manager& m = Boot();
    Frames(1);
    EXPECT_TRUE(Logged("Banner view failed to load an ad with error : Code: 3"));
    EXPECT_FALSE(m.LargeBannerOnceLoaded);
    EXPECT_TRUE(m.GamePlayBannerOnceLoaded);
    m.ShowLargeAdmobBanner();
    EXPECT_FALSE(OnScreen(m.largebannerView));
    Seconds(1);
    // Two is one load for each banner. A retry of the failed one during the extra second would
    // make it three.
    EXPECT_EQ(net->loads().size(), 2u);
}

TEST_F(BannersTest, QuittingDestroysBothViewsOnlyWhenConnectedAndInitialised) {
    struct Row {
        const char* name;
        bool online;
        bool initialised;
        bool gameplayDestroyed, largeDestroyed;
    } rows[] = {{"connected", true, true, true, true},
                {"offline", false, true, false, false},
                // The gameplay banner goes first; its initialisation test turns none into false, which the
                // large banner's test then reads as a value.
                {"initialisation state none", true, false, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        w.Clear();
        MyAdmobAds_Manager::ResetForNewRun();
        fw::SetNetworkOverride(true);
        MyAdmobAds_Manager& m = Boot();
        Frames(1);
        // Copies of both pointers are taken because quitting can clear the manager's fields, and
        // destroyed() still has to be read from the views afterwards.
        auto large = m.largebannerView;
        auto gameplay = m.gamePlaybannerView;
        // Connection and state change only after both banners have loaded, so the rows differ in
        // what quitting sees and not in how the run started.
        fw::SetNetworkOverride(r.online);
        // Resetting empties the optional. That is a third state, distinct from holding false, and
        // it is what makes the two banners end differently in the last row.
        if (!r.initialised) MyAdmobAds_Manager::_isInitialized.reset();
        w.Quit();
        EXPECT_EQ(gameplay->destroyed(), r.gameplayDestroyed);
        EXPECT_EQ(m.gamePlaybannerView == nullptr, r.gameplayDestroyed);
        EXPECT_EQ(large->destroyed(), r.largeDestroyed);
        EXPECT_EQ(m.largebannerView == nullptr, r.largeDestroyed);
    }
}

TEST_F(BannersTest, BannerEventsAreLoggedAsTheyHappen) {
    MyAdmobAds_Manager& m = Boot();
    Frames(1);
    m.ShowGamePlayAdmobBanner();
    Frames(1);
    net->ClickBanner(*m.gamePlaybannerView);
    Frames(2);
    for (const char* line :
         {"Banner view created.", "Banner view recorded an impression.", "Banner view paid 0 USD.",
          "Banner view was clicked.", "Banner view full screen content opened.",
          "Banner view full screen content closed."})
        EXPECT_TRUE(Logged(line)) << line;
}

}  // namespace
