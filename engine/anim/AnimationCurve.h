#pragma once
// Keyframed float curves: cubic Hermite between neighbouring keys using the keys' tangents, constant before
// the first key and after the last. An infinite tangent holds the left key's value until the next key (a
// step). The one curve of the engine and the game: animation clips' channels (time in seconds) and curves of
// other quantities, such as the bicycle's steering limit by speed (time in km/h).

#include <vector>

namespace fw {

/// One key of a curve.
struct Keyframe {
    /// Where the key sits: seconds from the start of a clip, or the curve's own input unit.
    float time = 0.0f;
    float value = 0.0f;
    /// Slope arriving at the key, value units per unit of time (per second in a clip).
    float inTangent = 0.0f;
    /// Slope leaving the key, value units per unit of time.
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A curve that is `value` everywhere.
    static AnimationCurve Constant(float value);
    /// A straight line from (t0, v0) to (t1, v1), constant outside.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    /// Value at time t (seconds); 0 for a curve without keys.
    float Evaluate(float t) const;
    /// Adds a key, keeping the keys sorted by time; a key at an existing time replaces it. Returns its index.
    int AddKey(Keyframe k);
    /// Adds a key with flat tangents.
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    /// Sets every key's tangents to the slope through its neighbours (flat at the ends, or wrapping around
    /// `loopLength` seconds when it is positive), so the curve passes smoothly through its keys.
    void SmoothTangents(float loopLength = 0.0f);
    /// Sets every key's tangents to the slopes of the straight segments around it (a polyline).
    void LinearTangents();

    const std::vector<Keyframe>& keys() const { return keys_; }
    std::vector<Keyframe>& keys() { return keys_; }
    bool empty() const { return keys_.empty(); }
    /// Time of the last key, seconds (0 without keys).
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace fw
