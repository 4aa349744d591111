#pragma once
// The key-and-axis source of the control hub: every frame it rebuilds all eight hub fields from the keys and
// the named axes "Vertical" and "Horizontal". On a phone the on-screen buttons and sticks answer for the
// keys.

#include "engine/core/Object.h"

class controlHub;

class keyboardControls : public fw::Behaviour<keyboardControls> {
public:
    /// The scene object "gameScenario", found at start.
    fw::GameObject* ctrlHub = nullptr;
    /// Its hub, found at start; nullptr in a scene without one (then this source writes nothing).
    controlHub* outsideControls = nullptr;

    void Start() override;
    void Update() override;

private:
    void RemapReferences(const fw::CloneMap& map) override;
};
