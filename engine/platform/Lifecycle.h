#pragma once
// The app's life on a phone or a desktop: going to the background (another app in front, the window minimised
// or without focus) and coming back, and the system running low on memory. The window back end (and the
// scenario commands `app background` / `app foreground`) report these; the application hears them through its
// listeners. Main thread only.

#include <functional>
#include <map>
#include <memory>

namespace fw {

/// True while the app is in the background.
bool InBackground();
/// Moves the app to the background (true) or back to the front (false). The listener hears each change once,
/// with the new value; reporting the state the app is already in does nothing. Logs "Application in the
/// background" / "Application in the foreground".
void SetInBackground(bool background);
/// Replaces the listener of SetInBackground (empty: none).
void SetBackgroundListener(std::function<void(bool background)> listener);

/// The system is low on memory: every low-memory handler runs, dropping what can be made again. Logs
/// "Low memory: dropping caches".
void ReportLowMemory();
/// Adds a handler that ReportLowMemory runs; handlers stay for the run. Returns true (so a cache can register
/// itself from a static initialiser).
bool AddLowMemoryHandler(std::function<void()> handler);
/// Removes the entries of a cache of shared objects that nothing but the cache holds (a low-memory handler).
template <class Key, class T, class Less>
void DropUnshared(std::map<Key, std::shared_ptr<T>, Less>& cache) {
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() <= 1; });
}

}  // namespace fw
