#include "game/menu/DisplaySway.h"

#include <cmath>

#include "engine/core/Time.h"

void DisplaySway::OnEnable() {
    // Every bicycle starts its swing at the middle, the way the store first shows it.
    phase_ = 0.0f;
    transform().SetLocalEulerAngles({0.0f, baseYaw, 0.0f});
}

void DisplaySway::Update() {
    if (period <= 0.0f) return;
    phase_ = std::fmod(phase_ + fw::Time::unscaledDeltaTime / period, 1.0f);
    const float yaw = baseYaw + amplitude * std::sin(phase_ * 2.0f * fw::kPi);
    transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
}
