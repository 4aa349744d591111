/*
 * Polls the keys once a frame and overwrites the hub, so a value from another source lasts only
 * until the next update. The two weight shifts are different: while a key is held they build on
 * the value already in the hub.
 */
#include "game/input/keyboardControls.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/input/controlHub.h"

using fw::Input;
using fw::KeyCode;

void keyboardControls::Start() {
    outsideControls = controlHub::FindInScene(gameObject().world(), "keyboardControls");
    ctrlHub = outsideControls ? &outsideControls->gameObject() : nullptr;
}

void keyboardControls::Update() {
    controlHub* hub = outsideControls;
    if (!hub) return;

    // The keyboard pedals at most 1/1.112 (0.8992806) so that only the top-row 2 key reaches hard pedalling;
    // braking keeps the full axis value.
    const bool fullPedal = Input::GetKey(KeyCode::Alpha2);
    // While 2 is held the axis is not read at all, so braking on it has no effect then.
    if (!fullPedal) {
        hub->Vertical = Input::GetAxis("Vertical") / 1.112f;
        if (Input::GetAxis("Vertical") < 0.0f) hub->Vertical = hub->Vertical * 1.112f;
    }
    hub->Horizontal = Input::GetAxis("Horizontal");
    if (fullPedal) hub->Vertical = 1.0f;

    const bool f = Input::GetKey(KeyCode::F), v = Input::GetKey(KeyCode::V);
    if (f) {
        // A fixed 0.1 per frame reaches full shift in about ten frames; releasing both keys drops
        // it to 0 at once.
        hub->VerticalMassShift += 0.1f;
        if (hub->VerticalMassShift > 1.0f) hub->VerticalMassShift = 1.0f;
    }
    if (v) {
        hub->VerticalMassShift -= 0.1f;
        if (hub->VerticalMassShift < -1.0f) hub->VerticalMassShift = -1.0f;
    }
    if (!f && !v) hub->VerticalMassShift = 0.0f;

    const bool e = Input::GetKey(KeyCode::E), q = Input::GetKey(KeyCode::Q);
    if (e) {
        hub->HorizontalMassShift += 0.1f;
        if (hub->HorizontalMassShift > 1.0f) hub->HorizontalMassShift = 1.0f;
    }
    if (q) {
        hub->HorizontalMassShift -= 0.1f;
        if (hub->HorizontalMassShift < -1.0f) hub->HorizontalMassShift = -1.0f;
    }
    if (!e && !q) hub->HorizontalMassShift = 0.0f;

    hub->rearBrakeOn = Input::GetKey(KeyCode::X);
    hub->restartBike = Input::GetKey(KeyCode::R);
    hub->fullRestartBike = Input::GetKey(KeyCode::RightShift);
    // True only in the frame of the press, so holding C asks for one toggle, not a stream of them.
    hub->reverse = Input::GetKeyDown(KeyCode::C);
}

void keyboardControls::RemapReferences(const fw::CloneMap& map) {
    map.Remap(ctrlHub);
    map.Remap(outsideControls);
}
