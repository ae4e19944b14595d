// Body types from "mobtypes.txt".
#pragma once

#include <cstdint>

class CMobTypeTable {
public:
    void Load();
    // Whether the body's image is cut into draw slices below its foot line.
    bool IsSlicedBody(int32_t body) const;
};
extern CMobTypeTable* g_MobTypeTable;
// Allocates the table (2048 empty rows) when it does not exist yet.
void EnsureMobTypeTable();
// The table, made on first use.
CMobTypeTable* GetMobTypeTable();
// The body drawn for a mount item (layer 25) of the graphic.
int32_t GetMountBody(uint16_t graphic);
