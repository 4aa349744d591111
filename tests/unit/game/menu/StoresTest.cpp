// The bicycle and rider stores: browsing with wrap-around, ownership of the first items, prices, purchases,
// the hand-over of the confirmed choice to the ride, and the rider carousel.
#include "MenuFixture.h"

namespace {

TEST_F(HandMadeMenuTest, BrowsingWrapsAroundBothWaysAndStaysPutWithOneBicycle) {
    // A step past either end comes out at the other: with three bicycles, right from 2 gives 0 and
    // left from 0 gives 2. With one bicycle, both ways give 0.
    struct Case {
        int bikes;
        int from;
        bool right;
        int to;
    } cases[] = {
        {3, 0, true, 1}, {3, 2, true, 0},  {3, 0, false, 2}, {3, 1, false, 0},
        {1, 0, true, 0}, {1, 0, false, 0}, {5, 4, true, 0},  {5, 0, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bikes) + " bicycles, from " + std::to_string(c.from) +
                     (c.right ? " right" : " left"));
        w.Clear();
        MainMenuMannager& m = Controller(c.bikes);
        fw::PlayerPrefs::SetInt(keys::BikeValue, c.from);
        m.CycleStoreAfterAdsShowFun();
        EXPECT_EQ(ActiveBike(m), c.from);
        if (c.right)
            m.RightBtnFunction();
        else
            m.LeftBtnFuntion();
        // Three records of the browsed bicycle have to agree: the BikeNumber member, the model on
        // show and the BikeValue preference. The preference keys::BikeNumber is something else:
        // the bicycle last confirmed.
        EXPECT_EQ(m.BikeNumber, c.to);
        EXPECT_EQ(ActiveBike(m), c.to);
        EXPECT_EQ(fw::PlayerPrefs::GetInt(keys::BikeValue), c.to);
    }
}

TEST_F(MenuTest, TheFirstOpeningOfEachStoreShowsItsFirstItemOwnedWithTheSelectControl) {
    fw::SetNetworkOverride(false);
    Menu();
    Press("CycleStoreBtnFuntion");
    // Ownership is a preference stored under the name of the item's own object, with 1 for owned,
    // so renaming a bicycle object would lose its purchase.
    EXPECT_EQ(Pref("CycleHardtail"), 1);
    EXPECT_TRUE(Active("CycleHardtail"));
    EXPECT_TRUE(Active("SelectBtn"));
    EXPECT_FALSE(Active("BuyBtn"));
    EXPECT_FALSE(Active("BusPrice"));
    EXPECT_EQ(TextOf("CycleTitle"), "Hardtail");

    Press("HumanStoreBtnFunction");
    EXPECT_EQ(Pref("Rider0"), 1);
    EXPECT_EQ(Pref("Rider1"), 0);
    EXPECT_TRUE(Active("SelectHumanBtn"));
    EXPECT_FALSE(Active("BuyHumanBtn"));
    EXPECT_FALSE(Active("HumanPrice"));
    // Of the bicycles only the browsed one is shown, but all eight riders are on stage together,
    // and the browsed one is told apart by its place.
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(Active("Rider" + std::to_string(c)));
    EXPECT_FALSE(Active("Ring"));
    EXPECT_FALSE(Active("CycleHardtail"));
}

TEST_F(MenuTest, PricesFollowThePlaceInTheStoreAndExactlyThePriceBuysIt) {
    fw::SetNetworkOverride(false);
    MainMenuMannager& m = Menu();
    Press("CycleStoreBtnFuntion");
    // Bicycles: i x 50000.
    for (int i = 1; i <= 4; ++i) {
        // A bicycle that is not owned swaps the select control for the buy control and a price;
        // bicycle 3 shows 150000.
        Press("RightBtnFunction");
        EXPECT_TRUE(Active("BusPrice"));
        EXPECT_TRUE(Active("BuyBtn"));
        EXPECT_FALSE(Active("SelectBtn"));
        EXPECT_EQ(m.PriceText->text, std::to_string(i * 50000));
    }
    Press("RightBtnFunction");  // back to bicycle 0, owned
    Press("RightBtnFunction");  // bicycle 1
    // One coin short: the balance, the ownership mark and the buy control must stay as they were.
    // With the full 50000, the same press takes the balance to exactly 0.
    SetPref(keys::TotalCoins, 49999);
    Press("BuyBtnFunction");
    EXPECT_EQ(Pref(keys::TotalCoins), 49999);
    EXPECT_EQ(Pref("CycleFullsuspension"), 0);
    EXPECT_TRUE(Active("BuyBtn"));
    SetPref(keys::TotalCoins, 50000);
    Press("BuyBtnFunction");
    EXPECT_EQ(Pref(keys::TotalCoins), 0);
    EXPECT_EQ(Pref("CycleFullsuspension"), 1);
    EXPECT_TRUE(Active("SelectBtn"));
    EXPECT_FALSE(Active("BuyBtn"));
    EXPECT_FALSE(Active("BusPrice"));

    // Riders: c x 50000, rider 7 for 350000.
    Press("HumanStoreBtnFunction");
    // Left from rider 0 wraps to rider 7, whose price is 7 x 50000 = 350000.
    Press("LeftCBtn");
    EXPECT_EQ(Pref(keys::CurrentChar), 7);
    EXPECT_EQ(m.HumanPriceText->text, "350000");
    SetPref(keys::TotalCoins, 349999);
    Press("BuyHumanBtnFunction");
    EXPECT_EQ(Pref("Rider7"), 0);
    EXPECT_EQ(Pref(keys::TotalCoins), 349999);
    SetPref(keys::TotalCoins, 350000);
    Press("BuyHumanBtnFunction");
    EXPECT_EQ(Pref("Rider7"), 1);
    EXPECT_EQ(Pref(keys::TotalCoins), 0);
    EXPECT_TRUE(Active("SelectHumanBtn"));
    EXPECT_FALSE(Active("HumanPrice"));
    Press("RightCBtn");  // round to rider 0, owned
    EXPECT_TRUE(Active("SelectHumanBtn"));
    // The first press goes from rider 0 to rider 1. Rider 7 is left out because it is owned by now
    // and its price was checked above.
    for (int c = 1; c < 7; ++c) {
        Press("RightCBtn");
        EXPECT_EQ(m.HumanPriceText->text, std::to_string(c * 50000)) << c;
    }
}

TEST_F(MenuTest, RiderBrowsingWrapsAtTheEndsOfTheEight) {
    fw::SetNetworkOverride(false);
    MainMenuMannager& m = Menu();
    struct Case {
        int from;
        bool right;
        int to;
    } cases[] = {{7, true, 0}, {0, false, 7}, {3, true, 4}, {3, false, 2}};
    for (const Case& c : cases) {
        SetPref(keys::CurrentChar, c.from);
        if (c.right)
            m.RightCBtn();
        else
            m.LeftCBtn();
        EXPECT_EQ(Pref(keys::CurrentChar), c.to) << c.from << (c.right ? " right" : " left");
    }
}

TEST_F(MenuTest, TheRideUsesTheBicycleAndRiderLastSelectedNotTheLastBrowsed) {
    fw::SetNetworkOverride(false);
    MainMenuMannager& m = Menu();
    // Marked as owned by hand, so both can be selected without paying. The roadster is bicycle 2,
    // two steps right of the first.
    SetPref("CycleRoadster", 1);
    SetPref("Rider5", 1);
    Press("CycleStoreBtnFuntion");
    Press("RightBtnFunction");
    Press("RightBtnFunction");
    Press("HumanStoreBtnFunction");  // roadster confirmed
    for (int i = 0; i < 5; ++i) Press("RightCBtn");
    Press("SelectModeBtnFunction");  // rider 5 confirmed
    // Moving forward is what confirms: HumanStoreBtnFunction stores the bicycle on show in
    // BikeNumber, and SelectModeBtnFunction stores the rider on show in MyCharcter. Browsing moves
    // BikeValue and CurrentChar instead.
    EXPECT_EQ(Pref(keys::BikeNumber), 2);
    EXPECT_EQ(Pref(keys::MyCharcter), 5);

    // Browse both stores again and leave them without selecting.
    m.BackForAllBtn(4);
    Press("CycleStoreBtnFuntion");
    EXPECT_TRUE(Active("CycleRoadster")) << "the store reopens on the bicycle last browsed";
    Press("RightBtnFunction");
    Press("BackForAllBtn_2");
    EXPECT_EQ(Pref(keys::BikeValue), 3);
    EXPECT_EQ(Pref(keys::BikeNumber), 2);
    Press("CycleStoreBtnFuntion");
    EXPECT_TRUE(Active("CycleBmx"));
    EXPECT_EQ(m.PriceText->text, "150000") << "the bicycle's own price";
    // Back to the owned roadster, since the forward step that follows confirms the bicycle on
    // show.
    Press("LeftBtnFuntion");
    Press("HumanStoreBtnFunction");
    Press("RightCBtn");
    Press("BackForAllBtn_3");
    EXPECT_EQ(Pref(keys::CurrentChar), 6);
    EXPECT_EQ(Pref(keys::MyCharcter), 5);
    EXPECT_EQ(Pref(keys::BikeNumber), 2) << "back from the riders keeps the bicycle confirmed on the way in";
}

// Eight riders and places on a line, one metre apart; the carousel at 2 m/s.
class CarouselTest : public HandMadeMenuTest {
protected:
    // Rider k starts on place k, the resting state for CurrentChar 0. With that preference at 0,
    // the frame run here has no rider to move.
    MainMenuMannager& Carousel(float speed) {
        MainMenuMannager& m = Controller(1);
        m.speed = speed;
        for (int k = 0; k < 8; ++k) {
            auto& place = Obj("MyWaypoints." + std::to_string(k), true);
            place.transform().SetPosition({static_cast<float>(k), 0.0f, 0.5f * static_cast<float>(k % 2)});
            m.MyWaypoints.push_back(&place);
            auto& rider = Obj("Rider" + std::to_string(k));
            rider.transform().SetPosition(place.transform().position());
            m.MyCharcter.push_back(&rider);
        }
        Frames(1);
        return m;
    }
    static fw::Vector3 At(const fw::GameObject* g) { return g->transform().position(); }
};

TEST_F(CarouselTest, RidersGlideAtTheCarouselSpeedAndStopExactlyOnTheirPlaces) {
    MainMenuMannager& m = Carousel(2.0f);
    m.RightCBtn();  // rider 1 to the front: every rider moves one place down the line
    // Taken after the press and before the next frame, so the difference is the glide of one frame
    // alone.
    std::vector<fw::Vector3> before;
    for (fw::GameObject* r : m.MyCharcter) before.push_back(At(r));
    Frames(1);
    const float step = 2.0f * fw::Time::smoothDeltaTime;
    for (int r = 1; r < 8; ++r) {
        const fw::Vector3 moved = At(m.MyCharcter[r]) - before[r];
        EXPECT_NEAR(moved.magnitude(), step, 1e-5f) << "rider " << r;
    }
    // Rider 0 goes round to the far end (place 7): 7 m away, so 3.5 s at 2 m/s.
    Frames(170);
    EXPECT_NE(At(m.MyCharcter[0]).x, 7.0f);
    Frames(30);
    for (int r = 0; r < 8; ++r) {
        // With rider 1 in front, rider r belongs on place (r + 7) % 8: rider 1 on 0, rider 7 on 6,
        // rider 0 on 7. The comparison is exact, so the last step has to land on the place and not
        // just near it.
        const fw::Vector3 place = At(m.MyWaypoints[(r + 7) % 8]);
        const fw::Vector3 at = At(m.MyCharcter[r]);
        EXPECT_EQ(at.x, place.x) << "rider " << r;
        EXPECT_EQ(at.y, place.y);
        EXPECT_EQ(at.z, place.z);
    }
}

TEST_F(CarouselTest, WithSpeedZeroOrAnIndexOutsideTheEightNoRiderMoves) {
    // Speed 0 is tried with the valid rider 3, so the speed alone holds the riders back; 8 and -1
    // lie just outside 0 to 7.
    for (auto [speed, shown] : {std::pair{0.0f, 3}, std::pair{2.0f, 8}, std::pair{2.0f, -1}}) {
        SCOPED_TRACE("speed " + std::to_string(speed) + ", rider " + std::to_string(shown));
        w.Clear();
        // Preferences outlive w.Clear(), so without this reset the 3 from the first case would set
        // the riders moving in Carousel's own frame of the second.
        fw::PlayerPrefs::SetInt(keys::CurrentChar, 0);
        MainMenuMannager& m = Carousel(speed);
        fw::PlayerPrefs::SetInt(keys::CurrentChar, shown);
        Frames(20);
        for (int r = 0; r < 8; ++r) EXPECT_EQ(At(m.MyCharcter[r]).x, static_cast<float>(r));
    }
}

TEST_F(MenuTest, TheStageShowsTheRiderLastBrowsedInFrontWhenTheMenuOpens) {
    SetPref(keys::CurrentChar, 5);
    MainMenuMannager& m = Menu();
    for (int c = 0; c < 8; ++c) {
        const fw::Vector3 at = m.MyCharcter[c]->transform().position();
        // Places are counted round from the front: rider 5 is on place 0, rider 4 on place 7. The
        // + 8 is needed because % of a negative number does not wrap to a positive one in C++.
        const fw::Vector3 place = m.MyWaypoints[(c - 5 + 8) % 8]->transform().position();
        EXPECT_LT((at - place).magnitude(), 1e-4f) << "rider " << c;
    }
}

}  // namespace
