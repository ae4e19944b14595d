#include "housing/design_cache.h"

CHouseDesignCache g_HouseDesignCache;

void CHouseDesignCache::TrimToSize() { ++m_TrimCount; }
