#include "game/state/MyStaticMannager.h"
// The statics are defined inline in the header; this unit anchors the component type in the game library.
