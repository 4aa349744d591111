#pragma once
// The clock and the recorder of a timed run. While the countdown runs it counts riding time in physics
// steps and takes the bicycle's pose every GhostRecording::kInterval seconds of it. At the finish it
// compares the run with the level's record: a faster run (or the first one) becomes the record, its
// recording is saved with it as one change (the recording first, then the time, then the old recording is
// replaced), and the completion panel's text tells the run's time and the best, or "New record!" and the best
// it beat. Free ride keeps no clock and no record.

#include <string>

#include "engine/core/Object.h"
#include "game/session/GhostRecording.h"

namespace fw {
class Text;
}

class RunRecorder : public fw::Behaviour<RunRecorder> {
public:
    RunRecorder();

    /// The recorder of the ride under way; set when it starts, cleared with its scene.
    static inline RunRecorder* Instance = nullptr;

    /// The completion panel's line: this run's time and the best, or "New record!" and the old best.
    fw::Text* BestTimeText = nullptr;
    /// The bicycle whose poses are taken (the session's chosen bicycle when left empty).
    fw::GameObject* Bicycle = nullptr;

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const fw::CloneMap& map) override;

    /// The finish was crossed: stops the clock, keeps the run as the record when it beats it and fills in
    /// BestTimeText. Once per run; later calls change nothing.
    void FinishReached();

    /// Seconds the countdown has run in this ride (physics steps while it ran).
    double ridingSeconds() const;
    /// The record key of this ride ("BestTimeCity3"); empty in free ride.
    const std::string& recordKey() const { return key_; }
    /// This run's poses so far.
    const GhostRecording& recording() const { return recording_; }
    /// After the finish: this run's time in hundredths and whether it set the record.
    int runHundredths() const { return runHundredths_; }
    bool newRecord() const { return newRecord_; }

private:
    std::string key_;
    GhostRecording recording_;
    long long steps_ = 0;
    int stepsPerPose_ = 5;
    bool finished_ = false;
    int runHundredths_ = 0;
    bool newRecord_ = false;
};
