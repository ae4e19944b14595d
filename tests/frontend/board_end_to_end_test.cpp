// The bulletin board of the default world (the test server's example scenario) after logging
// in through the front end, driven by the scripted mouse and keyboard with the client's clock
// frozen and moved on by the test: a double click on the board opens it with a thread of three
// replies and another message, the thread's toggle moves the later row by three rows, a double
// click on a reply asks for it once (a second double click while the answer is awaited asks
// nothing, one ten seconds later asks again), and a reply typed into the read message's
// composer comes back as a fourth reply of the thread. The writable book beside the player
// comes with its pages: they show on opening and on turning, and the client asks for none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/world_frame.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/mouse.h"
#include "platform/window.h"
#include "support/client_requests.h"
#include "support/fake_clock.h"
#include "support/scripted_input.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world_entry_support.h"

namespace board_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kBoard = 0x40000E00;
constexpr uint32_t kWolves = 0x40000E01, kMarket = 0x40000E02;
constexpr uint32_t kReplies[] = {0x40000E03, 0x40000E04, 0x40000E05};
constexpr uint8_t kWholeMessage = 3;
constexpr uint8_t kPost = 5;
constexpr uint32_t kBook = 0x40000E10;
// What a book draws its page text in.
constexpr uint16_t kBookInk = 0xC8C6;

class BoardEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        LoadHues();
        // Rows and message bodies are measured in the installation's Unicode font.
        LoadUnicodeFonts();
        g_BulletinRequestPending = 0;
    }
    void TearDown() override {
        ClearHues();
        g_BulletinRequestPending = 0;
        WorldEntryTest::TearDown();
    }

    static CBulletinboardGump* Board() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsBulletinboardGump()) return static_cast<CBulletinboardGump*>(gump);
        return nullptr;
    }
    // The open message window of a message (read mode) or the board's composer (mode 0).
    static CBbmsgGump* MessageWindow(uint32_t serial, uint8_t readMode) {
        CItem* item = FindObjectBySerial(serial);
        for (CGump* gump = g_GumpListHead; item && gump; gump = gump->m_Next)
            if (gump->IsBbmsgGump() && gump->m_Object == item &&
                static_cast<CBbmsgGump*>(gump)->m_ReadMode == readMode)
                return static_cast<CBbmsgGump*>(gump);
        return nullptr;
    }
    // A double click in the middle of a row's text, clear of its toggle.
    void DoubleClickRow(uint32_t message) {
        CBblineGump* row = Board()->RowOf(message);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->m_Visible);
        int32_t x = 0, y = 0;
        row->GetScreenPosition(x, y);
        DoubleClickAt(x + 60, y + 5);
        // The next gesture is another one.
        m_Clock.Advance(1000);
    }
    // The 0x71 requests of one sub-command the server received since the mark.
    static std::vector<Bytes> BoardRequests(const CScriptedServer& server, size_t mark, uint8_t sub) {
        std::vector<Bytes> out;
        for (const Bytes& message : SentSince(server, mark, 0x71))
            if (message.size() > 3 && message[3] == sub) out.push_back(message);
        return out;
    }
    static Bytes WholeMessageRequest(uint32_t message) {
        Bytes out{0x71, 0x00, 0x0C, kWholeMessage};
        for (uint32_t value : {kBoard, message})
            for (int shift = 24; shift >= 0; shift -= 8)
                out.push_back(static_cast<uint8_t>(value >> shift));
        return out;
    }

    // A double click on an object of the world where it stands; the next gesture is another one.
    void DoubleClickObject(uint32_t serial) {
        int32_t x = 0, y = 0;
        ASSERT_TRUE(ScreenPointOn(FindObjectBySerial(serial), x, y));
        DoubleClickAt(x, y);
        m_Clock.Advance(1000);
    }
    static CBookGump* Book() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsBookGump()) return static_cast<CBookGump*>(gump);
        return nullptr;
    }
    // The pixels of the page's text area that the book drew in its ink (above the page number).
    static int32_t InkOnPage(const CBookGump* book, int32_t pageLeft) {
        const CPixelBuffer* frame = book->GetFrameBuffer(0);
        int32_t ink = 0;
        for (int32_t y = CBookGump::kTextTop; y < CBookGump::kTextTop + CBookGump::kPageTextHeight - 10; ++y)
            for (int32_t x = pageLeft; x < pageLeft + CBookGump::kLineWidth; ++x)
                if (x < frame->Width() && y < frame->Height() &&
                    frame->Pixels()[static_cast<size_t>(y) * static_cast<size_t>(frame->Width()) +
                                    static_cast<size_t>(x)] == kBookInk)
                    ++ink;
        return ink;
    }

    CFakeClock m_Clock;
};

TEST_F(BoardEndToEndTest, AThreadOpensAsksOnceAtATimeAndTakesAReply) {
    m_Clock.Set(100000);
    ASSERT_NO_FATAL_FAILURE(EnterDefaultWorld());
    CScriptedServer& server = *m_DefaultWorld;

    // The board (a crate two tiles east) opens with its five messages, each summary asked for.
    size_t mark = server.ReceivedMessages().size();
    ASSERT_NO_FATAL_FAILURE(DoubleClickObject(kBoard));
    ASSERT_TRUE(RunUntil(server, [] { return Board() && Board()->m_Rows.size() == 5; }));
    EXPECT_EQ(SentSince(server, mark, 0x06), std::vector<Bytes>{DoubleClickRequest(kBoard)});
    EXPECT_EQ(BoardRequests(server, mark, 4).size(), 5u) << "one summary request a message";
    CBulletinboardGump* board = Board();
    EXPECT_EQ(board->m_Name, u"Town Board");
    CBblineGump* wolves = board->RowOf(kWolves);
    CBblineGump* market = board->RowOf(kMarket);
    ASSERT_NE(wolves, nullptr);
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(wolves->m_ExpandState, 0) << "the replies wait behind the toggle";
    for (uint32_t reply : kReplies) {
        ASSERT_NE(board->RowOf(reply), nullptr);
        EXPECT_EQ(board->RowOf(reply)->m_ParentMessage, kWolves);
        EXPECT_FALSE(board->RowOf(reply)->m_Visible);
    }

    // The toggle: one click shows the three replies and moves the market row down by 54.
    const int32_t marketY = market->m_Y;
    int32_t toggleX = 0, toggleY = 0;
    wolves->GetScreenPosition(toggleX, toggleY);
    ClickAt(toggleX + 4, toggleY + 4);
    m_Clock.Advance(1000);
    EXPECT_EQ(wolves->m_ExpandState, 1);
    EXPECT_EQ(market->m_Y, marketY + 3 * CBulletinboardGump::kRowHeight);
    for (uint32_t reply : kReplies)
        EXPECT_TRUE(board->RowOf(reply)->m_Visible);

    // A double click on the second reply asks for it with the thread as the one to answer;
    // a double click on the market row before the answer asks nothing.
    mark = server.ReceivedMessages().size();
    DoubleClickRow(kReplies[1]);
    EXPECT_EQ(g_BulletinReplyTo, kWolves);
    EXPECT_EQ(g_BulletinRequestPending, 1);
    DoubleClickRow(kMarket);
    ASSERT_TRUE(RunUntil(server, [] { return MessageWindow(kReplies[1], 1) != nullptr; }));
    EXPECT_EQ(BoardRequests(server, mark, kWholeMessage),
              std::vector<Bytes>{WholeMessageRequest(kReplies[1])});
    EXPECT_EQ(g_BulletinRequestPending, 0) << "the answer ends the wait";
    CBbmsgGump* read = MessageWindow(kReplies[1], 1);
    EXPECT_EQ(read->m_Author, u"Dana");
    EXPECT_EQ(read->m_Subject, u"RE: Wolves by the ford");
    EXPECT_EQ(read->m_Body, std::vector<std::u16string>{u"They went north."});
    EXPECT_EQ(read->m_ReplyTo, kWolves);
    // The player moves it aside, off the board's rows.
    read->m_X = g_BackBufferWidth - read->m_Width;

    // An answer that does not come (the client reads nothing meanwhile) blocks later double
    // clicks for ten seconds only.
    mark = server.ReceivedMessages().size();
    DoubleClickRow(kMarket);
    DoubleClickRow(kReplies[2]);
    m_Clock.Advance(kBulletinRequestTimeout);
    DoubleClickRow(kReplies[2]);
    ASSERT_TRUE(RunUntil(server, [] {
        return MessageWindow(kMarket, 1) != nullptr && MessageWindow(kReplies[2], 1) != nullptr;
    }));
    EXPECT_EQ(BoardRequests(server, mark, kWholeMessage),
              (std::vector<Bytes>{WholeMessageRequest(kMarket), WholeMessageRequest(kReplies[2])}));

    // Reply to the message read: the composer has the thread's subject; a line typed into its
    // body is posted to the thread and comes back as the thread's fourth reply.
    // The messages read last opened over the middle of the screen: a click on the part of the
    // first one still in sight brings it to the front.
    int32_t readX = 0, readY = 0;
    read->GetScreenPosition(readX, readY);
    ClickAt(readX + read->m_Width - 10, readY + 10);
    m_Clock.Advance(1000);
    ASSERT_EQ(g_GumpListHead, read);
    ClickOn(read->m_ActionButton);
    CBbmsgGump* composer = MessageWindow(kBoard, 0);
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->m_ReplyTo, kWolves);
    int32_t composerX = 0, composerY = 0;
    composer->GetScreenPosition(composerX, composerY);
    ClickAt(composerX + CBbmsgGump::kBodyLeft + 10, composerY + CBbmsgGump::kBodyTop + 2);
    ASSERT_EQ(g_FocusGump, composer);
    Type("Sheep are in.");
    mark = server.ReceivedMessages().size();
    ClickOn(composer->m_ActionButton);
    EXPECT_EQ(MessageWindow(kBoard, 0), nullptr) << "posting closes the composer";
    ASSERT_TRUE(RunUntil(server, [] { return Board()->m_Rows.size() == 6; }));
    const std::vector<Bytes> posts = BoardRequests(server, mark, kPost);
    ASSERT_EQ(posts.size(), 1u);
    ASSERT_GE(posts[0].size(), 12u);
    EXPECT_EQ(LoadU32BE(&posts[0][4]), kBoard);
    EXPECT_EQ(LoadU32BE(&posts[0][8]), kWolves);
    const std::string body(posts[0].end() - 14, posts[0].end());
    EXPECT_EQ(body, std::string("Sheep are in.") + '\0');
    CBblineGump* added = nullptr;
    for (CBblineGump* row : board->m_Rows)
        if (row->m_Message != kWolves && row->m_Message != kMarket && row->m_Message != kReplies[0] &&
            row->m_Message != kReplies[1] && row->m_Message != kReplies[2])
            added = row;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_ParentMessage, kWolves);
    EXPECT_TRUE(added->m_Visible) << "the thread is open";
    EXPECT_EQ(market->m_Y, marketY + 4 * CBulletinboardGump::kRowHeight);
}

TEST_F(BoardEndToEndTest, AWritableBookShowsThePagesThatCameWithItAndAsksForNone) {
    m_Clock.Set(100000);
    ASSERT_NO_FATAL_FAILURE(EnterDefaultWorld());
    CScriptedServer& server = *m_DefaultWorld;

    // A double click on the book (a rock two tiles south-east): the title spread with page 1.
    const size_t mark = server.ReceivedMessages().size();
    ASSERT_NO_FATAL_FAILURE(DoubleClickObject(kBook));
    ASSERT_TRUE(RunUntil(server, [] {
        const CBookGump* book = Book();
        return book && book->FindPage(2) && book->FindPage(2)->lineCount == 3;
    }));
    CBookGump* book = Book();
    EXPECT_EQ(book->m_Writable, 1);
    EXPECT_EQ(book->m_Title, u"Old Tales of the Moor");
    ASSERT_NE(book->FindPage(1), nullptr);
    EXPECT_EQ(book->FindPage(1)->lines[0], u"Once upon a");
    EXPECT_GT(InkOnPage(book, CBookGump::kRightPageX), 0) << "page 1 shows on the title spread";

    // The turn-forward corner: pages 2 and 3, the second written, the third blank.
    int32_t bookX = 0, bookY = 0;
    book->GetScreenPosition(bookX, bookY);
    const int32_t cornerX = bookX + book->m_Width - GetGumpArtWidth(book->m_BookArt + 2) / 2;
    ClickAt(cornerX, bookY + 4);
    m_Clock.Advance(1000);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, cornerX, bookY + 4)});
    ASSERT_EQ(book->m_Spread, 2);
    EXPECT_EQ(book->FindPage(2)->lines[0], u"Then came the");
    EXPECT_GT(InkOnPage(book, CBookGump::kLeftPageX), 0) << "page 2";
    EXPECT_EQ(InkOnPage(book, CBookGump::kRightPageX), 0) << "page 3 has no text";

    // The pages came with the book: nothing was asked for, on opening or on turning.
    RunUntil(
        server, [] { return false; }, 100);
    EXPECT_TRUE(SentSince(server, mark, 0x66).empty());
}

} // namespace
} // namespace board_end_to_end_test
