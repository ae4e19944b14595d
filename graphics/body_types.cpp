#include "graphics/body_types.h"

CMobTypeTable* g_MobTypeTable = nullptr;
void CMobTypeTable::Load() {}
void EnsureMobTypeTable() {
    if (!g_MobTypeTable) g_MobTypeTable = new CMobTypeTable;
}
CMobTypeTable* GetMobTypeTable() {
    EnsureMobTypeTable();
    return g_MobTypeTable;
}
// Until the table is read, only the bodies below 400 are known to be sliced.
bool CMobTypeTable::IsSlicedBody(int32_t body) const {
    return body < 400;
}
int32_t GetMountBody(uint16_t) {
    return 200;
}
