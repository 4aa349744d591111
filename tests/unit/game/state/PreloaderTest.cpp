// Behind the splash the preloader does what a ride's first frame would otherwise wait for: it hands the
// pictures to the renderer, paints the house advertisements and runs the work set for it, once, on the
// splash's second frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "game/state/Preloader.h"
#include "support/GameSceneTest.h"

namespace {

class PreloaderTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        net = std::make_shared<fw::LocalAdNetwork>();
        fw::SetCurrentAdNetwork(net);
        w.CreateObject("Camera").AddComponent<fw::Camera>();
        preloader = &w.CreateObject("Preloader").AddComponent<Preloader>();
    }
    void TearDown() override {
        fw::SetCurrentAdNetwork(nullptr);
        GameSceneTest::TearDown();
    }
    // The pictures handed to the renderer in the frame just drawn.
    bool Handed(const std::shared_ptr<fw::Texture>& t) {
        const auto& list = w.GetSystem<fw::RenderSystem>().frame().preload;
        return t && std::find(list.begin(), list.end(), t) != list.end();
    }

    std::shared_ptr<fw::LocalAdNetwork> net;
    Preloader* preloader = nullptr;
};

TEST_F(PreloaderTest, PaintsTheHouseAdsAndRunsItsWorkOnTheSecondFrameOnly) {
    int ran = 0;
    preloader->ahead = [&] { ++ran; };
    const auto picture = fw::Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 255));
    preloader->pictures = [&] { return std::vector<std::shared_ptr<fw::Texture>>{picture}; };
    ASSERT_GE(net->houseAds().size(), 2u);

    w.Step(0.02f);
    EXPECT_EQ(ran, 0) << "the splash's first frame is drawn before any work";
    EXPECT_FALSE(Handed(picture));
    w.Step(0.02f);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(Handed(picture));
    // Every house advertisement is painted now, and its picture goes to the driver with this frame, so
    // the first banner of a ride is drawn from it rather than painted then.
    for (int i = 0; i < static_cast<int>(net->houseAds().size()); ++i)
        EXPECT_TRUE(Handed(net->HouseAdPicture(i))) << "house advertisement " << i;
    for (int i = 0; i < 5; ++i) w.Step(0.02f);
    EXPECT_EQ(ran, 1);
}

}  // namespace
