#include "graphics/body_types.h"

CMobTypeTable* g_MobTypeTable = nullptr;
void CMobTypeTable::Load() {
    // stand-in: mobtypes.txt is read into the body-type table
}
void EnsureMobTypeTable() {
    if (!g_MobTypeTable) g_MobTypeTable = new CMobTypeTable;
}
CMobTypeTable* GetMobTypeTable() {
    EnsureMobTypeTable();
    return g_MobTypeTable;
}
// Until the table is read, only the bodies below 400 are known to be sliced.
bool CMobTypeTable::IsSlicedBody(int32_t body) const {
    // stand-in: the body-type table's types and flags count too
    return body < 400;
}
int32_t GetMountBody(uint16_t) {
    // stand-in: the mount table gives the body drawn for a mount item
    return 200;
}
