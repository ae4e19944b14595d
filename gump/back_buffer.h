// The 16-bit back buffer every frame is composed in, the row copies the presenter
// uses, and the full-screen display.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gump/gump_func.h"

// W x H pixels with W as pitch; null while there is none. The world view uses it
// as a ring (g_RingOffset). g_BackBuffer never moves: the frame composition keeps
// its ring shift as a pixel offset from it in g_BackBufferShift, so no pointer
// ever points outside the buffer.
extern uint16_t* g_BackBuffer;
extern uint16_t* g_BackBufferBase;
extern uint16_t* g_BackBufferEnd;
extern int32_t g_BackBufferWidth;
extern int32_t g_BackBufferHeight;
extern int32_t g_BackBufferShift;
// At least W x H pixels, grown with the back buffer and never shrunk.
extern std::vector<uint16_t> g_ScratchBuffer;

// Set while the full-screen display is up (graphics/full_screen.h).
extern bool g_FullScreenActive;
extern bool g_FlipChain;
extern bool g_Surface565; // the display runs at 16 bits in 5-6-5

// The world view uses the back buffer as a ring. Linear index of the view's first pixel inside the ring back
// buffer (0 to W * H - 1), and that index's column and row.
extern int32_t g_RingOffset;
extern int32_t g_RingOffsetColumn;
extern int32_t g_RingOffsetRow;
// Where the game area lies in the window, relative to the ring start.
extern int32_t g_GameAreaOffsetX;
extern int32_t g_GameAreaOffsetY;
// SetRingOffset (gump/gump_func.h) sets the ring offset.

// Grows W and H to at least the view's size (never shrinks them), makes a new
// cleared buffer and repaints everything.
void ResizeBackBuffer();
void DestroyBackBuffer();

// Copy count pixels read consecutively from ring[sourceOffset ...]; pixel k
// belongs to back-buffer position start + k (row = position / width, column =
// position % width) and goes to destination[row * destinationPitch + column].
// Pieces end at each back-buffer row end. Nothing is read or written outside the spans.
void CopyRowsAs565(std::span<uint16_t> destination, std::span<const uint16_t> ring, int32_t start,
                   int32_t sourceOffset, int32_t destinationPitch, int32_t count, int32_t width);
void CopyRowsToSurface(std::span<uint16_t> destination, std::span<const uint16_t> ring, int32_t start,
                       int32_t sourceOffset, int32_t destinationPitch, int32_t count, int32_t width);
