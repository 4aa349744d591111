#pragma once
// Deterministic random numbers and value noise for the map generators. The standard library's distributions
// are not the same on every library, so the maps use their own: the same seed gives the same map everywhere.

#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/Color.h"

namespace content::maps {

/// A small seeded generator (splitmix64).
class MapRandom {
public:
    explicit MapRandom(uint64_t seed) : state_(seed) {}

    /// Next 64 random bits.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    /// Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    /// Uniform integer in [lo, hi] (hi >= lo).
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1)); }
    /// True with probability p.
    bool Chance(float p) { return Unit() < p; }
    /// The colour with each channel scaled by a common factor in [1 - amount, 1 + amount] and nudged apart
    /// by up to amount / 3, so that neighbours of one material do not look cloned.
    fw::Color Vary(fw::Color c, float amount) {
        float k = Range(1.0f - amount, 1.0f + amount);
        float s = amount / 3.0f;
        return {Clamp(c.r * k + Range(-s, s)), Clamp(c.g * k + Range(-s, s)), Clamp(c.b * k + Range(-s, s)),
                c.a};
    }

    /// The colour made lighter or darker by up to `amount` (same hue).
    fw::Color Shade(fw::Color c, float amount) {
        const float k = Range(1.0f - amount, 1.0f + amount);
        return {Clamp(c.r * k), Clamp(c.g * k), Clamp(c.b * k), c.a};
    }

private:
    static float Clamp(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
    uint64_t state_;
};

/// Smooth value noise in about [-1, 1] with features one unit apart.
inline float ValueNoise(float x, float z, uint32_t seed) {
    auto hash = [seed](int ix, int iz) {
        uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iz) * 668265263u +
                     seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return static_cast<float>(h & 0xFFFFFF) * (2.0f / 16777215.0f) - 1.0f;
    };
    const float fx = std::floor(x), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iz = static_cast<int>(fz);
    float tx = x - fx, tz = z - fz;
    // Quintic fade keeps the slope continuous across cell edges (no creases in the hills).
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    tz = tz * tz * tz * (tz * (tz * 6 - 15) + 10);
    const float a = hash(ix, iz), b = hash(ix + 1, iz), c = hash(ix, iz + 1), d = hash(ix + 1, iz + 1);
    return fw::Mathf::LerpUnclamped(fw::Mathf::LerpUnclamped(a, b, tx), fw::Mathf::LerpUnclamped(c, d, tx),
                                    tz);
}

/// Hermite smooth step of v from edge0 to edge1 (0 below edge0, 1 above edge1; edges may be reversed).
inline float SmoothStep(float edge0, float edge1, float v) {
    float t = fw::Mathf::Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

}  // namespace content::maps
