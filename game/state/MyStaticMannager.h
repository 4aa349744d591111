#pragma once
// Session flags: values shared by the gameplay components that live for the whole run of the application.
// They start false and 0 when the application starts and no scene load resets them.

#include "engine/core/Object.h"

class MyStaticMannager : public fw::Behaviour<MyStaticMannager> {
public:
    /// A gameplay scene has started in this run; set by the session controller, never set back.
    static inline bool GameStart = false;
    /// The countdown is running.
    static inline bool Timmer = false;
    /// Hundredths of the current second still to run.
    static inline float miliSec = 0.0f;
    /// Seconds part of the remaining time.
    static inline float seconds = 0.0f;
    /// Minutes part of the remaining time.
    static inline float minutes = 0.0f;
    /// Straight-line distance in metres from the direction arrow to the checkpoint it points at.
    static inline float MyDistance = 0.0f;

    /// Back to the values of a fresh application start (tests only; the game never calls it).
    static void ResetForNewRun() {
        GameStart = false;
        Timmer = false;
        miliSec = seconds = minutes = MyDistance = 0.0f;
    }
};
