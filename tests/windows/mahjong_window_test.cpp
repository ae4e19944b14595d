// The mahjong window against the synthetic installation: the board with its seats, pieces and
// panel as pictures a person has looked at (tests/fixtures/mahjong_board.png,
// mahjong_score_transfer.png), the tile's slide on the fake clock, the journal pane's track,
// thumb and follow toggle, the score transfer, the seat choice and the leave question.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "base/cliloc.h"
#include "base/data_files.h"
#include "community/mahjong.h"
#include "community/mahjong_rules.h"
#include "community/messenger_gump.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "support/scene_fixtures.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "synthetic_game_data.h"
#include "windows/dice_gump.h"
#include "windows/mahjong_gump.h"
#include "windows/text_pane_gump.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/player.h"

namespace mahjong_window_test {
namespace {

constexpr uint32_t kTable = 0x40000A11;
constexpr uint32_t kOwn = 0x00001234;
constexpr uint8_t kMahjongId = 0xDA;

class MahjongWindow : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // Room for the whole board and its panel.
        ResetWorldView(880, 704);
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        InitJournal();
        g_PlayerSerial = kOwn;
        m_Sent = std::make_unique<CSentMessages>();
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        RunDeferredGumpDeletes();
        g_TargetMode = 0;
        g_TargetCallback = nullptr;
        m_Sent.reset();
        FreeJournal();
        g_PlayerSerial = 0;
        g_ClilocTable.reset();
        FreeFonts();
        ResetTextStyle();
        ClearHues();
        GumpTest::TearDown();
    }

    CMahjongBoardGump* Open() {
        OpenMahjongBoard(kTable);
        CMahjongBoardGump* board = GetMahjongBoardGump();
        if (board) board->MoveTo(0, 0, 1, nullptr, 0);
        m_Sent->Take();
        return board;
    }
    static CMahjongBoard* Model() { return GetMahjongBoard(); }
    static void Seat(uint32_t serial, uint8_t status, uint8_t seat, uint32_t score, const char* name,
                     uint8_t marks = 0, uint32_t flags = 0) {
        Model()->SetPlayer(std::make_unique<CMahjongPlayer>(serial, status, seat, score, flags, name, marks));
        Model()->RedrawGump();
    }
    // The 0xDA messages sent since the last look: sub-command and the payload after it.
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> SentTable() {
        std::vector<std::pair<uint16_t, std::vector<uint8_t>>> out;
        for (const auto& message : m_Sent->Take()) {
            if (message.size() < 9 || message[0] != kMahjongId) continue;
            EXPECT_EQ(LoadU32BE(message.data() + 3), kTable);
            out.emplace_back(LoadU16BE(message.data() + 7),
                             std::vector<uint8_t>(message.begin() + 9, message.end()));
        }
        return out;
    }
    static void MouseAt(int32_t x, int32_t y) { SetMousePosition(x, y); }
    static ::testing::AssertionResult Matches(const char* name, const Rect& cut) {
        const std::vector<uint16_t> pixels = PaintGumpLayer(cut);
        return MatchesCommittedPicture(name, cut.right - cut.left, cut.bottom - cut.top,
                                       PixelsToRgb(pixels, false));
    }

    CSettingsTestFolder m_Folder;
    std::unique_ptr<CSentMessages> m_Sent;
};

TEST_F(MahjongWindow, TheBoardWithFourSeatsPiecesAndPanel) {
    CMahjongBoardGump* board = Open();
    ASSERT_NE(board, nullptr);
    AddJournalLine("Nell sits down at the table.", 0);
    AddJournalLine("Hedda rolls a three and a five.", 0);
    // Own seat runs the table; the right seat's name is bracketed and its score hidden; the top
    // seat has no name; the left seat is empty.
    Seat(kOwn, 1, 1, 2500, "Nell");
    Seat(0x2000, 2, 2, 900, "Hedda", 1);
    Seat(0x3000, 2, 3, 40, "");
    // Faces up along the own rack, the four orientations face up and face down in the centre.
    for (uint8_t n = 0; n < 9; ++n)
        Model()->UpdateTile(n, static_cast<uint8_t>(n + 1), MahjongPoint{185 + n * 20, 640, 0}, 1,
                            kMahjongFaceUp);
    for (uint8_t o = 0; o < 4; ++o) {
        Model()->UpdateTile(static_cast<uint8_t>(20 + o), static_cast<uint8_t>(28 + o),
                            MahjongPoint{190 + o * 35, 300, 0}, o, kMahjongFaceUp);
        Model()->UpdateTile(static_cast<uint8_t>(30 + o), 5, MahjongPoint{190 + o * 35, 350, 0}, o, 0);
    }
    Model()->UpdateTile(40, 34, MahjongPoint{60, 200, 0}, 0, kMahjongFaceUp);
    Model()->SetDice(3, 5);
    Model()->SetDealer(0);
    Model()->SetDealerIndicatorPosition(60, 560);
    Model()->SetDealerIndicatorDirection(1);
    Model()->SetWallBreakPosition(560, 90);
    Model()->RedrawGump();
    Model()->RedrawAll();
    m_Clock.Advance(2000); // every slide has landed
    ASSERT_NE(board->m_Panel, nullptr);
    board->m_Panel->Follow();
    EXPECT_TRUE(board->m_Panel->m_Visible);
    EXPECT_TRUE(Matches("mahjong_board", Rect{0, 0, 870, 670}));

    // Demoted to status 2: the board stays, the panel goes.
    Seat(kOwn, 2, 1, 2500, "Nell");
    board->m_Panel->Follow();
    EXPECT_FALSE(board->m_Panel->m_Visible);
}

TEST_F(MahjongWindow, TheBoardFromTableSeatThreeWithEveryScoreShown) {
    CMahjongBoardGump* board = Open();
    ASSERT_NE(board, nullptr);
    // The own character sits at table seat 3: every piece turns, the own seat is at the bottom.
    Model()->SetViewSeat(3);
    Seat(kOwn, 1, Model()->SeatToView(3), 120, "Nell", 0, 1);
    Seat(0x2000, 2, Model()->SeatToView(0), 75, "Hedda");
    Seat(0x3000, 2, Model()->SeatToView(1), 5, "Bram", 1);
    Seat(0x4000, 2, Model()->SeatToView(2), 0, "Wren");
    // A tile the table has at its corner (0, 0), upright: the view's far corner, upside down.
    MahjongPoint corner{0, 0, 0};
    uint8_t orientation = 1;
    Model()->RotateToView(&corner, orientation, kMahjongTileWidth, kMahjongTileHeight);
    EXPECT_EQ(corner, (MahjongPoint{650, 640, 0}));
    EXPECT_EQ(orientation, 3);
    Model()->UpdateTile(0, 12, corner, orientation, kMahjongFaceUp);
    Model()->SetOptions(3);
    Model()->SetDealer(3);
    Model()->SetDealerIndicatorPosition(300, 560);
    Model()->SetDealerIndicatorDirection(0);
    Model()->SetWallBreakPosition(100, 100);
    Model()->RedrawGump();
    Model()->RedrawAll();
    m_Clock.Advance(2000);
    EXPECT_TRUE(board->m_Panel->m_ShowScores->m_Checked);
    EXPECT_TRUE(board->m_Panel->m_SecondOption->m_Checked);
    EXPECT_TRUE(board->m_ScoreToggle->m_Checked);
    EXPECT_TRUE(Matches("mahjong_board_seat3", Rect{0, 0, 870, 670}));
}

TEST_F(MahjongWindow, TheAmountEntryAndThePlate) {
    CMahjongBoardGump* board = Open();
    ASSERT_NE(board, nullptr);
    Seat(kOwn, 1, 1, 30, "Nell");
    board->MoveTo(400, 400, 1, nullptr, 0);
    MouseAt(60, 40);
    board->StartScoreAmount();
    CGump* entry = g_GumpListHead;
    ASSERT_TRUE(entry && entry->IsStackGump());
    entry->MoveTo(10, 10, 1, nullptr, 0);
    entry->OnKey('2');
    entry->OnKey('5');
    // A digit past the own score goes again.
    entry->OnKey('9');
    EXPECT_EQ(static_cast<CStackGump*>(entry)->m_Amount, 25);
    MouseAt(250, 40);
    board->StartScoreDrag(25);
    ASSERT_NE(Model()->m_ScoreDrag, nullptr);
    EXPECT_TRUE(Matches("mahjong_score_transfer", Rect{0, 0, 320, 100}));
}

TEST_F(MahjongWindow, AServerMoveSlidesForOneSecondAndASecondMoveRestartsIt) {
    Open();
    CMahjongTile* tile = Model()->FindTile(7);
    ASSERT_NE(tile, nullptr);
    auto* gump = static_cast<CMahjongTileGump*>(tile->m_Gump);
    ASSERT_NE(gump, nullptr);
    const int32_t startX = gump->m_X, startY = gump->m_Y;
    m_Clock.Set(5000);
    Model()->UpdateTile(7, 0, MahjongPoint{100, 600, 0}, 1, 0);
    EXPECT_EQ(gump->m_X, startX); // it has not moved yet
    m_Clock.Advance(500);
    gump->StepSlide();
    EXPECT_EQ(gump->m_X, startX + (100 - startX) / 2);
    EXPECT_EQ(gump->m_Y, startY + (600 - startY) / 2);

    // A second move half way: from where it is now, towards the new place, a full second again.
    const int32_t midX = gump->m_X, midY = gump->m_Y;
    Model()->UpdateTile(7, 0, MahjongPoint{400, 200, 0}, 1, 0);
    m_Clock.Advance(500);
    gump->StepSlide();
    EXPECT_EQ(gump->m_X, midX + static_cast<int32_t>(0.5 * (400 - midX)));
    EXPECT_EQ(gump->m_Y, midY + static_cast<int32_t>(0.5 * (200 - midY)));
    m_Clock.Advance(500);
    gump->StepSlide();
    EXPECT_EQ(gump->m_X, 400);
    EXPECT_EQ(gump->m_Y, 200);
    EXPECT_FALSE(gump->m_Sliding);
}

TEST_F(MahjongWindow, ATileWithoutAFacePictureShowsItsBack) {
    Open();
    Model()->UpdateTile(3, 200, MahjongPoint{200, 200, 0}, 1, kMahjongFaceUp);
    Model()->UpdateTile(4, 0, MahjongPoint{250, 200, 0}, 1, 0);
    auto* unknown = static_cast<CMahjongTileGump*>(Model()->FindTile(3)->m_Gump);
    auto* back = static_cast<CMahjongTileGump*>(Model()->FindTile(4)->m_Gump);
    ASSERT_TRUE(unknown && back);
    ASSERT_EQ(unknown->m_Width, back->m_Width);
    ASSERT_EQ(unknown->m_Height, back->m_Height);
    const CPixelBuffer* a = unknown->GetFrameBuffer(0);
    const CPixelBuffer* b = back->GetFrameBuffer(0);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(std::equal(a->Pixels(), a->Pixels() + a->PixelCount(), b->Pixels()));
    // Lying tiles are turned: wider than high, the pitch a multiple of 8.
    Model()->UpdateTile(4, 0, MahjongPoint{250, 200, 0}, 0, 0);
    EXPECT_EQ(back->m_Width, 30);
    EXPECT_EQ(back->m_Height, 20);
    EXPECT_EQ(back->m_Pitch % 8, 0);
}

TEST_F(MahjongWindow, TheJournalPaneTracksThumbAndFollow) {
    CMahjongBoardGump* board = Open();
    CTextPaneGump* pane = board->m_Pane;
    ASSERT_NE(pane, nullptr);
    // One rule for the text area: clear of the thumb's column.
    ASSERT_NE(pane->m_Thumb, nullptr);
    EXPECT_LT(pane->m_TextArea.right, pane->m_Thumb->m_X);
    for (int i = 1; i <= 60; ++i)
        AddJournalLine(("line " + std::to_string(i)).c_str(), 0);
    EXPECT_EQ(pane->FollowState(), 0);
    EXPECT_NE(pane->m_FirstVisible, g_JournalOldest);
    EXPECT_GT(pane->m_Thumb->m_Y, pane->m_Thumb->m_MinY);

    // A press held in the track above the thumb: nothing on the press, ten lines older on
    // the first tick and then every second tick.
    const JournalLine* newest = pane->m_FirstVisible;
    const int32_t column = pane->m_Width - 30;
    pane->OnLeftDown(column, pane->m_TextArea.top + 1);
    EXPECT_EQ(pane->m_FirstVisible, newest);
    pane->OnMouseTick();
    EXPECT_EQ(pane->FollowState(), 1);
    const JournalLine* once = pane->m_FirstVisible;
    EXPECT_NE(once, newest);
    pane->OnMouseTick();
    EXPECT_EQ(pane->m_FirstVisible, once);
    // Held on, the view steps on to the oldest line and stops there.
    for (int tick = 0; tick < 12; ++tick)
        pane->OnMouseTick();
    pane->OnLeftUp(column, pane->m_TextArea.top + 1);
    EXPECT_EQ(pane->m_FirstVisible, g_JournalOldest);
    EXPECT_EQ(pane->m_LineOffset, 0);

    // A new line does not move a view scrolled by hand.
    AddJournalLine("line 61", 0);
    EXPECT_EQ(pane->m_FirstVisible, g_JournalOldest);

    // The thumb at the end shows only the newest line's last row; a range of 0 keeps the first.
    pane->OnThumbMoved(50, 50, pane->m_Thumb);
    EXPECT_EQ(pane->m_FirstVisible, g_JournalNewest);
    EXPECT_EQ(pane->m_LineOffset, pane->WrappedHeight(g_JournalNewest) - 1);
    pane->OnThumbMoved(30, 0, pane->m_Thumb);
    EXPECT_EQ(pane->m_FirstVisible, g_JournalOldest);

    // The follow toggle cleared by a click shows the newest lines again.
    ASSERT_NE(pane->m_Follow, nullptr);
    pane->m_Follow->OnLeftDown(1, 1);
    pane->m_Follow->OnLeftUp(1, 1);
    EXPECT_EQ(pane->FollowState(), 0);
    EXPECT_NE(pane->m_FirstVisible, g_JournalOldest);

    // Resized, the text area keeps the same rule and the follow toggle the lower right corner.
    pane->Resize(401, 380, 0);
    EXPECT_EQ(pane->m_Width, 408);
    EXPECT_EQ(pane->m_Thumb->m_X, 302 + 72);
    EXPECT_LT(pane->m_TextArea.right, pane->m_Thumb->m_X);
    EXPECT_EQ(pane->m_TextArea.bottom, 380 - 15);
    EXPECT_EQ(pane->m_Follow->m_X, 305 + 72);

    // A line that leaves the journal is no pane's first line any more.
    pane->OnThumbMoved(0, 10, pane->m_Thumb);
    const JournalLine* second = g_JournalOldest->next;
    for (int i = 0; i < 100; ++i)
        AddJournalLine("more", 0);
    EXPECT_NE(pane->m_FirstVisible, second);
    pane->RenderLines();
}

TEST_F(MahjongWindow, TheScorePlatePaysTheSeatItIsDroppedOn) {
    CMahjongBoardGump* board = Open();
    Seat(kOwn, 1, 1, 100, "Nell");
    Seat(0x2000, 2, 0, 50, "Hedda");
    struct Drop {
        int32_t x, y;
        uint32_t asked;
        bool sent;
        uint8_t seat;
        uint32_t amount;
    };
    const Drop drops[] = {
        {60, 300, 30, true, 0, 30},    // the left seat's side area
        {160, 300, 30, true, 0, 30},   // its inner strip
        {600, 300, 500, true, 2, 100}, // the right side, capped at the own score
        {300, 100, 10, true, 3, 10},   // the top seat's side area
        {300, 600, 30, false, 0, 0},   // the own side
        {330, 330, 30, false, 0, 0},   // the centre
        {20, 300, 30, false, 0, 0},    // the left seat's rack
    };
    for (const Drop& drop : drops) {
        SCOPED_TRACE(testing::Message() << drop.x << ", " << drop.y);
        MouseAt(drop.x, drop.y);
        board->StartScoreDrag(drop.asked);
        CGump* plate = Model()->m_ScoreDrag;
        ASSERT_NE(plate, nullptr);
        plate->OnLeftUp(0, 0);
        RunDeferredGumpDeletes();
        EXPECT_EQ(Model()->m_ScoreDrag, nullptr);
        const auto sent = SentTable();
        if (!drop.sent) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].first, kMahjongScoreTransfer);
        ASSERT_EQ(sent[0].second.size(), 5u);
        EXPECT_EQ(sent[0].second[0], drop.seat);
        EXPECT_EQ(LoadU32BE(sent[0].second.data() + 1), drop.amount);
    }
    // Nothing starts for an amount of 0.
    board->StartScoreDrag(0);
    EXPECT_EQ(Model()->m_ScoreDrag, nullptr);

    // A plate whose table closed meanwhile sends nothing and leaves quietly.
    MouseAt(60, 300);
    board->StartScoreDrag(20);
    CGump* plate = Model()->m_ScoreDrag;
    ASSERT_NE(plate, nullptr);
    const CObjectHandle<CGump> handle(plate);
    CloseMahjongBoard();
    m_Sent->Take();
    ASSERT_TRUE(IsValidObject(handle));
    plate->OnLeftUp(0, 0);
    RunDeferredGumpDeletes();
    EXPECT_TRUE(m_Sent->Take().empty());
    EXPECT_FALSE(IsValidObject(handle));
}

TEST_F(MahjongWindow, EnterInTheAmountEntryStartsThePlate) {
    CMahjongBoardGump* board = Open();
    Seat(kOwn, 1, 1, 40, "Nell");
    MouseAt(300, 600);
    board->StartScoreAmount();
    auto* entry = static_cast<CStackGump*>(g_GumpListHead);
    ASSERT_TRUE(entry && entry->IsStackGump());
    // Confirmed at 0: no plate.
    entry->OnKey(13);
    RunDeferredGumpDeletes();
    EXPECT_EQ(Model()->m_ScoreDrag, nullptr);

    board->StartScoreAmount();
    entry = static_cast<CStackGump*>(g_GumpListHead);
    ASSERT_TRUE(entry && entry->IsStackGump());
    entry->OnKey('7');
    entry->OnKey(13);
    RunDeferredGumpDeletes();
    ASSERT_NE(Model()->m_ScoreDrag, nullptr);
    EXPECT_EQ(static_cast<CMahjongScoreDragGump*>(Model()->m_ScoreDrag)->m_Amount, 7u);
}

TEST_F(MahjongWindow, TheSeatChoiceEndsWithTheNextBoardClick) {
    CMahjongBoardGump* board = Open();
    Seat(kOwn, 1, 1, 100, "Nell");
    CMahjongBoardPanelGump* panel = board->m_Panel;
    ASSERT_NE(panel, nullptr);

    // Chosen on the left seat's side: sub-command 16 for seat 0.
    panel->FourthCommand();
    EXPECT_TRUE(g_TargetMode);
    MouseAt(60, 300);
    board->OnLeftUp(60, 300);
    EXPECT_FALSE(g_TargetMode);
    auto sent = SentTable();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, kMahjongSeatCommand2);
    EXPECT_EQ(sent[0].second, std::vector<uint8_t>{0});

    // Another seat's rack names no seat: nothing is sent, and the choice still ends.
    panel->ThirdCommand();
    MouseAt(20, 300);
    board->OnLeftUp(20, 300);
    EXPECT_FALSE(g_TargetMode);
    EXPECT_TRUE(SentTable().empty());

    // Demoted while choosing: the click sends nothing and ends the choice.
    panel->ThirdCommand();
    ASSERT_TRUE(g_TargetMode);
    Seat(kOwn, 2, 1, 100, "Nell");
    MouseAt(60, 300);
    board->OnLeftUp(60, 300);
    EXPECT_FALSE(g_TargetMode);
    EXPECT_TRUE(SentTable().empty());
    // A player who does not run the table cannot start one.
    panel->ThirdCommand();
    EXPECT_FALSE(g_TargetMode);

    // A target request of the server that waits is answered with a cancel before the choice.
    Seat(kOwn, 1, 1, 100, "Nell");
    BeginTargetCursor();
    g_TargetCallback = SendTargetObject;
    panel->ThirdCommand();
    ASSERT_TRUE(g_TargetMode);
    EXPECT_EQ(g_TargetCallback, MahjongSeatTarget);
    const auto answers = m_Sent->Take();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0][0], 0x6C);

    // Closing the panel ends the choice and closes the board, which tells the server.
    delete panel;
    EXPECT_FALSE(g_TargetMode);
    EXPECT_EQ(g_TargetCallback, nullptr);
    EXPECT_EQ(GetMahjongBoardGump(), nullptr);
    sent = SentTable();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, kMahjongLeave);
}

TEST_F(MahjongWindow, TheLeaveQuestion) {
    CMahjongBoardGump* board = Open();
    board->OnRightUp(300, 300);
    auto* question = static_cast<CMessengerQuestionGump*>(board->m_QuestionBox.Live());
    ASSERT_NE(question, nullptr);
    // A second right click keeps the one question.
    board->OnRightUp(300, 300);
    EXPECT_EQ(board->m_QuestionBox.Live(), question);
    // The second button only closes the question.
    question->OnCommand(4);
    RunDeferredGumpDeletes();
    EXPECT_EQ(GetMahjongBoardGump(), board);
    EXPECT_EQ(board->m_QuestionBox.Live(), nullptr);
    EXPECT_TRUE(SentTable().empty());

    // The first button leaves: the window ends at once and the server hears it once; its memory
    // goes once the answer returned.
    board->OnRightUp(300, 300);
    question = static_cast<CMessengerQuestionGump*>(board->m_QuestionBox.Live());
    ASSERT_NE(question, nullptr);
    question->OnCommand(3);
    EXPECT_EQ(GetMahjongBoardGump(), nullptr);
    const auto sent = SentTable();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, kMahjongLeave);
    RunDeferredGumpDeletes();
    EXPECT_TRUE(SentTable().empty());
}

TEST_F(MahjongWindow, PiecesAnswerOnlyWhereThePlayerMayMoveThem) {
    CMahjongBoardGump* board = Open();
    // Two tiles stacked apart from the rest.
    Model()->UpdateTile(50, 0, MahjongPoint{200, 200, 0}, 1, 0);
    Model()->UpdateTile(51, 0, MahjongPoint{200, 200, 1}, 1, 0);
    CMahjongTile* top = Model()->FindTile(51);
    CMahjongTile* under = Model()->FindTile(50);
    ASSERT_TRUE(top && under);
    auto* gump = static_cast<CMahjongTileGump*>(top->m_Gump);
    auto* lower = static_cast<CMahjongTileGump*>(under->m_Gump);
    m_Clock.Advance(2000);
    gump->StepSlide();
    // Not seated: the top tile does not react.
    gump->OnLeftDown(2, 2);
    EXPECT_EQ(gump->m_MouseDown, 0);

    Seat(kOwn, 2, 1, 0, "Nell");
    // A tile under another does not react either.
    lower->OnLeftDown(2, 2);
    EXPECT_EQ(lower->m_MouseDown, 0);

    // The top one does; dropped where it started, nothing is sent.
    gump->OnLeftDown(2, 2);
    EXPECT_EQ(gump->m_MouseDown, 1);
    gump->OnLeftUp(2, 2);
    EXPECT_TRUE(SentTable().empty());
    m_Clock.Advance(1000);
    gump->OnMouseTick();
    // Dragged away and dropped: snapped and sent as a move.
    gump->OnLeftDown(2, 2);
    gump->OnMouseDrag(2 + 47, 2 - 103);
    gump->OnLeftUp(0, 0);
    auto sent = SentTable();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, kMahjongMoveTile);
    EXPECT_EQ(top->m_X, 245);
    EXPECT_EQ(top->m_Y, 95);
    EXPECT_EQ(top->m_Level, 0);

    // A status-2 player cannot move the indicators.
    ASSERT_NE(board->m_DealerGump, nullptr);
    board->m_DealerGump->OnRightUp(1, 1);
    board->m_DealerGump->OnLeftDown(1, 1);
    EXPECT_EQ(board->m_DealerGump->m_MouseDown, 0);
    EXPECT_TRUE(SentTable().empty());
    Seat(kOwn, 1, 1, 0, "Nell");
    board->m_DealerGump->OnRightUp(1, 1);
    sent = SentTable();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, kMahjongMoveDealer);
}

} // namespace
} // namespace mahjong_window_test
