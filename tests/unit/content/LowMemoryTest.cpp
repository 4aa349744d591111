// Low memory: the sound and menu picture caches let go of what only they hold; what the game still uses
// stays, and a dropped file is loaded again when it is next asked for.
#include <gtest/gtest.h>

#include <memory>

#include "content/effects/Effects.h"
#include "content/menu/MenuLinks.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/Lifecycle.h"
#include "engine/platform/Paths.h"
#include "engine/render/Texture.h"

namespace {

TEST(LowMemory, CachesDropWhatOnlyTheyHold) {
    fw::Log::SetQuiet(true);
    fw::SetAssetsDir(FW_SOURCE_ASSETS);
    std::shared_ptr<fw::AudioClip> held = content::LoadSound("click");
    ASSERT_NE(held, nullptr);
    std::weak_ptr<fw::AudioClip> unheld = content::LoadSound("checkpoint");
    ASSERT_FALSE(unheld.expired()) << "the cache keeps it";
    std::shared_ptr<fw::Texture> picture = content::LoadMenuPicture("sponsor_first.png");
    ASSERT_NE(picture, nullptr);
    std::weak_ptr<fw::Texture> unheldPicture = content::LoadMenuPicture("sponsor_second.png");
    ASSERT_FALSE(unheldPicture.expired());
    // Cached: asked again, the same objects.
    EXPECT_EQ(content::LoadSound("click"), held);
    EXPECT_EQ(content::LoadSound("checkpoint"), unheld.lock());

    const std::size_t before = fw::Log::LineCount();
    fw::ReportLowMemory();
    EXPECT_TRUE(fw::Log::Contains("Low memory: dropping caches", before));
    EXPECT_EQ(content::LoadSound("click"), held);
    EXPECT_EQ(content::LoadMenuPicture("sponsor_first.png"), picture);
    // What only the caches held is gone, and loaded again when asked for.
    EXPECT_TRUE(unheld.expired());
    EXPECT_TRUE(unheldPicture.expired());
    std::shared_ptr<fw::AudioClip> again = content::LoadSound("checkpoint");
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->frames(), 0);
    std::shared_ptr<fw::Texture> pictureAgain = content::LoadMenuPicture("sponsor_second.png");
    ASSERT_NE(pictureAgain, nullptr);
    EXPECT_EQ(pictureAgain->width(), picture->width());
    fw::SetAssetsDir("");
}

}  // namespace
