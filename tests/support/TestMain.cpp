// Shared test entry point: engine asserts become test failures instead of aborts, and every test starts and
// ends with the globals reset (the game time here; what else a program sees, through AddGlobalReset).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/TestGlobals.h"

namespace fw::test {
namespace {

std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}

class GlobalResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetGlobals(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ResetGlobals(); }
};

}  // namespace

bool AddGlobalReset(void (*reset)()) {
    Resets().push_back(reset);
    return true;
}

void ResetGlobals() {
    fw::Time::Reset();
    fw::Log::ForgetSaid();  // each test is a run of its own: what is said once is said again
    for (auto* reset : Resets()) reset();
}

}  // namespace fw::test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fw::SetAssertHandler([](const char* expr, const char* file, int line) {
        ADD_FAILURE_AT(file, line) << "engine assert failed: " << expr;
    });
    ::testing::UnitTest::GetInstance()->listeners().Append(new fw::test::GlobalResetListener);
    return RUN_ALL_TESTS();
}
