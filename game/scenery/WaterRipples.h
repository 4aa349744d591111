#pragma once
// Steps a lake's material through the frames of its water loop, so the surface moves (real time: it runs on
// while a ride is paused, as water would). The map's builder hands it the frames.

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

class WaterRipples : public fw::Behaviour<WaterRipples> {
public:
    /// The material whose picture moves.
    std::shared_ptr<fw::Material> material;
    /// The pictures of the loop, in order; empty: the water stands still.
    std::vector<std::shared_ptr<fw::Texture>> frames;
    /// Frames a second.
    float rate = 10.0f;

    void Update() override;

private:
    double clock_ = 0;
};
