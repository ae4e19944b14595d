// The pointers the gump manager keeps to single gumps: keyboard focus, modal box, hover,
// mouse capture and the next-gump cursors of loops that may delete gumps. A gump's
// destructor clears every one that points at it.
#pragma once

class CGump;

// The gump with the keyboard focus, or null.
extern CGump* g_FocusGump;
// The open modal box (message box or yes/no dialog): while set, hit tests go to it alone.
extern CGump* g_ModalGump;
// The gump under the mouse in the last frame.
extern CGump* g_HoverGump;
// The gump that receives every mouse event, or null.
extern CGump* g_CaptureGump;
// Next-gump cursors: of any loop that deletes top-level gumps, and of the per-frame tick.
extern CGump* g_GumpIterNext;
extern CGump* g_GumpTickNext;

// Releases the old focus, then gives it to the gump and refreshes the speech line.
void SetGumpFocus(CGump* gump);
// Clears the focus; unless gumps are being torn down, the former focus gump finishes its
// edit, and the speech line is refreshed while the game view is shown (with the next frame
// when gumps are being torn down).
void ReleaseGumpFocus();
// Every mouse event goes to the gump; null releases. A gump that is not alive is not taken.
void SetMouseCapture(CGump* gump);
