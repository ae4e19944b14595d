// Art and gump art: land art (raw 44 x 44 diamonds), static art (run-length rows
// of pixels with transparent gaps) and gump art (run-length rows of one-colour
// runs), drawn through a span routine; raw pixel blocks; pixel reads.
//
// Every entry comes from a data file or a server patch and is untrusted: each
// size, row offset, skip and run is checked against the entry while drawing.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/pixel/rect.h"
#include "graphics/pixel/span_routines.h"

inline constexpr int32_t kLandArtPixels = 1012;
inline constexpr int32_t kFirstStaticArtId = 0x4000;
// Gump art rows are decoded into a scratch row of this many pixels.
inline constexpr int32_t kGumpArtMaxWidth = 1024;

using ArtData = std::span<const uint8_t>;

// The destination of static-art drawing: rows of `pitch` pixels, `rows` of them,
// with the image origin `origin` pixels after `pixels` (the world view passes its
// ring shift here, which may be negative). Nothing is written outside
// pixels[0 .. pitch * rows).
extern uint16_t* g_ArtTargetPixels;
extern int32_t g_ArtTargetPitch;
extern int32_t g_ArtTargetRows;
extern int64_t g_ArtTargetOrigin;
void SetArtTarget(uint16_t* pixels, int32_t pitch, int32_t rows, int64_t origin = 0);

// Art id's entry (land below 0x4000, static art from it); empty when there is none.
ArtData GetArtData(uint32_t id);
// The width and height of static art id; false and 0 x 0 when there is none.
bool GetArtImageSize(uint32_t id, int32_t& width, int32_t& height);
// The width and height of a static art entry; false for an entry too short to hold them.
bool GetArtSize(ArtData art, int32_t& width, int32_t& height);
void DrawArt(SpanRoutine span, ArtData art, int32_t x, int32_t y);
void DrawArtClipped(SpanRoutine span, ArtData art, const Rect& clip, int32_t x, int32_t y);
// 0 outside the image, in a gap, or for a damaged entry.
uint16_t GetArtPixel(ArtData art, int32_t x, int32_t y);
// Pixel n (0 to 1011) of a land art entry; 0 past the entry's end.
uint16_t GetLandArtPixel(ArtData art, int32_t n);

// Gump art: the entry and its size from the index's extra word.
struct CGumpArt {
    std::span<const uint8_t> data;
    int32_t width = 0;
    int32_t height = 0;
};
CGumpArt GetGumpArt(uint32_t id);
bool GetGumpArtSize(uint32_t id, int32_t& width, int32_t& height);
// One side of gump art id (a negative id names none); 0 when there is none.
int32_t GetGumpArtWidth(int32_t id);
int32_t GetGumpArtHeight(int32_t id);

void DrawGumpArt(SpanRoutine span, const CGumpArt& art, int32_t x, int32_t y, uint16_t* pixels,
                 int32_t bufferWidth, int32_t bufferHeight);
void DrawGumpArtClipped(SpanRoutine span, const CGumpArt& art, const Rect& clip, int32_t x, int32_t y,
                        uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight);
// Turn 0 as is, 1 a quarter turn counter-clockwise, 2 a half turn, 3 a quarter
// turn clockwise; other turns draw nothing. Drawn pixels carry bit 15.
void DrawGumpArtRotated(SpanRoutine span, const CGumpArt& art, const Rect& clip, int32_t x, int32_t y,
                        uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight, int32_t turn);
uint16_t GetGumpArtPixel(const CGumpArt& art, int32_t x, int32_t y);

// The same by gump-art id, looked up in the data files.
void DrawGumpArt(SpanRoutine span, uint32_t id, int32_t x, int32_t y, uint16_t* pixels, int32_t bufferWidth,
                 int32_t bufferHeight);
void DrawGumpArtClipped(SpanRoutine span, uint32_t id, const Rect& clip, int32_t x, int32_t y,
                        uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight);
void DrawGumpArtRotated(SpanRoutine span, uint32_t id, const Rect& clip, int32_t x, int32_t y,
                        uint16_t* pixels, int32_t bufferWidth, int32_t bufferHeight, int32_t turn);
uint16_t GetGumpArtPixel(uint32_t id, int32_t x, int32_t y);

// Raw blocks of sourceWidth x sourceHeight pixels (no header), cut to the destination.
void BlitPixels(SpanRoutine span, const uint16_t* source, int32_t sourceWidth, int32_t sourceHeight,
                int32_t x, int32_t y, uint16_t* destination, int32_t destinationWidth,
                int32_t destinationHeight);
void BlitPixelsClipped(SpanRoutine span, const uint16_t* source, const Rect& clip, int32_t sourceWidth,
                       int32_t sourceHeight, int32_t x, int32_t y, uint16_t* destination,
                       int32_t destinationWidth, int32_t destinationHeight);
void BlitPixelsRotated(SpanRoutine span, const uint16_t* source, const Rect& clip, int32_t sourceWidth,
                       int32_t sourceHeight, int32_t x, int32_t y, uint16_t* destination,
                       int32_t destinationWidth, int32_t destinationHeight, int32_t turn);
