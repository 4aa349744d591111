#pragma once
// The application loop: sets up the services the options ask for, runs frames until the window closes, the
// run's limit is reached, a scenario ends or the game quits.

#include "app/Options.h"

namespace app {

/// Runs the game; returns the process exit status: a scenario's result, 2 for a wrong command line (an unknown
/// scene, a scenario file that cannot be read), 1 when no window could be opened. In the browser the frames
/// run later from the browser's loop (0 is returned at once) and every run's end is reported to the page.
int Run(const Options& options);

}  // namespace app
