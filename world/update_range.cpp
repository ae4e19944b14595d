#include "world/update_range.h"

#include "app/options.h"

void SetColorOutOfRange(bool on) { g_OptionColorOutOfRange = on ? 1 : 0; }
