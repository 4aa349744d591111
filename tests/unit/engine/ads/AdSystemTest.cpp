// The frame drives the current network: events from any thread are raised on the main thread, in order,
// inside the frame between Update and LateUpdate; what the network shows is drawn at the end of the frame.
#include <gtest/gtest.h>

#include <thread>

#include "AdTestSupport.h"
#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/HouseAd.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"

namespace fw::adtest {
namespace {

// Writes the frame phases it sees into a shared list.
struct PhaseProbe : Behaviour<PhaseProbe> {
    // Points at the fixture's list and must be set before the first Step, since Update writes
    // through it unchecked. The list belongs to the base fixture, so it outlives the world that
    // holds this probe.
    std::vector<std::string>* out = nullptr;
    void Update() override { out->push_back("update " + std::to_string(Time::frameCount)); }
    void LateUpdate() override { out->push_back("late " + std::to_string(Time::frameCount)); }
};

class SystemTest : public AdTest {
protected:
    // Resetting the time makes frameCount start at 0, which the expected strings such as "update
    // 0" rely on. The probe gets its list before any frame runs.
    void SetUp() override {
        AdTest::SetUp();
        Time::Reset();
        Input::Reset();
        World::RegisterScene("AdsSystem", [](World& w) { w.CreateObject("probe"); });
        world.MakeCurrent();
        world.LoadSceneNow("AdsSystem");
        world.Find("probe")->AddComponent<PhaseProbe>().out = &seen;
        AdSystem::EnsureIn(world);
    }
    void TearDown() override {
        Draw2D::Clear();
        AdTest::TearDown();
    }
    // Leaves the 2D layer as the frame left it, so a test can read what was drawn; a test that
    // needs a single frame's quads clears the layer itself first.
    void Step() {
        Input::BeginFrame(1.0f / 60);
        world.Step(1.0f / 60);
    }
    World world;
};

TEST_F(SystemTest, EventsFromAnyThreadAreRaisedOnTheMainThreadBetweenUpdateAndLateUpdateInOrder) {
    std::thread::id raisedOn;
    // Each closure copies i, because it runs long after the loop has moved on. The worker only
    // posts and never touches seen, so the list needs no lock.
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            net->Post([this, i, &raisedOn] {
                seen.push_back("event " + std::to_string(i));
                raisedOn = std::this_thread::get_id();
            });
    });
    // Joining first guarantees that all three events are queued before the frame, and lets the
    // next check prove that posting alone raises none of them.
    worker.join();
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](auto& s) { return s.starts_with("event"); }), 0);
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"update 0", "event 0", "event 1", "event 2", "late 0"}));
    EXPECT_EQ(raisedOn, std::this_thread::get_id());

    // A load answered by the network arrives the same way, in the frame after it was asked for.
    seen.clear();
    // Asked for between frames 0 and 1, so the answer has to land between "update 1" and "late 1".
    InterstitialAd::Load(kUnit, {}, [this](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
        seen.push_back(ad ? "loaded" : "not loaded");
    });
    Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"update 1", "loaded", "late 1"}));
}

TEST_F(SystemTest, OneSystemPerWorldHoweverOftenItIsAskedFor) {
    // SetUp has already added the system, so these calls must find that one. The counter alone
    // would not reveal a second system, because an event taken from the queue is gone for the
    // next; the ad's clock below would, by running twice as fast.
    AdSystem& again = AdSystem::EnsureIn(world);
    EXPECT_EQ(&again, &AdSystem::EnsureIn(world));
    int raised = 0;
    net->Post([&raised] { ++raised; });
    Step();
    EXPECT_EQ(raised, 1);
    // One second keeps the ad open through the 30 steps below, which take 30 / 60 = 0.5 s. With
    // two systems pumping the network, elapsed would be near 1.0 instead.
    net->settings.adSeconds = 1.0f;
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load(kUnit, {},
                         [&ad](std::shared_ptr<InterstitialAd> a, std::optional<LoadAdError>) { ad = a; });
    Step();
    ASSERT_TRUE(ad);
    ad->Show();
    for (int i = 0; i < 30; ++i) Step();
    ASSERT_NE(net->shownAd(), nullptr);
    EXPECT_NEAR(net->shownAd()->elapsed, 0.5f, 1e-4f) << "the network's clock moves once per frame";
}

TEST_F(SystemTest, TheBannersAndTheShownAdAreDrawnAtTheEndOfTheFrameAfterEverythingElse) {
    auto top = BannerView::Create(kUnit, AdSize::Banner(), AdPosition::Top);
    auto corner = BannerView::Create(kUnit, AdSize::MediumRectangle(), AdPosition::TopRight);
    top->LoadAd({});
    corner->LoadAd({});
    Step();  // loaded during the frame, drawn at its end
    // Compares rectangles exactly, which works because the expected ones come from the same
    // AdOverlay functions that define the layout. It reads the layer at the time of each call, so
    // it also serves the later frames of this test.
    auto findQuad = [](Rect2D r) {
        for (const Quad2D& q : Draw2D::Items().quads)
            if (q.rect == r) return true;
        return false;
    };
    const Vector2 screen = net->screenSize();
    EXPECT_TRUE(findQuad(AdOverlay::BannerRect(AdSize::Banner(), AdPosition::Top, screen)));
    EXPECT_TRUE(findQuad(AdOverlay::BannerRect(AdSize::MediumRectangle(), AdPosition::TopRight, screen)));

    // Without this the quads of the previous frame would still be in the layer and the emptiness
    // check would fail whatever Hide did.
    Draw2D::Clear();
    top->Hide();
    corner->Hide();
    Step();
    EXPECT_TRUE(Draw2D::Items().quads.empty()) << "hidden banners draw nothing";

    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load(kUnit, {},
                         [&ad](std::shared_ptr<InterstitialAd> a, std::optional<LoadAdError>) { ad = a; });
    Step();
    ASSERT_TRUE(ad);
    ad->Show();
    // Starts the layer afresh so that front() is the first quad of the ad's own frame. That quad
    // must cover the whole screen, and the picture follows it so that it lies on top.
    Draw2D::Clear();
    Step();
    const auto& quads = Draw2D::Items().quads;
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.front().rect, (Rect2D{0, 0, screen.x, screen.y})) << "the ad hides the whole game";
    EXPECT_TRUE(findQuad(AdOverlay::PictureRect(screen)));
    // The check compares texture handles, not pixels, so HouseAdPicture has to return the very
    // texture that was drawn for this creative.
    auto picture = net->HouseAdPicture(ad->creative());
    EXPECT_TRUE(
        std::any_of(quads.begin(), quads.end(), [&](const Quad2D& q) { return q.texture == picture; }));
}

// The origin is the bottom left with y upwards: on 1280x720 a 320x50 banner at the top has x =
// (1280 - 320) / 2 = 480 and y = 720 - 50 = 670. On 2560x1440 the scale is 2, giving 640x100. On
// 1920x720 the height keeps it at 1, so the right-hand banner starts at 1920 - 300 = 1620.
TEST(AdLayoutTest, BannersSitFlushWithTheirEdgesAtTheScreensScale) {
    struct Case {
        AdSize size;
        AdPosition position;
        Vector2 screen;
        Rect2D rect;
    } cases[] = {
        {AdSize::Banner(), AdPosition::Top, {1280, 720}, {480, 670, 320, 50}},
        {AdSize::MediumRectangle(), AdPosition::TopRight, {1280, 720}, {980, 470, 300, 250}},
        {AdSize::Banner(), AdPosition::Top, {2560, 1440}, {960, 1340, 640, 100}},
        {AdSize::MediumRectangle(),
         AdPosition::TopRight,
         {1920, 720},
         {1620, 470, 300, 250}},  // wide: height rules
        {AdSize::Banner(), AdPosition::BottomLeft, {1280, 720}, {0, 0, 320, 50}},
        {AdSize::Banner(), AdPosition::Center, {1280, 720}, {480, 335, 320, 50}},
    };
    for (const Case& c : cases) {
        Rect2D r = AdOverlay::BannerRect(c.size, c.position, c.screen);
        EXPECT_EQ(r, c.rect) << static_cast<int>(c.position) << " on " << c.screen.x << "x" << c.screen.y
                             << ": " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // Pins the numeric values, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(AdPosition::Top), 0);
    EXPECT_EQ(static_cast<int>(AdPosition::TopRight), 3);
    // The picture keeps 16:9 and the close control stays on screen, top right.
    EXPECT_EQ(AdOverlay::PictureRect({1000, 1000}), (Rect2D{0, 218.75f, 1000, 562.5f}));
    Rect2D close = AdOverlay::CloseRect({1280, 720});
    EXPECT_LE(close.xMax(), 1280);
    EXPECT_LE(close.yMax(), 720);
    EXPECT_GT(close.x, 1280 / 2);
}

TEST(HouseAdTest, PicturesShowTheirSkyAtTheTopAndTheirBicycleInTheAccentColour) {
    for (const HouseAd& ad : DefaultHouseAds()) {
        auto t = PaintHouseAd(ad, 320, 180);
        ASSERT_EQ(t->width(), 320);
        ASSERT_EQ(t->height(), 180);
        const auto& px = t->pixels();
        // Pixels are four bytes each, row after row from the bottom, and the fourth byte is
        // ignored. For example at(10, 179), in the top row, starts at byte (179 * 320 + 10) * 4 =
        // 229160.
        auto at = [&](int x, int y) {
            return Color::FromBytes(px[(y * 320 + x) * 4], px[(y * 320 + x) * 4 + 1],
                                    px[(y * 320 + x) * 4 + 2]);
        };
        const Color top = at(10, 179), sky = Color::FromHex(ad.skyTop);
        EXPECT_NEAR(top.r, sky.r, 0.05f) << ad.headline;
        EXPECT_NEAR(top.b, sky.b, 0.05f) << ad.headline;
        const Color accent = Color::FromHex(ad.accent);
        // The accent is rounded to bytes before the comparison because the picture stores bytes;
        // an unrounded colour might equal no pixel at all. Each match adds 1, and more than 100 of
        // the 57600 pixels must match.
        int accentPixels = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                accentPixels +=
                    at(x, y) == Color::FromBytes(static_cast<uint8_t>(std::lround(accent.r * 255)),
                                                 static_cast<uint8_t>(std::lround(accent.g * 255)),
                                                 static_cast<uint8_t>(std::lround(accent.b * 255)));
        EXPECT_GT(accentPixels, 100) << ad.headline << ": the bicycle is missing";
    }
}

}  // namespace
}  // namespace fw::adtest
