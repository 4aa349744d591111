// Two copies of the game on one store (two windows, or a second start while the first still runs): one buys
// while the other earns rewards. Every coin change reads the saved balance and writes the new one in one
// transaction, so neither copy writes over what the other saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/state/Coins.h"
#include "game/state/PrefKeys.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kStart = 1'000'000;
constexpr int kPurchases = 40;    // 1000 coins each, one colour after another
constexpr int kRewards = 40;      // 500 coins each, as a reward video pays
constexpr int kCheckpoints = 40;  // 10 coins each, with the checkpoints left

class TwoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Log::SetQuiet(true);
        char name[] = "/tmp/fw-two-copies-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir = name;
        path = (dir / "prefs.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
        fw::Log::SetQuiet(false);
    }
    // A copy of the game: opens the store, waits for the go, then does its part and exits.
    template <typename Part>
    pid_t Copy(int goFd, Part part) {
        const pid_t child = ::fork();
        if (child == 0) {
            auto store = fw::PrefsStore::Open(path);
            if (!store->durable()) ::_exit(3);
            fw::PlayerPrefs::SetStore(store.get());
            char go = 0;
            if (::read(goFd, &go, 1) != 1) ::_exit(4);
            part();
            fw::PlayerPrefs::SetStore(nullptr);
            store.reset();
            ::_exit(0);
        }
        return child;
    }
    fs::path dir;
    std::string path;
};

TEST_F(TwoCopiesTest, EveryCoinEarnedAndSpentInEitherCopyIsSaved) {
    fw::PrefsStore::Open(path)->SetInt(keys::TotalCoins, kStart);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const pid_t buyer = Copy(go[0], [] {
        for (int n = 0; n < kPurchases; ++n)
            if (!coins::Spend(1000, {{keys::Numbered(keys::ColorLock, n), 2}})) ::_exit(5);
    });
    const pid_t watcher = Copy(go[0], [] {
        for (int n = 0; n < kRewards; ++n) {
            coins::Add(500);
            coins::Add(10, {{keys::CheckPointRemaining, kCheckpoints - n - 1}});
        }
    });
    ASSERT_EQ(::write(go[1], "gg", 2), 2);
    int buyerStatus = 0, watcherStatus = 0;
    ::waitpid(buyer, &buyerStatus, 0);
    ::waitpid(watcher, &watcherStatus, 0);
    ::close(go[0]);
    ::close(go[1]);
    ASSERT_TRUE(WIFEXITED(buyerStatus) && WEXITSTATUS(buyerStatus) == 0) << buyerStatus;
    ASSERT_TRUE(WIFEXITED(watcherStatus) && WEXITSTATUS(watcherStatus) == 0) << watcherStatus;

    auto store = fw::PrefsStore::Open(path);
    int bought = 0;
    for (int n = 0; n < kPurchases; ++n) bought += store->GetInt(keys::Numbered(keys::ColorLock, n)) == 2;
    EXPECT_EQ(bought, kPurchases);
    EXPECT_EQ(store->GetInt(keys::TotalCoins), kStart - kPurchases * 1000 + kRewards * 510);
}

// The copy that did not make a change sees it within a second: the balance on its screen follows the file.
TEST_F(TwoCopiesTest, TheOtherCopySeesTheSavedBalanceSoon) {
    auto mine = fw::PrefsStore::Open(path);
    mine->SetInt(keys::TotalCoins, 100);
    auto other = fw::PrefsStore::Open(path);
    other->SetInt(keys::TotalCoins, 600);
    mine->RetryUnsaved(std::chrono::steady_clock::now() + std::chrono::seconds(2));
    EXPECT_EQ(mine->GetInt(keys::TotalCoins), 600);
}

}  // namespace
