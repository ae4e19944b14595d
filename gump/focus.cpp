#include "gump/focus.h"

CGump* g_ModalGump = nullptr;
CGump* g_MouseCaptureGump = nullptr;

void SetGumpFocus(CGump*) {
    // stand-in: the keyboard focus moves to the gump
}
void ReleaseGumpFocus() {
    // stand-in: the focused gump gives up the keyboard focus
}

void SetMouseCapture(CGump* gump) {
    g_MouseCaptureGump = gump;
}
