// Land drawing: the flat 44 x 44 diamond blit of land art, and the textured, per-vertex
// shaded triangles of stretched land with the corner light that shades them.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/pixel/rect.h"

inline constexpr int32_t kLandTileSize = 44;
// The land ids that are never drawn: an editor marker.
inline constexpr uint32_t kLandMarkerId = 2;
// A stretched cell whose bottom corner lies this much above its top tilts away from the view.
inline constexpr int32_t kFacesAwayRise = 11;
// Texture ids at or above this are outside the texture table.
inline constexpr uint32_t kTextureIdLimit = 4096;

// Blits the land art of landId (art 0 when it has none) with its top-left at view pixel
// (x, y) into the art target, clipped to the rectangle; the grey variant passes each pixel
// through the grey table.
void DrawFlatLand(uint32_t landId, int32_t x, int32_t y, const Rect& clip);
void DrawFlatLandGrey(uint32_t landId, int32_t x, int32_t y, const Rect& clip);

// One corner of a textured triangle: view pixel and the texture corner it shows (1 top-left,
// 2 top-right, 3 bottom-right, 4 bottom-left of the texture).
struct TriangleVertex {
    int32_t x = 0;
    int32_t y = 0;
    int32_t cornerId = 1;
};

// A texture: sizeFlag 0 for 64 x 64 texels, 1 for 128 x 128.
struct LandTexture {
    std::span<const uint16_t> texels;
    int32_t sizeFlag = 0;
    int32_t Size() const { return 64 << sizeFlag; }
};

// Rasterises one triangle into the art target with the texture stretched over it, each
// vertex darkened by its level (0 to 15, in 32nds), clipped to the rectangle. A texture that
// holds fewer texels than its size draws nothing.
void DrawTexturedTriangle(const LandTexture& texture, const TriangleVertex (&vertices)[3],
                          const int32_t (&levels)[3], const Rect& clip);
void DrawTexturedTriangleGrey(const LandTexture& texture, const TriangleVertex (&vertices)[3],
                              const int32_t (&levels)[3], const Rect& clip);

// The darkening level (0 to 15) of each corner of the middle cell of a 3 x 3 neighbourhood,
// given each cell's corner heights (top, right, bottom, left), [row dy + 1][column dx + 1].
void ComputeCornerLight(const int8_t (&heights)[3][3][4], int32_t (&light)[4]);

// The texture of a land id through the texture alias table and its tile-data row; false when
// it has none (texture id 0, 4096 or more, or no usable entry).
bool GetLandTexture(uint32_t landId, LandTexture& texture);
