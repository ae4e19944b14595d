#include "gump/gump_update.h"

#include "graphics/rect.h"
#include "gump/gump.h"

void UpdateGumps() {
    // A gump's Tick may delete it (a missile gump ends itself), so the next one is
    // taken first and checked before use.
    for (CGump* gump = g_GumpListHead; gump;) {
        CGump* next = gump->m_NextSibling;
        gump->Tick();
        gump = next && IsValidObject(next) ? next : nullptr;
    }
}

void RepaintGumps(const Rect&, int32_t) {}
void InvalidateGumpRect(const Rect&) {}
void RefreshAttachedGumps() {}
