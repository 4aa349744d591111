#pragma once
// The recording of a run that the ghost rides again: the bicycle's pose at a fixed rate of riding time, kept
// with the record it set. Stored compressed: positions to the centimetre and rotations to 1/32767 of a unit
// quaternion component, each sample as small differences from the one before (variable-length integers), with
// a check sum over the whole file so a damaged recording is recognised instead of replayed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct GhostPose {
    fw::Vector3 position;
    fw::Quaternion rotation;
};

struct GhostRecording {
    /// Riding seconds between two poses.
    static constexpr float kInterval = 0.1f;
    /// The longest run kept: an hour of poses; a longer run keeps its first hour.
    static constexpr std::size_t kMaxPoses = 36000;

    /// Seconds between poses as recorded (kInterval unless the physics step made it another multiple).
    float interval = kInterval;
    /// The record this run set, in hundredths of a second: a recording only belongs to that record.
    int32_t bestHundredths = 0;
    /// Pose i was taken at riding time i x interval.
    std::vector<GhostPose> poses;

    /// The pose at riding time t (seconds): between the two poses around it (positions along the straight
    /// line, rotations by the shorter arc); the first pose before the start, the last after the end.
    GhostPose PoseAt(float t) const;
    /// Riding seconds covered by the poses.
    float duration() const;

    /// The stored form.
    std::string Encode() const;
    /// Reads the stored form; nullopt, with the reason in `error`, when the bytes are not a whole, undamaged
    /// recording.
    static std::optional<GhostRecording> Decode(std::string_view bytes, std::string& error);
};
