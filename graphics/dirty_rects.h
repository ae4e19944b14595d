// Dirty rectangles: the parts of the view to repaint in the next frame. The list holds only
// rectangles inside the view that do not overlap and do not cross the ring's wrap point, so
// no pixel is painted twice and every rectangle is plain rows of the back buffer.
#pragma once

#include <cstdint>

class CDirtyBlocks;

#include "graphics/pixel/rect.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"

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

// The pixels the listed rectangles hold (they do not overlap).
int64_t DirtyListPixels();

// The record beside the list of the view blocks the added rectangles met: emptied (a new frame,
// a full repaint), or made again from the list (the list moved with a scroll).
void ForgetDirtyBlocks();
void MarkDirtyBlocksOfList();
// The blocks that hold every listed pixel a rectangle was added for: the recorded blocks the
// listed rectangles meet. False when the record may miss some (the view changed size meanwhile).
bool GetDirtyBlocks(CDirtyBlocks& blocks);

// Calls add(piece) for the pieces of a view rectangle on either side of the ring's wrap point.
template <class Add> void ForEachPieceAtWrap(const Rect& r, Add&& add) {
    const int64_t width = g_BackBufferWidth, height = g_BackBufferHeight;
    if (width <= 0 || height <= 0) {
        add(r);
        return;
    }
    const int64_t start = r.top * width + r.left;
    const int64_t end = (r.bottom - 1) * width + r.right - 1;
    const int64_t wrap = width * height - g_RingOffset;
    if ((start < wrap) == (end < wrap)) {
        add(r);
        return;
    }
    const int32_t wrapRow = static_cast<int32_t>(wrap / width);
    const int32_t wrapColumn = static_cast<int32_t>(wrap % width);
    if (wrapColumn <= r.left) {
        add(Rect{r.left, r.top, r.right, wrapRow});
        add(Rect{r.left, wrapRow, r.right, r.bottom});
    } else if (wrapColumn >= r.right) {
        add(Rect{r.left, r.top, r.right, wrapRow + 1});
        add(Rect{r.left, wrapRow + 1, r.right, r.bottom});
    } else {
        add(Rect{r.left, r.top, wrapColumn, wrapRow + 1});
        add(Rect{wrapColumn, r.top, r.right, wrapRow});
        add(Rect{wrapColumn, wrapRow, r.right, r.bottom});
        add(Rect{r.left, wrapRow + 1, wrapColumn, r.bottom});
    }
}
