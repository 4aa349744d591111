#include "game/session/GhostRider.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/RunRecorder.h"
#include "game/session/RunRecords.h"
#include "game/session/SessionHelpers.h"
#include "game/state/PrefKeys.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;

GhostRider::GhostRider() {
    // After the recorder, whose clock it follows.
    SetExecutionOrder(-40);
}

void GhostRider::Start() {
    if (!Load()) {
        gameObject().SetActive(false);
        return;
    }
    switchedOff_ = stored::Read(keys::GhostRiderOff) != 0;
    if (MyCanvasMannager* c = MyCanvasMannager::Instance)
        bicycle_ = session::At(c->MyPlayerCycle, c->BikeIndex());
    const GhostPose start = recording_->PoseAt(0);
    transform().SetPosition(start.position);
    transform().SetRotation(start.rotation);
}

bool GhostRider::Load() {
    // Loaded even while ghosts are switched off, so switching them on in the pause's settings shows it at
    // once.
    const std::string key = records::CurrentBestTimeKey();
    if (key.empty()) return false;
    const int best = stored::Read(key);
    if (best <= 0) return false;
    const std::string file = records::GhostFileName(key);
    // After a kill while a record was being saved, two recordings may be there: the one of this record.
    const std::optional<std::string> bytes = PlayerPrefs::Store()->ReadFile(file, [best](std::string_view b) {
        std::string ignored;
        const auto r = GhostRecording::Decode(b, ignored);
        return r && r->bestHundredths == best;
    });
    if (!bytes) {
        fw::Log::ErrorOnce("GhostRider: the recording of the record " + key +
                           " is missing; riding without a ghost");
        return false;
    }
    std::string why;
    recording_ = GhostRecording::Decode(*bytes, why);
    if (recording_ && recording_->bestHundredths != best) {
        why = "it belongs to another record, " + records::FormatTime(recording_->bestHundredths) +
              " and not " + records::FormatTime(best);
        recording_.reset();
    }
    if (!recording_) {
        fw::Log::ErrorOnce("GhostRider: the recording of the record " + key + " is damaged (" + why +
                           "); riding without a ghost");
        return false;
    }
    return true;
}

void GhostRider::BuildLook() {
    lookBuilt_ = true;
    if (!bicycle_) return;
    // What the bicycle shows now, the rider seated on it, in the bicycle's own frame. The direction arrow
    // and see-through pieces (glows, decals) are the player's, not the ghost's.
    const fw::GameObject* arrow =
        MyCanvasMannager::Instance ? MyCanvasMannager::Instance->CurrentArrow : nullptr;
    const fw::Matrix4x4 toBike = bicycle_->transform().worldToLocalMatrix();
    auto mesh = std::make_shared<fw::Mesh>();
    for (fw::MeshRenderer* r : bicycle_->GetComponentsInChildren<fw::MeshRenderer>()) {
        if (!r->enabled() || !r->mesh) continue;
        const fw::Material* look = r->sharedMaterial.get();
        if (look && look->alphaBlend) continue;
        bool underArrow = false;
        for (const fw::Transform* t = &r->transform(); t && arrow; t = t->parent())
            if (&t->gameObject() == arrow) underArrow = true;
        if (underArrow) continue;
        const fw::Color own = look ? look->color : fw::Color::white();
        mesh->Append(*r->mesh, toBike * r->transform().localToWorldMatrix(), own);
    }
    // On a child of its own, "GhostRiderLook", which the settings' switch shows and hides.
    look_ = &gameObject().world().CreateObject("GhostRiderLook", &transform());
    look_->SetActive(!switchedOff_);
    auto& renderer = look_->AddComponent<fw::MeshRenderer>(
        mesh, fw::Material{.name = "GhostRider", .color = tint, .alphaBlend = true});
    renderer.castShadows = false;
    renderer.receiveShadows = false;
}

void GhostRider::LateUpdate() {
    if (!recording_) return;
    // The look is taken once the rider sits posed on the bicycle: after the first frame's animation.
    if (!lookBuilt_) BuildLook();
    // The settings' switch is in force at once: an in-memory read each frame.
    switchedOff_ = stored::Read(keys::GhostRiderOff) != 0;
    if (look_ && look_->activeSelf() == switchedOff_) look_->SetActive(!switchedOff_);
    const double t = RunRecorder::Instance ? RunRecorder::Instance->ridingSeconds() : 0.0;
    const GhostPose pose = recording_->PoseAt(static_cast<float>(t));
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
}
