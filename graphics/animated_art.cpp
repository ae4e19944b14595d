/*
 * Keeps one table of frame sequences, shared by the objects of a graphic, and moves it on tick by
 * tick. Loading gives the records their defaults before parsing overwrites those that the file
 * covers. Each step raises g_AnimTick, advances a due record once however many objects use it, and
 * hands those objects the offset of its new frame.
 */
#include "graphics/animated_art.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "base/file_manager.h"
#include "base/memory.h"
#include "world/object_lists.h"
#include "world/world_objects.h"

AnimDataRecord* g_AnimData = nullptr;
int32_t g_AnimTick = 0;

namespace {

constexpr uint8_t kDefaultInterval = 8;

std::unique_ptr<AnimDataRecord[]> g_AnimDataBlock;

void ResetRecords() {
    if (!g_AnimDataBlock) g_AnimDataBlock = std::make_unique<AnimDataRecord[]>(kAnimDataRecords);
    g_AnimData = g_AnimDataBlock.get();
    for (int32_t i = 0; i < kAnimDataRecords; ++i) {
        g_AnimData[i] = AnimDataRecord{};
        g_AnimData[i].interval = kDefaultInterval;
    }
}

// A frame index within the record's frames and the 64 slots; a count of 0 keeps frame 0.
int32_t BoundedFrame(const AnimDataRecord& record) {
    const int32_t count = std::min<int32_t>(record.frameCount, kAnimFrameSlots);
    return record.currentFrame < count ? record.currentFrame : 0;
}

} // namespace

void LoadAnimData() {
    ResetRecords();
    FILE* file = OpenFileOnSearchPaths("animdata.mul", "rb");
    if (!file) return;
    std::vector<uint8_t> bytes(kAnimDataFileBytes);
    const size_t read = ReadOpenFile(bytes.data(), 1, bytes.size(), file);
    CloseOpenFile(file);
    bytes.resize(read);
    ParseAnimData(bytes);
}

void ParseAnimData(std::span<const uint8_t> bytes) {
    if (!g_AnimData) ResetRecords();
    size_t at = 0;
    for (int32_t i = 0; i < kAnimDataRecords; ++i) {
        // Four bytes stand before each group of eight records and are skipped: record 0 begins at
        // byte 4, record 7 ends at 548 and record 8 begins at 552.
        if (i % 8 == 0) at += 4;
        if (at + kAnimDataRecordBytes > bytes.size()) return;
        AnimDataRecord& record = g_AnimData[i];
        for (int32_t f = 0; f < kAnimFrameSlots; ++f)
            record.frameOffsets[f] = static_cast<int8_t>(bytes[at + f]);
        record.currentFrame = bytes[at + 64];
        record.frameCount = bytes[at + 65];
        record.interval = bytes[at + 66];
        record.startDelay = bytes[at + 67];
        at += kAnimDataRecordBytes;
    }
}

void FreeAnimData() {
    g_AnimDataBlock.reset();
    g_AnimData = nullptr;
    g_AnimTick = 0;
}

AnimDataRecord* GetAnimDataRecord(int32_t graphic) {
    if (!g_AnimData || graphic < 0 || graphic >= kAnimDataRecords) return nullptr;
    return &g_AnimData[graphic];
}

int8_t GetCurrentAnimOffset(const AnimDataRecord& record) {
    return record.frameOffsets[BoundedFrame(record)];
}

void StepAnimatedArt() {
    ++g_AnimTick;
    CStaticObject* next = nullptr;
    for (CStaticObject* object = g_AnimatedObjects.Head(); object; object = next) {
        // An invalid object ends the whole walk for this tick, since the next link would have to
        // be read from it.
        if (!IsValidObject(object)) break;
        next = object->m_AnimNext;
        if (object->IsHidden()) continue;
        AnimDataRecord* record = GetAnimDataRecord(object->m_Graphic);
        // With interval 8 and startDelay 3 a record is due at ticks 5, 13 and 21. Interval 0 must
        // be ruled out before the remainder, which would divide by zero.
        if (!record || record->interval == 0 || (g_AnimTick + record->startDelay) % record->interval != 0)
            continue;
        object->UnlinkFromCell();
        // The first object of a graphic advances the record, later ones in the same tick only take
        // its frame. A frameCount of 4 runs 1, 2, 3, 0 from frame 0.
        if (record->lastTick != g_AnimTick) {
            // A count above the 64 slots, or a current frame past the count, starts over at 0.
            const int32_t count = std::min<int32_t>(record->frameCount, kAnimFrameSlots);
            const int32_t frame = record->currentFrame + 1;
            record->currentFrame = static_cast<uint8_t>(frame >= count ? 0 : frame);
            record->lastTick = g_AnimTick;
        }
        object->m_GraphicOffset = GetCurrentAnimOffset(*record);
        object->LinkIntoCell();
    }
}
