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
// While a frame is composed, the entries already painted (and the one being painted): they
// stay where they are, so rectangles added meanwhile are neither joined with them nor is the
// list coarsened.
extern int32_t g_DirtyRectsPainted;

// Puts a rectangle (already clipped, not crossing the wrap) into the list: only the parts
// not yet covered are added, or the rectangle is joined with one it overlaps when the rectangle
// holding both adds at most a quarter more pixels. A full list is coarsened to whole blocks of the view (64 x
// 48), joined along rows; when those cover three quarters of the view or more, or still do not fit, the frame
// becomes a full repaint.
void MergeDirtyRect(const Rect& rect);
