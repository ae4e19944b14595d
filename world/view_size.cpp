#include "world/view_size.h"

#include "gump/gump_manager.h"

int32_t g_ViewWidth = 640;
int32_t g_ViewHeight = 480;

void SetViewSize(int32_t width, int32_t height) {
    const bool large = width == 800 && height == 600;
    g_ViewWidth = large ? 800 : 640;
    g_ViewHeight = large ? 600 : 480;
    ResetGumpDC();
}
