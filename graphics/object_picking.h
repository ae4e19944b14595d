// Picking: which object of the cell grid lies under a point of the view, walking the visible
// cells front to back and testing each object's drawn pixels. The pointer's picks, asked every
// tick, look only into the cells an index of the objects' extents gives for the point.
#pragma once

#include <cstdint>

#include "graphics/view_func.h"

class CSceneObject;

// PickObjectAt, PickObjectUnderPointer and FindLandTileAt are declared in graphics/view_func.h.
// The object under a point in view pixels, or null.
CSceneObject* GetWorldObjectAt(int32_t x, int32_t y);
// Visible cells the picks have looked into, counted from the start (tests read how much a pick
// walked).
extern int64_t g_PickedCellVisits;
