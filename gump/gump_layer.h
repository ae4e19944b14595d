// The gump layer over the world frame. Gumps never stay in the back buffer, so the world frame
// can scroll and repaint without knowing about windows. Two ways draw them:
// - RepaintGumps: before any gump draws, the world pixels under every gump are saved in a
//   buffer of the same size and ring layout; after the frame is presented they are put back.
// - The kept frame (DrawGumpLayerFrame, the world's frames): the world with the windows over it
//   is kept in a buffer of its own, in the back buffer's ring layout, and presented from there.
//   Each frame copies the world and draws the windows again only where something changed since
//   the last one: where the world composed, where a window moved, came, went, was raised,
//   resized, shown, hidden, switched frames or wrote its frame pixels, and wherever a window
//   that draws in every frame (CGump::DrawsEveryFrame) lies. A frame in which nothing changed
//   draws nothing and presents nothing.
#pragma once

#include <cstdint>

#include "graphics/pixel/rect.h"

// At most this many rectangles are restored per presented repaint; a rectangle past that
// is still saved but stays in the back buffer until the world repaints it.
inline constexpr int32_t kRestoreListSize = 0x8000;
extern int32_t g_RestoreCount;

// Set until the back buffer's drawing context exists (ResetGumpDC clears it): until then
// InvalidateGumpRect presents nothing.
extern bool g_GumpDCPending;

// Paints the gump layer over a rectangle of screen pixels. With present set it also
// presents the frame and puts the saved world pixels back. A rectangle that crosses the
// ring's wrap is cut into pieces so that every row copy stays inside the buffer.
void RepaintGumps(const Rect& rect, int32_t present);
// Steps the animations, lets the status gumps redraw and presents the whole back buffer.
void InvalidateGumpRect(const Rect& rect);

// During a repaint (g_BackBufferShift holds the ring shift of the piece being painted):
// saves the back-buffer pixels of a screen rectangle and lists it for restoring.
void SaveGumpLayerRect(const Rect& rect);
// Copies rows of sourcePitch pixels into a screen rectangle of the back buffer, skipping
// 0 pixels when transparent. Rows the buffer does not hold are left out.
void BlitToGumpLayer(const Rect& rect, const uint16_t* source, int32_t sourcePitch, bool transparent);
// The same with a span routine of the caller's (a blend) for every row.
void BlitSpanToGumpLayer(const Rect& rect, const uint16_t* source, int32_t sourcePitch,
                         void (*span)(uint16_t*, const uint16_t*, int32_t));

// The gump-layer buffer: 640 x 480 at start, grown to the back buffer when it is larger.
void AllocateGumpLayer();
void FreeGumpLayer();
// Puts every listed rectangle back, last first, and empties the list.
void RestoreGumpLayer();

// ---- The kept frame ----
// The next kept frame copies the world and draws the windows again over a screen rectangle, or
// over everything (what wrote the back buffer outside the world's composition calls this).
void MarkGumpLayerRect(const Rect& rect);
void MarkGumpLayerAll();
// The world composed a rectangle of view pixels.
void NoteWorldViewRect(const Rect& rect);
// The menu bar's turn, the windows' changes found, and the kept frame brought up to date where
// anything changed. Returns whether a pixel of it may differ from the last kept frame.
bool UpdateGumpLayer();
// Presents the kept frame (the cursor drawn over it as over every frame).
void PresentGumpLayer();
// The picture shown again (an uncovered window): the kept frame while it is up to date, else
// the back buffer.
void PresentShownFrame();
// Called by PresentFrame: anything it presents but the kept frame makes the next kept frame
// draw everything.
void NoteFramePresented();
// One frame of the world: UpdateGumpLayer, the animations stepped and the status windows
// redrawn (shown in the next frame), and the kept frame presented when it changed or the
// cursor needs drawing. Returns whether it presented.
bool DrawGumpLayerFrame();
// Whether the last DrawGumpLayerFrame presented nothing new (for a presenter that skips frames).
bool GumpLayerFrameUnchanged();
// Frames that found a window changed (come, gone, moved, raised, drawn differently) since the
// frame before: whatever the windows show at a point may have changed only when it grew.
uint64_t GumpLayerWindowChanges();
// Pixels copied and drawn over by the kept frames so far (for tests and benchmarks).
int64_t GetGumpLayerPaintedPixels();
