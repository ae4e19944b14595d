#include "graphics/lighting.h"

void LoadLights() {
    // stand-in: the light shapes are read from light.mul
}
void FreeLights() {
    // stand-in: the light shapes are freed
}
void InvalidateObjectLight(CSceneObject*) {
    // stand-in: the light's rectangle around the object is marked dirty
}
void ApplyColoredLighting(const Rect&) {
    // stand-in: the coloured lighting pass over the view
}
void ApplyPlainLighting(const Rect&) {
    // stand-in: the plain lighting pass over the view
}
