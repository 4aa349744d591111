#pragma once
// The key-and-axis source of the control hub: every frame it rebuilds all eight hub fields from the keys and
// the named axes "Vertical" and "Horizontal". On a phone the on-screen buttons and sticks answer for the
// keys.
//
// Every input at once: when the scene also has the on-screen sticks (mobileControls), their part is merged
// in rather than overwritten: each analogue field takes the stronger of the two commands, a flag is on while
// either source holds it, and a reverse request made by the sticks' button stays until the bicycle takes
// it (the keyboard only ends its own one-frame request).

#include "engine/core/Object.h"

class controlHub;
class mobileControls;

class keyboardControls : public fw::Behaviour<keyboardControls> {
public:
    /// The scene object "gameScenario", found at start.
    fw::GameObject* ctrlHub = nullptr;
    /// Its hub, found at start; nullptr in a scene without one (then this source writes nothing).
    controlHub* outsideControls = nullptr;
    /// The scene's on-screen sticks, found at start (shown or not); nullptr when the scene has none.
    mobileControls* onScreenSticks = nullptr;

    void Start() override;
    void Update() override;

private:
    void RemapReferences(const fw::CloneMap& map) override;
    // The keyboard's own weight shift, which ramps by 6 a second from where the keyboard left it.
    float ownVerticalShift_ = 0.0f, ownHorizontalShift_ = 0.0f;
    // The keyboard asked for reverse last frame (its request lasts one frame).
    bool ownReverse_ = false;
};
