// Another mobile's drawn place while its steps play: the pixel offset along the step and the
// drawn height on flat land, up and down a stair, up a slope, in a fall and at a run; at rest
// the offset is 0 and the height its own, and a jump of a full step queue lands at once.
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

constexpr uint16_t kStair = 0x102; // surface and bridge, 20 high: its top is 10 above its base

// Where a mobile is drawn: its drawing anchor in map pixels, and the height it is drawn at.
struct Drawn {
    int32_t x, y, z;
    bool operator==(const Drawn&) const = default;
};

void PrintTo(const Drawn& d, std::ostream* os) {
    *os << "(" << d.x << ", " << d.y << ", z " << d.z << ")";
}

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
        WorldObjectRecord r = ObjectRecordAt(serial, 400, x, y);
        r.z = z;
        r.direction = direction;
        return r;
    }
    static Drawn DrawnPlace(CMobile* mobile) {
        Drawn d{0, 0, mobile->m_DrawZ};
        mobile->GetDrawAnchor(d.x, d.y);
        return d;
    }
};

TEST_F(MobileStepsTest, AStepIsDrawnBetweenItsCellsAtEachFramesHeight) {
    struct Cell {
        int32_t x, y;
        int16_t z;
    };
    enum Stair { kNone, kAtStart, kAtTarget };
    struct Case {
        const char* name;
        Cell from, to;
        uint8_t direction; // bit 0x80: running
        Stair stair;
        // The anchor's move from where the mobile stood and the drawn height, after each tick
        // from the step's first frame. A cell east is 22 pixels right and 22 down, north 22
        // right and 22 up; a unit of height is 4 pixels up.
        std::vector<Drawn> drawn;
    } cases[] = {
        // clang-format off
        {"one cell east", {100, 96, 0}, {101, 96, 0}, 2, kNone,
         {{6, 6, 0}, {11, 11, 0}, {17, 17, 0}, {22, 22, 0}}},
        {"running east", {100, 97, 0}, {101, 97, 0}, 0x82, kNone,
         {{11, 11, 0}, {22, 22, 0}}},
        // The first half is measured on the cell left, the second on the stair entered.
        {"up a stair", {95, 100, 0}, {95, 99, 10}, 0, kAtTarget,
         {{6, -6, 0}, {11, -11, 0}, {17, -37, 5}, {22, -62, 10}}},
        {"down a stair", {98, 99, 10}, {98, 100, 0}, 4, kAtStart,
         {{-6, 26, 5}, {-11, 51, 0}, {-17, 57, 0}, {-22, 62, 0}}},
        // Off stairs the height changes at the step's middle.
        {"up a slope", {101, 100, 0}, {102, 100, 5}, 2, kNone,
         {{6, 6, 0}, {11, -9, 5}, {17, -3, 5}, {22, 2, 5}}},
        // 30 down: 4 + 2 x (30 / 11) frames, two at the old height, then sinking evenly.
        {"a fall", {104, 100, 30}, {104, 101, 0}, 4, kNone,
         {{-3, 3, 30}, {-6, 6, 30}, {-9, 29, 25}, {-11, 51, 20}, {-14, 74, 15}, {-17, 97, 10},
          {-20, 120, 5}, {-22, 142, 0}}},
        // clang-format on
    };
    uint32_t serial = 0x100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stair == kAtStart) Static(kStair, c.from.x, c.from.y, 0);
        if (c.stair == kAtTarget) Static(kStair, c.to.x, c.to.y, 0);
        UpdateWorldObject(At(++serial, c.from.x, c.from.y, c.from.z, c.direction));
        CMobile* mobile = FindMobileBySerial(serial);
        ASSERT_NE(mobile, nullptr);
        const Drawn start = DrawnPlace(mobile);
        EXPECT_EQ(start.z, c.from.z);
        UpdateWorldObject(At(serial, c.to.x, c.to.y, c.to.z, c.direction));
        std::vector<Drawn> drawn;
        for (size_t tick = 0; tick < c.drawn.size(); ++tick) {
            UpdateWorldObjects();
            const Drawn now = DrawnPlace(mobile);
            drawn.push_back(Drawn{now.x - start.x, now.y - start.y, now.z});
        }
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(mobile->m_StepFramesLeft, 0) << "the step has ended";
    }
}

TEST_F(MobileStepsTest, AMobileAtRestOrTurningIsDrawnOnItsCellWithoutOffset) {
    Static(kStair, 102, 102, 0);
    const WorldObjectRecord places[] = {At(0x300, 101, 101, 0, 3),
                                        At(0x301, 102, 102, 10, 5)}; // on the stair's top
    for (WorldObjectRecord place : places) {
        SCOPED_TRACE(place.serial);
        UpdateWorldObject(place);
        CMobile* mobile = FindMobileBySerial(place.serial);
        ASSERT_NE(mobile, nullptr);
        const Drawn before = DrawnPlace(mobile);
        EXPECT_EQ(before.z, place.z);
        for (int tick = 0; tick < 3; ++tick) {
            UpdateWorldObjects();
            EXPECT_EQ(DrawnPlace(mobile), before);
        }
        // A turn in place is played as an update without a step: offset 0, its own height.
        place.direction = 6;
        UpdateWorldObject(place);
        UpdateWorldObjects();
        EXPECT_EQ(mobile->m_Direction, 6);
        EXPECT_EQ(mobile->m_StepOffsetX, 0);
        EXPECT_EQ(mobile->m_StepOffsetY, 0);
        EXPECT_EQ(DrawnPlace(mobile), before);
    }
}

TEST_F(MobileStepsTest, AJumpOfAFullQueueIsDrawnAtOnceAtItsNewHeight) {
    constexpr uint32_t kSerial = 0x200;
    UpdateWorldObject(At(kSerial, 100, 100, 0, 2));
    CMobile* mobile = FindMobileBySerial(kSerial);
    ASSERT_NE(mobile, nullptr);
    const Drawn start = DrawnPlace(mobile);
    for (int step = 1; step <= 4; ++step)
        UpdateWorldObject(At(kSerial, 100 + step, 100, 0, 2));
    UpdateWorldObject(At(kSerial, 103, 103, 20, 2)); // a full queue: the mobile jumps
    ASSERT_EQ(mobile->m_Z, 20);
    UpdateWorldObjects();
    // Three cells east and three south: 0 pixels across, 132 down, 80 up for the height.
    EXPECT_EQ(DrawnPlace(mobile), (Drawn{start.x, start.y + 132 - 80, 20}));
}

} // namespace
} // namespace mobile_steps_test
