#include "world/macros.h"

int LoadMacros() { return 0; }
void FreeMacros() {}
