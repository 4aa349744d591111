/*
 * Keeps the quit request and the headless mark as two independent atomic flags, so threads can set
 * and read them without a lock.
 */
#include "engine/platform/Application.h"

#include <atomic>

#include "engine/core/Log.h"

namespace fw {
namespace {
std::atomic<bool> gQuit{false};
std::atomic<bool> gHeadless{false};
}  // namespace

void Quit() {
    Log::Info("Application quit requested");
    gQuit.store(true);
}

bool QuitRequested() { return gQuit.load(); }
void ResetQuit() { gQuit.store(false); }
bool IsHeadless() { return gHeadless.load(); }
void SetHeadless(bool headless) { gHeadless.store(headless); }

}  // namespace fw
