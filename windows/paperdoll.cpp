#include "windows/paperdoll.h"

void CPaperdollGump::Invalidate() {}
