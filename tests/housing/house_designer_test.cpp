// The house designer's floors, limits and placing rules on foundations of 7 x 7 and 14 x 14
// cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/pixel/fonts.h"
#include "housing/design_grid.h"
#include "housing/design_messages.h"
#include "housing/house_designer.h"
#include "support/journal_texts.h"
#include "support/multi_fixture.h"
#include "support/sent_messages.h"
#include "world/object_updates.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"

namespace house_designer_test {
namespace {

// The house stands at kX, kY, kZ in world positions, while the grid and the multi records use
// offsets from it. The cases below therefore mix absolute positions with offsets such as 1, 1, 27.
constexpr uint32_t kHouse = 0x40000200;
constexpr int32_t kX = 1000, kY = 1000, kZ = 10;
constexpr int32_t kSmallFoundation = 60; // 7 x 7
constexpr int32_t kLargeFoundation = 61; // 14 x 14

// Floor 0 is everything under 7, negative heights included. Floors 1 to 4 then begin at 7, 27, 47
// and 67, and greater heights stay on 4. These numbers are one above the levels of the design
// grid, where 7 to 26 is level 0.
TEST(HouseDesignerRules, FloorsOfHeights) {
    const std::pair<int32_t, int32_t> cases[] = {{-5, 0}, {6, 0},  {7, 1},  {26, 1}, {27, 2},
                                                 {46, 2}, {47, 3}, {66, 3}, {67, 4}, {200, 4}};
    for (const auto& [d, floor] : cases)
        EXPECT_EQ(CHouseDesigner::FloorOfHeight(d), floor) << d;
}

TEST(HouseDesignerRules, ComponentLimits) {
    EXPECT_EQ(CHouseDesigner::MaxComponentsFor(7, 7, 3), 237);
    EXPECT_EQ(CHouseDesigner::MaxComponentsFor(14, 14, 4), 1118);
}

// The arguments are the cell, the west column, the north row and the piece's edge bits. Bit 1
// opens the west column, bit 2 the north row and bit 4 the corner cell. The bits do not replace
// one another: 3 fails on the corner and 4 fails on the west column. Inside, 0 is enough.
TEST(HouseDesignerRules, EdgeRule) {
    struct Case {
        int32_t x, y, bits;
        bool allowed;
    };
    const Case cases[] = {
        {10, 20, 4, true}, {10, 20, 3, false}, {10, 25, 1, true}, {10, 25, 2, false},
        {15, 20, 2, true}, {15, 20, 1, false}, {15, 25, 0, true}, {10, 25, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHouseDesigner::EdgeRuleAllows(c.x, c.y, 10, 20, c.bits), c.allowed) << c.x << " " << c.y;
}

// A level is 3 high, and the level number is the offset divided by 3, plus 2: -3 gives 1 and 12
// gives 6. The second step down stops at -3, and eight steps up, which would reach 21, stop at 12.
TEST(HouseDesignerRules, TheRoofOffsetStaysWithinItsSixLevels) {
    CHouseDesigner designer;
    EXPECT_EQ(designer.GetRoofLevel(), 2);
    designer.AdjustRoofZ(-3);
    designer.AdjustRoofZ(-3);
    EXPECT_EQ(designer.m_RoofZOffset, -3);
    EXPECT_EQ(designer.GetRoofLevel(), 1);
    for (int i = 0; i < 8; ++i)
        designer.AdjustRoofZ(3);
    EXPECT_EQ(designer.m_RoofZOffset, 12);
    EXPECT_EQ(designer.GetRoofLevel(), 6);
}

// Puts a player on the centre of a square foundation and lets each test open the house itself,
// since the foundation decides floors, limits and bounds. m_Designer is a designer of the
// fixture's own; the tests of the server's messages use g_HouseDesigner instead.
class HouseDesignerTest : public MultiFixture {
protected:
    void SetUp() override {
        MultiFixture::SetUp();
        SetMulti(kSmallFoundation, Foundation(7));
        SetMulti(kLargeFoundation, Foundation(14));
        g_Player = new CPlayerMobile(0x1, 400);
        g_PlayerSerial = 0x1;
        g_ViewX = kX;
        g_ViewY = kY;
        g_Player->m_X = kX;
        g_Player->m_Y = kY;
        g_Player->m_Z = kZ;
    }
    void TearDown() override {
        // The designer is a member and is destroyed after TearDown, when the world is already
        // gone. Dropping the serial first means it no longer names a house by then.
        m_Designer.m_HouseSerial = 0;
        g_TileSupportTable.Clear();
        MultiFixture::TearDown();
    }
    // Floor records on every cell of a square foundation around the centre.
    static std::vector<MultiRecord> Foundation(int16_t size) {
        std::vector<MultiRecord> records;
        // The division rounds towards zero: size 7 gives offsets -3 to 3 and size 14 gives -7 to
        // 6. Around 1000 that is 997 to 1003 and 993 to 1006.
        const int16_t low = static_cast<int16_t>(-size / 2);
        for (int16_t x = low; x < low + size; ++x)
            for (int16_t y = low; y < low + size; ++y)
                records.push_back({synthetic::kStaticFloor, x, y, 0, 1});
        return records;
    }
    // Brings the house in the way a server message would and then points the designer at it. The
    // pieces must exist before CountComponents, and the mode must leave kModeNone, or the player
    // does not count as being in the design. A failed assertion here ends this helper but not the
    // calling test.
    void OpenHouse(int32_t multiId) {
        WorldObjectRecord record;
        record.serial = kHouse;
        // An item graphic of 0x4000 plus the multi id marks the item as a multi: foundation 60 is
        // sent as 0x403C.
        record.graphic = static_cast<uint16_t>(0x4000 + multiId);
        record.amount = 1;
        record.x = kX;
        record.y = kY;
        record.z = kZ;
        UpdateWorldObject(record);
        ASSERT_NE(FindObjectBySerial(kHouse), nullptr);
        m_Designer.m_HouseSerial = kHouse;
        m_Designer.m_ToolMode = CHouseDesigner::kModeIdle;
        m_Designer.CountComponents();
    }

    CHouseDesigner m_Designer;
};

TEST_F(HouseDesignerTest, FoundationSizesGiveFloorsAndLimits) {
    struct Case {
        int32_t multiId, x1, y1, x2, y2, floors, components, doors;
    };
    // y2 lies one row beyond the foundation's own last row, 1003 or 1006: this is the front row
    // where the stairs go. Both door limits are a twentieth of the piece limit, rounded down: 237
    // gives 11 and 1118 gives 55.
    const Case cases[] = {{kSmallFoundation, 997, 997, 1003, 1004, 3, 237, 11},
                          {kLargeFoundation, 993, 993, 1006, 1007, 4, 1118, 55}};
    for (const Case& c : cases) {
        // One designer serves both cases, so its bounds and base height are put back first; the
        // second house must not be answered with the numbers of the first.
        std::fill(std::begin(m_Designer.m_Bounds), std::end(m_Designer.m_Bounds), 0);
        m_Designer.m_BaseHeight = -999;
        OpenHouse(c.multiId);
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(m_Designer.GetFoundationBounds(x1, y1, x2, y2));
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(y1, c.y1);
        EXPECT_EQ(x2, c.x2);
        EXPECT_EQ(y2, c.y2);
        EXPECT_EQ(m_Designer.GetFloorCount(), c.floors);
        EXPECT_EQ(m_Designer.GetMaxComponents(), c.components);
        EXPECT_EQ(m_Designer.GetMaxDoorPieces(), c.doors);
        // The first record is the house item itself, not a piece.
        EXPECT_EQ(m_Designer.m_ComponentCount, c.components == 237 ? 7 * 7 - 1 : 14 * 14 - 1);
        // Both cases use the same serial. The reset takes the first house out of the world, so the
        // next one is built anew, and the view centre and player are then set up again for it.
        ResetWorldState();
        g_ViewX = kX;
        g_ViewY = kY;
        g_Player = new CPlayerMobile(0x1, 400);
        g_Player->m_X = kX;
        g_Player->m_Y = kY;
        g_Player->m_Z = kZ;
    }
}

TEST_F(HouseDesignerTest, WithoutTheHouseNothingIsKnown) {
    m_Designer.m_HouseSerial = kHouse;
    m_Designer.m_ToolMode = CHouseDesigner::kModeIdle;
    // The range starts at 5 to prove that a missing house writes 0 into both outputs instead of
    // leaving them alone.
    int32_t low = 5, high = 5;
    m_Designer.GetFloorZRange(low, high, 2);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(m_Designer.GetMaxComponents(), 0);
    EXPECT_FALSE(m_Designer.IsPlayerInDesign());
    EXPECT_FALSE(m_Designer.CanPlaceAt(kX, kY));
    EXPECT_EQ(m_Designer.GetCursorHeightOffset(), 0);
}

// Floors are judged by the player's height above the house, not by the absolute height: at kZ + 6
// the player is still on floor 0, at kZ + 7 on floor 1.
TEST_F(HouseDesignerTest, FloorsFollowThePlayersHeight) {
    OpenHouse(kSmallFoundation);
    const std::pair<int32_t, int32_t> cases[] = {
        {kZ, 0}, {kZ + 6, 0}, {kZ + 7, 1}, {kZ + 66, 3}, {kZ + 67, 4}};
    for (const auto& [z, floor] : cases) {
        g_Player->m_Z = static_cast<int16_t>(z);
        EXPECT_EQ(m_Designer.GetCurrentFloor(), floor) << z;
    }
    g_Player->m_Z = kZ + 20;
    EXPECT_EQ(m_Designer.GetCursorHeightOffset(), 80);
    int32_t low = 0, high = 0;
    // Floor -1 asks for the floor the player is on. At 20 above the house that is floor 1, so the
    // answer is 7 to 26 above kZ. Both ends belong to the floor, and floor 0 is the short one with
    // heights 0 to 6.
    m_Designer.GetFloorZRange(low, high, -1);
    EXPECT_EQ(low, kZ + 7);
    EXPECT_EQ(high, kZ + 26);
    m_Designer.GetFloorZRange(low, high, 0);
    EXPECT_EQ(low, kZ);
    EXPECT_EQ(high, kZ + 6);
    m_Designer.GetFloorZRange(low, high, 4);
    EXPECT_EQ(low, kZ + 67);
    EXPECT_EQ(high, kZ + 86);
}

TEST_F(HouseDesignerTest, ThePlayerIsInTheDesignInsideTheFoundationAndItsFrontRow) {
    OpenHouse(kSmallFoundation);
    struct Case {
        int16_t x, y;
        bool inside;
    };
    // Both bounds are inclusive, and y 1004 is the front row. One step further south or west is
    // outside.
    const Case cases[] = {{997, 997, true}, {1003, 1004, true}, {1003, 1005, false}, {996, 1000, false}};
    for (const Case& c : cases) {
        g_Player->m_X = c.x;
        g_Player->m_Y = c.y;
        EXPECT_EQ(m_Designer.IsPlayerInDesign(), c.inside) << c.x << " " << c.y;
    }
    g_Player->m_X = kX;
    g_Player->m_Y = kY;
    // The position is a good one again here, so the mode alone makes the answer false.
    m_Designer.m_ToolMode = CHouseDesigner::kModeNone;
    EXPECT_FALSE(m_Designer.IsPlayerInDesign());
}

TEST_F(HouseDesignerTest, ASingleStairGoesOnTheFrontRowFromTheLowerFloors) {
    OpenHouse(kSmallFoundation);
    m_Designer.m_ToolMode = CHouseDesigner::kModeStairPiece;
    m_Designer.m_CurrentComponent = 6180;
    struct Case {
        int32_t x, y, z;
        bool allowed;
    };
    // The stair needs y 1004 and an x from 998 to 1003: the west end of the front row, 997, is
    // refused. The player may stand on floor 0 or 1; 20 above the house is floor 1, while 27 is
    // floor 2 and too high.
    const Case cases[] = {
        {1000, 1004, kZ, true},  {1003, 1004, kZ + 20, true}, {997, 1004, kZ, false},
        {1004, 1004, kZ, false}, {1000, 1003, kZ, false},     {1000, 1004, kZ + 27, false},
    };
    for (const Case& c : cases) {
        g_Player->m_Z = static_cast<int16_t>(c.z);
        EXPECT_EQ(m_Designer.CanPlaceAt(c.x, c.y), c.allowed) << c.x << " " << c.y << " " << c.z;
    }
    g_Player->m_Z = kZ;
    // A count equal to the limit already refuses, because one more piece would exceed it.
    m_Designer.m_ComponentCount = m_Designer.GetMaxComponents();
    EXPECT_FALSE(m_Designer.CanPlaceAt(1000, 1004));
}

TEST_F(HouseDesignerTest, WallsOnTheWestColumnAndCornerNeedTheirFlags) {
    OpenHouse(kSmallFoundation);
    std::string table = "h\nh\n";
    // name id, then 14 numbers: the twelfth is the west edge, the thirteenth the north edge,
    // the fourteenth the corner.
    table += "west " + std::to_string(synthetic::kStaticWallWest) + " 0 1 0 0 0 0 0 0 0 0 1 1 0 0\n";
    // All fourteen numbers must be present or the line is dropped. This piece has both edge flags
    // and the corner flag, the one above only the west edge.
    table += "corner " + std::to_string(synthetic::kStaticWallNorth) + " 0 1 0 0 0 0 0 0 0 0 1 1 1 1\n";
    g_TileSupportTable.Parse(table);
    m_Designer.m_ToolMode = CHouseDesigner::kModeWall;
    struct Case {
        uint16_t wall;
        int32_t x, y;
        bool allowed;
    };
    // kStaticWall has no line in the table, which does not matter inside but keeps it off the west
    // column. The last two cases are the front row, where walls are refused, and a column beyond
    // the foundation.
    const Case cases[] = {
        {synthetic::kStaticWallWest, 997, 1000, true},  {synthetic::kStaticWallWest, 997, 997, false},
        {synthetic::kStaticWallWest, 1000, 997, false}, {synthetic::kStaticWallNorth, 997, 997, true},
        {synthetic::kStaticWall, 997, 1000, false},     {synthetic::kStaticWall, 1000, 1000, true},
        {synthetic::kStaticWall, 1000, 1004, false},    {synthetic::kStaticWall, 1004, 1000, false},
    };
    for (const Case& c : cases) {
        m_Designer.m_CurrentComponent = c.wall;
        EXPECT_EQ(m_Designer.CanPlaceAt(c.x, c.y), c.allowed) << c.wall << " " << c.x << " " << c.y;
    }
    m_Designer.m_CurrentComponent = synthetic::kStaticWall;
    m_Designer.m_ComponentCount = m_Designer.GetMaxComponents();
    EXPECT_FALSE(m_Designer.CanPlaceAt(1000, 1000));
}

TEST_F(HouseDesignerTest, LeavingTheDesignTellsTheServerEvenWhileTheClientCloses) {
    CSentMessages sent;
    // A serial with four different bytes shows their order in the message, high byte first.
    g_PlayerSerial = 0x01020304;
    OpenHouse(kSmallFoundation);
    m_Designer.ExitDesign();
    const std::vector<CSentMessages::Bytes> messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    // The message is 0xD7, its length of 10 in two bytes, the player's serial, the command 0x000C
    // in two bytes and a closing 0x0A. The length counts the whole message.
    const CSentMessages::Bytes exit{0xD7, 0x00, 0x0A, 0x01, 0x02, 0x03, 0x04, 0x00, 0x0C, 0x0A};
    EXPECT_EQ(messages[0], exit);
    EXPECT_EQ(m_Designer.m_HouseSerial, 0u);
    EXPECT_EQ(m_Designer.m_Grid, nullptr);

    // Closing, the markers are left to the world's own ending; the server still hears it.
    OpenHouse(kSmallFoundation);
    m_Designer.RebuildFloorMarkers();
    const size_t markers = m_Designer.FloorMarkers().size();
    ASSERT_GT(markers, 0u);
    // The flag stands for the closing client. It is set back directly after the call, before the
    // checks, so that it does not reach later tests.
    g_SuppressDisconnect = true;
    m_Designer.ExitDesign();
    g_SuppressDisconnect = false;
    EXPECT_EQ(sent.Take(), std::vector<CSentMessages::Bytes>{exit});
    EXPECT_EQ(m_Designer.FloorMarkers().size(), markers);
}

TEST_F(HouseDesignerTest, TheServerOpensAndEndsTheDesign) {
    CSentMessages sent;
    OpenHouse(kSmallFoundation);
    // The fixture's designer lets go of the house, so that the one made by BeginHouseDesign is
    // alone in editing it.
    m_Designer.m_HouseSerial = 0;
    BeginHouseDesign(kHouse);
    ASSERT_NE(g_HouseDesigner, nullptr);
    ASSERT_NE(g_HouseDesigner->m_Grid, nullptr);
    // The grid is 7 wide but 8 deep, since its bounds include the front row. The 48 pieces are the
    // 49 records less the one that became the item.
    EXPECT_EQ(g_HouseDesigner->m_Grid->m_Width, 7);
    EXPECT_EQ(g_HouseDesigner->m_Grid->m_Depth, 8);
    EXPECT_EQ(g_HouseDesigner->m_ComponentCount, 48);
    EXPECT_TRUE(g_HouseDesigner->IsPlayerInDesign());
    // The foundation's floor pieces stand below the first storey: nothing there to judge.
    EXPECT_EQ(g_HouseDesigner->GetDesignHue(synthetic::kStaticFloor, kX, kY, kZ), -1);
    // A floor on the first storey over nothing is drawn as unsupported.
    g_HouseDesigner->m_Grid->AddComponent(1, 1, 27, synthetic::kStaticFloor);
    g_HouseDesigner->m_Grid->ComputeSupport();
    // The grid was given the offsets 1, 1, 27, while GetDesignHue takes the world position of the
    // same piece. Hue 43 marks it as unsupported, where -1 above meant no special hue.
    EXPECT_EQ(g_HouseDesigner->GetDesignHue(synthetic::kStaticFloor, kX + 1, kY + 1, kZ + 27), 43);
    EndHouseDesign();
    EXPECT_EQ(g_HouseDesigner, nullptr);
    EXPECT_EQ(sent.Take().size(), 1u); // the leaving
    // Ending a second time finds no designer and must be harmless.
    EndHouseDesign();
}

TEST_F(HouseDesignerTest, TheFileButtonsSendTheirCommandsAndACommitWaitsForALegalHouse) {
    CSentMessages sent;
    g_PlayerSerial = 0x01020304;
    // The six commands differ in one byte, the low half of the command number; the rest is the
    // same ten-byte message as for leaving.
    const std::pair<void (*)(), uint8_t> buttons[] = {
        {SendDesignBackup, 2}, {SendDesignRestore, 3}, {SendDesignCommit, 4},
        {SendDesignSynch, 14}, {SendDesignClear, 16},  {SendDesignRevert, 26},
    };
    for (const auto& [send, sub] : buttons) {
        send();
        const std::vector<CSentMessages::Bytes> messages = sent.Take();
        // The number is widened to int because a uint8_t would be printed as a character.
        ASSERT_EQ(messages.size(), 1u) << int{sub};
        const CSentMessages::Bytes expected{0xD7, 0x00, 0x0A, 0x01, 0x02, 0x03, 0x04, 0x00, sub, 0x0A};
        EXPECT_EQ(messages[0], expected) << int{sub};
    }

    // A floor on the first storey over nothing: the grid names the fault, the commit refuses.
    LoadFonts();
    // The journal is emptied first, so that the texts read below come from the refused commit
    // alone.
    FreeJournal();
    OpenHouse(kSmallFoundation);
    m_Designer.m_HouseSerial = 0;
    BeginHouseDesign(kHouse);
    ASSERT_NE(g_HouseDesigner, nullptr);
    ASSERT_NE(g_HouseDesigner->m_Grid, nullptr);
    // The house must be legal before the floor is added; otherwise the refusal could have another
    // cause.
    ASSERT_TRUE(g_HouseDesigner->m_Grid->IsLegal());
    g_HouseDesigner->m_Grid->AddComponent(1, 1, 27, synthetic::kStaticFloor);
    g_HouseDesigner->m_Grid->ComputeSupport();
    SendDesignCommit();
    EXPECT_TRUE(sent.Take().empty());
    EXPECT_EQ(JournalTexts(),
              (std::vector<std::string>{"Illegal Floor!", "House not legal, not committing!"}));
    // Without a grid the bounds are unknown: the server judges the design.
    g_HouseDesigner->m_Grid.reset();
    SendDesignCommit();
    EXPECT_EQ(sent.Take().size(), 1u);
    EndHouseDesign();
    // Ending the design sends the leaving message, which is taken here and not examined.
    sent.Take();
    FreeJournal();
    FreeFonts();
}

} // namespace
} // namespace house_designer_test
