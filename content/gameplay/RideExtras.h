#pragma once
// What the gameplay scene shows beyond the heads-up display and the panels: the record line of the
// completion panel, the run's recorder, the ghost of the best run, the route map in the corner of the
// heads-up display, the controls card of a first ride and the keys on the pause panel.

#include "engine/core/World.h"

class MyCanvasMannager;

namespace content {

/// Adds them to a gameplay scene whose user interface BuildGamePlayUi made.
void BuildRideExtras(fw::World& world, MyCanvasMannager& session);

}  // namespace content
