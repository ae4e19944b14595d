// The mahjong table's model: turning between the table's frame and the viewer's, the fresh
// tiles, a new view seat turning every piece, the stacking order of the window's children, and
// every 0xDA the seated player's moves send, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "community/mahjong.h"
#include "community/mahjong_rules.h"
#include "support/sent_messages.h"
#include "world/player.h"

namespace mahjong_model_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBoard = 0x40000AAA;
constexpr uint32_t kOwn = 0x1;

// A window that records what the model asks of it, with a pane and dice to order.
class CRecordingWindow : public CMahjongBoardWindow {
public:
    explicit CRecordingWindow(uint32_t serial) : CMahjongBoardWindow(serial) {
        m_Pane = new CGump;
        CGump::Attach(m_Pane, this, 0);
        m_Dice = new CGump;
        CGump::Attach(m_Dice, this, 0);
    }
    void Redraw() override { ++redraws; }
    void RefreshTileGump(CMahjongTile& tile) override { refreshedTiles.push_back(tile.m_Number); }
    void RefreshDealerIndicatorGump() override { ++dealerRefreshes; }
    void RefreshWallBreakGump() override { ++wallBreakRefreshes; }
    CGump* GetJournalPane() const override { return m_Pane; }
    CGump* GetDiceGump() const override { return m_Dice; }

    int redraws = 0;
    int dealerRefreshes = 0;
    int wallBreakRefreshes = 0;
    std::vector<uint8_t> refreshedTiles;
    CGump* m_Pane = nullptr;
    CGump* m_Dice = nullptr;
};

class MahjongModel : public ::testing::Test {
protected:
    void SetUp() override {
        g_PlayerSerial = kOwn;
        m_Window = new CRecordingWindow(kBoard);
        g_MahjongBoardGump = m_Window;
        CGump::Attach(m_Window, nullptr, 0);
        m_Sent.Take();
    }
    void TearDown() override {
        CloseMahjongBoard();
        g_PlayerSerial = 0;
    }
    CMahjongBoard& Board() { return *m_Window->GetModel(); }
    // The own character on the table seat (status 1); the view turns to it.
    void SeatSelf(uint8_t tableSeat, uint32_t flags = 0) {
        Board().SetViewSeat(tableSeat);
        Board().AddPlayer(std::make_unique<CMahjongPlayer>(kOwn, 1, 1, 900, flags, "Wren", 0));
    }
    // The 0xDA the client sends: id, length, board serial, sub-command, then the fields.
    static Bytes Sent(uint16_t sub, std::vector<uint8_t> fields) {
        Bytes out = {0xDA, 0, static_cast<uint8_t>(9 + fields.size())};
        out.insert(out.end(),
                   {0x40, 0x00, 0x0A, 0xAA, static_cast<uint8_t>(sub >> 8), static_cast<uint8_t>(sub)});
        out.insert(out.end(), fields.begin(), fields.end());
        return out;
    }

    CSentMessages m_Sent;
    CRecordingWindow* m_Window = nullptr;
};

struct Piece {
    const char* name;
    int32_t width, height;
};
constexpr Piece kTilePiece{"tile", kMahjongTileWidth, kMahjongTileHeight};
constexpr Piece kDealerPiece{"dealer", kMahjongDealerWidth, kMahjongDealerHeight};
constexpr Piece kWallBreakPiece{"wall break", kMahjongWallBreakSize, kMahjongWallBreakSize};

TEST(MahjongRotation, TableToViewerForEachSeat) {
    CMahjongBoard board(kBoard);
    const struct {
        uint8_t viewSeat;
        Piece piece;
        MahjongPoint table;
        uint8_t orientation;
        MahjongPoint view;
        uint8_t viewOrientation;
    } cases[] = {
        {1, kTilePiece, {10, 20, 0}, 1, {10, 20, 0}, 1}, // the own seat 1: nothing turns
        {3, kTilePiece, {0, 0, 0}, 1, {650, 640, 0}, 3},
        {3, kTilePiece, {0, 0, 0}, 0, {640, 650, 0}, 2}, // lying: 30 x 20
        {0, kTilePiece, {0, 0, 0}, 1, {0, 650, 0}, 2},
        {0, kTilePiece, {0, 0, 0}, 0, {0, 640, 0}, 1},
        {2, kTilePiece, {0, 0, 0}, 1, {640, 0, 0}, 0},
        {2, kTilePiece, {10, 20, 0}, 3, {620, 10, 0}, 2},
        {0, kTilePiece, {650, 640, 0}, 1, {640, 0, 0}, 2}, // the far corner
        {2, kDealerPiece, {100, 200, 0}, 1, {450, 100, 0}, 0},
        {3, kDealerPiece, {100, 200, 0}, 2, {550, 430, 0}, 0},
        {0, kDealerPiece, {100, 200, 0}, 0, {200, 550, 0}, 1},
        {3, kWallBreakPiece, {0, 0, 0}, 0, {645, 645, 0}, 2},
        {0, kWallBreakPiece, {300, 310, 0}, 0, {310, 345, 0}, 1},
        // Off the board: pulled back onto it before turning, never wrapped.
        {3, kTilePiece, {700, 65535, 0}, 1, {0, 0, 0}, 3},
        {1, kTilePiece, {-40, 9000, 0}, 0, {0, 650, 0}, 0},
    };
    for (const auto& c : cases) {
        board.SetViewSeat(c.viewSeat);
        MahjongPoint position = c.table;
        uint8_t orientation = c.orientation;
        board.RotateToView(&position, orientation, c.piece.width, c.piece.height);
        EXPECT_EQ(position, c.view) << c.piece.name << " seat " << int(c.viewSeat) << " at " << c.table.x
                                    << "," << c.table.y;
        EXPECT_EQ(orientation, c.viewOrientation) << c.piece.name << " seat " << int(c.viewSeat);
    }
}

TEST(MahjongRotation, RoundTripsAreExactForEverySeatPieceAndOrientation) {
    CMahjongBoard board(kBoard);
    for (uint8_t seat = 0; seat < 4; ++seat) {
        board.SetViewSeat(seat);
        for (const Piece& piece : {kTilePiece, kDealerPiece, kWallBreakPiece})
            for (uint8_t orientation = 0; orientation < 4; ++orientation) {
                const MahjongPoint size = GetMahjongPieceSize(orientation, piece.width, piece.height);
                // The board's corners and a place off the middle.
                for (MahjongPoint start :
                     {MahjongPoint{0, 0, 0}, MahjongPoint{670 - size.x, 0, 0},
                      MahjongPoint{0, 670 - size.y, 0}, MahjongPoint{670 - size.x, 670 - size.y, 0},
                      MahjongPoint{123, 45, 0}}) {
                    MahjongPoint view = start;
                    uint8_t o = orientation;
                    board.RotateToView(&view, o, piece.width, piece.height);
                    const MahjongPoint viewSize = GetMahjongPieceSize(o, piece.width, piece.height);
                    if (view.x < 0 || view.y < 0 || view.x + viewSize.x > 670 || view.y + viewSize.y > 670) {
                        ADD_FAILURE() << piece.name << " leaves the board for seat " << int(seat);
                    }
                    board.RotateFromView(&view, o, piece.width, piece.height);
                    EXPECT_EQ(view, start)
                        << piece.name << " seat " << int(seat) << " orientation " << int(orientation);
                    EXPECT_EQ(o, orientation);
                }
            }
    }
}

TEST(MahjongRotation, SeatsTurnSoThatTheOwnSeatIsOne) {
    CMahjongBoard board(kBoard);
    for (uint8_t own = 0; own < 4; ++own) {
        board.SetViewSeat(own);
        EXPECT_EQ(board.SeatToView(own), 1) << int(own);
        for (uint8_t seat = 0; seat < 4; ++seat) {
            EXPECT_EQ(board.SeatFromView(board.SeatToView(seat)), seat);
        }
    }
    board.SetViewSeat(3);
    EXPECT_EQ(board.SeatToView(1), 3); // across the table
    EXPECT_EQ(board.SeatToView(0), 2);
    board.SetViewSeat(7); // no seat: the view stays
    EXPECT_EQ(board.GetViewSeat(), 3);
}

TEST(MahjongRotation, FreshTilesLieInTwoLayersInTheMiddle) {
    CMahjongBoard board(kBoard);
    ASSERT_EQ(board.GetTiles().size(), 136u);
    const struct {
        uint8_t number, level, orientation;
    } cases[] = {{0, 0, 3},  {16, 0, 3}, {17, 1, 3},  {33, 1, 3},  {34, 0, 1},
                 {51, 1, 1}, {68, 0, 0}, {102, 0, 2}, {119, 1, 2}, {135, 1, 2}};
    for (const auto& c : cases) {
        const CMahjongTile* tile = board.FindTile(c.number);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->m_Level, c.level) << int(c.number);
        EXPECT_EQ(tile->m_Orientation, c.orientation) << int(c.number);
        EXPECT_EQ(tile->m_X, 323);
        EXPECT_EQ(tile->m_Y, 323);
        EXPECT_EQ(tile->m_Face, 0);
        EXPECT_FALSE(tile->IsFaceUp());
    }
    EXPECT_EQ(board.FindTile(136), nullptr);
    uint8_t first = 0, second = 0;
    board.GetDice(first, second);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(board.GetViewSeat(), 1);
    EXPECT_TRUE(board.GetPlayers().empty());
    // Put back where they started, the same tile objects.
    const CMahjongTile* kept = board.GetTiles()[5].get();
    board.UpdateTile(5, 9, {0, 0, 3}, 2, 0x10);
    board.InitTiles();
    EXPECT_EQ(board.GetTiles()[5].get(), kept);
    EXPECT_EQ(kept->m_X, 323);
    EXPECT_EQ(kept->m_Flags, 0);
}

TEST_F(MahjongModel, ANewViewSeatTurnsEveryPieceAndMovesTheTileGumps) {
    CMahjongBoard& board = Board();
    auto* gump = new CGump;
    CGump::Attach(gump, m_Window, 0);
    board.FindTile(5)->m_Gump = gump;
    board.UpdateTile(5, 3, {10, 20, 0}, 1, 0);
    board.SetDealerIndicatorDirection(1);
    board.SetDealerIndicatorPosition(100, 200);
    board.SetWallBreakPosition(300, 310);
    m_Window->refreshedTiles.clear();

    board.SetViewSeat(3);
    const CMahjongTile& tile = *board.FindTile(5);
    EXPECT_EQ(tile.Position(), (MahjongPoint{640, 620, 0}));
    EXPECT_EQ(tile.m_Orientation, 3);
    EXPECT_EQ(gump->m_X, 640);
    EXPECT_EQ(gump->m_Y, 620);
    EXPECT_EQ(board.GetDealerIndicator().Position(), (MahjongPoint{530, 450, 0}));
    EXPECT_EQ(board.GetDealerIndicator().m_Direction, 3);
    EXPECT_EQ(board.GetWallBreak().Position(), (MahjongPoint{345, 335, 0}));
    EXPECT_EQ(m_Window->refreshedTiles.size(), 136u);
    // Every fresh tile in the middle stays in the middle for every view.
    EXPECT_EQ(board.FindTile(0)->Position(), (MahjongPoint{327, 317, 0}));

    board.SetViewSeat(1);
    EXPECT_EQ(board.FindTile(5)->Position(), (MahjongPoint{10, 20, 0}));
    EXPECT_EQ(board.FindTile(0)->Position(), (MahjongPoint{323, 323, 0}));
    EXPECT_EQ(board.GetDealerIndicator().Position(), (MahjongPoint{100, 200, 0}));
    EXPECT_EQ(board.GetWallBreak().Position(), (MahjongPoint{300, 310, 0}));
}

TEST_F(MahjongModel, RedrawAllRaisesPaneDealerTilesByLevelDiceWallBreakAndQuestion) {
    CMahjongBoard& board = Board();
    auto child = [this] {
        auto* gump = new CGump;
        CGump::Attach(gump, m_Window, 0);
        return gump;
    };
    CGump* question = child();
    m_Window->m_QuestionBox = question;
    CGump* wallBreak = child();
    board.GetWallBreak().m_Gump = wallBreak;
    CGump* dealer = child();
    board.GetDealerIndicator().m_Gump = dealer;
    CGump* high = child();
    CGump* low = child();
    CGump* middle = child();
    board.FindTile(40)->m_Gump = low;
    board.FindTile(41)->m_Gump = high;
    board.FindTile(42)->m_Gump = middle;
    board.UpdateTile(40, 0, {100, 100, 0}, 1, 0);
    board.UpdateTile(41, 0, {100, 100, 2}, 1, 0);
    board.UpdateTile(42, 0, {100, 100, 1}, 1, 0);
    CGump* toggle = child(); // the own score toggle is not raised
    (void)toggle;

    board.RedrawAll();
    std::vector<CGump*> order;
    for (CGump* gump = m_Window->m_FirstChild; gump; gump = gump->m_Next)
        order.push_back(gump);
    const std::vector<CGump*> front = {question, wallBreak, m_Window->m_Dice, high,  middle,
                                       low,      dealer,    m_Window->m_Pane, toggle};
    ASSERT_GE(order.size(), front.size());
    EXPECT_EQ(std::vector<CGump*>(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(front.size())),
              front);
    // The tile list is left highest level first.
    EXPECT_EQ(board.GetTiles().front()->m_Number, 41);
}

TEST_F(MahjongModel, OutgoingSubCommandsByteForByte) {
    CMahjongBoard& board = Board();
    SeatSelf(3, 0x06);
    board.SetOptions(0x102); // only the low byte is kept
    EXPECT_EQ(board.GetOptions(), 0x02u);
    m_Sent.Take();

    board.SendLeave();
    board.SendCommand(kMahjongDiceRoll);
    board.SendCommand(kMahjongCommand1);
    board.SendCommand(kMahjongCommand2);
    board.SendScoreTransfer(0, 500);                 // view seat 0 is table seat 2 from seat 3
    board.SendSeatCommand(kMahjongSeatCommand1, 2);  // table seat 0
    board.SendSeatCommand(kMahjongSeatCommand2, 1);  // the own seat: table seat 3
    board.SendSeatCommand(kMahjongSeatCommand1, 4);  // no seat: nothing
    board.SendSeatCommand(kMahjongScoreTransfer, 2); // not a seat command: nothing
    board.SendOptions(true);
    board.SendOptionsBit1(false);
    board.SendShowScores(true);
    board.SendShowScores(false);
    board.SendMoveWallBreak({100, 200, 0});
    board.SendMoveDealerIndicator(1, 2, {100, 200, 0}); // the seat goes as it is
    const std::vector<Bytes> expected = {
        Sent(6, {}),
        Sent(11, {}),
        Sent(12, {}),
        Sent(13, {}),
        Sent(10, {2, 0, 0, 0x01, 0xF4}),
        Sent(15, {0}),
        Sent(16, {3}),
        Sent(17, {0, 0, 0, 3}),
        Sent(17, {0, 0, 0, 1}),
        Sent(22, {0, 0, 0, 7}),
        Sent(22, {0, 0, 0, 6}),
        Sent(21, {0x02, 0x21, 0x01, 0xBD}),       // (545, 445)
        Sent(24, {3, 2, 0x02, 0x12, 0x01, 0xC2}), // turned to direction 3 at (530, 450)
    };
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i], expected[i]) << "message " << i;
    }
    // The own flags change only when the server sends the player again.
    EXPECT_EQ(board.FindOwnPlayer()->m_Flags, 0x06u);
    EXPECT_EQ(board.GetOptions(), 0x01u);
    EXPECT_EQ(board.GetWallBreak().Position(), (MahjongPoint{100, 200, 0}));
    EXPECT_EQ(board.GetDealerIndicator().m_Seat, 2);
}

TEST_F(MahjongModel, TileMovesSendOldAndNewInTheTablesFrame) {
    CMahjongBoard& board = Board();
    SeatSelf(3);
    // Table (0, 0) upright, face up with another flag bit: (650, 640) in orientation 3 here.
    board.UpdateTile(7, 12, {650, 640, 0}, 3, 0x13);
    m_Sent.Take();

    board.FlipTile(7);
    const Bytes flip = Sent(23, {7, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], flip);
    // Face down leaves no flag; face up again sets the face-up bit alone.
    EXPECT_EQ(board.FindTile(7)->m_Flags, 0);

    board.FlipTile(7);
    sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    Bytes up = flip;
    std::swap(up[9 + 3], up[9 + 4]);
    EXPECT_EQ(sent[0], up); // differs from the first only in the face bytes
    EXPECT_EQ(board.FindTile(7)->m_Flags, 0x10);

    // A drop on the grid at the level it would lie on: old place and new place, both turned.
    board.MoveTile(7, {300, 400, 0});
    sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // New: 670 - 300 - 20 = 350, 670 - 400 - 30 = 240.
    EXPECT_EQ(sent[0], Sent(23, {7, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0x01, 0x5E, 0, 0xF0, 0}));
    EXPECT_EQ(board.FindTile(7)->Position(), (MahjongPoint{300, 400, 0}));

    // Off the grid, at a wrong level, or onto another seat's rack: nothing is sent and the
    // gump is told to go back.
    m_Window->refreshedTiles.clear();
    board.MoveTile(7, {302, 400, 0});
    board.MoveTile(7, {300, 400, 3});
    board.MoveTile(7, {10, 300, 0});
    board.MoveTile(200, {300, 400, 0});
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(m_Window->refreshedTiles, (std::vector<uint8_t>{7, 7, 7}));

    // A quarter turn about the centre: (300, 400) upright (3 here, 1 at the table) becomes
    // (295, 405) lying (0 here, 2 at the table): 670 - 295 - 30 = 345, 670 - 405 - 20 = 245.
    board.RotateTile(7);
    sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Sent(23, {7, 1, 2, 1, 1, 0x01, 0x5E, 0, 0xF0, 0, 0x01, 0x59, 0, 0xF5, 0}));
    EXPECT_EQ(board.FindTile(7)->m_Orientation, 0);
    EXPECT_EQ(board.FindTile(7)->Position(), (MahjongPoint{295, 405, 0}));
}

TEST_F(MahjongModel, DealerIndicatorMovesTurnsAndPasses) {
    CMahjongBoard& board = Board();
    SeatSelf(1);
    board.SetDealer(3);
    board.SetDealerIndicatorDirection(1);
    board.SetDealerIndicatorPosition(100, 200);
    m_Sent.Take();
    const int redraws = m_Window->redraws;

    board.AdvanceDealer(); // seat 3 passes to seat 0
    board.MoveDealerIndicator(700, -5);
    board.RotateDealerIndicator(); // from (630, 0) upright: (640, -10) lying, kept on the board
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], Sent(24, {1, 0, 0, 100, 0, 200}));
    EXPECT_EQ(sent[1], Sent(24, {1, 0, 0x02, 0x76, 0, 0}));
    EXPECT_EQ(sent[2], Sent(24, {2, 0, 0x02, 0x80, 0, 0}));
    EXPECT_EQ(board.GetDealerIndicator().Position(), (MahjongPoint{640, 0, 0}));
    EXPECT_EQ(board.GetDealerIndicator().m_Direction, 2);
    EXPECT_EQ(m_Window->redraws, redraws + 3);
    // A dealer seat that is no seat is refused.
    board.SetDealer(4);
    EXPECT_EQ(board.GetDealerIndicator().m_Seat, 0);
}

TEST_F(MahjongModel, TheDiceRollAndTheScoreToggleNeedTheOwnPlayerSeated) {
    CMahjongBoard& board = Board();
    SendMahjongDiceRoll();
    board.SendShowScores(true);
    EXPECT_TRUE(m_Sent.Take().empty());
    // Status 3 does not sit at the table.
    board.AddPlayer(std::make_unique<CMahjongPlayer>(kOwn, 3, 1, 0, 0, "", 0));
    SendMahjongDiceRoll();
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_NE(board.FindPlayer(kOwn), nullptr);
    EXPECT_EQ(board.FindOwnPlayer(), nullptr);
    board.AddPlayer(std::make_unique<CMahjongPlayer>(kOwn, 2, 1, 0, 0, "", 0));
    SendMahjongDiceRoll();
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{Sent(11, {})});
}

TEST_F(MahjongModel, ClosingByThePlayerSendsTheLeaveClosingByTheServerDoesNot) {
    OpenMahjongBoard(kBoard + 1); // one table at a time
    EXPECT_EQ(GetMahjongBoard()->GetSerial(), kBoard);
    delete g_MahjongBoardGump;
    EXPECT_EQ(g_MahjongBoardGump, nullptr);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{Sent(6, {})});

    m_Window = new CRecordingWindow(kBoard);
    g_MahjongBoardGump = m_Window;
    CGump::Attach(m_Window, nullptr, 0);
    CloseMahjongBoard();
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(GetMahjongBoard(), nullptr);
}

} // namespace
} // namespace mahjong_model_test
