#pragma once
// The application loop: sets up the services the options ask for, runs frames until the window closes, the
// run's limit is reached, a scenario ends or the game quits.

#include "app/Options.h"

namespace app {

/// Runs the game; returns the process exit status (a scenario's result, 1 when the run could not start).
int Run(const Options& options);

}  // namespace app
