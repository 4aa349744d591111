#pragma once
// A curve of keys evaluated as the game's animation curves are: cubic Hermite between neighbouring keys using
// their tangents, constant before the first key and after the last. The bicycle's steering limit by speed is
// one.

#include <initializer_list>
#include <vector>

class HermiteCurve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;   ///< slope arriving at the key (value per unit of time)
        float outTangent = 0.0f;  ///< slope leaving the key
    };

    HermiteCurve() = default;
    /// Keys in any order; they are kept sorted by time.
    HermiteCurve(std::initializer_list<Key> keys);
    explicit HermiteCurve(std::vector<Key> keys);

    /// The curve's value at t; 0 for a curve without keys.
    float Evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

private:
    std::vector<Key> keys_;
};
