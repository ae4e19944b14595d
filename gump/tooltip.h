// Tooltips of gumps and controls.
#pragma once

#include <cstdint>

extern int32_t g_TooltipFont; // 0 to 2
