#include "graphics/animated_art.h"

void LoadAnimData() {}
void FreeAnimData() {}
