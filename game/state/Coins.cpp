#include "game/state/Coins.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/Assert.h"
#include "game/state/PrefKeys.h"

namespace coins {
namespace {

void Save(int32_t balance, std::initializer_list<fw::PrefWrite> with) {
    std::vector<fw::PrefWrite> writes;
    writes.reserve(with.size() + 1);
    writes.push_back({keys::TotalCoins, balance});
    writes.insert(writes.end(), with.begin(), with.end());
    fw::PlayerPrefs::Store()->SetInts(writes);
}

}  // namespace

int32_t Balance() {
    return fw::PlayerPrefs::GetInt(keys::TotalCoins);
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
    Save(Sum(Balance(), std::max<int64_t>(amount, 0)), alsoWrite);
}

bool CanPay(int64_t price) {
    FW_ASSERT(price >= 0);
    return price >= 0 && Balance() >= price;
}

bool Spend(int64_t price, std::initializer_list<fw::PrefWrite> bought) {
    if (!CanPay(price)) return false;
    Save(Sum(Balance(), -price), bought);
    return true;
}

}  // namespace coins
