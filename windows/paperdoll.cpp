#include "windows/paperdoll.h"

#include "windows/window_func.h"
#include "world/world_objects.h"

void CPaperdollGump::Invalidate() {
    // stand-in: the paperdoll redraws after an equipment change
}

void InvalidatePaperdollsOf(const CItem* mobile) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsPaperdollGump() && gump->m_Object == mobile)
            static_cast<CPaperdollGump*>(gump)->Invalidate();
}
