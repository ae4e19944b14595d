// The world model's shared state back to what it was at program start in one call: the client
// that starts over, and the tests between their cases.
#pragma once

// Destroys the player and every world object and forgets the highlighted ones; frees the tile
// data, the pathfinder, the macros, the filter lists and the journal; the view centre, the
// facet, the feature flags, the body conversions, war mode and targeting, the step, the tick
// and the speech settings as they start. The speech entry and the placement preview are made
// and deleted by the shell and stay.
void ResetWorldState();
