/*
 * Keeps keys sorted by time and evaluates the curve between them. Evaluate finds its segment by
 * binary search, so code that edits times through the mutable keys() must leave them in order.
 * Tangents are stored in the keys and are not updated by AddKey, so the smoothing or linear pass
 * belongs after the last key is added.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace fw {

// Keys with equal times keep their given order and all stay, whereas AddKey replaces a key at the
// same time.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({Keyframe{0.0f, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    AnimationCurve c({Keyframe{t0, v0}, Keyframe{t1, v1}});
    // With the default zero tangents the curve would ease in and out instead of running straight.
    c.LinearTangents();
    return c;
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (!(t > keys_.front().time)) return keys_.front().value;  // also catches NaN
    if (t >= keys_.back().time) return keys_.back().value;
    // First key whose time is greater than t; the segment is [i-1, i].
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    // An infinite tangent on either side of the segment makes it a step; put into the formula
    // below, it would give infinity or NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    float s = (t - k0.time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per second, so they are scaled by span to match s, which runs from 0 to
    // 1. From (0, 0) to (2, 4) with slopes of 2, t = 1 gives 0.5 - 0.5 + 2 = 2, the midpoint.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe k) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                               [](const Keyframe& a, float t) { return a.time < t; });
    if (it != keys_.end() && it->time == k.time) {
        *it = k;
    } else {
        it = keys_.insert(it, k);
    }
    return static_cast<int>(it - keys_.begin());
}

// Overwrites every tangent, infinite ones included, so steps are lost. Wrapping applies only when
// the keys fit within one loop.
void AnimationCurve::SmoothTangents(float loopLength) {
    const std::size_t n = keys_.size();
    if (n < 2) {
        for (auto& k : keys_) k.inTangent = k.outTangent = 0.0f;
        return;
    }
    bool loop = loopLength > 0.0f && keys_.back().time - keys_.front().time <= loopLength;
    for (std::size_t i = 0; i < n; ++i) {
        float slope = 0.0f;
        if (i > 0 && i + 1 < n) {
            float span = keys_[i + 1].time - keys_[i - 1].time;
            slope = span > 0 ? (keys_[i + 1].value - keys_[i - 1].value) / span : 0.0f;
        } else if (loop) {
            // Neighbours across the loop seam: the last key before the end wraps to the first key after
            // start.
            const bool first = i == 0;
            // The last key is treated as a repeat of the first, so the first key's left neighbour
            // is the one before the last. With times 0, 1, 2, 3, values 0, 3, 1, 0 and a loop of
            // 3, that neighbour moves to time -1, and both ends get slope (3 - 1) / 2 = 1.
            const Keyframe& prev = first ? keys_[n - 2] : keys_[i - 1];
            const Keyframe& next = keys_[1];
            float prevT = first ? prev.time - loopLength : prev.time;
            float nextT = first ? next.time : next.time + loopLength;
            float span = nextT - prevT;
            slope = span > 0 ? (next.value - prev.value) / span : 0.0f;
        }
        keys_[i].inTangent = keys_[i].outTangent = slope;
    }
}

// Each side gets its own slope, which keeps the corners: values 0, 4, 1 at times 0, 2, 3 give the
// middle key 2 arriving and -3 leaving. The outer tangents at both ends stay 0, and Evaluate
// doesn't use them.
void AnimationCurve::LinearTangents() {
    const std::size_t n = keys_.size();
    for (std::size_t i = 0; i < n; ++i) {
        float in = 0.0f, out = 0.0f;
        if (i > 0) {
            float span = keys_[i].time - keys_[i - 1].time;
            in = span > 0 ? (keys_[i].value - keys_[i - 1].value) / span : 0.0f;
        }
        if (i + 1 < n) {
            float span = keys_[i + 1].time - keys_[i].time;
            out = span > 0 ? (keys_[i + 1].value - keys_[i].value) / span : 0.0f;
        }
        keys_[i].inTangent = in;
        keys_[i].outTangent = out;
    }
}

}  // namespace fw
