#pragma once
// Sits on the skid decal template, so every laid mark carries one: the mark fades a little every frame and is
// removed destoryThisTime seconds of game time after it was laid.

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Material.h"

class skidMarksDestroy : public fw::Behaviour<skidMarksDestroy> {
public:
    /// Lifetime of a mark, seconds of game time.
    int destoryThisTime = 3;
    /// Opacity removed every frame (0..1).
    float alphaFade = 0.001f;
    /// The mark's own material (of the first mesh renderer on the mark or below it), taken at start.
    std::shared_ptr<fw::Material> skidMat;

    skidMarksDestroy() = default;
    /// A copy takes the settings; it finds its own material when it starts.
    skidMarksDestroy(const skidMarksDestroy& o);

    void Start() override;
    void Update() override;
};
