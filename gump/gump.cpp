#include "gump/gump.h"

#include "gump/gump_manager.h"

CGump::~CGump() {
    if (g_FocusGump == this) g_FocusGump = nullptr;
}
