// The gump manager: start and end of the gump system, the back buffer's drawing context and
// the message box. The lists, focus and hover pointers and the repaint have headers of their
// own, included here.
#pragma once

#include "base/memory.h"
#include <cstdint>

#include "graphics/pixel/rect.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/mouse_tracking.h"

class CGump;

// Single-instance windows the framework keeps (null while closed).
extern CLivePointer<CGump> g_OptionsGump;

// The gump-layer buffer, the cascade position, the device-context flag, and every list,
// pointer and registry of the manager reset.
void InitGumpSystem();
// Deletes the top-level gumps front to back, the tooltip state, the back buffer and the
// gump-layer buffer.
void ShutdownGumpSystem();
// Rebuilds the back buffer after its size changed and pulls the game area back inside it.
void ResetGumpDC();
// Exactly 800 x 600 selects that view size, anything else 640 x 480; the screen buffers are
// then rebuilt for it.
void SetViewSize(int32_t width, int32_t height);

// Opens the modal notice with an OK button, makes it the modal box and puts it in front.
// Text from outside is copied bounded (1023 characters) and never used as a format.
CGump* OpenMessageBox(const char* text, CGump* owner, int32_t large, int32_t logOutOnClose, int32_t wide,
                      int32_t innerFrame);
CGump* OpenMessageBox(const char16_t* text, CGump* owner, int32_t large, int32_t logOutOnClose,
                      int32_t innerFrame);

// How often the desktop was saved; until the desktop file exists this is all a save does.
extern int32_t g_DesktopSaveCount;
