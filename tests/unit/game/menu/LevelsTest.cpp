// Mode, map and level choice: the lock display of the three level panels, the keys each choice writes and the
// start of the ride.
#include "MenuFixture.h"

namespace {

// Describes the three groups of ten levels as data, so that one loop can run the same checks on
// mountain, city and stunt. OpenLevels uses a set's mode and map to reach its panel, and Open then
// reports which of its buttons can be pressed. The tests seed stored keys, go through the panels
// by button or by direct call, and check the keys, labels and pending scene that result. Order
// matters in the loops: a panel is left with BackForAllBtn before the next set is opened from the
// mode choice.
struct LevelSet {
    const char* name;
    int mode;
    // Also serves as the argument to SelectCheckPointEnviornment, where 0 is mountain and 1 is
    // city.
    int map;  // -1: no map choice (stunt)
    const char* prefix;
    // Follows a dot in the button names, as in LevelBtnFunction_3.city, and tells apart buttons
    // that are numbered alike in the three panels.
    const char* suffix;
};
// The tables of expected results further down are indexed in this order, so a set that is moved or
// inserted here needs the same change there.
constexpr LevelSet kSets[] = {{"mountain", 1, 0, "MyPointLevellocked", "mountain"},
                              {"city", 1, 1, "MyCityLevellocked", "city"},
                              {"stunt", 2, -1, "MyStuntLevellocked", "stunt"}};

class LevelTest : public MenuTest {
protected:
    /// Opens a set's level panel from the mode choice, as the player would.
    void OpenLevels(MainMenuMannager& m, const LevelSet& s) {
        m.LevelModeBtn(s.mode);
        // Stunt has no map step: its level panel opens from the mode choice itself.
        if (s.map >= 0) m.SelectCheckPointEnviornment(s.map);
    }
    // Collects the numbers of the buttons that can be pressed. A locked level keeps its button and
    // only loses interactable, so a missing button is a different failure from a locked one.
    std::vector<int> Open(const LevelSet& s) {
        std::vector<int> open;
        for (int i = 0; i < 10; ++i)
            if (Btn("LevelBtnFunction_" + std::to_string(i) + "." + s.suffix).interactable) open.push_back(i);
        return open;
    }
};

TEST_F(LevelTest, OnAFirstInstallOnlyTheFirstLevelOfEachSetCanBeChosen) {
    MainMenuMannager& m = Menu();
    for (const LevelSet& s : kSets) {
        SCOPED_TRACE(s.name);
        // The previous pass left a level panel open, and OpenLevels has to start from the mode
        // choice.
        m.BackForAllBtn(4);
        OpenLevels(m, s);
        EXPECT_EQ(Open(s), std::vector<int>{0});
        for (int i = 0; i < 10; ++i)
            EXPECT_NE(Named("LevelBtnFunction_" + std::to_string(i) + "." + s.suffix), nullptr)
                << "shown either way";
    }
}

TEST_F(LevelTest, CompletingMountainLevelThreeOpensLevelFourThereOnly) {
    // What the ride writes on completing mountain levels 0 to 3.
    for (int i = 1; i <= 4; ++i) SetPref("MyPointLevellocked" + std::to_string(i), 2);
    MainMenuMannager& m = Menu();
    // Level 0 is open without any key, and keys 1 to 4 add four more in the mountain set. The
    // other two sets stay at level 0, which shows that the sets do not share locks.
    const std::vector<int> expected[] = {{0, 1, 2, 3, 4}, {0}, {0}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kSets[k].name);
        OpenLevels(m, kSets[k]);
        EXPECT_EQ(Open(kSets[k]), expected[k]);
        // The way back depends on the panel: 6 for stunt, 9 for city, 8 for mountain. The mode is
        // tested first because stunt's map of -1 would otherwise count as true and give 9.
        m.BackForAllBtn(kSets[k].mode == 2 ? 6 : (kSets[k].map ? 9 : 8));
    }
}

TEST_F(HandMadeMenuTest, AButtonBeyondTheTenthLevelStaysLocked) {
    MainMenuMannager& m = Controller(1);
    for (int i = 0; i < 12; ++i) {
        auto& b = Obj("LevelBtnFunction_" + std::to_string(i), true);
        b.AddComponent<fw::Button>();
        // Buttons are matched to levels by their position in this list, so they are added in level
        // order.
        m.CheckPointLevel.push_back(&b);
    }
    for (int i = 0; i < 10; ++i) fw::PlayerPrefs::SetInt("MyPointLevellocked" + std::to_string(i), 2);
    // Choosing the map is what applies the locks to the buttons, so the list and the keys must be
    // ready before it.
    m.SelectCheckPointEnviornment(0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(m.CheckPointLevel[i]->GetComponent<fw::Button>()->interactable, i < 10) << i;
}

TEST_F(LevelTest, EachChoiceWritesItsOwnKeysAndLeavesTheOthers) {
    fw::SetNetworkOverride(false);
    struct Case {
        const char* name;
        std::vector<std::string> presses;
        std::vector<std::pair<std::string_view, int>> written;
    } cases[] = {
        {"mountain level 1",
         {"LevelModeBtn_1", "SelectCheckPointEnviornment_0", "LevelBtnFunction_0"},
         {{keys::LevelMode, 1}, {keys::checkpointMode, 0}, {keys::PointLevels, 0}, {keys::CityLevels, 7}}},
        {"city level 1",
         {"LevelModeBtn_1", "SelectCheckPointEnviornment_1", "LevelBtnFunction_0"},
         {{keys::LevelMode, 1}, {keys::checkpointMode, 1}, {keys::CityLevels, 0}, {keys::PointLevels, 5}}},
        {"stunt level 1",
         {"LevelModeBtn_2", "LevelBtnFunction_0"},
         {{keys::LevelMode, 2}, {keys::StuntLevels, 0}, {keys::PointLevels, 5}, {keys::CityLevels, 7}}},
        {"free ride in the city",
         {"LevelModeBtn_0", "FreeModeLevelBtnFunction_1"},
         {{keys::LevelMode, 0}, {keys::FreeMode, 1}, {keys::PointLevels, 5}, {keys::StuntLevels, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the preceding case stored, so that each case sees only its own writes.
        FirstInstall();
        fw::SetNetworkOverride(false);
        // The four starting values differ from the values the cases write to these keys. After
        // mountain level 1, for instance, PointLevels has gone from 5 to 0 while CityLevels must
        // still read 7.
        SetPref(keys::PointLevels, 5);
        SetPref(keys::CityLevels, 7);
        SetPref(keys::StuntLevels, 6);
        SetPref(keys::FreeMode, 3);
        MainMenuMannager& m = Menu();
        Press("CycleStoreBtnFuntion");
        Press("HumanStoreBtnFunction");
        Press("SelectModeBtnFunction");
        for (const std::string& p : c.presses) Press(p);
        for (auto [key, value] : c.written) EXPECT_EQ(Pref(key), value) << key;
        EXPECT_EQ(Pref(keys::InterstialAdType), 2);
        EXPECT_TRUE(Active("LoadingImage"));
        // The choice only requests the scene; the change itself happens in the frame run below.
        // The menu's panels are therefore checked in between, while the menu is still the current
        // scene.
        EXPECT_EQ(w.pendingScene(), scenes::kGamePlay);
        for (const char* p : {"MountainLevelPannel", "CityLevelPannel", "StuntLevelPannel", "FreeModePannel"})
            EXPECT_FALSE(Parameter(p)) << p;
        EXPECT_FALSE(m.ModePannel->activeSelf());
        Frames(1);
        EXPECT_EQ(w.sceneName(), scenes::kGamePlay);
    }
}

TEST_F(LevelTest, AModeNumberOutsideTheThreeIsStoredButOpensNothing) {
    fw::SetNetworkOverride(false);
    MainMenuMannager& m = Menu();
    Press("CycleStoreBtnFuntion");
    Press("HumanStoreBtnFunction");
    Press("SelectModeBtnFunction");
    m.LevelModeBtn(7);
    EXPECT_EQ(Pref(keys::LevelMode), 7);
    EXPECT_TRUE(Active("ModePannel"));
    EXPECT_TRUE(Parameter("SelectModePannel"));
    // A level button while free ride is stored writes no level key and still starts the ride.
    SetPref(keys::LevelMode, 0);
    // Level 3 is pressed because a stray write would then show up as 3 against the 0 expected of
    // all three keys.
    m.LevelBtnFunction(3);
    for (auto key : {keys::PointLevels, keys::CityLevels, keys::StuntLevels}) EXPECT_EQ(Pref(key), 0) << key;
    EXPECT_EQ(w.pendingScene(), scenes::kGamePlay);
}

}  // namespace

TEST_F(LevelTest, TheModePanelSpeaksOfTheMapsByTheirNames) {
    // Only the texts are read, so no panel has to be opened first.
    Menu();
    // The free ride and the checkpoint race are ridden on one of the two maps that the next panel offers.
    for (const char* card : {"LevelModeBtn_0Line", "LevelModeBtn_1Line"}) {
        SCOPED_TRACE(card);
        const std::string& line = TextOf(card);
        EXPECT_NE(line.find("Mountain"), std::string::npos) << line;
        EXPECT_NE(line.find("City"), std::string::npos) << line;
    }
    EXPECT_EQ(TextOf("FreeModeLevelBtnFunction_0Title"), "MOUNTAIN");
    EXPECT_EQ(TextOf("FreeModeLevelBtnFunction_1Title"), "CITY");
}

namespace {

TEST_F(LevelTest, EachLevelButtonShowsItsOwnBestTime) {
    SetPref("BestTimeMountain3", 5144);
    SetPref("BestTimeCity3", 6001);
    SetPref("BestTimeStunt0", 4550);
    MainMenuMannager& m = Menu();
    // Times are stored in hundredths of a second: 5144 is 51 seconds and 44 hundredths, shown as
    // 00:51.44, and 6001 carries into the minutes as 01:00.01. A level without a record has an
    // empty label. Level 3 shows its time even though no key has unlocked it.
    const char* expected[3][10] = {{"", "", "", "00:51.44", "", "", "", "", "", ""},
                                   {"", "", "", "01:00.01", "", "", "", "", "", ""},
                                   {"00:45.50", "", "", "", "", "", "", "", "", ""}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kSets[k].name);
        OpenLevels(m, kSets[k]);
        Frames(1);
        for (int i = 0; i < 10; ++i) {
            fw::GameObject* b = Named("LevelBtnFunction_" + std::to_string(i) + "." + kSets[k].suffix);
            ASSERT_NE(b, nullptr);
            fw::Transform* label = b->transform().Find("BestTime");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->gameObject().GetComponent<fw::Text>()->text, expected[k][i]) << i;
        }
        m.BackForAllBtn(kSets[k].mode == 2 ? 6 : (kSets[k].map ? 9 : 8));
    }
    // A record set since the panel was last open shows the next time it opens.
    SetPref("BestTimeCity3", 5900);
    // The loop has already shown this panel with 01:00.01, so a label filled only once would still
    // hold the old time; 5900 must now read 00:59.00.
    OpenLevels(m, kSets[1]);
    Frames(1);
    EXPECT_EQ(Named("LevelBtnFunction_3.city")
                  ->transform()
                  .Find("BestTime")
                  ->gameObject()
                  .GetComponent<fw::Text>()
                  ->text,
              "00:59.00");
}

}  // namespace
