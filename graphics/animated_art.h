// Animated art: the frame sequences of "animdata.mul" and the per-tick step of every shown
// animated world object.
#pragma once

#include "graphics/view_func.h"
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int32_t kAnimDataRecords = 16384;
inline constexpr int32_t kAnimFrameSlots = 64;
inline constexpr size_t kAnimDataRecordBytes = 68;
inline constexpr size_t kAnimDataBlockBytes = 4 + 8 * kAnimDataRecordBytes;
inline constexpr size_t kAnimDataFileBytes = (kAnimDataRecords / 8) * kAnimDataBlockBytes;

struct AnimDataRecord {
    int8_t frameOffsets[kAnimFrameSlots];
    uint8_t currentFrame;
    uint8_t frameCount;
    uint8_t interval; // ticks between frames; 0: not animated
    uint8_t startDelay;
    int32_t lastTick; // g_AnimTick when the record last advanced
};

// kAnimDataRecords records indexed by static graphic; null before LoadAnimData.
extern AnimDataRecord* g_AnimData;
// Raised by one at every StepAnimatedArt.
extern int32_t g_AnimTick;

// Start-up: every record zero with interval 8, then filled from "animdata.mul" when it opens.
void LoadAnimData();
// Fills the records (allocated as LoadAnimData does when there are none) from the bytes of
// an "animdata.mul"; records past the end of a short file keep their defaults.
void ParseAnimData(std::span<const uint8_t> bytes);
void FreeAnimData();
// The record of a static graphic, or null for one outside the table (or no table).
AnimDataRecord* GetAnimDataRecord(int32_t graphic);
// The graphic offset of the record's current frame; a frame index or count outside the 64
// slots is brought back inside them.
int8_t GetCurrentAnimOffset(const AnimDataRecord& record);
