// Windows built from small gump-art pieces: a piece repeated over an area, the nine-piece
// frame (corners, tiled edges, tiled centre, with random decorations along its sides), the
// three-piece bar and the lightened highlight bar. Missing pieces draw nothing.
#pragma once

#include <cstdint>

#include "graphics/pixel/pixel_buffer.h"

// The piece repeated from (0, 0) over the whole buffer.
void TileGumpArt(uint32_t id, CPixelBuffer& buffer);
// The piece repeated from (x, y) over that rectangle, checkered (see-through) when asked.
void TileGumpArtRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t id, CPixelBuffer& buffer,
                     bool checker);
// Pieces a to a + 8: corners, edges and centre filling the buffer; decorations a + 11 to a + 18
// unless noDecorations.
void DrawNinePieceFrame(uint32_t a, CPixelBuffer& buffer, bool noDecorations);
void DrawNinePieceFrameAt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t a,
                          CPixelBuffer& buffer, bool noDecorations);
// Left end id, middle id + 1 repeated, right end id + 2, across the buffer's top.
void DrawThreePieceBar(uint32_t id, CPixelBuffer& buffer);
// A column: piece id at the top, pieces id + 1, + 2 and + 3 in turn below it down to where
// piece id + 4 ends the column at the bottom (the last middle piece cut there), each centred
// across the buffer.
void DrawVerticalThreePiece(uint32_t id, CPixelBuffer& buffer);
// A window's scroll: piece id at (0, top), then pieces id + 1 to id + middleCount in turn from one
// row above its end downward (the last one cut), and piece id + middleCount + 1 ending
// bottomReserve rows above the buffer's bottom; pieces narrower than piece id are centred under it.
void DrawVerticalThreePiece(uint32_t id, int32_t middleCount, CPixelBuffer& buffer, int32_t top,
                            int32_t bottomReserve);
// Lightens the bar-shaped area at (x, y), width wide, shaped by pieces id and id + 1.
void DrawHighlightBar(int32_t x, int32_t y, int32_t width, uint32_t id, CPixelBuffer& buffer);
