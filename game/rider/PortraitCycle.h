#pragma once
// The rider portraits' turn-taking: shows one rider after the other, each for `secondsEach`, and frames the
// camera on the chest and head of the one on show (at that rider's standing height).

#include <vector>

#include "engine/core/Object.h"

class PortraitCycle : public fw::Behaviour<PortraitCycle> {
public:
    /// The riders, in the order they are shown.
    std::vector<fw::GameObject*> riders;
    /// Standing height of each rider, metres (the same order; a missing one frames the camera at 1.7 m).
    std::vector<float> heights;
    /// The camera framed on the rider on show; nullptr: the camera stays where the scene put it.
    fw::Transform* camera = nullptr;
    /// Seconds each rider is shown (> 0).
    float secondsEach = 0.5f;

    void Update() override;

private:
    void RemapReferences(const fw::CloneMap& map) override {
        map.Remap(riders);
        map.Remap(camera);
    }
    float elapsed_ = 0.0f;
};
