// The gump layer's per-tick update.
#pragma once

#include "gump/gump_func.h"
#include "gump/gump_layer.h"

// Per interface step of the game tick: expiry, every top-level gump's Tick, the damage
// numbers, and the end of the all-names overlay once Ctrl or Shift is up.
void UpdateGumps();
// Deletes the barks (and timed item labels) whose display time has passed.
void ExpireTimedGumps();
