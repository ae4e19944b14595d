// The mahjong table of the default world (the test server's example scenario) after logging in
// through the front end, played with the scripted mouse and keyboard while the client's clock is
// frozen and moved on by the test. A double click on the table seats the player at table seat 3,
// so the own seat shows at the bottom and every move goes back turned into the table's frame.
// Each gesture is checked by what the server received (the 0xDA bytes, written out here field by
// field) and by what the client shows once the server answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "byte_fields.h"
#include "community/mahjong.h"
#include "community/messenger_gump.h"
#include "graphics/pixel/art.h"
#include "graphics/world_frame.h"
#include "gump/button.h"
#include "gump/gump_list.h"
#include "gump/toggle_control.h"
#include "platform/window.h"
#include "support/client_requests.h"
#include "support/fake_clock.h"
#include "support/scripted_input.h"
#include "windows/dice_gump.h"
#include "windows/mahjong_gump.h"
#include "world/game_state.h"
#include "world/view_centre.h"
#include "world_entry_support.h"

namespace mahjong_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kTable = 0x40000F00;
constexpr uint32_t kPlayer = 0x00001234, kHedda = 0x00000100, kTam = 0x00000101;
// The board window's place on the screen.
constexpr int32_t kBoardX = 5, kBoardY = 32;
constexpr uint8_t kFaceUp = 1, kFaceDown = 0;

// A 0xDA the client sends: table serial, sub-command, the payload.
Bytes Mahjong(uint16_t sub, const Bytes& payload = {}) {
    Bytes m{0xDA, 0, 0};
    PutU32BE(m, kTable);
    PutU16BE(m, sub);
    m.insert(m.end(), payload.begin(), payload.end());
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    return m;
}
// Sub-command 23 in the table's frame: old and new orientation, face up, place and level.
Bytes TileMove(uint8_t number, uint8_t oldTurn, uint8_t newTurn, uint8_t oldUp, uint8_t newUp, uint16_t oldX,
               uint16_t oldY, uint8_t oldLevel, uint16_t newX, uint16_t newY, uint8_t newLevel) {
    Bytes p{number, oldTurn, newTurn, oldUp, newUp};
    PutU16BE(p, oldX);
    PutU16BE(p, oldY);
    p.push_back(oldLevel);
    PutU16BE(p, newX);
    PutU16BE(p, newY);
    p.push_back(newLevel);
    return Mahjong(23, p);
}
Bytes DealerMove(uint8_t direction, uint8_t seat, uint16_t x, uint16_t y) {
    Bytes p{direction, seat};
    PutU16BE(p, x);
    PutU16BE(p, y);
    return Mahjong(24, p);
}

class MahjongEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        // The board reaches past the 640 x 480 screen (it opens with its far side above the screen,
        // under the menu bar); the scripted mouse presses there all the same.
        StartWorld(84, 84);
        ASSERT_TRUE(LoadTestScenario("example.txt", m_Scenario));
    }
    void TearDown() override {
        if (g_MahjongBoardGump) CloseMahjongBoard();
        WorldEntryTest::TearDown();
    }

    // Logged in, the table double clicked, the whole table received and every tile settled
    // where the server put it.
    void SitDownAtTheTable(CScriptedServer& server) {
        ASSERT_TRUE(server.Start());
        UseLoginServers({server.LoginPort()});
        m_Clock.Set(100000);
        ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
        int32_t x = 0, y = 0;
        ASSERT_TRUE(ScreenPointOn(FindObjectBySerial(kTable), x, y));
        DoubleClickAt(x, y);
        m_Clock.Advance(1000);
        // The state comes last: the dealer indicator of the own seat (table seat 3).
        ASSERT_TRUE(RunUntil(server, [] {
            return Model() && Model()->FindOwnPlayer() && Model()->GetDealerIndicator().m_Seat == 3 &&
                   Model()->FindTile(39)->m_X == 445;
        }));
        SettleTiles();
    }

    static CMahjongBoard* Model() { return GetMahjongBoard(); }
    static CMahjongBoardGump* Board() { return GetMahjongBoardGump(); }
    static CMahjongTile* Tile(uint8_t number) { return Model() ? Model()->FindTile(number) : nullptr; }
    static CMahjongTileGump* TileGump(uint8_t number) {
        CMahjongTile* tile = Tile(number);
        return tile ? static_cast<CMahjongTileGump*>(tile->m_Gump) : nullptr;
    }
    // Tiles the server moved slide for a second: the clock moves on and each draw's step is taken.
    void SettleTiles() {
        m_Clock.Advance(1001);
        if (Model())
            for (const auto& tile : Model()->GetTiles())
                if (tile && tile->m_Gump) static_cast<CMahjongTileGump*>(tile->m_Gump)->StepSlide();
    }

    // The gestures, each a new one: the clock moves past the double-click time after it.
    void ClickAt(int32_t x, int32_t y) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
        m_Clock.Advance(1000);
    }
    void DoubleClickAt(int32_t x, int32_t y) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
        m_Clock.Advance(1000);
    }
    void RightClickAt(int32_t x, int32_t y) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y, 3),
                         MouseEvent(EventKind::MouseUp, x, y, 3)});
        m_Clock.Advance(1000);
    }
    // Pressed at a point, moved in two steps and released (dx, dy) away.
    void DragBy(int32_t x, int32_t y, int32_t dx, int32_t dy) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseMove, x + dx / 2, y + dy / 2),
                         MouseEvent(EventKind::MouseMove, x + dx, y + dy),
                         MouseEvent(EventKind::MouseUp, x + dx, y + dy)});
        m_Clock.Advance(1000);
    }
    // The screen point of a board point.
    static int32_t ScreenX(int32_t boardX) { return Board()->m_X + boardX; }
    static int32_t ScreenY(int32_t boardY) { return Board()->m_Y + boardY; }
    // A point a few pixels into a piece or control.
    static void PointInto(CGump* gump, int32_t& x, int32_t& y, int32_t inset = 5) {
        gump->GetScreenPosition(x, y);
        x += inset;
        y += inset;
    }
    // A tile dragged from a point inside it so that its gump lands at (toX, toY) of the board
    // before the rules snap it.
    void DragTileTo(uint8_t number, int32_t toX, int32_t toY) {
        CMahjongTileGump* gump = TileGump(number);
        ASSERT_NE(gump, nullptr);
        int32_t x = 0, y = 0;
        PointInto(gump, x, y);
        DragBy(x, y, toX - gump->m_X, toY - gump->m_Y);
    }

    // The 0xDA the server received since the mark, whole.
    std::vector<Bytes> MahjongSince(const CScriptedServer& server, size_t mark) const {
        return SentSince(server, mark, 0xDA);
    }
    // Waits until the server has received `count` 0xDA since the mark and the client holds its
    // answer (the condition), then lets slides settle.
    ::testing::AssertionResult Exchanged(CScriptedServer& server, size_t mark, size_t count,
                                         const std::function<bool()>& answered) {
        if (!RunUntil(server, [&] { return MahjongSince(server, mark).size() >= count && answered(); }))
            return ::testing::AssertionFailure() << MahjongSince(server, mark).size() << " 0xDA received";
        SettleTiles();
        return ::testing::AssertionSuccess();
    }
    // Nothing more reaches the server for a while.
    bool NothingSent(CScriptedServer& server, size_t mark) {
        RunUntil(
            server, [] { return false; }, 150);
        return MahjongSince(server, mark).empty();
    }

    Scenario m_Scenario;
    CFakeClock m_Clock;
};

TEST_F(MahjongEndToEndTest, TheTableOpensTurnedToTheOwnSeatAndTilesMoveTurnAndFlip) {
    CScriptedServer server(m_Scenario);
    ASSERT_NO_FATAL_FAILURE(SitDownAtTheTable(server));
    CMahjongBoard& model = *Model();
    // Table seat 3 is the own seat at the bottom; Hedda (table seat 2) on the left, Tam (table
    // seat 1, in brackets) across; the right is free.
    EXPECT_EQ(model.GetViewSeat(), 3);
    ASSERT_NE(model.FindPlayerBySeat(1), nullptr);
    EXPECT_EQ(model.FindPlayerBySeat(1)->m_Serial, kPlayer);
    EXPECT_EQ(model.FindPlayerBySeat(1)->m_Status, 1);
    ASSERT_NE(model.FindPlayerBySeat(0), nullptr);
    EXPECT_EQ(model.FindPlayerBySeat(0)->m_Serial, kHedda);
    ASSERT_NE(model.FindPlayerBySeat(3), nullptr);
    EXPECT_EQ(model.FindPlayerBySeat(3)->m_Serial, kTam);
    EXPECT_EQ(model.FindPlayerBySeat(3)->m_Marks, 1);
    EXPECT_EQ(model.FindPlayerBySeat(2), nullptr);
    // The own hand lies upright in the bottom rack, face up; Hedda's lies in the left rack, face
    // down; each gump where its tile is.
    for (uint8_t n = 39; n < 52; ++n) {
        const CMahjongTile& tile = *Tile(n);
        EXPECT_EQ(tile.Position(), (MahjongPoint{445 - 20 * (n - 39), 640, 0})) << int(n);
        EXPECT_EQ(tile.m_Orientation, 1);
        EXPECT_TRUE(tile.IsFaceUp() && tile.m_Face != 0) << int(n);
        EXPECT_EQ(TileGump(n)->m_X, tile.m_X);
        EXPECT_EQ(TileGump(n)->m_Y, tile.m_Y);
    }
    EXPECT_EQ(Tile(26)->Position(), (MahjongPoint{0, 445, 0}));
    EXPECT_EQ(Tile(26)->m_Orientation, 0);
    EXPECT_FALSE(Tile(26)->IsFaceUp());
    // The panel shows for the player who runs the table.
    ASSERT_NE(Board()->m_Panel, nullptr);
    Board()->m_Panel->Follow();
    EXPECT_EQ(Board()->m_Panel->m_Visible, 1);

    // Dropped in the middle off the grid: snapped to (300, 260), sent in the table's frame.
    size_t mark = server.ReceivedMessages().size();
    DragTileTo(39, 303, 262);
    ASSERT_TRUE(Exchanged(server, mark, 1, [] { return TileGump(39)->m_X == 300; }));
    EXPECT_EQ(MahjongSince(server, mark),
              (std::vector<Bytes>{TileMove(39, 3, 3, kFaceUp, kFaceUp, 205, 0, 0, 350, 380, 0)}));
    EXPECT_EQ(Tile(39)->Position(), (MahjongPoint{300, 260, 0}));
    EXPECT_EQ(TileGump(39)->m_Y, 260);

    // Dropped over Hedda's rack: pushed out to its nearest free side, the right.
    mark = server.ReceivedMessages().size();
    DragTileTo(40, 10, 170);
    ASSERT_TRUE(Exchanged(server, mark, 1, [] { return Tile(40)->m_X == 35; }));
    EXPECT_EQ(MahjongSince(server, mark),
              (std::vector<Bytes>{TileMove(40, 3, 3, kFaceUp, kFaceUp, 225, 0, 0, 615, 470, 0)}));
    EXPECT_EQ(Tile(40)->Position(), (MahjongPoint{35, 170, 0}));
    EXPECT_EQ(TileGump(40)->m_X, 35);

    // Into the own rack beside the hand.
    mark = server.ReceivedMessages().size();
    DragTileTo(39, 470, 640);
    ASSERT_TRUE(Exchanged(server, mark, 1, [] { return Tile(39)->m_X == 470; }));
    EXPECT_EQ(MahjongSince(server, mark),
              (std::vector<Bytes>{TileMove(39, 3, 3, kFaceUp, kFaceUp, 350, 380, 0, 180, 0, 0)}));

    // A drag that ends where it started sends nothing; a tile of another seat's rack does not
    // move at all.
    mark = server.ReceivedMessages().size();
    DragTileTo(41, 407, 642);
    EXPECT_EQ(TileGump(41)->m_X, 405);
    EXPECT_EQ(TileGump(41)->m_Y, 640);
    DragTileTo(26, 100, 300);
    EXPECT_EQ(TileGump(26)->m_X, 0);
    EXPECT_EQ(TileGump(26)->m_Y, 445);
    EXPECT_TRUE(NothingSent(server, mark));

    // A right click turns the tile a quarter about its middle: lying now, still in the own rack.
    mark = server.ReceivedMessages().size();
    {
        int32_t x = 0, y = 0;
        PointInto(TileGump(39), x, y);
        RightClickAt(x, y);
    }
    ASSERT_TRUE(Exchanged(server, mark, 1, [] { return Tile(39)->m_Orientation == 2; }));
    EXPECT_EQ(MahjongSince(server, mark),
              (std::vector<Bytes>{TileMove(39, 3, 0, kFaceUp, kFaceUp, 180, 0, 0, 175, 5, 0)}));
    EXPECT_EQ(Tile(39)->Position(), (MahjongPoint{465, 645, 0}));
    EXPECT_EQ(TileGump(39)->m_Width, 30);
    EXPECT_EQ(TileGump(39)->m_Height, 20);

    // A double click turns the top tile of the own wall face up: the server tells its face.
    mark = server.ReceivedMessages().size();
    ASSERT_EQ(Tile(113)->Position(), (MahjongPoint{415, 595, 1}));
    EXPECT_EQ(Tile(113)->m_Face, 0);
    {
        int32_t x = 0, y = 0;
        PointInto(TileGump(113), x, y);
        DoubleClickAt(x, y);
    }
    ASSERT_TRUE(Exchanged(server, mark, 1, [] { return Tile(113)->m_Face != 0; }));
    EXPECT_EQ(MahjongSince(server, mark),
              (std::vector<Bytes>{TileMove(113, 3, 3, kFaceDown, kFaceUp, 235, 45, 1, 235, 45, 1)}));
    EXPECT_TRUE(Tile(113)->IsFaceUp());
    EXPECT_EQ(Tile(113)->Position(), (MahjongPoint{415, 595, 1}));
}

TEST_F(MahjongEndToEndTest, IndicatorsDiceAndTheScoreGoWhereTheyAreDropped) {
    CScriptedServer server(m_Scenario);
    ASSERT_NO_FATAL_FAILURE(SitDownAtTheTable(server));
    CMahjongBoard& model = *Model();

    // The dealer indicator lies before the own rack; dragged up and right, then passed on to the
    // next seat with a double click.
    ASSERT_EQ(model.GetDealerIndicator().Position(), (MahjongPoint{165, 600, 0}));
    EXPECT_EQ(model.GetDealerIndicator().m_Direction, 1);
    size_t mark = server.ReceivedMessages().size();
    int32_t x = 0, y = 0;
    PointInto(Board()->m_DealerGump, x, y);
    DragBy(x, y, 50, -10);
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] { return model.GetDealerIndicator().m_X == 215; }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{DealerMove(3, 3, 415, 60)}));
    EXPECT_EQ(Board()->m_DealerGump->m_Y, 590);
    mark = server.ReceivedMessages().size();
    PointInto(Board()->m_DealerGump, x, y);
    DoubleClickAt(x, y);
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] { return model.GetDealerIndicator().m_Seat == 0; }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{DealerMove(3, 0, 415, 60)}));

    // The wall break moves to where it is dropped.
    ASSERT_EQ(model.GetWallBreak().Position(), (MahjongPoint{445, 595, 0}));
    mark = server.ReceivedMessages().size();
    PointInto(Board()->m_WallBreakGump, x, y);
    DragBy(x, y, -100, -100);
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] { return model.GetWallBreak().m_X == 345; }));
    Bytes wallBreak;
    PutU16BE(wallBreak, 300);
    PutU16BE(wallBreak, 150);
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{Mahjong(21, wallBreak)}));
    EXPECT_EQ(model.GetWallBreak().m_Y, 495);

    // A double click on the dice asks the server, whose roll they show.
    mark = server.ReceivedMessages().size();
    // The middle of the first die.
    Board()->m_Dice->GetScreenPosition(x, y);
    x += Board()->m_Dice->m_Width / 4;
    y += Board()->m_Dice->m_Height / 2;
    ASSERT_EQ(GumpAtPoint(x, y, nullptr, 1), Board()->m_Dice);
    DoubleClickAt(x, y);
    uint8_t first = 0, second = 0;
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] {
        model.GetDice(first, second);
        return first == 4;
    }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{Mahjong(11)}));
    EXPECT_EQ(second, 5);
    EXPECT_EQ(Board()->m_Dice->m_DieValues, (std::vector<int32_t>{4, 5}));

    // A drag from the own score sticks asks for an amount; typed and confirmed, the plate follows
    // the mouse and, dropped on Hedda's side, pays her (table seat 2).
    const int32_t plateHeight = GetGumpArtHeight(kMahjongPlateArt);
    const int32_t stickY = Board()->m_Height - plateHeight - 152 + plateHeight / 2;
    const auto pay = [&](int32_t dropX, int32_t dropY, const std::string& amount) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, ScreenX(240), ScreenY(stickY)),
                         MouseEvent(EventKind::MouseDown, ScreenX(240), ScreenY(stickY)),
                         MouseEvent(EventKind::MouseMove, ScreenX(252), ScreenY(stickY)),
                         MouseEvent(EventKind::MouseUp, ScreenX(252), ScreenY(stickY))});
        ASSERT_NE(g_FocusGump, nullptr);
        ASSERT_TRUE(g_FocusGump->IsStackGump()) << "the amount entry";
        Type(amount);
        Key(13);
        ASSERT_NE(model.m_ScoreDrag, nullptr) << "the plate under the mouse";
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, ScreenX(dropX), ScreenY(dropY)),
                         MouseEvent(EventKind::MouseUp, ScreenX(dropX), ScreenY(dropY))});
        m_Clock.Advance(1000);
    };
    mark = server.ReceivedMessages().size();
    ASSERT_NO_FATAL_FAILURE(pay(100, 300, "500"));
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] { return model.FindOwnPlayer()->m_Score == 1000; }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{Mahjong(10, {2, 0, 0, 0x01, 0xF4})}));
    EXPECT_EQ(model.FindPlayerBySeat(0)->m_Score, 2500u);
    EXPECT_EQ(model.m_ScoreDrag, nullptr) << "the plate is gone";
    // Dropped on the own side it pays nobody.
    mark = server.ReceivedMessages().size();
    ASSERT_NO_FATAL_FAILURE(pay(300, 600, "100"));
    EXPECT_EQ(model.m_ScoreDrag, nullptr);
    EXPECT_TRUE(NothingSent(server, mark));
    EXPECT_EQ(model.FindOwnPlayer()->m_Score, 1000u);
}

TEST_F(MahjongEndToEndTest, ThePanelAndTheOwnScoreToggleReachTheServerAndTheTableFollows) {
    CScriptedServer server(m_Scenario);
    ASSERT_NO_FATAL_FAILURE(SitDownAtTheTable(server));
    CMahjongBoard& model = *Model();
    CMahjongBoardPanelGump* panel = Board()->m_Panel;
    ASSERT_NE(panel, nullptr);
    panel->Follow();
    const auto panelChildAt = [&](int32_t childY) {
        int32_t x = 0, y = 0;
        for (CGump* child = panel->m_FirstChild; child; child = child->m_Next)
            if (child->m_Y == childY) PointInto(child, x, y);
        ClickAt(x, y);
    };
    int32_t x = 0, y = 0;

    // The own score toggle: the flags word with bit 0 set, the server's record back.
    size_t mark = server.ReceivedMessages().size();
    PointInto(Board()->m_ScoreToggle, x, y);
    ClickAt(x, y);
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] { return model.FindOwnPlayer()->m_Flags == 1; }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{Mahjong(22, {0, 0, 0, 1})}));
    // The panel's option toggles: every score shown, then the table locked too.
    mark = server.ReceivedMessages().size();
    panelChildAt(430);
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] { return model.GetOptions() == 1; }));
    panelChildAt(470);
    ASSERT_TRUE(Exchanged(server, mark, 2, [&] { return model.GetOptions() == 3; }));
    EXPECT_EQ(MahjongSince(server, mark),
              (std::vector<Bytes>{Mahjong(17, {0, 0, 0, 1}), Mahjong(17, {0, 0, 0, 3})}));

    // A new game gathers a moved tile back into its hand.
    mark = server.ReceivedMessages().size();
    DragTileTo(39, 300, 260);
    ASSERT_TRUE(Exchanged(server, mark, 1, [] { return Tile(39)->m_X == 300; }));
    panelChildAt(80);
    ASSERT_TRUE(Exchanged(server, mark, 2, [] { return Tile(39)->m_X == 445; }));
    ASSERT_EQ(MahjongSince(server, mark).size(), 2u);
    EXPECT_EQ(MahjongSince(server, mark)[1], Mahjong(12));
    EXPECT_EQ(TileGump(39)->m_Y, 640);
    // Scores paid are reset to where they started.
    model.SendScoreTransfer(0, 300);
    ASSERT_TRUE(RunUntil(server, [&] { return model.FindOwnPlayer()->m_Score == 1200; }));
    mark = server.ReceivedMessages().size();
    panelChildAt(120);
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] { return model.FindOwnPlayer()->m_Score == 1500; }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{Mahjong(13)}));
    EXPECT_EQ(model.FindPlayerBySeat(0)->m_Score, 2000u);
    // The fourth button, then a click on the free right side: nobody to remove, nothing sent by
    // the server; then Tam's side across: he leaves the table.
    mark = server.ReceivedMessages().size();
    panelChildAt(200);
    ClickAt(ScreenX(600), ScreenY(300));
    panelChildAt(200);
    ClickAt(ScreenX(300), ScreenY(100));
    ASSERT_TRUE(Exchanged(server, mark, 2, [&] { return model.FindPlayerBySeat(3) == nullptr; }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{Mahjong(16, {0}), Mahjong(16, {1})}));
    EXPECT_EQ(g_TargetCallback, nullptr);
}

TEST_F(MahjongEndToEndTest, ASeatIsChosenOnlyByTheLeaderAndTheLeaveQuestionIsAnsweredBothWays) {
    CScriptedServer server(m_Scenario);
    ASSERT_NO_FATAL_FAILURE(SitDownAtTheTable(server));
    CMahjongBoard& model = *Model();
    CMahjongBoardPanelGump* panel = Board()->m_Panel;
    ASSERT_NE(panel, nullptr);
    panel->Follow();
    // The third button ("Choose dealer"), then a click on Tam's side across the table.
    const auto thirdButton = [&] {
        int32_t x = 0, y = 0;
        for (CGump* child = panel->m_FirstChild; child; child = child->m_Next)
            if (child->m_Y == 160) PointInto(child, x, y);
        ClickAt(x, y);
    };
    size_t mark = server.ReceivedMessages().size();
    thirdButton();
    EXPECT_EQ(g_TargetCallback, MahjongSeatTarget);
    ClickAt(ScreenX(300), ScreenY(100));
    ASSERT_TRUE(Exchanged(server, mark, 1, [&] { return model.GetDealerIndicator().m_Seat == 1; }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{Mahjong(15, {1})}));
    EXPECT_EQ(g_TargetCallback, nullptr);

    // Chosen again, but Hedda takes over the table before the click: the click sends nothing
    // and still ends the choice.
    thirdButton();
    EXPECT_EQ(g_TargetCallback, MahjongSeatTarget);
    ScenarioMahjong& table = *server.GetScenario().FindMahjong(kTable);
    for (ScenarioMahjongPlayer& player : table.players)
        player.status = player.serial == kHedda ? 1 : 2;
    server.SendMahjongSeating(kTable);
    ASSERT_TRUE(RunUntil(server, [&] { return model.FindOwnPlayer()->m_Status == 2; }));
    mark = server.ReceivedMessages().size();
    ClickAt(ScreenX(100), ScreenY(300));
    EXPECT_EQ(g_TargetCallback, nullptr);
    EXPECT_EQ(g_TargetMode, 0);
    panel->Follow();
    EXPECT_EQ(panel->m_Visible, 0) << "the panel is the leader's";
    // Neither indicator answers a player who does not lead.
    int32_t x = 0, y = 0;
    PointInto(Board()->m_DealerGump, x, y);
    DragBy(x, y, 40, 0);
    PointInto(Board()->m_WallBreakGump, x, y);
    DragBy(x, y, 40, 0);
    EXPECT_TRUE(NothingSent(server, mark));
    EXPECT_EQ(model.GetDealerIndicator().m_X, 165);

    // A right click on the board asks whether to leave; the second answer keeps the table.
    const auto askToLeave = [&]() -> CMessengerQuestionGump* {
        RightClickAt(ScreenX(600), ScreenY(580));
        CGump* box = Board() ? Board()->m_QuestionBox.Live() : nullptr;
        return box ? static_cast<CMessengerQuestionGump*>(box) : nullptr;
    };
    CMessengerQuestionGump* question = askToLeave();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->m_Parts[4], nullptr);
    PointInto(question->m_Parts[4], x, y, 3);
    ClickAt(x, y);
    EXPECT_FALSE(Board()->m_QuestionBox.Live());
    EXPECT_TRUE(NothingSent(server, mark));
    ASSERT_NE(Board(), nullptr);
    // The first answer leaves: the window goes and the server hears it once.
    question = askToLeave();
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->m_Parts[3], nullptr);
    PointInto(question->m_Parts[3], x, y, 3);
    ClickAt(x, y);
    EXPECT_EQ(g_MahjongBoardGump, nullptr);
    ASSERT_TRUE(RunUntil(server, [&] { return !MahjongSince(server, mark).empty(); }));
    EXPECT_EQ(MahjongSince(server, mark), (std::vector<Bytes>{Mahjong(6)}));
    EXPECT_EQ(table.client, -1);
    EXPECT_EQ(server.Notes().back(), "mahjong 0x40000F00 6");
}

} // namespace
} // namespace mahjong_end_to_end_test
