#pragma once
// For a test that breaks an engine contract on purpose: while a BrokenContracts lives, a failed assert or a
// broken contract is counted instead of failing the test, and the code goes on with its release-build repair.

#include "engine/core/Assert.h"

namespace fw::test {

class BrokenContracts {
public:
    BrokenContracts() : outer_(fw::CurrentAssertHandler()) {
        count_ = 0;
        fw::SetAssertHandler(&Count);
    }
    ~BrokenContracts() { fw::SetAssertHandler(outer_); }
    BrokenContracts(const BrokenContracts&) = delete;
    BrokenContracts& operator=(const BrokenContracts&) = delete;

    /// Contracts broken since this was made (or since the last Take), then back to 0.
    int Take() {
        const int n = count_;
        count_ = 0;
        return n;
    }

private:
    static void Count(const char*, const char*, int) { ++count_; }
    static inline int count_ = 0;
    fw::AssertHandler outer_;
};

}  // namespace fw::test
