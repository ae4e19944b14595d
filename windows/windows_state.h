// The game windows' shared state back to what it was at program start in one call: the client
// that starts over, and the tests between their cases.
#pragma once

// Closes the game area and the radar window, ends a path walk (the path's nodes belong to the
// pathfinder), and puts the item-properties mode, the bark prefixes, the counters, the
// macros, the context menu's last reply, the incoming speech and the speech entry as they start.
void ResetWindowsState();
