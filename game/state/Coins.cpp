#include "game/state/Coins.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "engine/core/Assert.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace coins {
namespace {

// Every change reads the balance saved in the file and writes the new one in one transaction, so a second
// copy of the game on the same store loses none of this one's coins, nor this one any of its.
bool Change(const std::function<std::optional<int32_t>(int32_t)>& change,
            std::initializer_list<fw::PrefWrite> with) {
    return fw::PlayerPrefs::Store()->Update(keys::TotalCoins, change, std::span(with.begin(), with.size()));
}

}  // namespace

int32_t Balance() {
    return stored::Read(keys::TotalCoins);
}

int32_t Sum(int32_t balance, int64_t amount) {
    // Both fit in 64 bits with room to spare: amounts are 32-bit balances or prices.
    const int64_t sum =
        static_cast<int64_t>(balance) + std::clamp<int64_t>(amount, INT32_MIN * 2LL, INT32_MAX * 2LL);
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void Add(int64_t amount, std::initializer_list<fw::PrefWrite> alsoWrite) {
    FW_ASSERT(amount >= 0);
    const int64_t pay = std::max<int64_t>(amount, 0);
    // A balance below 0 (an edited store) is a fault, read as 0: coins earned count from there.
    Change([pay](int32_t balance) { return Sum(std::max(balance, 0), pay); }, alsoWrite);
}

bool CanPay(int64_t price) {
    FW_ASSERT(price >= 0);
    return price >= 0 && Balance() >= price;
}

bool Spend(int64_t price, std::initializer_list<fw::PrefWrite> bought) {
    FW_ASSERT(price >= 0);
    if (price < 0) return false;
    return Change(
        [price](int32_t balance) -> std::optional<int32_t> {
            if (balance < price) return std::nullopt;
            return Sum(balance, -price);
        },
        bought);
}

void Double() {
    Change([](int32_t balance) { return balance > 0 ? Sum(balance, balance) : balance; }, {});
}

}  // namespace coins
