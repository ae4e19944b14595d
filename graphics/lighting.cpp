#include "graphics/lighting.h"

void LoadLights() {}
void FreeLights() {}
void InvalidateObjectLight(CSceneObject*) {}
void ApplyColoredLighting(const CRect&) {}
void ApplyPlainLighting(const CRect&) {}
