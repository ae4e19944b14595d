#include "gump/cursors.h"

CCursorSet* g_CursorSet = nullptr;
