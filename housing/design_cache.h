// The cache of custom house designs.
#pragma once

#include <cstdint>

class CHouseDesignCache {
public:
    // Drops cached designs until at most the option "HouseCacheSize" (at least 1) remain.
    void TrimToSize();
    int32_t m_TrimCount = 0;
};
extern CHouseDesignCache g_HouseDesignCache;
