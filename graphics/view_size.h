// The game view's size, the tile-to-screen projection, art with a fallback, and the two
// gumps made at start-up.
#pragma once

#include <cstdint>

#include "graphics/pixel/art.h"
#include "graphics/death_fade.h"
#include "graphics/palette.h"

// Exactly 800 x 600 selects that size, anything else 640 x 480.
void SetViewSize(int32_t width, int32_t height);
extern int32_t g_ViewWidth;  // 640 or 800
extern int32_t g_ViewHeight; // 480 or 600

inline int32_t GetViewWidth() {
    return g_ViewWidth;
}
inline int32_t GetViewHeight() {
    return g_ViewHeight;
}
inline int32_t GetViewHalfWidth() {
    return g_ViewWidth / 2;
}
inline int32_t GetViewHalfHeight() {
    return g_ViewHeight / 2;
}

// Exactly 800 x 600 selects that size, anything else 640 x 480; the screen buffers are
// then rebuilt for it.
void SetViewSize(int32_t width, int32_t height);
// The view pixel of a tile's centre row at height 0.
void TileToScreen(int32_t tileX, int32_t tileY, int32_t& x, int32_t& y);
// The art image of id & 0x7FFF, or art 0 when that id has none.
ArtData GetArtOrDefault(int32_t id);
// Start-up: the hidden game-area gump, the screen buffers, and the start screen at the top.
void CreateStartupGumps();
