#include "graphics/body_types.h"

CMobTypeTable* g_MobTypeTable = nullptr;
void CMobTypeTable::Load() {}
void EnsureMobTypeTable() {
    if (!g_MobTypeTable) g_MobTypeTable = new CMobTypeTable;
}
