#include "graphics/animating_objects.h"

#include "world/mobile.h"

int32_t g_Season = 0;

uint16_t RemapStaticForSeason(uint16_t graphic) {
    return graphic;
}
int RemoveAnimatingObject(CMobile*, uint8_t) {
    return 0;
}

void CMobile::GetMountRect(uint16_t, int32_t x, int32_t y, Rect& rect) {
    rect = Rect{x, y, x, y};
}
