// Light shapes and the lighting pass.
#pragma once

#include <cstdint>

class CSceneObject;

void LoadLights();
void FreeLights();
// Marks the screen area of an object's light dirty.
void InvalidateObjectLight(CSceneObject* object);
