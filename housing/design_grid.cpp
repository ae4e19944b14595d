#include "housing/design_grid.h"

#include "world/multi_components.h"
#include "world/world_objects.h"

void CMultiComponents::CopyToDesignGrid(CDesignGrid& grid) const {
    grid.Clear();
    for (const MultiComponentNode* node = m_Head; node; node = node->next)
        if (node->piece) grid.AddComponent(node->x, node->y, node->z, node->piece->m_Graphic);
}
