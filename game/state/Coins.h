#pragma once
// The coin balance, saved under "TotalCoins": the one routine every payment and every price goes through.
// Payments stop at the largest 32-bit balance instead of wrapping around; a price is taken only when the
// whole of it is there, and in the same save as what it buys, so a purchase is never half done. Each change
// reads the saved balance and writes the new one in one transaction: two copies of the game on one store
// lose none of each other's coins.

#include <cstdint>
#include <initializer_list>

#include "engine/prefs/PrefsStore.h"

namespace coins {

/// The largest balance: payments beyond it are lost, never wrapped to a negative balance.
inline constexpr int32_t kMaxBalance = INT32_MAX;

/// The balance now.
int32_t Balance();
/// `balance` + `amount` (either sign), held inside the 32-bit range.
int32_t Sum(int32_t balance, int64_t amount);
/// Pays `amount` (>= 0) into the balance; `alsoWrite` is saved in the same transaction as the new balance.
void Add(int64_t amount, std::initializer_list<fw::PrefWrite> alsoWrite = {});
/// True when the balance holds the whole of `price` (>= 0).
bool CanPay(int64_t price);
/// Takes `price` (>= 0) from the balance and saves `bought` with it in one transaction. False, with nothing
/// written, when the balance does not hold the whole price.
bool Spend(int64_t price, std::initializer_list<fw::PrefWrite> bought);
/// Doubles a positive balance (the double-coins reward); a balance of 0 or below stays as it is.
void Double();

}  // namespace coins
