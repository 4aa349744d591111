#pragma once
// The finish of a timed level: stops the countdown, freezes the bicycle, films it with the finish camera,
// pays the completion coins and asks the session controller to complete the level five seconds later.

#include "engine/core/Object.h"

class MyMusicMannager;

class FinsihPoint : public fw::Behaviour<FinsihPoint> {
public:
    /// The sound-effect player, found when the finish starts.
    ::MyMusicMannager* MyMusicMannager = nullptr;

    void Start() override;
    void OnTriggerEnter(fw::Collider& other) override;
};
