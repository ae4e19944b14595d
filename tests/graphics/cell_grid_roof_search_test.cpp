// The roof search over neighbouring cells: a flood as wide as the roof, without recursion,
// visiting the cells a recursive flood would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/roof.h"
#include "support/scene_fixtures.h"
#include "world/cell_grid.h"
#include "world/world_objects.h"

namespace {

// Checks FindRoofAbove in two ways: on a full roof with a known lowest piece, and on random roofs
// against a recursive flood. The fixture links statics into the global cell grid, which both
// searches read. Visited marks outlast a search, so each test clears them before its first one.
constexpr uint16_t kRoof = 600, kPlain = 601;

// The flood as a recursion over west, east, north and south.
int32_t ReferenceFlood(std::vector<uint8_t>& visited, int32_t lowest, int32_t x, int32_t y, int32_t z) {
    // The mask wraps neighbours round the 64 x 64 grid: x = -1 lands in column 63. The mark is set
    // before looking for a roof, so roofless cells count as visited too.
    uint8_t& seen = visited[(y & 63) * 64 + (x & 63)];
    if (seen) return lowest;
    seen = 1;
    const CStaticObject* piece = nullptr;
    for (CSceneObject* o = g_CellGrid.Head(x, y); o && !piece; o = o->m_Next) {
        auto* s = static_cast<CStaticObject*>(o);
        // Heights are compared with the previous piece, not the start: roofs at 40, 46 and 52
        // connect, though the ends differ by 12.
        if (s->m_Graphic == kRoof && std::abs(z - s->m_Z) <= 6) piece = s;
    }
    if (!piece) return lowest;
    int32_t m = std::min<int32_t>(lowest, piece->m_Z);
    m = ReferenceFlood(visited, m, x - 1, y, piece->m_Z);
    m = ReferenceFlood(visited, m, x + 1, y, piece->m_Z);
    m = ReferenceFlood(visited, m, x, y - 1, piece->m_Z);
    // The order of directions matters: a cell is tried once, at the height of whichever neighbour
    // reaches it first.
    return ReferenceFlood(visited, m, x, y + 1, piece->m_Z);
}

class RoofSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // Centring on 32, 32 makes the window tiles 0 to 63.
        ResetWorldView(640, 480, 32, 32);
        m_Tiles.Set(kRoof, kTileFlagRoof, 0);
    }
    void TearDown() override {
        for (CStaticObject* object : m_Objects)
            object->Destroy();
        TearDownWorldView();
    }
    void Place(uint16_t graphic, int32_t x, int32_t y, int32_t z) {
        auto* object = new CStaticObject;
        object->m_Graphic = graphic;
        object->m_X = static_cast<int16_t>(x);
        object->m_Y = static_cast<int16_t>(y);
        object->m_Z = static_cast<int16_t>(z);
        object->LinkIntoCell();
        m_Objects.push_back(object);
    }
    CTestTiledata m_Tiles;
    std::vector<CStaticObject*> m_Objects;
};

TEST_F(RoofSearch, AWholeGridOfRoofIsSearchedWithoutRecursion) {
    for (int32_t x = 0; x < 64; ++x)
        for (int32_t y = 0; y < 64; ++y)
            Place(kRoof, x, y, 40 + ((x + y) % 3));
    // The piece beneath is at 40 and the western neighbour at 42, so 37 is within the step of 6.
    Place(kRoof, 63, 63, 37); // the lowest piece, far from the start, on top of another
    ClearRoofVisited();
    EXPECT_EQ(FindRoofAbove(127, 0, 0, 40), 37);
    EXPECT_EQ(std::count(std::begin(g_RoofVisited), std::end(g_RoofVisited), 1), 4096);
    EXPECT_EQ(FindRoofAbove(90, 5, 5, 40), 90); // everything visited already
}

TEST_F(RoofSearch, RandomRoofsGiveWhatARecursiveFloodGives) {
    std::mt19937 random(99);
    for (int32_t round = 0; round < 40; ++round) {
        for (CStaticObject* object : m_Objects)
            object->Destroy();
        // Otherwise the next round or TearDown would destroy these objects again.
        m_Objects.clear();
        for (int32_t x = 0; x < 64; ++x)
            for (int32_t y = 0; y < 64; ++y) {
                if (random() % 4 == 0) continue;
                if (random() % 5 == 0) Place(kPlain, x, y, 20);
                Place(kRoof, x, y, 20 + static_cast<int32_t>(random() % 30));
            }
        const int32_t x = static_cast<int32_t>(random() % 64), y = static_cast<int32_t>(random() % 64);
        const int32_t z = 20 + static_cast<int32_t>(random() % 30);
        std::vector<uint8_t> visited(4096, 0);
        const int32_t expected = ReferenceFlood(visited, 127, x, y, z);
        ClearRoofVisited();
        ASSERT_EQ(FindRoofAbove(127, x, y, z), expected) << round;
        // Equal heights could come from different paths, so the visited cells must match too.
        ASSERT_TRUE(std::equal(visited.begin(), visited.end(), g_RoofVisited)) << round;
    }
}

} // namespace
