/*
 * Checks how the stored quality setting becomes a level, and how that level becomes the figures
 * the renderer draws with. A level is saved as an integer, read back with Medium standing in for
 * unusable numbers, and turned into a RenderQuality that ApplyStored copies to the renderer's
 * static `quality`. Because that static and the PlayerPrefs store outlive a test, the fixture puts
 * both back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/prefs/PrefsStore.h"
#include "game/state/PrefKeys.h"
#include "game/state/QualityLevel.h"

namespace {

struct QualityLevelTest : ::testing::Test {
    std::unique_ptr<fw::PrefsStore> store = fw::PrefsStore::Open(":memory:");
    void SetUp() override { fw::PlayerPrefs::SetStore(store.get()); }
    void TearDown() override {
        fw::PlayerPrefs::SetStore(nullptr);
        fw::RenderSystem::quality = {};
    }
};

}  // namespace

TEST_F(QualityLevelTest, TheStoredLevelComesBackAndAnythingElseGivesMedium) {
    EXPECT_EQ(quality::Stored(), quality::Level::Medium) << "a store that never saw the setting";
    quality::Store(quality::Level::Low);
    EXPECT_EQ(fw::PlayerPrefs::GetInt(keys::QualityLevel), 1);
    EXPECT_EQ(quality::Stored(), quality::Level::Low);
    // Written with SetInt because Store takes a Level and could not plant a number that names
    // none.
    for (int bad : {4, -1, 99}) {
        fw::PlayerPrefs::SetInt(keys::QualityLevel, bad);
        EXPECT_EQ(quality::Stored(), quality::Level::Medium) << bad;
    }
    EXPECT_EQ(quality::Parse("high"), quality::Level::High);
    EXPECT_EQ(quality::Parse("ultra"), std::nullopt);
    EXPECT_STREQ(quality::Name(quality::Level::Low), "low");
}

TEST_F(QualityLevelTest, EachLevelDrawsLessThanTheOneAboveAndApplyingGivesTheRendererItsFigures) {
    const fw::RenderQuality low = quality::Figures(quality::Level::Low);
    const fw::RenderQuality medium = quality::Figures(quality::Level::Medium);
    const fw::RenderQuality high = quality::Figures(quality::Level::High);
    EXPECT_EQ(high, fw::RenderQuality{}) << "high draws everything at full size";
    EXPECT_LT(low.renderScale, medium.renderScale);
    EXPECT_LT(medium.renderScale, high.renderScale);
    EXPECT_GE(low.renderScale, 0.5f);
    // Equality is allowed here, so neighbouring levels may share a shadow map size, while the
    // render scale must differ at each step.
    EXPECT_LE(medium.shadowMapSize, high.shadowMapSize);
    EXPECT_LE(low.drawDistanceScale, medium.drawDistanceScale);
    EXPECT_LT(medium.drawDistanceScale, high.drawDistanceScale);
    EXPECT_GT(low.maxDrawDistance, 0.0f);
    EXPECT_LT(low.maxDrawDistance, medium.maxDrawDistance);
    EXPECT_LE(low.maxBlended, medium.maxBlended);
    EXPECT_GT(low.maxBlended, 0) << "skid marks still show at low";
    // High holds -1, which is below low's positive count, so maxBlended is compared only between
    // low and medium.
    EXPECT_EQ(high.maxBlended, -1);

    quality::Store(quality::Level::Low);
    quality::ApplyStored();
    EXPECT_EQ(fw::RenderSystem::quality, low);
}
