// Animated art: the records of "animdata.mul" and the per-tick step of shown objects.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/animated_art.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/world_objects.h"

namespace {

// Builds small animation record files in memory, parses them into the global table behind
// GetAnimDataRecord, and checks the parsed fields and the stepping that rests on them. AnimFile
// lays RecordBytes entries out in file order. AnimatedArtStep adds a player and statics that are
// linked into cells and listed in g_AnimatedObjects, which StepAnimatedArt then advances. A test
// must parse its file before it steps, and the table is freed again before the next test.
struct RecordBytes {
    int32_t graphic;
    std::vector<int8_t> offsets;
    uint8_t current, count, interval, delay;
};

// An "animdata.mul" holding records up to the last one given; the rest of the file is cut.
std::vector<uint8_t> AnimFile(const std::vector<RecordBytes>& records, int32_t length) {
    CByteWriter out;
    for (int32_t graphic = 0; graphic < length; ++graphic) {
        // A 4-byte header precedes each group of eight records, so record 9 lies behind two of
        // them. A parser that took the filler for record data would shift the fields after it.
        if (graphic % 8 == 0) out.U32(0xDEADBEEF);
        RecordBytes record{graphic, {}, 0, 0, 0, 0};
        for (const RecordBytes& r : records)
            if (r.graphic == graphic) record = r;
        // Slots without a given offset are written as 0, so a record keeps its full length. The
        // cast keeps the sign bits: -2 is stored as 0xFE.
        for (int32_t f = 0; f < kAnimFrameSlots; ++f)
            out.U8(static_cast<uint8_t>(f < static_cast<int32_t>(record.offsets.size()) ? record.offsets[f]
                                                                                        : 0));
        out.U8(record.current).U8(record.count).U8(record.interval).U8(record.delay);
    }
    return out.Take();
}

TEST(AnimData, RecordsAreReadAndAShortFileKeepsTheDefaults) {
    ParseAnimData(AnimFile({{9, {0, 1, -2}, 1, 3, 4, 2}}, 10));
    const AnimDataRecord* record = GetAnimDataRecord(9);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->frameOffsets[2], -2);
    EXPECT_EQ(record->currentFrame, 1);
    EXPECT_EQ(record->frameCount, 3);
    EXPECT_EQ(record->interval, 4);
    EXPECT_EQ(record->startDelay, 2);
    EXPECT_EQ(GetAnimDataRecord(10)->interval, 8); // past the end of the file
    EXPECT_EQ(GetAnimDataRecord(10)->frameCount, 0);
    EXPECT_EQ(GetAnimDataRecord(kAnimDataRecords), nullptr);
    EXPECT_EQ(GetAnimDataRecord(-1), nullptr);
    FreeAnimData();
}

TEST(AnimData, TheSyntheticTorchFlickers) {
    const std::vector<uint8_t> bytes = synthetic::EncodeAnimData();
    ASSERT_EQ(bytes.size(), kAnimDataFileBytes);
    ParseAnimData(bytes);
    const AnimDataRecord* torch = GetAnimDataRecord(synthetic::kStaticTorch);
    EXPECT_EQ(torch->frameCount, synthetic::kStaticTorchFrames);
    EXPECT_EQ(torch->frameOffsets[2], 2);
    // The file has full length here, so this 0 is read from the record and is not the default
    // interval of 8.
    EXPECT_EQ(GetAnimDataRecord(synthetic::kStaticTree)->interval, 0);
    FreeAnimData();
}

TEST(AnimData, AFrameOutsideTheSlotsIsBroughtBack) {
    // Slot 8 holds 0, so the expected 7 tells a reset to frame 0 from a wrap, where 200 modulo 64
    // would give frame 8.
    ParseAnimData(AnimFile({{5, {7, 8}, 200, 250, 1, 0}}, 8));
    EXPECT_EQ(GetCurrentAnimOffset(*GetAnimDataRecord(5)), 7); // frame 200 of 64 slots: frame 0
    FreeAnimData();
}

class AnimatedArtStep : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldView(320, 240, 32, 32);
        m_Player = new CPlayerMobile(5);
        g_Player = m_Player;
        m_Player->m_X = m_Player->m_Y = 32;
        m_Player->LinkIntoCell();
    }
    void TearDown() override {
        // Objects leave the global list before they are destroyed, so it keeps no pointer to them.
        for (CStaticObject* object : m_Objects) {
            g_AnimatedObjects.Remove(object);
            object->Destroy();
        }
        m_Player->Destroy();
        TearDownWorldView();
        FreeAnimData();
    }
    CStaticObject* Animated(uint16_t graphic, int32_t x) {
        auto* object = new CStaticObject;
        object->m_Graphic = object->m_ShownGraphic = graphic;
        // LinkIntoCell takes no coordinates, so the position must be set first. The fixture
        // destroys the object in TearDown; tests must not.
        object->m_X = static_cast<int16_t>(x);
        object->m_Y = 32;
        object->LinkIntoCell();
        g_AnimatedObjects.PushFront(object);
        m_Objects.push_back(object);
        return object;
    }
    CPlayerMobile* m_Player = nullptr;
    std::vector<CStaticObject*> m_Objects;
};

TEST_F(AnimatedArtStep, TheIntervalAndStartDelayPickTheTicks) {
    // Interval 4 with start delay 1: the offset changes where tick plus delay is a multiple of 4,
    // so at 3, 7 and 11 within twelve steps.
    ParseAnimData(AnimFile({{20, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 8, 4, 1}}, 24));
    g_AnimTick = 0;
    CStaticObject* object = Animated(20, 30);
    std::vector<int32_t> advanced;
    int8_t last = object->m_GraphicOffset;
    for (int32_t tick = 1; tick <= 12; ++tick) {
        StepAnimatedArt();
        if (object->m_GraphicOffset != last) advanced.push_back(g_AnimTick);
        last = object->m_GraphicOffset;
    }
    EXPECT_EQ(advanced, (std::vector<int32_t>{3, 7, 11}));
    EXPECT_TRUE(object->m_Linked);
}

TEST_F(AnimatedArtStep, ObjectsOfOneGraphicShareOneStepPerTick) {
    // The frame number lives in the shared record. If both objects advanced it, one call would
    // leave a and b on different offsets and two calls would pass frame 2.
    ParseAnimData(AnimFile({{20, {0, 1, 2, 3}, 0, 4, 1, 0}}, 24));
    g_AnimTick = 0;
    CStaticObject* a = Animated(20, 30);
    CStaticObject* b = Animated(20, 31);
    StepAnimatedArt();
    EXPECT_EQ(a->m_GraphicOffset, 1);
    EXPECT_EQ(b->m_GraphicOffset, 1);
    StepAnimatedArt();
    EXPECT_EQ(GetAnimDataRecord(20)->currentFrame, 2);
}

TEST_F(AnimatedArtStep, ARecordWithoutFramesShowsItsFirstOffset) {
    // With an interval of 2, two steps include a due tick. The frame count of 0 gives no range to
    // wrap in, so the frame must stay 0.
    ParseAnimData(AnimFile({{20, {5, 6}, 0, 0, 2, 0}}, 24));
    g_AnimTick = 0;
    CStaticObject* object = Animated(20, 30);
    StepAnimatedArt();
    StepAnimatedArt();
    EXPECT_EQ(object->m_GraphicOffset, 5);
    EXPECT_EQ(GetAnimDataRecord(20)->currentFrame, 0);
}

TEST_F(AnimatedArtStep, HiddenObjectsAreNotStepped) {
    // Interval 1 makes any tick due, so only the missing cell link can keep the offset at 0. The
    // object is still in g_AnimatedObjects.
    ParseAnimData(AnimFile({{20, {0, 1}, 0, 2, 1, 0}}, 24));
    CStaticObject* object = Animated(20, 30);
    object->UnlinkFromCell();
    StepAnimatedArt();
    EXPECT_EQ(object->m_GraphicOffset, 0);
    EXPECT_FALSE(object->m_Linked);
}

} // namespace
