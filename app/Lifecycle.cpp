#include "app/Lifecycle.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/Lifecycle.h"
#include "engine/prefs/PrefsStore.h"

namespace app {

LifecycleWatch::LifecycleWatch(fw::World& world, fw::PrefsStore& store) {
    fw::SetBackgroundListener([&world, &store](bool background) {
        if (background) {
            // The game first (its pause step writes preferences), then silence, then the store: a phone may
            // end an app in the background without another word.
            world.ApplicationPause(true);
            fw::AudioSystem::SetInBackground(true);
            store.Flush();
        } else {
            fw::AudioSystem::SetInBackground(false);
            world.ApplicationPause(false);
        }
    });
}

LifecycleWatch::~LifecycleWatch() {
    fw::SetBackgroundListener({});
    fw::SetInBackground(false);
    fw::AudioSystem::SetInBackground(false);
}

}  // namespace app
