// Body types from "mobtypes.txt".
#pragma once

class CMobTypeTable {
public:
    void Load();
};
extern CMobTypeTable* g_MobTypeTable;
// Allocates the table (2048 empty rows) when it does not exist yet.
void EnsureMobTypeTable();
