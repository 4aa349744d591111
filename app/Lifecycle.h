#pragma once
// How the app's trips to the background reach the game: while a LifecycleWatch lives, going to the background
// tells the scene's components (a ride pauses), silences the sound at once and makes the preference store
// safe on disk; coming back brings the sound back and tells the components (a paused ride stays paused until
// the player resumes it).

namespace fw {
class World;
class PrefsStore;
}  // namespace fw

namespace app {

class LifecycleWatch {
public:
    /// Listens for the app's background and foreground on behalf of `world` and `store` (both outlive it).
    LifecycleWatch(fw::World& world, fw::PrefsStore& store);
    /// Stops listening; an app left in the background is brought back (sound on).
    ~LifecycleWatch();
    LifecycleWatch(const LifecycleWatch&) = delete;
    LifecycleWatch& operator=(const LifecycleWatch&) = delete;
};

}  // namespace app
