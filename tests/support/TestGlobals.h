#pragma once
// The globals every test starts and ends with in their fresh-start state. The test main resets them around
// every test; a support file linked into a test program adds the resets of what that program can see (the
// preference store, the game's single instances and session flags).

namespace fw::test {

/// Adds a reset that the test main runs before and after every test. Returns true (for a static initialiser).
bool AddGlobalReset(void (*reset)());

/// Runs every reset now (the test main does this around every test).
void ResetGlobals();

}  // namespace fw::test
