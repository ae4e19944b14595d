#include "world/update_range.h"

#include "settings/options.h"

void SetColorOutOfRange(bool on) {
    g_OptionColorOutOfRange = on ? 1 : 0;
}
