/*
 * Finds the hub by object name; a missing object and an object without the component end alike, in
 * one log entry and a null result.
 */
#include "game/input/controlHub.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

controlHub* controlHub::FindInScene(fw::World& world, const char* who) {
    fw::GameObject* scenario = world.Find("gameScenario");
    controlHub* hub = scenario ? scenario->GetComponent<controlHub>() : nullptr;
    if (!hub)
        fw::Log::Error(
            std::string(who) +
            ": the scene has no \"gameScenario\" object with a controlHub; the rider's commands are "
            "not read");
    return hub;
}
