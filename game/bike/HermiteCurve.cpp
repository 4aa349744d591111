/*
 * Sorts the keys once at construction, so a lookup can search by halves and blend the two keys
 * around the requested time.
 */
#include "game/bike/HermiteCurve.h"

#include <algorithm>

HermiteCurve::HermiteCurve(std::initializer_list<Key> keys) : HermiteCurve(std::vector<Key>(keys)) {}

HermiteCurve::HermiteCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Keys that share a time stay in the order given, which makes a step in the curve possible.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

float HermiteCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // NaN compares false everywhere below and would fall through to a segment; it reads as the first key.
    if (!(t > keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The two returns above leave t strictly inside the curve, so a key exists on both sides.
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Key& k) { return v < k.time; });
    const Key& k1 = *next;
    const Key& k0 = *(next - 1);
    const float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    const float s = (t - k0.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor span.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}
