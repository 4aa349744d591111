// The test rider rides every timed level of the three maps and must reach the finish within the level's time,
// passing every checkpoint in order.

#include <gtest/gtest.h>

#include <cstdio>

#include "content/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "game/session/MyCanvasMannager.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"
#include "tools/bot/TestRider.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {

// In mode 2 the city flag plays no part; levels count from 0.
struct LevelCase {
    int mode;  // 1 checkpoint race, 2 stunt level
    bool city;
    int level;
};

// Also used as the test's name, so it has to be unique and made of letters and digits only: {1,
// true, 3} gives "city3".
std::string Name(const LevelCase& c) {
    return std::string(c.mode == 2 ? "stunt" : c.city ? "city" : "mountain") + std::to_string(c.level);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LevelCase.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << Name(c);
}

class BotRideTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(BotRideTest, FinishesWithinTheLevelsTime) {
    const LevelCase lc = GetParam();
    fw::Log::SetQuiet(true);
    // A store in memory gives each level a fresh start, with no coins carried over from the level
    // before.
    auto store = fw::PrefsStore::Open(":memory:");
    PlayerPrefs::SetStore(store.get());
    MyStaticMannager::ResetForNewRun();
    fw::Time::Reset();
    fw::Input::Reset();
    content::RegisterScenes();
    // The level is picked through the store, so these are written before the scene loads. Each
    // kind of level has its own key for the level number.
    PlayerPrefs::SetInt(keys::LevelMode, lc.mode);
    PlayerPrefs::SetInt(keys::checkpointMode, lc.city ? 1 : 0);
    PlayerPrefs::SetInt(lc.mode == 2 ? keys::StuntLevels
                        : lc.city    ? keys::CityLevels
                                     : keys::PointLevels,
                        lc.level);
    {
        // The inner block destroys the world while the store is still set.
        fw::World w;
        w.MakeCurrent();
        ASSERT_TRUE(w.LoadSceneNow("GamePlay"));
        bot::SetTestRider(w, true);
        // Read after loading but before the first step, while the countdown is still full: 2
        // minutes 30 gives 150 s.
        const float limit = MyStaticMannager::minutes * 60 + MyStaticMannager::seconds;
        const int checkpoints = PlayerPrefs::GetInt(keys::CheckPointRemaining);
        const float dt = 1.0f / 60.0f;
        float t = 0;
        bool finished = false;
        while (t < limit + 1.0f) {
            fw::Input::BeginFrame(dt);
            w.Step(dt);
            t += dt;
            // The finish stops the countdown and pays its 100 coins.
            if (PlayerPrefs::GetInt(keys::TotalCoins) >= 10 * checkpoints + 100) {
                // With 8 checkpoints the mark is 180 coins; the checkpoints' own 80 cannot reach
                // it without the finish.
                finished = true;
                break;
            }
            // A countdown stopped without that pay means the run ended unfinished. The coins are
            // tested first because finishing stops the countdown too, and would otherwise count as
            // a failure.
            if (!MyStaticMannager::Timmer) break;
        }
        std::printf("%-10s finished %d in %6.1f s of %5.0f s, %d of %d checkpoints\n", Name(lc).c_str(),
                    finished, t, limit, checkpoints - PlayerPrefs::GetInt(keys::CheckPointRemaining),
                    checkpoints);
        EXPECT_TRUE(finished) << Name(lc) << ": " << PlayerPrefs::GetInt(keys::CheckPointRemaining)
                              << " checkpoints left after " << t << " s of " << limit;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::CheckPointRemaining), 0);
        w.Clear();
    }
    PlayerPrefs::SetStore(nullptr);
    MyStaticMannager::ResetForNewRun();
}

// Stunt levels leave city false, as there is just one set of them.
std::vector<LevelCase> AllLevels() {
    std::vector<LevelCase> out;
    for (int l = 0; l < 10; ++l) out.push_back({1, false, l});
    for (int l = 0; l < 10; ++l) out.push_back({1, true, l});
    for (int l = 0; l < 10; ++l) out.push_back({2, false, l});
    return out;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, BotRideTest, ::testing::ValuesIn(AllLevels()),
                         [](const auto& tc) { return Name(tc.param); });

}  // namespace
