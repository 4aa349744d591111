// The coin routine: sums held inside the 32-bit range, payments that stop at the top, prices taken only when
// the whole price is there and saved with what they buy; and the rewards that pay through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/MyAdmobAds_Manager.h"
#include "game/state/Coins.h"
#include "game/state/PrefKeys.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// gtest builds a new fixture for each test, so every test starts from an empty in-memory store and
// no balance carries over from another.
class CoinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = fw::PrefsStore::Open(":memory:");
        fw::PlayerPrefs::SetStore(store.get());
    }
    // The global pointer is cleared while `store` still exists. The member is destroyed only after
    // TearDown, so PlayerPrefs never points at a freed store.
    void TearDown() override { fw::PlayerPrefs::SetStore(nullptr); }
    static int Pref(std::string_view key) { return fw::PlayerPrefs::GetInt(key); }
    static void SetPref(std::string_view key, int v) { fw::PlayerPrefs::SetInt(key, v); }
    std::unique_ptr<fw::PrefsStore> store;
};

TEST(CoinSumTest, StopsAtTheLimitsInsteadOfWrapping) {
    struct Row {
        int32_t coins;
        // The amount is 64 bits wide, so it can itself lie far outside the 32-bit range. With kMax
        // plus the largest int64_t even a 64-bit sum would overflow, so clamping after a plain
        // 64-bit addition would fail that row, as it would the kMin + 1 row at the other end.
        int64_t add;
        int32_t result;
    } rows[] = {{0, 500, 500},
                {310, 310, 620},
                {-5, 500, 495},
                {kMax - 100, 500, kMax},
                {1'500'000'000, 1'500'000'000, kMax},
                {kMax, kMax, kMax},
                {kMax, std::numeric_limits<int64_t>::max(), kMax},
                {50000, -50000, 0},
                {kMin, kMin, kMin},
                {kMin + 1, std::numeric_limits<int64_t>::min(), kMin}};
    for (const Row& r : rows) EXPECT_EQ(coins::Sum(r.coins, r.add), r.result) << r.coins << " + " << r.add;
}

TEST_F(CoinsTest, PaymentsStopAtTheTopAndAreSavedWithWhatComesWithThem) {
    struct Row {
        int32_t before;
        int64_t amount;
        // In the last row the payment counts from 0, so -20 plus 10 gives 10 and not -10. This
        // differs from coins::Sum, where -5 plus 500 gives 495.
        int32_t after;
    } rows[] = {{0, 10, 10}, {kMax - 5, 10, kMax}, {kMax - 50, 100, kMax}, {kMax, 100, kMax}, {-20, 10, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.before) + " + " + std::to_string(r.amount));
        SetPref(keys::TotalCoins, r.before);
        coins::Add(r.amount, {{keys::CheckPointRemaining, 7}});
        EXPECT_EQ(Pref(keys::TotalCoins), r.after);
        EXPECT_EQ(Pref(keys::CheckPointRemaining), 7);
        // Cleared so that the 7 expected in the next row can only come from that row's own Add.
        SetPref(keys::CheckPointRemaining, 0);
    }
}

TEST_F(CoinsTest, APriceIsTakenOnlyWhenAllOfItIsThere) {
    struct Row {
        int32_t balance;
        int64_t price;
        // A price equal to the balance is accepted and leaves 0. A price of 0 succeeds from a
        // balance of 0 but is refused from -1, and a refusal leaves even a negative balance as it
        // was stored.
        bool bought;
        int32_t after;
    } rows[] = {{49999, 50000, false, 49999},
                {50000, 50000, true, 0},
                {kMax, 350000, true, kMax - 350000},
                {0, 0, true, 0},
                {-1, 0, false, -1},
                {kMin, 1000, false, kMin},
                {999, 1000, false, 999},
                {kMax, kMax, true, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.balance) + " for " + std::to_string(r.price));
        SetPref(keys::TotalCoins, r.balance);
        SetPref("Item", 0);
        EXPECT_EQ(coins::Spend(r.price, {{"Item", keys::kOwned}}), r.bought);
        EXPECT_EQ(Pref(keys::TotalCoins), r.after);
        // The item follows the outcome: owned after a purchase, still 0 after a refusal, so coins
        // and goods never change apart.
        EXPECT_EQ(Pref("Item"), r.bought ? keys::kOwned : 0);
    }
}

TEST_F(CoinsTest, RewardsPayThroughTheSameRoutineUpToTheTop) {
    // 0 and 4: 500 free coins; 3: the balance doubled. A negative balance (an edited store) is not doubled,
    // and free coins count from 0, not from it.
    struct Row {
        int code;
        // kMax / 2 + 1 is 1073741824, the smallest balance whose double, 2147483648, passes the
        // top by one. Likewise kMax - 499 plus 500 is one too many.
        int32_t before, after;
    } rows[] = {{0, kMax - 100, kMax},   {4, kMax - 499, kMax}, {4, kMax, kMax}, {3, 1234, 2468},
                {3, kMax / 2 + 1, kMax}, {3, kMax, kMax},       {3, -40, -40},   {0, -40, 500}};
    fw::Log::SetQuiet(true);
    for (const Row& r : rows) {
        SCOPED_TRACE("code " + std::to_string(r.code) + " from " + std::to_string(r.before));
        SetPref(keys::TotalCoins, r.before);
        // GiveReward takes no argument; the reward code reaches it through the store.
        SetPref(keys::RewardedVideoType, r.code);
        MyAdmobAds_Manager().GiveReward();  // no menu or session is open: only the coins change
        EXPECT_EQ(Pref(keys::TotalCoins), r.after);
    }
    fw::Log::SetQuiet(false);
}

}  // namespace
