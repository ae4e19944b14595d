#include "world/view_centre.h"

void InitViewCentre() {}
