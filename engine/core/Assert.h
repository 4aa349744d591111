#pragma once
// Asserts for programmer mistakes. By default a failed assert logs and aborts; tests install a handler that
// turns it into a test failure instead.

namespace fw {

/// Called with the failed expression, file and line.
using AssertHandler = void (*)(const char* expr, const char* file, int line);
/// Replaces the handler; nullptr restores the default (log and abort).
void SetAssertHandler(AssertHandler h);
/// Reports a failed assert through the current handler.
void AssertFailed(const char* expr, const char* file, int line);

}  // namespace fw

#define FW_ASSERT(expr) ((expr) ? (void)0 : ::fw::AssertFailed(#expr, __FILE__, __LINE__))
