#include "gump/tooltip.h"

int32_t g_TooltipFont = 1;
