#include "graphics/hues.h"

void LoadHues() {}
