#pragma once
// A checkpoint of a timed level's chain: shows its marker while it is the current link; the bicycle passing
// it pays 10 coins, counts one checkpoint off and brings the next link to life.

#include "engine/core/Object.h"

class MyMusicMannager;

class CheckPoints : public fw::Behaviour<CheckPoints> {
public:
    /// The sound-effect player, found when the checkpoint starts.
    ::MyMusicMannager* MyMusicMannager = nullptr;
    /// The next checkpoint of the chain, or the finish after the last checkpoint.
    fw::GameObject* NextPoint = nullptr;

    void Start() override;
    void OnTriggerEnter(fw::Collider& other) override;
    void RemapReferences(const fw::CloneMap& map) override { map.Remap(NextPoint); }
};
