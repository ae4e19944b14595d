// The gump manager.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"

void InitGumpSystem();
void ShutdownGumpSystem();

class CGump;
class CWorldObject;

// The gump with the keyboard focus, or null.
extern CGump* g_FocusGump;

// Opens the gump of an art id (5000 options, 5010 overview, ...) or raises it.
CGump* OpenGumpByArt(CWorldObject* owner, int32_t artId, int32_t a, int32_t b, int32_t c);
// Writes the desktop layout of the current character and saves the macros.
void SaveDesktop();
// On: name labels over the nearby objects; off: none.
void ShowAllNames(bool on);
// Rebuilds the screen buffers after the back-buffer size changed.
void ResetGumpDC();
// RepaintGumps is in gump/gump_update.h, GumpAtPoint in gump/gump_list.h and
// ScreenPointToTile in gump/mouse_tracking.h.
#include "gump/gump_list.h"
#include "gump/gump_update.h"
#include "gump/mouse_tracking.h"

// What the least bodies above record until the gump manager lands.
extern int32_t g_LastOpenGumpArtRequest;
extern int32_t g_DesktopSaveCount;
extern bool g_AllNamesShown;
