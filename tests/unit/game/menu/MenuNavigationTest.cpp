// The menu's start, its panels and the back steps, the ways through an interstitial advertisement (and
// around it when none can be shown), and the coin texts.
#include <functional>
#include <vector>

#include "MenuFixture.h"

namespace {

// Object names of the twelve panels. The animator's parameters often have other names: the panel
// "CyclePannel" goes with the parameter "SelectCyclePannel", so the tests check the two
// separately.
const char* const kPanels[] = {"MainMenuPannel",   "CyclePannel",           "HumanStorePannel",
                               "ModePannel",       "MountainCPLevelPannel", "CityCPLevelPannel",
                               "LevelStuntPannel", "FreeModePannel",        "ExitPannel",
                               "SettingPannel",    "CheckPointModePannel",  "GetFreeCoinsPannel"};

// Lists the panels on show in the order of kPanels, not the order they opened in. It relies on
// Find passing over inactive objects, as the fixture's Active() does. Comparing the result with a
// single name therefore also checks that the other eleven panels are closed.
std::vector<std::string> ActivePanels(const fw::World& w) {
    std::vector<std::string> out;
    for (const char* p : kPanels)
        if (w.Find(p)) out.push_back(p);
    return out;
}

TEST_F(MenuTest, TheMenuStartsAtTimeScaleOneWithOnlyItsMainPanelAndTheFirstLevelsOpen) {
    // Written before the menu starts: a level opened in an earlier run must come through the start
    // unchanged, while level 1 of a mode, never opened, must still read 0.
    SetPref("MyCityLevellocked3", 2);
    fw::Time::timeScale = 0.0f;  // as a ride may leave it
    MainMenuMannager& m = Menu();
    EXPECT_EQ(fw::Time::timeScale, 1.0f);
    // Menu() has already run one frame, so exactly one more is measured here. It should add 0.02
    // s; at the time scale of 0 set above it would add nothing.
    const double before = fw::Time::time;
    Frames(1);
    EXPECT_NEAR(fw::Time::time - before, kDt, 1e-6) << "the menu's time runs";
    EXPECT_EQ(MainMenuMannager::InstanceMainMenu, &m);
    for (const char* key : {"MyPointLevellocked0", "MyStuntLevellocked0", "MyCityLevellocked0"})
        EXPECT_EQ(Pref(key), 2) << key;
    EXPECT_EQ(Pref("MyCityLevellocked3"), 2);
    EXPECT_EQ(Pref("MyPointLevellocked1"), 0);

    EXPECT_EQ(ActivePanels(w), std::vector<std::string>{"MainMenuPannel"});
    EXPECT_TRUE(Parameter("MainMenuPannel"));
    for (const char* p : {"ExitPannel", "SettingPannel", "SelectCyclePannel", "SelectCharcterPannel",
                          "SelectModePannel", "MountainLevelPannel", "CityLevelPannel", "StuntLevelPannel",
                          "FreeModePannel", "CheckPointModePannel", "GetFreeCoinsPannel"})
        EXPECT_FALSE(Parameter(p)) << p;
    EXPECT_TRUE(Active("MainCamera"));
    EXPECT_FALSE(Active("GerageCamera"));
    EXPECT_FALSE(Active("Ring"));
    EXPECT_FALSE(Active("LoadingImage"));
    for (fw::GameObject* bike : m.BikeArray) EXPECT_FALSE(bike->activeSelf()) << bike->name;
    for (fw::GameObject* rider : m.MyCharcter) EXPECT_FALSE(rider->activeSelf()) << rider->name;
    EXPECT_EQ(m.BikeArray.size(), 5u);
    EXPECT_EQ(m.MyCharcter.size(), 8u);
    EXPECT_EQ(m.MyWaypoints.size(), 8u);
}

TEST_F(MenuTest, EachBackStepReturnsOnePanelAndPutsTheStoresAway) {
    // Offline, no advertisement holds a panel back, so each path can be pressed through without
    // running a frame. FirstInstall() leaves this override alone, so setting it once serves every
    // case.
    fw::SetNetworkOverride(false);
    // Forward paths, pressing the scene's own buttons.
    const std::vector<std::string> toMode = {"CycleStoreBtnFuntion", "HumanStoreBtnFunction",
                                             "SelectModeBtnFunction"};
    // Appends to a copy, leaving toMode as it is for the next case. Case 5, for example, presses
    // the three buttons of toMode and then LevelModeBtn_1.
    auto with = [&toMode](std::vector<std::string> more) {
        std::vector<std::string> all = toMode;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // `number` is the suffix of the back button to press, `from` and `to` are panel object names,
    // and `toParameter` is the animator's name for the panel arrived at.
    struct Case {
        int number;
        std::vector<std::string> path;
        const char* from;
        const char* to;
        const char* toParameter;
    } cases[] = {
        {0, {"ExitBtnFuntion"}, "ExitPannel", "MainMenuPannel", "MainMenuPannel"},
        {1, {"SettingBtn"}, "SettingPannel", "MainMenuPannel", "MainMenuPannel"},
        {2, {"CycleStoreBtnFuntion", "RightBtnFunction"}, "CyclePannel", "MainMenuPannel", "MainMenuPannel"},
        {3,
         {"CycleStoreBtnFuntion", "HumanStoreBtnFunction", "RightCBtn"},
         "HumanStorePannel",
         "MainMenuPannel",
         "MainMenuPannel"},
        {4, toMode, "ModePannel", "MainMenuPannel", "MainMenuPannel"},
        {5, with({"LevelModeBtn_1"}), "CheckPointModePannel", "ModePannel", "SelectModePannel"},
        {6, with({"LevelModeBtn_2"}), "LevelStuntPannel", "ModePannel", "SelectModePannel"},
        {7, with({"LevelModeBtn_0"}), "FreeModePannel", "ModePannel", "SelectModePannel"},
        {8, with({"LevelModeBtn_1", "SelectCheckPointEnviornment_0"}), "MountainCPLevelPannel",
         "CheckPointModePannel", "CheckPointModePannel"},
        {9, with({"LevelModeBtn_1", "SelectCheckPointEnviornment_1"}), "CityCPLevelPannel",
         "CheckPointModePannel", "CheckPointModePannel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("back " + std::to_string(c.number));
        // Each case gets an empty store and a new scene, so a selection moved by one path cannot
        // carry over into the next.
        FirstInstall();
        MainMenuMannager& m = Menu();
        for (const std::string& b : c.path) Press(b);
        // A back step proves nothing unless the path really ended on its panel, so a wrong panel
        // here ends the whole test, not just this case.
        ASSERT_EQ(ActivePanels(w), std::vector<std::string>{c.from});
        // Read after the path and before the back step, so any change found below was made by the
        // back step itself.
        const int bikeValue = Pref(keys::BikeValue), currentChar = Pref(keys::CurrentChar);
        Press("BackForAllBtn_" + std::to_string(c.number));
        EXPECT_EQ(ActivePanels(w), std::vector<std::string>{c.to});
        EXPECT_TRUE(Parameter(c.toParameter));
        EXPECT_TRUE(Active("MainCamera"));
        EXPECT_FALSE(Active("GerageCamera"));
        EXPECT_FALSE(Active("Ring"));
        for (fw::GameObject* bike : m.BikeArray) EXPECT_FALSE(bike->activeSelf()) << bike->name;
        for (fw::GameObject* rider : m.MyCharcter) EXPECT_FALSE(rider->activeSelf()) << rider->name;
        EXPECT_EQ(Pref(keys::BikeValue), bikeValue) << "the stores reopen where they were left";
        EXPECT_EQ(Pref(keys::CurrentChar), currentChar);
    }
    // The rider store's back step brings the main camera back in the same press.
    MainMenuMannager& m = *MainMenuMannager::InstanceMainMenu;
    // The last case ended on CheckPointModePannel, and the cycle store is entered from the main
    // menu. Calling the step directly avoids Press(), which does nothing when the button is
    // inactive.
    m.BackForAllBtn(4);
    Press("CycleStoreBtnFuntion");
    Press("HumanStoreBtnFunction");
    EXPECT_FALSE(Active("MainCamera"));
    EXPECT_TRUE(Active("GerageCamera"));
    EXPECT_FALSE(Parameter("SelectCyclePannel"));
    EXPECT_TRUE(Parameter("SelectCharcterPannel"));
    m.BackForAllBtn(3);
    EXPECT_TRUE(Active("MainCamera"));
    EXPECT_FALSE(Parameter("SelectCharcterPannel"));
}

TEST_F(MenuTest, BackNumbersOutsideTheTableDoNothing) {
    MainMenuMannager& m = Menu();
    // Starting from the settings panel makes a wrong step visible: from the main panel, a stray
    // return to the main panel would look the same as doing nothing.
    Press("SettingBtn");
    // The steps are numbered 0 to 9, so -1 and 10 are the nearest numbers outside either end.
    for (int n : {-1, 10, 99}) {
        m.BackForAllBtn(n);
        EXPECT_EQ(ActivePanels(w), std::vector<std::string>{"SettingPannel"}) << n;
        EXPECT_TRUE(Parameter("SettingPannel"));
    }
}

TEST_F(MenuTest, LeavingTheExitOrSettingsPanelHidesTheLargeBannerTheirOpeningShowed) {
    struct Case {
        const char* open;
        const char* panel;
        const char* back;
    } cases[] = {{"SettingBtn", "SettingPannel", "BackForAllBtn_1"},
                 {"ExitBtnFuntion", "ExitPannel", "BackForAllBtn_0"}};
    Menu();
    Seconds(0.5f);  // the banners have loaded
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        // On the second pass this also checks that the first panel's banner has stayed away.
        EXPECT_FALSE(LargeBannerOnScreen());
        Press(c.open);
        Seconds(3.0f);  // the exit panel waits for its advertisement
        EXPECT_TRUE(Active(c.panel));
        EXPECT_TRUE(LargeBannerOnScreen());
        Press(c.back);
        // No frame runs after the press, so the banner must be hidden by the back step itself and
        // not by a later update.
        EXPECT_FALSE(LargeBannerOnScreen());
        EXPECT_TRUE(Active("MainMenuPannel"));
    }
}

TEST_F(MenuTest, OnlineThePanelAfterAnInterstitialOpensWhenTheAdvertisementCloses) {
    // `code` is what the button leaves in the store before the advertisement; the continuation
    // reads it to decide what to open: 0 the exit panel, 1 the cycle store, 2 the ride.
    struct Case {
        const char* button;
        int code;
        const char* opens;
    } cases[] = {{"ExitBtnFuntion", 0, "ExitPannel"}, {"CycleStoreBtnFuntion", 1, "CyclePannel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FirstInstall();
        Menu();
        Press(c.button);
        EXPECT_EQ(Pref(keys::InterstialAdType), c.code);
        EXPECT_TRUE(ActivePanels(w).empty()) << "no panel while the advertisement runs";
        EXPECT_FALSE(Parameter("MainMenuPannel"));
        Seconds(1.0f);
        EXPECT_TRUE(ActivePanels(w).empty());
        // The advertisement is still up after 1.0 s and must have closed by 2.5 s; a change to the
        // scripted advertisement's length has to stay between these two.
        Seconds(1.5f);
        EXPECT_EQ(ActivePanels(w), std::vector<std::string>{c.opens});
    }
    // A level button: the loading picture stays up until the ride loads after the advertisement.
    FirstInstall();
    MainMenuMannager& m = Menu();
    SetPref(keys::LevelMode, 1);
    m.LevelBtnFunction(0);
    EXPECT_EQ(Pref(keys::InterstialAdType), 2);
    EXPECT_TRUE(Active("LoadingImage"));
    Seconds(1.0f);
    EXPECT_EQ(w.sceneName(), scenes::kMainMenu);
    EXPECT_TRUE(Active("LoadingImage"));
    Seconds(1.5f);
    // The frames run by Seconds() have carried out the load, so the menu scene is gone and `m`
    // must not be used from here on.
    EXPECT_EQ(w.sceneName(), scenes::kGamePlay);
}

TEST_F(MenuTest, WithoutAnAdvertisementTheStoreTheExitPanelAndARideOpenAtOnce) {
    // Each run takes away one thing an interstitial needs: the first has the manager but no
    // network, the second a network but no manager.
    struct Run {
        const char* name;
        bool boot;
        bool online;
    } runs[] = {{"offline", true, false}, {"started without the boot scene", false, true}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        // The network is set on every call because the override outlasts FirstInstall(); otherwise
        // the second run would still be offline. Each call clears the world, so a controller
        // returned earlier is no longer valid.
        auto fresh = [&]() -> MainMenuMannager& {
            FirstInstall();
            fw::SetNetworkOverride(r.online);
            return r.boot ? Menu() : MenuWithoutBoot();
        };
        fresh();
        Press("CycleStoreBtnFuntion");
        EXPECT_EQ(ActivePanels(w), std::vector<std::string>{"CyclePannel"});
        EXPECT_TRUE(Active("CycleHardtail"));
        EXPECT_TRUE(Active("Ring"));
        fresh();
        Press("ExitBtnFuntion");
        EXPECT_EQ(ActivePanels(w), std::vector<std::string>{"ExitPannel"});
        MainMenuMannager& m = fresh();
        SetPref(keys::LevelMode, 2);
        m.LevelBtnFunction(4);
        // With LevelMode 2 the chosen level is saved under the stunt key.
        EXPECT_EQ(Pref(keys::StuntLevels), 4);
        EXPECT_TRUE(Active("LoadingImage"));
        // No frame has run since the press, so the load is only pending here and the current scene
        // is still the menu.
        EXPECT_EQ(w.pendingScene(), scenes::kGamePlay);
    }
}

TEST_F(MenuTest, AContinuationArrivingAfterTheMenuIsGoneDoesNothing) {
    Menu();
    // The ride scene replaces the menu and clears its static pointer, but the advertising manager
    // lives on, so its callbacks can still arrive.
    w.LoadSceneNow(scenes::kGamePlay);
    EXPECT_EQ(MainMenuMannager::InstanceMainMenu, nullptr);
    for (int code : {0, 1, 2}) {
        SetPref(keys::InterstialAdType, code);
        MyAdmobAds_Manager::RunInterstitialContinuation();
        EXPECT_TRUE(Logged("no menu controller for interstitial code " + std::to_string(code)));
    }
    // Code 2 is the one that would otherwise start a ride, which would show here as a pending
    // scene.
    EXPECT_EQ(w.pendingScene(), "");
    SetPref(keys::RewardedVideoType, 0);
    MyAdmobAds_Manager::Instance->GiveReward();
    EXPECT_EQ(Pref(keys::TotalCoins), 500) << "the coins were earned all the same";
}

TEST_F(MenuTest, EveryCoinTextShowsTheBalanceOneFrameAfterAPurchaseOrAReward) {
    fw::SetNetworkOverride(false);
    MainMenuMannager& m = Menu();
    // With an empty list the loop in allShow would pass without checking anything.
    ASSERT_GE(m.TotalCoins.size(), 3u);
    auto allShow = [&m](const std::string& text) {
        for (fw::Text* t : m.TotalCoins) EXPECT_EQ(t->text, text) << t->gameObject().name;
    };
    allShow("0");
    // Exactly the price of bicycle 1 (1 x 50000), which the right button moves to, so the purchase
    // brings the balance to 0.
    SetPref(keys::TotalCoins, 50000);
    Press("CycleStoreBtnFuntion");
    Press("RightBtnFunction");
    Press("BuyBtnFunction");
    Frames(1);
    allShow("0");
    // Reward type 0 pays 500 coins. GiveReward() is called directly, so no video has to be loaded
    // or shown.
    SetPref(keys::RewardedVideoType, 0);
    MyAdmobAds_Manager::Instance->GiveReward();
    Frames(1);
    allShow("500");
    SetPref(keys::TotalCoins, -42);  // an edited store: a balance below 0 is a fault, shown as 0
    Frames(1);
    allShow("0");
}

TEST_F(HandMadeMenuTest, AMenuWithoutCoinTextsRunsItsFrames) {
    MainMenuMannager& m = Controller(1);
    // keys::TotalCoins is the saved balance, while m.TotalCoins is the list of texts showing it.
    // Controller() leaves that list empty, so the frames have a balance of 700 and nowhere to
    // write it.
    fw::PlayerPrefs::SetInt(keys::TotalCoins, 700);
    Frames(3);
    EXPECT_TRUE(m.TotalCoins.empty());
    EXPECT_EQ(MainMenuMannager::InstanceMainMenu, &m);
}

}  // namespace
