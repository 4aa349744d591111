#include "game/input/keyboardControls.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/input/controlHub.h"
#include "game/input/mobileControls.h"
#include "game/state/GameSettings.h"

using fw::Input;
using fw::KeyCode;

namespace {

// How fast F/V and E/Q shift the rider's weight, units a second (full in a sixth of a second).
constexpr float kMassShiftPerSecond = 6.0f;

// The command of larger size; the keyboard's own when both are the same.
float Stronger(float own, float other) {
    return std::fabs(other) > std::fabs(own) ? other : own;
}

}  // namespace

void keyboardControls::Start() {
    outsideControls = controlHub::FindInScene(gameObject().world(), "keyboardControls");
    ctrlHub = outsideControls ? &outsideControls->gameObject() : nullptr;
    for (fw::GameObject* g : gameObject().world().AllObjects())
        if (auto* sticks = g->GetComponent<mobileControls>()) {
            onScreenSticks = sticks;
            break;
        }
}

void keyboardControls::Update() {
    controlHub* hub = outsideControls;
    if (!hub) return;

    // The keyboard pedals at most 1/1.112 (0.8992806) so that only the top-row 2 key reaches hard pedalling;
    // braking keeps the full axis value.
    float vertical = 0.0f;
    const bool fullPedal = Input::GetKey(KeyCode::Alpha2);
    if (!fullPedal) {
        vertical = Input::GetAxis("Vertical") / 1.112f;
        if (Input::GetAxis("Vertical") < 0.0f) vertical = vertical * 1.112f;
    }
    const float horizontal = Input::GetAxis("Horizontal");
    if (fullPedal) vertical = 1.0f;

    // The weight shift ramps by time, as fast as 0.1 a frame at 60 frames a second: a press of a given
    // length shifts the weight as far at every frame rate. The clock is the frame's, as for the axes.
    const float step = kMassShiftPerSecond * fw::Time::unscaledDeltaTime;
    // Both keys of a pair held: their steps cancel; neither: the shift is let go at once.
    auto shiftKeys = [step](float& shift, KeyCode forward, KeyCode back) {
        const bool up = Input::GetKey(forward), down = Input::GetKey(back);
        if (up) controlHub::RampToward(shift, 1.0f, step);
        if (down) controlHub::RampToward(shift, -1.0f, step);
        if (!up && !down) shift = 0.0f;
    };
    shiftKeys(ownVerticalShift_, KeyCode::F, KeyCode::V);
    shiftKeys(ownHorizontalShift_, KeyCode::E, KeyCode::Q);

    // The on-screen sticks' part, when they are in use.
    mobileControls::Held sticks;
    if (onScreenSticks && onScreenSticks->isActiveAndEnabled()) sticks = onScreenSticks->held();

    hub->Vertical = Stronger(vertical, sticks.Vertical);
    // The steering sensitivity setting scales the steering command of every source (1 by default).
    hub->Horizontal =
        fw::Mathf::Clamp(Stronger(horizontal, sticks.Horizontal) * settings::SteeringFactor(), -1.0f, 1.0f);
    hub->VerticalMassShift = Stronger(ownVerticalShift_, sticks.VerticalMassShift);
    hub->HorizontalMassShift = Stronger(ownHorizontalShift_, sticks.HorizontalMassShift);
    hub->rearBrakeOn = Input::GetKey(KeyCode::X) || sticks.rearBrakeOn;
    hub->restartBike = Input::GetKey(KeyCode::R) || sticks.restartBike;
    hub->fullRestartBike = Input::GetKey(KeyCode::RightShift) || sticks.fullRestartBike;
    // C asks for reverse in the frame it goes down; a request of another source is left for the bicycle.
    const bool c = Input::GetKeyDown(KeyCode::C);
    if (c)
        hub->reverse = true;
    else if (ownReverse_)
        hub->reverse = false;
    ownReverse_ = c;
}

void keyboardControls::RemapReferences(const fw::CloneMap& map) {
    map.Remap(ctrlHub);
    map.Remap(outsideControls);
    map.Remap(onScreenSticks);
}
