// Picking: which object of the cell grid lies under a point of the view, walking the visible
// cells front to back and testing each object's drawn pixels.
#pragma once

#include <cstdint>

class CSceneObject;

// The object under a point in view pixels, or null.
CSceneObject* PickObjectAt(int32_t x, int32_t y, bool skipLand);
// The land object whose rectangle holds the point (view pixels) with its centre nearest.
CSceneObject* FindLandTileAt(int32_t x, int32_t y);
// The object under a point in view pixels, or null.
CSceneObject* GetWorldObjectAt(int32_t x, int32_t y);
