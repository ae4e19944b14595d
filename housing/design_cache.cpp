#include "housing/design_cache.h"

CHouseDesignCache g_HouseDesignCache;

void CHouseDesignCache::TrimToSize() {
    // stand-in: cached designs are dropped down to the option "HouseCacheSize"
    ++m_TrimCount;
}
