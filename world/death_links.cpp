#include "world/death_links.h"

void RemoveDeathLink(uint32_t, uint32_t, int32_t) {}
