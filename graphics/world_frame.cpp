#include "graphics/world_frame.h"

#include <algorithm>

#include "graphics/back_buffer.h"

int32_t g_ViewScrollX = 0;
int32_t g_ViewScrollY = 0;
int32_t g_RingOffset = 0;
int32_t g_GameAreaOffsetX = 0;
int32_t g_GameAreaOffsetY = 0;
uint8_t g_FullRepaintPending = 0;

void AddDirtyRect(const Rect&) {}
// Least body until the frame composition lands: the ring starts over, cleared.
void RepaintAll() {
    if (g_FullRepaintPending || !g_BackBuffer) return;
    g_RingOffset = 0;
    g_FullRepaintPending = 1;
    std::fill(g_BackBuffer, g_BackBufferEnd, uint16_t{0});
}
