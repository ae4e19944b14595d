#include "windows/paperdoll.h"

void CPaperdollGump::Invalidate() {
    // stand-in: the paperdoll redraws after an equipment change
}
