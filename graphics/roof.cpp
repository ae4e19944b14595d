#include "graphics/roof.h"

void ResetRoofState() {}
