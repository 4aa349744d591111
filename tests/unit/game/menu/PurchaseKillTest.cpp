// A purchase is one save: a child process buys bicycles, riders and colours through the menu's own buy
// operations on a store file, and is killed (SIGKILL) at random moments. Whatever moment the kill hits, the
// saved coins are exactly the starting coins less the prices of what is saved as owned.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <random>
#include <set>
#include <thread>

#include "MenuFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBikes = 4;              // bicycle i costs i x 50000
constexpr int kRiders = 4;             // rider c costs c x 50000
constexpr int kColours = 6;            // 1000 each
constexpr int32_t kStart = 1'000'000;  // enough for everything: 300000 + 300000 + 6000

class PurchaseKillTest : public HandMadeMenuTest {
protected:
    void SetUp() override {
        HandMadeMenuTest::SetUp();
        dir = fs::path(::testing::TempDir()) / ("purchase_kill_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.db").string();
    }
    void TearDown() override {
        HandMadeMenuTest::TearDown();
        fs::remove_all(dir);
    }

    // The child: on a fresh store with kStart coins, buys everything the stores sell, says so, and waits to
    // be killed.
    [[noreturn]] void BuyEverything(int readyFd) {
        auto file = fw::PrefsStore::Open(path);
        if (!file->durable()) ::_exit(3);
        fw::PlayerPrefs::SetStore(file.get());
        MainMenuMannager& m = Controller(kBikes);
        for (int c = 0; c < kRiders; ++c) m.MyCharcter.push_back(&Obj("Rider" + std::to_string(c)));
        char signal = 'r';
        if (::write(readyFd, &signal, 1) != 1) ::_exit(4);
        fw::PlayerPrefs::SetInt(keys::TotalCoins, kStart);
        for (int i = 1; i < kBikes; ++i) {
            m.BikeNumber = i;
            m.BuyBtnFunction();
        }
        for (int c = 1; c < kRiders; ++c) {
            fw::PlayerPrefs::SetInt(keys::CurrentChar, c);
            m.BuyHumanBtnFunction();
        }
        for (int n = 0; n < kColours; ++n) m.BuyColorBtnFunction(n);
        signal = 'd';
        if (::write(readyFd, &signal, 1) != 1) ::_exit(5);
        for (;;) ::pause();
    }

    /// Starts a buyer on a fresh store; returns its pid, with `fd` the end that reads its signals.
    pid_t StartBuyer(int& fd) {
        for (const char* f : {"", "-wal", "-shm"}) fs::remove(path + f);
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            BuyEverything(pipeFds[1]);
        }
        ::close(pipeFds[1]);
        fd = pipeFds[0];
        return child;
    }

    fs::path dir;
    std::string path;
};

TEST_F(PurchaseKillTest, AKillAtAnyMomentLeavesEveryPurchaseWholeOrNotMade) {
    constexpr int kKills = 200;
    // How long the buying takes here, so that the kills fall all over it.
    int fd = -1;
    pid_t child = StartBuyer(fd);
    ASSERT_GT(child, 0);
    char byte = 0;
    ASSERT_EQ(::read(fd, &byte, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(::read(fd, &byte, 1), 1);
    const auto buying = std::chrono::steady_clock::now() - start;
    ::close(fd);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const auto windowUs = std::chrono::duration_cast<std::chrono::microseconds>(buying).count() * 11 / 10 + 1;

    std::mt19937 random(20261225);
    std::uniform_int_distribution<long long> delayUs(0, windowUs);
    std::set<int> ownedCounts;  // how far the buying had got at each kill, to show the kills are spread
    int halfDone = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        child = StartBuyer(fd);
        ASSERT_GT(child, 0);
        const ssize_t got = ::read(fd, &byte, 1);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(fd);
        ASSERT_EQ(got, 1) << "the buyer did not start; exit status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        auto saved = fw::PrefsStore::Open(path);
        ASSERT_TRUE(saved->durable());
        int64_t spent = 0;
        int owned = 0;
        for (int i = 1; i < kBikes; ++i)
            if (saved->GetInt("Bike" + std::to_string(i)) != 0) spent += i * 50000LL, ++owned;
        for (int c = 1; c < kRiders; ++c)
            if (saved->GetInt("Rider" + std::to_string(c)) != 0) spent += c * 50000LL, ++owned;
        for (int n = 0; n < kColours; ++n)
            if (saved->GetInt(keys::Numbered(keys::ColorLock, n)) == keys::kUnlocked) spent += 1000, ++owned;
        // Killed before the starting coins were saved: nothing can have been bought.
        const int64_t expected = saved->HasKey(keys::TotalCoins) ? kStart - spent : -spent;
        ownedCounts.insert(saved->HasKey(keys::TotalCoins) ? owned : -1);
        if (saved->GetInt(keys::TotalCoins) != expected) {
            ++halfDone;
            ADD_FAILURE() << "kill " << kill << ": " << saved->GetInt(keys::TotalCoins)
                          << " coins saved with " << owned << " items owned, which cost " << spent;
        }
    }
    EXPECT_EQ(halfDone, 0) << "purchases half done in " << kKills << " kills";
    EXPECT_GE(ownedCounts.size(), 5u) << "the kills should land all over the buying";
}

// The three stores with the balance at the top of the range: each takes exactly its price.
TEST_F(HandMadeMenuTest, PurchasesFromTheTopOfTheRangeTakeExactlyTheirPrice) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    MainMenuMannager& m = Controller(kBikes);
    for (int c = 0; c < 8; ++c) m.MyCharcter.push_back(&Obj("Rider" + std::to_string(c)));
    fw::PlayerPrefs::SetInt(keys::TotalCoins, kMax);
    m.BikeNumber = 3;
    m.BuyBtnFunction();
    EXPECT_EQ(fw::PlayerPrefs::GetInt(keys::TotalCoins), kMax - 150000);
    EXPECT_EQ(fw::PlayerPrefs::GetInt("Bike3"), keys::kOwned);
    fw::PlayerPrefs::SetInt(keys::TotalCoins, kMax);
    fw::PlayerPrefs::SetInt(keys::CurrentChar, 7);
    m.BuyHumanBtnFunction();
    EXPECT_EQ(fw::PlayerPrefs::GetInt(keys::TotalCoins), kMax - 350000);
    EXPECT_EQ(fw::PlayerPrefs::GetInt("Rider7"), keys::kOwned);
    fw::PlayerPrefs::SetInt(keys::TotalCoins, kMax);
    m.BuyColorBtnFunction(5);
    EXPECT_EQ(fw::PlayerPrefs::GetInt(keys::TotalCoins), kMax - 1000);
    EXPECT_EQ(fw::PlayerPrefs::GetInt("ColorLock5"), keys::kUnlocked);
}

}  // namespace
