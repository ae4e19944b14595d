// The mahjong message: opening and closing the board, seating players, tiles and the board
// state, all turned into the viewer's frame.
#include <gtest/gtest.h>

#include "community/community_state.h"
#include "community/mahjong.h"
#include "gump_counts.h"
#include "handler_messages.h"
#include "handlers/mahjong_messages.h"
#include "world/player.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBoard = 0x40000AAA;

class MahjongMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        ResetCommunityState();
        g_PlayerSerial = 0x1;
    }
    void TearDown() override {
        CloseMahjongBoard();
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        ResetWorldState();
    }
    static Bytes Open(uint32_t board) { return CServerMessage(0xDA).Dword(board).Word(25).Done(); }
    static CServerMessage& Player(CServerMessage& m, uint32_t serial, uint8_t seat) {
        return m.Dword(serial).Byte(1).Byte(seat).Dword(100).Dword(7).Text(std::string(40, 'N'), 30).Byte(0);
    }
};

TEST_F(MahjongMessages, RotationIntoTheViewersFrame) {
    CMahjongBoard board(kBoard);
    const struct {
        uint8_t seat;
        int32_t x, y;
        uint8_t o;
        int32_t ex, ey;
        uint8_t eo;
    } cases[] = {
        {3, 0, 0, 0, 640, 650, 2}, // a 20 x 30 tile turned over for the seat across
        {1, 0, 0, 0, 0, 0, 0},     // the viewer's own frame
        {0, 10, 20, 1, 20, 640, 2}, {2, 10, 20, 1, 620, 10, 0},
        {0, 10, 20, 3, 20, 640, 0}, // the orientation is kept modulo 4
    };
    for (const auto& c : cases) {
        board.SetViewSeat(c.seat);
        int32_t x = c.x, y = c.y;
        uint8_t o = c.o;
        board.RotateToView(&x, &y, o, 20, 30);
        EXPECT_EQ(x, c.ex) << int(c.seat);
        EXPECT_EQ(y, c.ey) << int(c.seat);
        EXPECT_EQ(o, c.eo) << int(c.seat);
    }
}

TEST_F(MahjongMessages, OpeningReplacesAnotherBoard) {
    Bytes first = Open(kBoard);
    HandleMahjong(first.data());
    ASSERT_NE(GetMahjongBoard(), nullptr);
    Bytes second = Open(kBoard + 1);
    HandleMahjong(second.data());
    ASSERT_NE(GetMahjongBoard(), nullptr);
    EXPECT_EQ(GetMahjongBoard()->m_Serial, kBoard + 1);
    EXPECT_EQ(CountGumps([](CGump* gump) { return gump->IsMahjongBoardGump(); }), 1);
    // A message for another board changes nothing; 26 closes.
    Bytes close = CServerMessage(0xDA).Dword(kBoard).Word(26).Done();
    HandleMahjong(close.data());
    EXPECT_NE(GetMahjongBoard(), nullptr);
    close = CServerMessage(0xDA).Dword(kBoard + 1).Word(26).Done();
    HandleMahjong(close.data());
    EXPECT_EQ(GetMahjongBoard(), nullptr);
}

TEST_F(MahjongMessages, ThePlayersOwnSeatBecomesSeatOne) {
    Bytes open = Open(kBoard);
    HandleMahjong(open.data());
    CMahjongBoard& board = *GetMahjongBoard();
    for (uint8_t seat = 0; seat < 4; ++seat) {
        CServerMessage m(0xDA);
        m.Dword(kBoard).Word(1);
        Bytes one = Player(m, 0x1, seat).Done();
        HandleMahjong(one.data());
        ASSERT_NE(board.FindPlayer(0x1), nullptr);
        EXPECT_EQ(board.FindPlayer(0x1)->m_Seat, 1) << int(seat);
        EXPECT_EQ(board.m_ViewSeat, seat);
        EXPECT_EQ(board.FindPlayer(0x1)->m_Name.size(), 29u);
    }
    // The whole table: a seat byte above 3 is taken modulo 4.
    CServerMessage all(0xDA);
    all.Dword(kBoard).Word(2).Word(2);
    Player(all, 0x5, 3);
    Player(all, 0x1, 6);
    Bytes table = all.Done();
    HandleMahjong(table.data());
    ASSERT_EQ(board.m_Players.size(), 2u);
    EXPECT_EQ(board.m_ViewSeat, 2);
    EXPECT_EQ(board.FindPlayer(0x1)->m_Seat, 1);
    EXPECT_EQ(board.FindPlayer(0x5)->m_Seat, 2);
    // Nobody, and a count far past the records.
    Bytes nobody = CServerMessage(0xDA).Dword(kBoard).Word(2).Word(0).Done();
    HandleMahjong(nobody.data());
    EXPECT_TRUE(board.m_Players.empty());
    CServerMessage many(0xDA);
    many.Dword(kBoard).Word(2).Word(60000);
    Player(many, 0x5, 0);
    Bytes cut = many.Done();
    HandleMahjong(cut.data());
    EXPECT_EQ(board.m_Players.size(), 1u);
}

TEST_F(MahjongMessages, TilesAndBoardState) {
    Bytes open = Open(kBoard);
    HandleMahjong(open.data());
    CMahjongBoard& board = *GetMahjongBoard();
    board.SetViewSeat(3);
    Bytes tiles = CServerMessage(0xDA)
                      .Dword(kBoard)
                      .Word(4)
                      .Word(3)
                      .Byte(7)
                      .Byte(33)
                      .Word(0)
                      .Word(0)
                      .Byte(1)
                      .Byte(4)
                      .Byte(0x10) // orientation 4: & 3
                      .Byte(200)
                      .Byte(1)
                      .Word(5)
                      .Word(5)
                      .Byte(0)
                      .Byte(0)
                      .Byte(0) // no tile 200
                      .Done();
    HandleMahjong(tiles.data());
    EXPECT_EQ(board.m_Tiles[7].value, 33);
    EXPECT_EQ(board.m_Tiles[7].x, 640);
    EXPECT_EQ(board.m_Tiles[7].y, 650);
    EXPECT_EQ(board.m_Tiles[7].orientation, 2);
    EXPECT_EQ(board.m_Tiles[7].state, 0x10);

    board.SetViewSeat(1);
    Bytes state = CServerMessage(0xDA)
                      .Dword(kBoard)
                      .Word(5)
                      .Dword(3)
                      .Byte(4)
                      .Byte(6)
                      .Byte(2)
                      .Word(100)
                      .Word(200)
                      .Byte(1)
                      .Word(300)
                      .Word(310)
                      .Done();
    HandleMahjong(state.data());
    EXPECT_EQ(board.m_Options, 3u);
    EXPECT_EQ(board.m_Dice[1], 6);
    EXPECT_EQ(board.m_Dealer, 2);
    EXPECT_EQ(board.m_DealerX, 100);
    EXPECT_EQ(board.m_WallBreakY, 310);
}

} // namespace
