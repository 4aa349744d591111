/*
 * Keeps the background flag, its one listener and the low-memory handlers in one state that the
 * functions here reach through S(). It is built on first use, so a static initialiser elsewhere
 * can add a handler early.
 */
#include "engine/platform/Lifecycle.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace fw {
namespace {
struct State {
    bool background = false;
    std::function<void(bool)> listener;
    std::vector<std::function<void()>> lowMemory;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

bool InBackground() {
    return S().background;
}

void SetInBackground(bool background) {
    State& s = S();
    if (s.background == background) return;
    // Stored before the listener runs, so a listener that asks InBackground gets the new value.
    s.background = background;
    Log::Info(background ? "Application in the background" : "Application in the foreground");
    if (s.listener) s.listener(background);
}

void SetBackgroundListener(std::function<void(bool)> listener) {
    S().listener = std::move(listener);
}

void ReportLowMemory() {
    Log::Info("Low memory: dropping caches");
    for (const auto& handler : S().lowMemory) handler();
}

bool AddLowMemoryHandler(std::function<void()> handler) {
    if (handler) S().lowMemory.push_back(std::move(handler));
    return true;
}

}  // namespace fw
