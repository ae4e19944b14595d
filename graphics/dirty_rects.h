// Dirty rectangles: the parts of the view to repaint in the next frame. The list holds only
// rectangles inside the view that do not overlap and do not cross the ring's wrap point, so
// no pixel is painted twice and every rectangle is plain rows of the back buffer.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"
#include "graphics/view_func.h"

inline constexpr int32_t kDirtyRectLimit = 256;
// While the placement preview's objects are deleted after a frame.
inline constexpr int32_t kWideDirtyRectLimit = 1024;

// View pixels, right and bottom exclusive.
extern Rect g_DirtyRects[kWideDirtyRectLimit];
extern int32_t g_DirtyRectCount;
extern int32_t g_WideDirtyRectLimit;
// Set by a full repaint until the frame is composed; further rectangles are ignored.
extern int32_t g_FullRepaintPending;

// Puts a rectangle (already clipped, not crossing the wrap) into the list: only the parts
// not yet covered are added; past the limit the frame becomes a full repaint.
void MergeDirtyRect(const Rect& rect);
