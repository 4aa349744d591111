/*
 * Sends each failed check to one process-wide handler, or logs it and aborts when none is set.
 */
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
AssertHandler CurrentAssertHandler() {
    return g_handler;
}
void AssertFailed(const char* expr, const char* file, int line) {
    if (g_handler) {
        g_handler(expr, file, line);
        return;
    }
    Log::Error(std::string("Assertion failed: ") + expr + " at " + file + ":" + std::to_string(line));
    std::abort();
}
bool ContractBroken(const char* expr, const char* file, int line) {
#ifdef NDEBUG
    if (!g_handler) return false;  // the caller logs and repairs
#endif
    // Without a handler this call aborts in a debug build, so the false below is reached only
    // after a handler returns.
    AssertFailed(expr, file, line);
    return false;
}
}  // namespace fw
