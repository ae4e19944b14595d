#include "windows/status_gump.h"

void CStatusGump::Redraw(int, int, int, int) {
    // stand-in: the status window redraws its parts
}
