#include "game/session/FinsihPoint.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/MyMusicMannager.h"
#include "game/session/RunRecorder.h"
#include "game/session/SessionHelpers.h"
#include "game/state/Coins.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/PrefKeys.h"

namespace {
constexpr int kFinishCoins = 100;
}  // namespace

void FinsihPoint::Start() {
    MyMusicMannager = session::FindMusicMannager(gameObject().world());
    MyCanvasMannager* c = MyCanvasMannager::Instance;
    if (c && c->MyFinalPointPerfeb) session::SpawnMarker(*c->MyFinalPointPerfeb, gameObject());
}

void FinsihPoint::OnTriggerEnter(fw::Collider& other) {
    fw::GameObject& rider = other.gameObject();
    if (!rider.CompareTag("Player")) return;
    session::DestroyChildren(gameObject());
    MyStaticMannager::Timmer = false;
    // The run's time is final here: the record is settled before the finish view and the advertisement.
    if (RunRecorder* recorder = RunRecorder::Instance) recorder->FinishReached();
    if (MyMusicMannager) {
        MyMusicMannager->FinalPointSoundFunction();
        // The music steps back for the jingle; the jingle's own source keeps its volume, so it is heard in
        // full.
        if (fw::AudioSource* music = MyMusicMannager->RideMusic)
            music->volume = std::min(music->volume, 0.15f);
    }
    if (auto* rb = rider.GetComponent<fw::Rigidbody>()) rb->isKinematic = true;
    if (auto* box = gameObject().GetComponent<fw::BoxCollider>()) box->SetEnabled(false);

    MyCanvasMannager* c = MyCanvasMannager::Instance;
    if (!c) return;
    if (c->CurrentArrow) c->CurrentArrow->SetActive(false);
    if (c->GamePlayPannel) c->GamePlayPannel->SetActive(false);
    if (c->CompeleteCamera) {
        fw::World& w = gameObject().world();
        fw::GameObject& cam =
            w.Instantiate(*c->CompeleteCamera, transform().position(), transform().rotation());
        cam.transform().SetParent(&rider.transform(), true);
        cam.transform().SetPosition(rider.transform().position());
        cam.transform().SetRotation(rider.transform().rotation());
    }
    const int b = c->BikeIndex();
    if (c->MainCamera) c->MainCamera->SetActive(false);
    if (auto* fc = session::At(c->FrontCamera, b)) fc->SetActive(false);
    if (auto* fh = session::At(c->FrontHands, b)) fh->SetActive(false);
    // The level is complete here: its coins and the opening of the next level are one save, so a run killed
    // before the completion panel never pays without opening it (or opens without paying).
    if (const std::string lock = c->NextLevelLockKey(); !lock.empty())
        coins::Add(kFinishCoins, {{lock, keys::kUnlocked}});
    else
        coins::Add(kFinishCoins);
    c->Invoke("CompleteLevelFunction", 5.0f);
}
