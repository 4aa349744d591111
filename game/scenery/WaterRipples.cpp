/*
 * Picks the picture from total elapsed time, so a slow frame skips pictures.
 */
#include "game/scenery/WaterRipples.h"

#include <cmath>

#include "engine/core/Time.h"

void WaterRipples::Update() {
    if (!material || frames.empty()) return;
    clock_ += fw::Time::unscaledDeltaTime;
    // With 8 frames at rate 10, 1.25 s gives 12 % 8 = picture 4.
    const auto n = static_cast<long long>(std::floor(clock_ * rate)) % static_cast<long long>(frames.size());
    material->mainTexture = frames[static_cast<std::size_t>(n)];
}
