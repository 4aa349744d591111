#pragma once
// The gameplay scene's user interface: the session controller on the canvas, the heads-up display with its
// groups, texts and controls, and the pause, game-over, complete, loading and offer panels.

#include "engine/core/World.h"

class MyCanvasMannager;

namespace content {

/// Builds the canvas "GamePlayCanvas" carrying MyCanvasMannager with every user-interface field filled in,
/// and the "Timer" countdown. Scene objects outside the interface (bicycles, maps, cameras) are the caller's.
MyCanvasMannager& BuildGamePlayUi(fw::World& world);

}  // namespace content
