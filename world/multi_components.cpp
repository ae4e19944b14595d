#include "world/multi_components.h"

void CMultiComponents::Clear() {
    m_Placed = 0;
    m_MultiId = -1;
}

bool BuildMultiFromData(int32_t, CItem*) {
    // stand-in: the multi's pieces are built from the multi data
    return false;
}
