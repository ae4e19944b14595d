#include "world/death_links.h"

void RemoveDeathLink(uint32_t, uint32_t, int32_t) {
    // stand-in: the death link between a dying mobile and its corpse is released
}
