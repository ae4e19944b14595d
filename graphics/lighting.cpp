#include "graphics/lighting.h"

void LoadLights() {}
void FreeLights() {}
void InvalidateObjectLight(CSceneObject*) {}
void ApplyColoredLighting(const Rect&) {}
void ApplyPlainLighting(const Rect&) {}
