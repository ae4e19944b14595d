// Seated mobiles: a human standing on a seat is drawn seated. The standing frames of the body
// and of every worn item are drawn into a small work buffer and copied to the back buffer
// through a remap table that lowers the upper body and bends or shifts the legs.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/pixel/rect.h"

class CMobile;

struct SeatRecord {
    int32_t graphic;
    int32_t directionMask; // 0x01 dir 0, 0x02 dir 2, 0x04 dir 4, 0x08 dir 6, 0x10 only while idle
    int32_t offsetSide;    // lowers the image facing 2 and 4
    int32_t offsetBack;    // lowers the image facing 0 and 6
    int32_t overlayWidth;  // non-zero: the seat is drawn again over the legs
};
inline constexpr int kSeatCount = 79;
// Ended by a record with graphic 0.
extern const SeatRecord g_SeatTable[kSeatCount + 1];
extern const uint8_t g_SeatDirectionBits[8];

inline constexpr int32_t kSeatBufferWidth = 64;
inline constexpr int32_t kSeatBufferHeight = 128;

struct CSeatedRenderer {
    int32_t seatIndex = -1;
    const Rect* clip = nullptr;
    uint16_t workBuffer[kSeatBufferWidth * kSeatBufferHeight] = {};
    int32_t remapTables[4][kSeatBufferHeight * kSeatBufferWidth] = {};
    int32_t bufferLeft = 0;
    int32_t bufferTop = 0;
    int32_t mirrored = 0;
    int32_t direction = 0;
};
extern CSeatedRenderer g_SeatedRenderer;

// The seat record of a graphic with a non-zero mask, -1 for none.
int32_t FindSeatRecord(int32_t graphic);
// Picks the facing allowed by the recorded seat.
void ChooseSeatDirection(int32_t& direction);
// Draws one frame's runs into the work buffer.
void DrawRunsToSeatBuffer(uint16_t hue, const uint16_t* palette, std::span<const uint8_t> runs);
// Copies the work buffer through the remap table to the back buffer; draws the seat overlay.
void ComposeSeatedImage(CMobile* mobile);
// The seated image's pixel at a world-screen point, 0 outside.
uint16_t GetSeatedPixel(int32_t x, int32_t y);
void BuildSeatedRemapTables();
