#pragma once
// Asserts for programmer mistakes. By default a failed assert logs and aborts; tests install a handler that
// turns it into a test failure instead.
//
// FW_CONTRACT is for what a header says a caller must or must never do. Broken, it goes to the handler
// when one is installed (tests) and aborts like FW_ASSERT in a debug build; a release build without a
// handler says nothing here and the caller goes on with its own log line and repair (it is false then).

namespace fw {

/// Called with the failed expression, file and line.
using AssertHandler = void (*)(const char* expr, const char* file, int line);
/// Replaces the handler; nullptr restores the default (log and abort).
void SetAssertHandler(AssertHandler h);
/// The handler in place (nullptr: the default).
AssertHandler CurrentAssertHandler();
/// Reports a failed assert through the current handler.
void AssertFailed(const char* expr, const char* file, int line);
/// Reports a broken contract as FW_CONTRACT says; always false.
bool ContractBroken(const char* expr, const char* file, int line);

}  // namespace fw

#define FW_ASSERT(expr) ((expr) ? (void)0 : ::fw::AssertFailed(#expr, __FILE__, __LINE__))
/// True when `expr` holds; otherwise reports the broken contract and is false (the caller repairs).
#define FW_CONTRACT(expr) ((expr) ? true : ::fw::ContractBroken(#expr, __FILE__, __LINE__))
