/*
 * Picks the rider on show from the time gathered so far, then switches the riders and places the
 * camera.
 */
#include "game/rider/PortraitCycle.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

void PortraitCycle::Update() {
    if (riders.empty() || secondsEach <= 0.0f) return;
    // With three riders at 0.5 s each, 1.6 s gives 3 % 3 = 0: the first again.
    const int shown = static_cast<int>(elapsed_ / secondsEach) % static_cast<int>(riders.size());
    elapsed_ += fw::Time::deltaTime;
    for (std::size_t i = 0; i < riders.size(); ++i) riders[i]->SetActive(static_cast<int>(i) == shown);
    if (!camera) return;
    const auto at = static_cast<std::size_t>(shown);
    const float top = at < heights.size() ? heights[at] : 1.7f;
    const fw::Vector3 aim{0.0f, top * 0.78f, 0.0f};
    camera->SetPosition(aim + fw::Vector3{0.6f, 0.2f, 1.9f});
    camera->LookAt(aim);
}
