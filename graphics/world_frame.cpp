#include "graphics/world_frame.h"

int32_t g_ViewScrollX = 0;
int32_t g_ViewScrollY = 0;

void AddDirtyRect(const Rect&) {}
void RepaintAll() {}
