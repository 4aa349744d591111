// The colour panel: buying colours, locks shared by every bicycle, painting the three shared body materials,
// the panel's opening and closing, and what a restart keeps.
#include "MenuFixture.h"
#include "content/bike/BikeBuilder.h"
#include "content/bike/BikeSetup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/bike/bicycle_code.h"

namespace {

// The tests press the menu's buttons through the fixture and then compare three things that are
// kept apart: the stored keys for coins and colour locks, the objects on show, and the colours of
// the shared body materials. OpenPaint brings the menu to the colour panel for a chosen bicycle,
// and the two helpers after it read what a player would see and touch there. Some steps call the
// controller directly instead, which lets them try numbers such as -1 or 7 and paint without
// buying first.
class ColourTest : public MenuTest {
protected:
    /// The menu with the bicycle store open on bicycle `bike` and the colour panel open.
    MainMenuMannager& OpenPaint(int bike) {
        fw::SetNetworkOverride(false);
        // Stored before Menu() is called, so the menu finds the bicycle number already in place.
        SetPref(keys::BikeValue, bike);
        MainMenuMannager& m = Menu();
        Press("CycleStoreBtnFuntion");
        Press("ChangeColorMainBtnFunction");
        EXPECT_TRUE(Active("ColorChangePannel"));
        return m;
    }
    // Reads the lock overlay on the panel, not the ColorLockN key, so the tests check display and
    // storage separately.
    bool Locked(int n) const { return Active("MyColorLock." + std::to_string(n)); }
    /// The object the pointer would hit at the centre of a colour's swatch.
    fw::GameObject* HitOnSwatch(int n) {
        Frames(1);  // laid out on screen
        fw::GameObject* swatch = Named("ChangeColorBtnFunction_" + std::to_string(n));
        const fw::Rect2D r = swatch->GetComponent<fw::RectTransform>()->worldRect();
        // The ray goes through the middle of the swatch, so a rect at x 100 with width 80 is hit
        // at x 140. What comes back is whatever takes the pointer there, which is the buy overlay
        // as long as it covers the swatch. Callers read the name straight from the result, so
        // something must lie under that point.
        return w.GetSystem<fw::UiSystem>().Raycast({r.x + r.width * 0.5f, r.y + r.height * 0.5f}).object;
    }
};

TEST_F(ColourTest, ExactlyAThousandCoinsBuysAColourAndItsOverlayGoesAtOnce) {
    MainMenuMannager& m = OpenPaint(0);
    for (int n = 0; n < 6; ++n) EXPECT_TRUE(Locked(n)) << n;
    // The whole overlay is the buy control: a finger on a locked colour buys, it cannot paint.
    EXPECT_EQ(HitOnSwatch(3)->name, "BuyColorBtnFunction_3") << "a locked colour cannot be pressed";
    // One coin short of the price: the purchase must leave the coins, the key and the overlay as
    // they were.
    SetPref(keys::TotalCoins, 999);
    Press("BuyColorBtnFunction_3");
    EXPECT_EQ(Pref(keys::TotalCoins), 999);
    EXPECT_EQ(Pref("ColorLock3"), 0);
    EXPECT_TRUE(Locked(3));
    SetPref(keys::TotalCoins, 1000);
    Press("BuyColorBtnFunction_3");
    EXPECT_EQ(Pref(keys::TotalCoins), 0);
    // An opened colour is stored as 2; the key read 0 while it was locked.
    EXPECT_EQ(Pref("ColorLock3"), 2);
    EXPECT_FALSE(Locked(3));
    for (int n : {0, 1, 2, 4, 5}) EXPECT_TRUE(Locked(n)) << n;
    // The same point now reaches the swatch, because the overlay that took the pointer is gone.
    EXPECT_EQ(HitOnSwatch(3)->name, "ChangeColorBtnFunction_3");
    // A colour number without a key buys nothing.
    SetPref(keys::TotalCoins, 5000);
    // With 5000 coins in hand, lack of money cannot be what stops this purchase.
    m.BuyColorBtnFunction(-1);
    EXPECT_EQ(Pref(keys::TotalCoins), 5000);
}

TEST_F(ColourTest, AColourOpenedOnOneBicycleIsOpenOnEveryBicycle) {
    MainMenuMannager& m = OpenPaint(1);
    SetPref(keys::TotalCoins, 1000);
    Press("BuyColorBtnFunction_5");
    Press("LeftBtnFuntion");  // bicycle 0; the panel stays open
    EXPECT_TRUE(Active("ColorChangePannel"));
    // Runs the lock display again with bicycle 0 on show, so an overlay tied to the bicycle that
    // made the purchase would come back here.
    m.ColorLockSystemFunction();
    EXPECT_FALSE(Locked(5));
    Press("ChangeColorBtnFunction_5");
    EXPECT_EQ(m.TaxiNumberOneMaterial->color, fw::Color(1, 1, 1, 1));
}

// The first three bicycles each paint the material of their own index, and bicycles 3 and 4 paint
// none of the three. Closing the panel is a separate matter: bicycle 2 is painted with the panel
// left open, while colour 7 on bicycle 0 paints nothing and still closes it.
TEST_F(ColourTest, PaintingChangesTheBodyMaterialOfTheBicycleOnShow) {
    struct Case {
        int bike;
        int colour;
        int material;  // which of the three changes; -1 none
        bool panelStaysOpen;
    } cases[] = {
        {0, 0, 0, false},  {1, 1, 1, false}, {2, 3, 2, true},  {0, 7, -1, false},
        {2, -1, -1, true}, {3, 4, -1, true}, {4, 2, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bicycle " + std::to_string(c.bike) + ", colour " + std::to_string(c.colour));
        FirstInstall();
        MainMenuMannager& m = OpenPaint(c.bike);
        const std::shared_ptr<fw::Material> bodies[3] = {m.TaxiNumberOneMaterial, m.TaxiNumberTwoMaterial,
                                                         m.TaxiNumberThreeMaterial};
        // Checked before painting, since colour left over from the preceding case would make the
        // comparison below meaningless.
        for (int i = 0; i < 3; ++i) ASSERT_EQ(bodies[i]->color, content::AuthoredBodyColour(i));
        m.ChangeColorBtnFunction(c.colour);
        for (int i = 0; i < 3; ++i) {
            // For a case with material -1 no index matches, so all three must keep their authored
            // colour. It also means PaintColour is dereferenced only for valid numbers; for 7
            // there is no colour to read.
            const fw::Color expected =
                i == c.material ? *MainMenuMannager::PaintColour(c.colour) : content::AuthoredBodyColour(i);
            EXPECT_EQ(bodies[i]->color, expected) << "material " << i;
        }
        EXPECT_EQ(Active("ColorChangePannel"), c.panelStaysOpen);
        EXPECT_TRUE(Active("MainCamera"));
        EXPECT_FALSE(Active("GerageCamera"));
    }
    // The six colours.
    const fw::Color expected[] = {{0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1},
                                  {1, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}};
    for (int n = 0; n < 6; ++n) EXPECT_EQ(*MainMenuMannager::PaintColour(n), expected[n]) << n;
    // 6 is the first number past the six colours, and it yields an empty optional rather than a
    // default colour.
    EXPECT_FALSE(MainMenuMannager::PaintColour(6).has_value());
}

TEST_F(ColourTest, ThePaintControlPressedTwiceLeavesThePanelAsItWas) {
    MainMenuMannager& m = OpenPaint(0);
    for (bool open : {true, false}) {
        // Sets the starting state by hand, so that the pair of presses is tried from an open panel
        // and from a closed one.
        m.ColorChangePannel->SetActive(open);
        Press("ChangeColorMainBtnFunction");
        EXPECT_EQ(Active("ColorChangePannel"), !open);
        Press("ChangeColorMainBtnFunction");
        EXPECT_EQ(Active("ColorChangePannel"), open);
    }
}

TEST_F(ColourTest, BrowsingRightClosesThePanelAndBrowsingLeftDoesNot) {
    // Bicycle 2 has neighbours on both sides: left goes to 1 and right comes back to 2.
    OpenPaint(2);
    Press("LeftBtnFuntion");
    EXPECT_TRUE(Active("ColorChangePannel"));
    Press("RightBtnFunction");
    EXPECT_FALSE(Active("ColorChangePannel"));
}

TEST_F(ColourTest, TheRideDrawsTheFirstThreeBicyclesWithTheMenusPaint) {
    MainMenuMannager& m = OpenPaint(1);
    // The comparisons below are between pointers, not colours: two materials of equal colour would
    // not pass, because paint applied in the menu has to reach the ride through the same object.
    const std::shared_ptr<fw::Material> bodies[3] = {m.TaxiNumberOneMaterial, m.TaxiNumberTwoMaterial,
                                                     m.TaxiNumberThreeMaterial};
    for (int i = 0; i < 3; ++i) {
        // The menu's own bicycle and one built the way the ride builds it share the one material.
        fw::Transform* paint = m.BikeArray[i]->transform().Find("frameVisual/framePaint");
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->gameObject().GetComponent<fw::MeshRenderer>()->sharedMaterial, bodies[i]);
        bicycle_code& ride = content::BuildBicycle(w, content::BikeSetupOrDefault("hardtail"), {0, 50, 0}, 0);
        // The index alone selects the material. The bicycle built for the ride uses the same setup
        // on each pass, yet gets body 0, 1 or 2.
        EXPECT_EQ(content::PaintBikeBody(ride.gameObject(), i), bodies[i]);
    }
    for (int i = 3; i < 5; ++i) {
        fw::Transform* paint = m.BikeArray[i]->transform().Find("frameVisual/framePaint");
        ASSERT_NE(paint, nullptr);
        const auto& own = paint->gameObject().GetComponent<fw::MeshRenderer>()->sharedMaterial;
        EXPECT_NE(own, nullptr);
        for (const auto& body : bodies) EXPECT_NE(own, body) << "others have paint of their own";
    }
}

TEST_F(ColourTest, ARestartBringsBackTheAuthoredPaintAndKeepsTheOpenedColours) {
    // Comes before the first write, so that the keys set below go to the store that the restart
    // reads back.
    UseFileStore();
    MainMenuMannager& first = OpenPaint(0);
    SetPref(keys::TotalCoins, 3000);
    Press("BuyColorBtnFunction_1");
    Press("ChangeColorBtnFunction_1");
    EXPECT_EQ(first.TaxiNumberOneMaterial->color, fw::Color(0, 0, 1, 1));

    MainMenuMannager& m = Restart();
    EXPECT_EQ(m.TaxiNumberOneMaterial->color, content::AuthoredBodyColour(0));
    EXPECT_EQ(Pref("ColorLock1"), 2);
    // 3000 coins less the 1000 paid for colour 1. The purchase outlives the restart, although the
    // paint does not.
    EXPECT_EQ(Pref(keys::TotalCoins), 2000);
    fw::SetNetworkOverride(false);
    // Walks to the panel by hand, as OpenPaint would call Menu() again instead of using the
    // restarted one.
    Press("CycleStoreBtnFuntion");
    Press("ChangeColorMainBtnFunction");
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Locked(0));
}

}  // namespace
