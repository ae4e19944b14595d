#include "world/facets.h"

void LoadBodyConversions() {}
