// Programs that see the preference store: every test starts with an empty store of its own, so no test reads
// what another wrote nor a store another freed. A test may still install its own.
#include <memory>

#include "engine/prefs/PrefsStore.h"
#include "support/TestGlobals.h"

namespace {

// Kept reachable until the next reset (and the end of the program).
fw::PrefsStore* gFresh = nullptr;

const bool kRegistered = fw::test::AddGlobalReset([] {
    fw::PlayerPrefs::SetStore(nullptr);
    delete gFresh;
    gFresh = fw::PrefsStore::Open(":memory:").release();
    fw::PlayerPrefs::SetStore(gFresh);
});

}  // namespace
