#include "game/session/RunRecorder.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/session/MyCanvasMannager.h"
#include "game/session/RunRecords.h"
#include "game/session/SessionHelpers.h"
#include "game/state/MyStaticMannager.h"
#include "game/state/StoredValues.h"

namespace PlayerPrefs = fw::PlayerPrefs;

RunRecorder::RunRecorder() {
    // After the session controller (execution order -100), which publishes the chosen bicycle.
    SetExecutionOrder(-50);
}

void RunRecorder::Start() {
    Instance = this;
    key_ = records::CurrentBestTimeKey();
    if (!Bicycle)
        if (MyCanvasMannager* c = MyCanvasMannager::Instance)
            Bicycle = session::At(c->MyPlayerCycle, c->BikeIndex());
    const float step = fw::Time::fixedDeltaTime > 0 ? fw::Time::fixedDeltaTime : 0.02f;
    stepsPerPose_ = std::max(1, static_cast<int>(std::lround(GhostRecording::kInterval / step)));
    recording_.interval = step * static_cast<float>(stepsPerPose_);
}

void RunRecorder::RemapReferences(const fw::CloneMap& map) {
    map.Remap(BestTimeText);
    map.Remap(Bicycle);
}

void RunRecorder::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

double RunRecorder::ridingSeconds() const {
    return static_cast<double>(steps_) * static_cast<double>(fw::Time::fixedDeltaTime);
}

void RunRecorder::FixedUpdate() {
    if (finished_ || key_.empty() || !MyStaticMannager::Timmer) return;
    // Pose i is the bicycle as the physics left it after i x stepsPerPose steps of riding.
    if (Bicycle && steps_ % stepsPerPose_ == 0 && recording_.poses.size() < GhostRecording::kMaxPoses) {
        GhostPose pose{Bicycle->transform().position(), Bicycle->transform().rotation()};
        if (const auto* rb = Bicycle->GetComponent<fw::Rigidbody>()) pose = {rb->position(), rb->rotation()};
        recording_.poses.push_back(pose);
    }
    ++steps_;
}

void RunRecorder::FinishReached() {
    if (finished_ || key_.empty()) return;
    finished_ = true;
    runHundredths_ = records::ToHundredths(ridingSeconds());
    const int best = stored::Read(key_);
    newRecord_ = records::Beats(runHundredths_, best);
    if (newRecord_) {
        recording_.bestHundredths = runHundredths_;
        // The record and its ghost are one change: the ghost is saved first, the old one kept until the
        // record is committed, and both are held and saved later when the disk is full.
        PlayerPrefs::Store()->SetIntWithFile(key_, runHundredths_, records::GhostFileName(key_),
                                             recording_.Encode());
        fw::Log::Info("New record on " + key_ + ": " + records::FormatTime(runHundredths_) +
                      (best > 0 ? " (old best " + records::FormatTime(best) + ")" : std::string()));
    } else {
        fw::Log::Info("Finished " + key_ + " in " + records::FormatTime(runHundredths_) +
                      "; the record stays " + records::FormatTime(best));
    }
    if (BestTimeText)
        BestTimeText->text =
            records::CompletionText(runHundredths_, newRecord_ ? runHundredths_ : best, newRecord_, best);
}
