/*
 * Rewrites the plate's text on each update from the bicycle's speed, once both pointers are set.
 */
#include "game/session/SpeedPlate.h"

#include <cstdio>

#include "engine/ui/Text.h"
#include "game/bike/bicycle_code.h"

void SpeedPlate::Update() {
    if (!bike || !text) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, bike->crashed ? "%.1f km/h  crashed: R" : "%.1f km/h", bike->bikeSpeed);
    text->text = buf;
}
