// The world view's shared state back to what it was at program start in one call: the client
// that starts over, and the tests between their cases.
#pragma once

// Stops the cursor timer; drops the back buffer (0 x 0), the dirty rectangles, the ring and
// the scroll, the death fade, full-screen and the cell grid (objects still linked stay alive:
// the world model owns them); the view 640 x 480, season 0, the transparency circle as it
// starts, and the palette, weather, animated art and lights freed as at exit.
void ResetViewState();
