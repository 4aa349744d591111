// Shared test entry point: engine asserts become test failures instead of aborts.
#include <gtest/gtest.h>

#include "engine/core/Assert.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    fw::SetAssertHandler([](const char* expr, const char* file, int line) {
        ADD_FAILURE_AT(file, line) << "engine assert failed: " << expr;
    });
    return RUN_ALL_TESTS();
}
