// The ten alias tables read from the ".def" files.
#pragma once

class CAliasTables {
public:
    void LoadAll();
    void FreeAll();
};
extern CAliasTables g_AliasTables;
