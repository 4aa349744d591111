#pragma once
// What a piece of ground is to ride on, for the sound of the tyres: asphalt, dirt, grass or paving. It sits
// on the object of a ground collider (or on one of its parents); ground that changes under one collider (a
// terrain with trails worn into its grass) names its surface by place. Ground without one rolls as asphalt.

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace fw {
class Collider;
}

class GroundSurface : public fw::Behaviour<GroundSurface> {
public:
    /// The surfaces, in the order of the riding sound's clips.
    enum Kind { Asphalt = 0, Dirt = 1, Grass = 2, Paving = 3 };
    static constexpr int kKinds = 4;

    /// The surface of the whole collider, when `at` is empty.
    Kind kind = Asphalt;
    /// The surface at a world point (metres), for ground that changes under one collider.
    std::function<Kind(fw::Vector3)> at;

    /// The surface at a world point of this ground.
    Kind KindAt(fw::Vector3 point) const { return at ? at(point) : kind; }
    /// The surface of `ground` at `point`: its own GroundSurface or the nearest one of a parent; asphalt
    /// when there is none (or no collider).
    static Kind Under(const fw::Collider* ground, fw::Vector3 point);
    /// "asphalt", "dirt", "grass", "paving".
    static const char* Name(Kind kind);
};
