#include "engine/core/Assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace fw {
namespace {
AssertHandler g_handler = nullptr;
}
void SetAssertHandler(AssertHandler h) {
    g_handler = h;
}
void AssertFailed(const char* expr, const char* file, int line) {
    if (g_handler) {
        g_handler(expr, file, line);
        return;
    }
    Log::Error(std::string("Assertion failed: ") + expr + " at " + file + ":" + std::to_string(line));
    std::abort();
}
}  // namespace fw
