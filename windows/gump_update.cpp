#include "windows/gump_update.h"

#include "base/tick.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_entry.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "windows/bark_gump.h"
#include "windows/damage_numbers.h"
#include "windows/name_label.h"
#include "windows/radar.h"
#include "windows/window_func.h"

void UpdateGumps() {
    RunDeferredGumpDeletes();
    // A tick is an entry point of its window: one that ends itself or others (a missile gump
    // ends itself) is hidden and goes when the window work returns.
    const CGumpEntry ticks(nullptr);
    ExpireTimedGumps();
    // Held for both calls: the radar's memory stays while its entry runs, whatever the first does.
    if (CRadarGump* radar = g_RadarGump) {
        const CGumpEntry entry(radar);
        radar->UpdateIfDue();
        radar->BlinkCentre();
    }
    {
        // A gump's Tick may delete others: the next one waits in g_GumpTickNext, which a
        // destructor moves on.
        CGump* const saved = g_GumpTickNext;
        for (CGump* gump = g_GumpListHead; gump; gump = g_GumpTickNext) {
            if (!IsValidObject(gump)) break;
            g_GumpTickNext = gump->m_Next;
            if (IsDeleteDeferred(gump)) continue;
            const CGumpEntry entry(gump);
            gump->Tick();
        }
        g_GumpTickNext = saved;
    }
    // A number whose animation ended it leaves the list at once: the walk asks for each window
    // again at its turn. Each number places itself alone, so the order is free.
    ForEachTopLevelGump([](CGump* gump) {
        if (!gump->IsDamageNumbersGump()) return;
        const CGumpEntry entry(gump);
        static_cast<CDamageNumbersGump*>(gump)->Animate();
    });
    TickItemProps();
    if (g_AllNamesShown && (!IsCtrlHeld() || !IsShiftHeld())) ShowAllNames(false);
}

void ExpireTimedGumps() {
    const uint32_t now = g_TickSource();
    CloseTopLevel([now](CGump* gump) {
        if (!gump->IsBarkGump()) return false;
        const auto* bark = static_cast<const CBarkGump*>(gump);
        return bark->IsTimed() && TickDifference(now, bark->m_CreatedTick) > bark->m_DisplayTime;
    });
}

void RefreshAttachedGumps() {
    FollowAllOverheadTexts();
    ForEachTopLevelGump([](CGump* gump) {
        if (gump->IsDamageNumbersGump()) static_cast<CDamageNumbersGump*>(gump)->AnchorToOwner();
        if (gump->IsNameLabelGump()) static_cast<CNameLabelGump*>(gump)->FollowObject();
    });
}
