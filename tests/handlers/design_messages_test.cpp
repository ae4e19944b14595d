// The design messages through their handlers with a design open on a 7 x 7 house: a whole
// design asking for an answer is applied and answered (0xD7 sub 15), its placeholder is not
// counted, 0xBF 0x20 type 3 takes every piece at one place and leaves the cache and counts
// alone, and a commit of a wall nothing carries is refused with the grid's fault first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/pixel/fonts.h"
#include "gump/gump_list.h"
#include "handler_messages.h"
#include "handlers/general_info.h"
#include "handlers/handlers_house.h"
#include "housing/design_cache.h"
#include "housing/design_grid.h"
#include "housing/design_messages.h"
#include "housing/house_designer.h"
#include "housing/housing_state.h"
#include "support/journal_texts.h"
#include "support/multi_fixture.h"
#include "support/sent_messages.h"
#include "tools/make_install/housing_pieces.h"
#include "world/journal.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"

namespace design_messages_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kHouse = 0x40000310;
constexpr uint32_t kPlayer = 0x01020304;
constexpr int32_t kX = 500, kY = 600;
constexpr uint16_t kNorthWall = synthetic::kWallStoneFirst + synthetic::kWallNorth;
constexpr uint16_t kFloor = synthetic::kFloorFirst;

struct Piece {
    uint16_t graphic;
    int8_t x, y, z;
};

// 0xD8 as the dispatcher hands it over: a plain list, the answer asked for or not.
Bytes Design(uint8_t answer, uint32_t revision, const std::vector<Piece>& pieces) {
    CServerMessage design(0xD8);
    design.Byte(0).Byte(answer).Dword(kHouse).Dword(revision);
    design.Word(static_cast<uint16_t>(pieces.size())).Word(static_cast<uint16_t>(pieces.size() * 5));
    for (const Piece& piece : pieces)
        design.Word(piece.graphic)
            .Byte(static_cast<uint8_t>(piece.x))
            .Byte(static_cast<uint8_t>(piece.y))
            .Byte(static_cast<uint8_t>(piece.z));
    return design.Done();
}

Bytes Customization(uint8_t type, uint16_t graphic = 0, int16_t x = 0, int16_t y = 0, int8_t z = 0) {
    return CServerMessage(0xBF)
        .Word(0x20)
        .Dword(kHouse)
        .Byte(type)
        .Word(graphic)
        .Word(static_cast<uint16_t>(x))
        .Word(static_cast<uint16_t>(y))
        .Byte(static_cast<uint8_t>(z))
        .Done();
}

class DesignMessages : public MultiFixture {
protected:
    void SetUp() override {
        MultiFixture::SetUp();
        LoadFonts();
        FreeJournal();
        ResetHousingState();
        g_ViewX = kX;
        g_ViewY = kY;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->m_X = kX;
        g_Player->m_Y = kY;
        g_Player->m_Z = 7;
        WorldObjectRecord house;
        house.serial = kHouse;
        house.graphic = static_cast<uint16_t>(0x4000 + synthetic::kMultiFoundation7);
        house.x = kX;
        house.y = kY;
        UpdateWorldObject(house);
        ASSERT_NE(FindObjectBySerial(kHouse), nullptr);
    }
    void TearDown() override {
        ResetHousingState();
        while (g_GumpListHead)
            delete g_GumpListHead;
        RunDeferredGumpDeletes();
        FreeJournal();
        FreeFonts();
        MultiFixture::TearDown();
    }
    static void Receive(const Bytes& message) {
        auto buffer = std::make_unique<uint8_t[]>(message.size());
        std::copy(message.begin(), message.end(), buffer.get());
        if (message[0] == 0xD8)
            HandleHouseDesign(buffer.get());
        else
            HandleGeneralInfo(buffer.get());
    }
    static size_t PiecesAt(int32_t dx, int32_t dy, int32_t dz) {
        size_t n = 0;
        const CItem* house = FindObjectBySerial(kHouse);
        for (MultiComponentNode* node = house && house->m_Multi ? house->m_Multi->m_Head : nullptr; node;
             node = node->next)
            n += node->x == dx && node->y == dy && node->z == dz;
        return n;
    }

    CSentMessages m_Sent;
};

TEST_F(DesignMessages, AnAnsweredDesignStandsAndIsAnsweredAndItsPlaceholderIsNotCounted) {
    Receive(Customization(4));
    ASSERT_NE(g_HouseDesigner, nullptr);
    m_Sent.Take();
    Receive(Design(1, 5, {{kNorthWall, 1, 1, 7}, {kFloor, 1, 1, 7}, {kFloor, 2, 2, 7}}));
    const std::vector<Bytes> sent = m_Sent.Take();
    const Bytes stored{0xD7, 0x00, 0x0A, 0x01, 0x02, 0x03, 0x04, 0x00, 0x0F, 0x0A};
    EXPECT_EQ(sent, std::vector<Bytes>{stored});
    EXPECT_EQ(PiecesAt(1, 1, 7) + PiecesAt(2, 2, 7), 3u);
    // Three pieces: the house's own placeholder (graphic 1) is cached but not counted.
    ASSERT_NE(g_HouseDesignCache.Lookup(kHouse), nullptr);
    EXPECT_EQ(g_HouseDesignCache.Lookup(kHouse)->m_Count, 4);
    EXPECT_EQ(g_HouseDesigner->m_ComponentCount, 3);
    // Without the answer asked for, nothing goes out.
    Receive(Design(0, 6, {{kFloor, 2, 2, 7}}));
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(DesignMessages, TypeThreeTakesEveryPieceAtThePlaceAndLeavesCacheAndCounts) {
    Receive(Customization(4));
    Receive(Design(0, 5, {{kNorthWall, 1, 1, 7}, {kFloor, 1, 1, 7}, {kFloor, 2, 2, 7}, {kFloor, 1, 1, 27}}));
    ASSERT_EQ(PiecesAt(1, 1, 7), 2u);
    const int32_t counted = g_HouseDesigner->m_ComponentCount;
    Receive(Customization(3, 0, 1, 1, 7));
    EXPECT_EQ(PiecesAt(1, 1, 7), 0u);
    EXPECT_EQ(PiecesAt(2, 2, 7), 1u) << "another place keeps its piece";
    EXPECT_EQ(PiecesAt(1, 1, 27), 1u) << "another height keeps its piece";
    EXPECT_EQ(g_HouseDesignCache.Lookup(kHouse)->m_Count, 5);
    EXPECT_EQ(g_HouseDesigner->m_ComponentCount, counted);
}

TEST_F(DesignMessages, ACommitOfAnUncarriedWallNamesTheFaultAndSendsNothing) {
    Receive(Customization(4));
    ASSERT_NE(g_HouseDesigner, nullptr);
    ASSERT_NE(g_HouseDesigner->m_Grid, nullptr);
    // A wall on the second floor with neither a floor nor a wall under it.
    Receive(Design(0, 5, {{kNorthWall, 0, 0, 27}}));
    m_Sent.Take();
    FreeJournal();
    SendDesignCommit();
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(JournalTexts(),
              (std::vector<std::string>{"Illegal Object!", "House not legal, not committing!"}));
}

} // namespace
} // namespace design_messages_test
