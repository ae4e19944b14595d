// Another mobile's drawn height while its steps play: up and down a stair, up a slope, a fall,
// and a jump of a full step queue; drawing, lighting and picking all take the drawing anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/data_files.h"
#include "walk_terrain.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/serial_index.h"

namespace mobile_steps_test {
namespace {

constexpr uint16_t kStair = 0x102; // surface and bridge, 20 high: its top is 10 above

class MobileStepsTest : public WalkWorldTest {
protected:
    void SetUp() override {
        WalkWorldTest::SetUp();
        Land(kCentre, kCentre, 6);
        Tile(kStair) = {kTileFlagSurface | kTileFlagBridge, 0, 0, 0, 0, 0, 0, 20, {}};
        // Four frames to a walking step, two to a running one, for every body.
        std::fill(std::begin(g_AnimInfo), std::end(g_AnimInfo), AnimInfoRecord{4, 2});
    }
    void TearDown() override {
        std::fill(std::begin(g_AnimInfo), std::end(g_AnimInfo), AnimInfoRecord{});
        WalkWorldTest::TearDown();
    }
    static WorldObjectRecord At(uint32_t serial, int32_t x, int32_t y, int16_t z, uint8_t direction) {
        WorldObjectRecord r;
        r.serial = serial;
        r.graphic = 400;
        r.amount = 1;
        r.x = x;
        r.y = y;
        r.z = z;
        r.direction = direction;
        return r;
    }
};

TEST_F(MobileStepsTest, AStepIsDrawnAtEachFramesHeight) {
    struct Case {
        const char* name;
        int32_t x, y;
        int16_t fromZ;
        int32_t toX, toY;
        int16_t toZ;
        uint8_t direction;
        bool stairAtTarget, stairAtStart;
        std::vector<int32_t> drawnZ; // after each tick, from the step's first frame
    } cases[] = {
        // The first half is measured on the tile left, the second on the stair entered.
        {"up a stair", 95, 100, 0, 95, 99, 10, 0, true, false, {0, 0, 5, 10}},
        {"down a stair", 98, 99, 10, 98, 100, 0, 4, false, true, {5, 0, 0, 0}},
        {"up a slope", 101, 100, 0, 102, 100, 5, 2, false, false, {0, 5, 5, 5}},
        // 30 down: 4 + 2 x (30 / 11) frames, two at the old height, then sinking evenly.
        {"a fall", 104, 100, 30, 104, 101, 0, 4, false, false, {30, 30, 25, 20, 15, 10, 5, 0}},
    };
    uint32_t serial = 0x100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stairAtTarget) Static(kStair, c.toX, c.toY, 0);
        if (c.stairAtStart) Static(kStair, c.x, c.y, 0);
        UpdateWorldObject(At(++serial, c.x, c.y, c.fromZ, c.direction));
        CMobile* mobile = FindMobileBySerial(serial);
        ASSERT_NE(mobile, nullptr);
        UpdateWorldObject(At(serial, c.toX, c.toY, c.toZ, c.direction));
        std::vector<int32_t> drawn;
        for (size_t tick = 0; tick < c.drawnZ.size(); ++tick) {
            UpdateWorldObjects();
            drawn.push_back(mobile->m_DrawZ);
        }
        EXPECT_EQ(drawn, c.drawnZ);
        EXPECT_EQ(mobile->m_StepFramesLeft, 0) << "the step has ended";
    }
}

TEST_F(MobileStepsTest, AJumpOfAFullQueueIsDrawnLitAndPickedAtItsNewHeight) {
    constexpr uint32_t kSerial = 0x200;
    UpdateWorldObject(At(kSerial, 100, 100, 0, 2));
    CMobile* mobile = FindMobileBySerial(kSerial);
    ASSERT_NE(mobile, nullptr);
    for (int step = 1; step <= 4; ++step)
        UpdateWorldObject(At(kSerial, 100 + step, 100, 0, 2));
    UpdateWorldObject(At(kSerial, 103, 103, 20, 2)); // a full queue: the mobile jumps
    ASSERT_EQ(mobile->m_Z, 20);
    UpdateWorldObjects();
    EXPECT_EQ(mobile->m_DrawZ, 20);
    int32_t x = 0, y = 0;
    mobile->GetDrawAnchor(x, y);
    EXPECT_EQ(y, (103 + 103) * 22 - 20 * 4 + 20 - mobile->m_StepOffsetY);
}

} // namespace
} // namespace mobile_steps_test
