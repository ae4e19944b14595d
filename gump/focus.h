// The modal box, keyboard focus changes and the mouse capture.
#pragma once

class CGump;

// The open modal box (message box or yes/no dialog), or null.
extern CGump* g_ModalGump;
// The gump that receives every mouse event, or null.
extern CGump* g_MouseCaptureGump;

void SetGumpFocus(CGump* gump);
void ReleaseGumpFocus();
void SetMouseCapture(CGump* gump);
