#include "game/session/CheckPoints.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PrefsStore.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/MyMusicMannager.h"
#include "game/session/SessionHelpers.h"
#include "game/state/Coins.h"
#include "game/state/PrefKeys.h"
#include "game/state/RideChoice.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;

namespace {
constexpr int kCheckPointCoins = 10;
}  // namespace

void CheckPoints::Start() {
    MyMusicMannager = session::FindMusicMannager(gameObject().world());
    MyCanvasMannager* c = MyCanvasMannager::Instance;
    if (!c) return;
    const RideChoice& ride = c->Ride();
    // By map, in RideMap's order; a free ride has no checkpoints to mark.
    fw::GameObject* const markers[] = {c->MyCheckPointsPrefeb, c->MyCheckPointCityPerfeb,
                                       c->MyCheckPointStuntPerfeb};
    fw::GameObject* marker = ride.timed() ? markers[static_cast<int>(ride.map)] : nullptr;
    if (marker) session::SpawnMarker(*marker, gameObject());
}

void CheckPoints::OnTriggerEnter(fw::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    session::DestroyChildren(gameObject());
    if (MyMusicMannager) MyMusicMannager->CheckPointSoundFunction();
    if (NextPoint) NextPoint->SetActive(true);
    // The coins and the count are one save. The count never goes below 0 (a count below it, from an edited
    // store, reads 0).
    const int32_t remaining = stored::Read(keys::CheckPointRemaining);
    coins::Add(kCheckPointCoins, {{keys::CheckPointRemaining, std::max(remaining - 1, 0)}});
    gameObject().SetActive(false);
}
