// The pieces of a multi (a house, a boat) that move, hide and disappear with its item.
#pragma once

#include <cstdint>

class CItem;
class CStaticObject;

class CMultiComponents {
public:
    // Destroys every piece (unless the pieces are kept) and forgets the nodes.
    void Clear();

    int32_t m_MultiId = -1;
    int32_t m_KeepComponents = 0;
    // The largest distance of a piece from the centre; range tests add it.
    int32_t m_Radius = 0;
    int32_t m_Placed = 0;
    CItem* m_Owner = nullptr;
};

// Builds the item's list from the multi files; false when the multi id has no data.
bool BuildMultiFromData(int32_t multiId, CItem* item);
