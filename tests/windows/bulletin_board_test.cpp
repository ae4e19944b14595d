// Bulletin boards: the thread tree of rows (toggles, moves, removals, scrolling), the message
// request on a double click by scripted mouse with its pending mark, and the compose window's
// editor and post.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control_fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "gump_fixture.h"
#include "platform/double_click.h"
#include "settings/client_state.h"
#include "support/art_fixtures.h"
#include "support/scripted_input.h"
#include "support/sent_messages.h"
#include "windows/bulletin_board.h"
#include "world/serial_index.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace bulletin_board_test {
namespace {

using Bytes = std::vector<uint8_t>;
using platform::EventKind;
constexpr uint32_t kBoard = 0x40000030;
constexpr uint32_t kTop = 0x40000031, kOther = 0x40000032;
constexpr uint32_t kReplies[] = {0x40000041, 0x40000042, 0x40000043};
// The board (400 x 360) is centred on the 640 x 480 screen.
constexpr int32_t kBoardX = 120, kBoardY = 60;
constexpr int32_t kKeyPageDown = 0xE022;

Bytes Request(uint32_t message) {
    Bytes out{0x71, 0x00, 0x0C, 0x03};
    for (uint32_t value : {kBoard, message})
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    return out;
}

class BulletinBoard : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        InstallControlFonts();
        ResetWorldState();
        InstallPlainGumpArt(2170, 400, 360, 0x1111);
        InstallPlainGumpArt(5401, 14, 14, 0x2222);
        InstallPlainGumpArt(55, 14, 14, 0x3333);
        InstallPlainGumpArt(56, 14, 14, 0x4444);
        InstallPlainGumpArt(2080, 280, 40, 0x1234);
        InstallPlainGumpArt(2081, 280, 20, 0x1234);
        InstallPlainGumpArt(2082, 280, 40, 0x1234);
        InstallPlainGumpArt(2094, 20, 10, 0x0F0F);
        m_Board = new CContainerItem(kBoard, 0x1E5E, 0, 1);
        for (uint32_t serial : {kTop, kOther, kReplies[0], kReplies[1], kReplies[2]}) {
            CItem* item = new CItem(serial, 0xEB0, 0);
            item->AddToContainer(m_Board, PackPosition(10, 10), 0);
        }
        g_BulletinRequestPending = 0;
        m_Window = new CBulletinboardGump(m_Board, u"Town Board");
        CGump::Attach(m_Window, nullptr, 0);
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        RemoveControlFonts();
        g_BulletinRequestPending = 0;
        GumpTest::TearDown();
    }
    void AddThread() {
        m_Window->AddMessageLine(kTop, 0, u"Anna", u"Wolves", u"today");
        m_Window->AddMessageLine(kOther, 0, u"Bran", u"Market", u"today");
        for (uint32_t reply : kReplies)
            m_Window->AddMessageLine(reply, kTop, u"Cara", u"RE: Wolves", u"later");
    }
    CBblineGump* Row(uint32_t message) const { return m_Window->RowOf(message); }
    void DoubleClickRow(CBblineGump* row) {
        int32_t x = 0, y = 0;
        row->GetScreenPosition(x, y);
        x += 60;
        y += 5;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
    }

    CSentMessages m_Sent;
    CContainerItem* m_Board = nullptr;
    CBulletinboardGump* m_Window = nullptr;
};

TEST_F(BulletinBoard, AThreadExpandsCollapsesAndLosesItsToggle) {
    ASSERT_EQ(m_Window->m_X, kBoardX);
    ASSERT_EQ(m_Window->m_Y, kBoardY);
    AddThread();
    CBblineGump* top = Row(kTop);
    CBblineGump* other = Row(kOther);
    // Replies come after their thread and stay hidden behind the collapsed toggle.
    EXPECT_EQ(top->m_ExpandState, 0);
    EXPECT_EQ(top->GetFrameBuffer(0)->At(2, 2), 0x3333);
    EXPECT_EQ(other->m_Y, CBulletinboardGump::kListTop + 18);
    for (uint32_t reply : kReplies) {
        EXPECT_FALSE(Row(reply)->m_Visible);
        EXPECT_EQ(Row(reply)->m_X, CBulletinboardGump::kListLeft + 20);
    }
    ASSERT_EQ(m_Window->m_Rows.size(), 5u);
    EXPECT_EQ(m_Window->m_Rows[4], other);
    // Expanding moves the later row down by 54; collapsing moves it back.
    m_Window->ToggleExpand(top);
    EXPECT_EQ(other->m_Y, CBulletinboardGump::kListTop + 18 + 54);
    EXPECT_EQ(top->GetFrameBuffer(0)->At(2, 2), 0x4444);
    for (uint32_t reply : kReplies)
        EXPECT_TRUE(Row(reply)->m_Visible);
    m_Window->ToggleExpand(top);
    EXPECT_EQ(other->m_Y, CBulletinboardGump::kListTop + 18);
    // Removing the last reply clears the toggle.
    for (uint32_t reply : kReplies)
        m_Window->RemoveMessageLine(Row(reply));
    EXPECT_EQ(top->m_ExpandState, -1);
    EXPECT_EQ(top->GetFrameBuffer(0)->At(2, 2), 0);
    EXPECT_EQ(m_Window->m_Rows.size(), 2u);
    // A reply whose thread has no row stands at the top level.
    m_Window->AddMessageLine(kReplies[0], 0x7777, u"Dana", u"RE: gone", u"now");
    EXPECT_EQ(Row(kReplies[0])->m_ParentMessage, 0u);
    EXPECT_TRUE(Row(kReplies[0])->m_Visible);
}

TEST_F(BulletinBoard, ScrollingStopsAtBothEnds) {
    AddThread();
    m_Window->ToggleExpand(Row(kTop));
    m_Window->ScrollUp();
    EXPECT_EQ(m_Window->m_FirstRow, Row(kTop));
    for (int i = 0; i < 10; ++i)
        m_Window->ScrollDown();
    EXPECT_EQ(m_Window->m_FirstRow, Row(kOther));
    EXPECT_EQ(Row(kOther)->m_Y, CBulletinboardGump::kListTop);
    EXPECT_FALSE(Row(kTop)->m_Visible);
    // A thumb without a track keeps the first row; one at its end shows the last.
    m_Window->OnThumbMoved(30, 0, nullptr);
    EXPECT_EQ(m_Window->m_FirstRow, Row(kOther));
    m_Window->OnThumbMoved(0, 100, nullptr);
    EXPECT_EQ(m_Window->m_FirstRow, Row(kTop));
    m_Window->OnThumbMoved(100, 100, nullptr);
    EXPECT_EQ(m_Window->m_FirstRow, Row(kOther));
}

TEST_F(BulletinBoard, ADoubleClickAsksOnceUntilTheAnswerOrTenSeconds) {
    AddThread();
    m_Window->ToggleExpand(Row(kTop));
    DoubleClickRow(Row(kReplies[1]));
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{Request(kReplies[1])});
    EXPECT_EQ(g_BulletinReplyTo, kTop);
    // While the answer is awaited nothing more is asked.
    m_Clock.Advance(1000);
    DoubleClickRow(Row(kOther));
    EXPECT_TRUE(m_Sent.Take().empty());
    // A lost answer blocks no longer than ten seconds.
    m_Clock.Advance(kBulletinRequestTimeout);
    DoubleClickRow(Row(kOther));
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{Request(kOther)});
    EXPECT_EQ(g_BulletinReplyTo, 0u);
    // Closing the board forgets the mark.
    delete m_Window;
    EXPECT_EQ(g_BulletinRequestPending, 0);
}

class MessageWindow : public BulletinBoard {
protected:
    CBbmsgGump* Compose() {
        auto* window = new CBbmsgGump(m_Board, 0, u"", u"Hello", u"", 0);
        CGump::Attach(window, nullptr, 0);
        window->OnLeftDown(40, CBbmsgGump::kBodyTop + 2);
        return window;
    }
    static void Type(CBbmsgGump* window, const std::u16string& text) {
        for (char16_t ch : text)
            window->OnKey(ch);
    }
};

TEST_F(MessageWindow, ComposingWrapsJoinsAndStopsAt79Lines) {
    CBbmsgGump* window = Compose();
    ASSERT_EQ(g_FocusGump, window);
    const std::u16string words = u"one two three four five six seven eight nine ten eleven twelve";
    Type(window, words);
    ASSERT_GE(window->m_Body.size(), 2u);
    std::u16string joined;
    for (size_t i = 0; i < window->m_Body.size(); ++i) {
        joined += window->m_Body[i];
        if (i + 1 < window->m_Body.size()) {
            EXPECT_EQ(window->m_Body[i].back(), u' ');
        }
    }
    EXPECT_EQ(joined, words);
    // Backspace at the start of the second line joins it onto the first where it fits.
    window->OnKey(kKeyHome);
    window->OnKey(13);
    EXPECT_EQ(window->m_Body[window->m_CaretLine - 1], u"");
    const size_t lines = window->m_Body.size();
    window->OnKey(8);
    EXPECT_EQ(window->m_Body.size(), lines - 1);
    // Enter adds lines up to 79; the character that needs an 80th line is dropped.
    for (int i = 0; i < 100; ++i)
        window->OnKey(13);
    EXPECT_EQ(window->m_Body.size(), 79u);
    window->OnKey(kKeyPageDown);
    window->OnKey(kKeyEnd);
    Type(window, std::u16string(80, u'x'));
    EXPECT_EQ(window->m_Body.size(), 79u);
    EXPECT_GE(window->m_FirstLine, 0);
}

TEST_F(MessageWindow, PostingSendsTheBodyAndClosesTheWindow) {
    CBbmsgGump* window = Compose();
    Type(window, u"hi");
    window->OnKey(13);
    Type(window, u"there");
    window->ActionCallback();
    const Bytes post{0x71, 0x00, 0x1B, 0x05, 0x40, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00,
                     0x00, 0x06, 'H',  'e',  'l',  'l',  'o',  0x00, 0x02, 0x03, 'h',
                     'i',  0x00, 0x06, 't',  'h',  'e',  'r',  'e',  0x00};
    Bytes expected = post;
    expected[2] = static_cast<uint8_t>(expected.size());
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{expected});
    EXPECT_EQ(g_GumpListHead, m_Window);
}

TEST_F(MessageWindow, AReplyJoinsTheThread) {
    const std::string savedName = g_CharacterName;
    std::snprintf(g_CharacterName, sizeof g_CharacterName, "Nell");
    auto* read = new CBbmsgGump(FindObjectBySerial(kReplies[0]), kTop, u"Cara", u"Wolves", u"now", 1);
    CGump::Attach(read, nullptr, 0);
    read->AddBodyLine(std::u16string(100, u'a'));
    EXPECT_EQ(read->m_Body[0].size(), 80u);
    read->ActionCallback();
    auto* reply = dynamic_cast<CBbmsgGump*>(g_GumpListHead);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->m_ReadMode, 0);
    EXPECT_EQ(reply->m_ReplyTo, kTop);
    EXPECT_EQ(reply->m_SubjectEntry->GetText(), u"RE: Wolves");
    EXPECT_EQ(reply->m_Author, u"Nell") << "the composer names the character who writes";
    EXPECT_EQ(reply->m_Object.Get(), m_Board);
    // Typing goes to the subject, every key of it.
    ASSERT_EQ(g_FocusGump, reply->m_SubjectEntry);
    for (char16_t ch : std::u16string(u" too"))
        g_FocusGump->OnKey(ch);
    EXPECT_EQ(reply->m_SubjectEntry->GetText(), u"RE: Wolves too");
    // The body thumb without a track keeps the first line.
    read->OnThumbMoved(5, 0, nullptr);
    EXPECT_EQ(read->m_FirstLine, 0);
    // A new message from the board's own button names its author the same way.
    m_Window->OpenComposer(0, u"");
    auto* fresh = dynamic_cast<CBbmsgGump*>(g_GumpListHead);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_Author, u"Nell");
    std::snprintf(g_CharacterName, sizeof g_CharacterName, "%s", savedName.c_str());
}

} // namespace
} // namespace bulletin_board_test
