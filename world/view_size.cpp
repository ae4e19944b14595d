/*
 * Defines the view's size and scroll position, initially 640 x 480, unscrolled.
 */
#include "world/view_size.h"

int32_t g_ViewWidth = 640;
int32_t g_ViewHeight = 480;
int32_t g_ViewScrollX = 0;
int32_t g_ViewScrollY = 0;
