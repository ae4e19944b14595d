#include "windows/status_gump.h"

void CStatusGump::Redraw(int, int, int, int) {}
