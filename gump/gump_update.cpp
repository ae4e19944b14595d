#include "gump/gump_update.h"

#include "graphics/animating_objects.h"
#include "graphics/pixel/rect.h"
#include "graphics/present.h"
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

// Least bodies until the gump layer lands: no gumps to draw, so the frame only steps the
// animations and is presented.
void RepaintGumps(const Rect&, int32_t present) {
    // stand-in: the gump layer is drawn over the rectangle
    StepAnimations();
    if (present) PresentFrame();
}
void InvalidateGumpRect(const Rect&) {
    // stand-in: the gump layer repaints the rectangle
}
void RefreshAttachedGumps() {
    // stand-in: barks, damage numbers and name labels follow their objects
}
