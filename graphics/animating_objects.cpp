#include "graphics/animating_objects.h"

#include "world/mobile.h"

int32_t g_Season = 0;

uint16_t RemapStaticForSeason(uint16_t graphic) {
    // stand-in: the season tables swap static graphics
    return graphic;
}
int RemoveAnimatingObject(CMobile*, uint8_t) {
    // stand-in: the mobile leaves the list of animating objects
    return 0;
}

void CMobile::GetMountRect(uint16_t, int32_t x, int32_t y, Rect& rect) {
    // stand-in: the mount table gives the mount's rectangle
    rect = Rect{x, y, x, y};
}

void StepAnimations() {
    // stand-in: animating objects step their frames
}
