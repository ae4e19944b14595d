#include "gump/focus.h"

CGump* g_ModalGump = nullptr;
CGump* g_MouseCaptureGump = nullptr;

void SetGumpFocus(CGump*) {}
void ReleaseGumpFocus() {}

void SetMouseCapture(CGump* gump) {
    g_MouseCaptureGump = gump;
}
