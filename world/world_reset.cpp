#include "world/world_reset.h"

#include "gump/gump_func.h"
#include "world/cell_grid.h"
#include "world/login_world.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/view_centre.h"

void ResetWorldForFacetChange() {
    // The new map is drawn from scratch: the view starts at its buffer's first pixel again.
    SetRingOffset(0);
    g_OverallLightLevel = 0;
    g_PersonalLightLevel = 0;
    if (g_Player) g_Player->m_PersonalLight = 0;
    if (g_Player && !g_Player->m_Removed) g_Player->RemoveFromWorld();
    // Objects without a serial belong to the old map; objects the server named and the
    // pieces of multis stay for their owners.
    for (CStaticObject* object = g_TopLevelObjects.Head(); object;) {
        CStaticObject* const next = object->m_LinkNext;
        if (object != g_Player && !object->IsDynamic() && !object->IsMultiComponent()) object->Destroy();
        object = next;
    }
    ForgetStreamWindow();
    for (int32_t column = 0; column < kCellGridSize; ++column)
        for (int32_t row = 0; row < kCellGridSize; ++row)
            PurgeCellObjects(column, row);
    ResetWalkQueue();
}
