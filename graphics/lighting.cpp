#include "graphics/lighting.h"

void LoadLights() {}
void FreeLights() {}
void InvalidateObjectLight(CSceneObject*) {}
