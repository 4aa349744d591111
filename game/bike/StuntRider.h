#pragma once
// What the stunts ask of the rider sitting on the bicycle: to play the animation that goes with a stunt.
// The rider component implements it; a bicycle without a rider plays no stunt animations.

#include <string_view>

class StuntRider {
public:
    /// Fires the stunt animation of that name ("bannyhope", "backflip360", "rightflip180", "manual").
    virtual void PlayA(std::string_view animationName) = 0;

protected:
    ~StuntRider() = default;
};
