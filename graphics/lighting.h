// Light shapes and the lighting pass.
#pragma once

#include <cstdint>

class CSceneObject;

void LoadLights();
void FreeLights();
// Marks the screen area of an object's light dirty.
void InvalidateObjectLight(CSceneObject* object);

struct Rect;
// Light one dirty rectangle of the view just painted (view pixels; the ring shift of the
// rectangle is in g_BackBufferShift).
void ApplyColoredLighting(const Rect& rect);
void ApplyPlainLighting(const Rect& rect);
