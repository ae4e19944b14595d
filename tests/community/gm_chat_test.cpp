// The GM chat window with the synthetic installation and a GM service at the other end of a
// socket pair: the "/i" request answered yes opens the window, which tells the service once;
// typed lines go out as "/m " and show only when they come back; lines of another session are
// dropped; "/e" closes with a notice over the window; the close button ends the session once;
// a small window keeps its message area and never inverts a pane; the line colours by type; and
// pictures of the window with every line type and minimized (gm_chat_window.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.h"
#include "community/community_state.h"
#include "community/gm_chat_gump.h"
#include "community/gm_service.h"
#include "community/messenger_gump.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/text_list.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "platform/net.h"
#include "png_writer.h"
#include "settings/options.h"
#include "support/settings_folder.h"

namespace gm_chat_test {
namespace {

// Low byte first, and one zero character added at the end, because the client cuts the stream into
// lines at zero characters. u"/e" becomes the six bytes 2F 00 65 00 00 00, so each call makes one
// complete line.
std::vector<uint8_t> Utf16Bytes(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// The fixture plays the service: the client's g_GMSSock holds one end of the socket pair and
// m_Peer the other. ServiceSends writes at the peer and polls the client; ServiceReceived reads
// back what the client sent.
class GMChat : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        LoadUnicodeFonts();
        // The reset comes before the new socket is made, so every test starts with no session left
        // over from the one before.
        ResetCommunityState();
        g_GMSSock = new CGMSSock;
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        // The client's end goes to g_GMSSock; only m_Peer is left for the fixture to close.
        g_GMSSock->AdoptSocket(mine);
    }
    void TearDown() override {
        // The loop ends only because deleting a gump takes it off the list. The boxes go first,
        // while the socket, fonts and hues they may still use exist: a chat window that closes
        // sends "/e".
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        // m_Peer is still -1 when SetUp failed before the pair was made; gtest runs TearDown even
        // then.
        if (m_Peer != -1) platform::CloseSocket(m_Peer);
        FreeFonts();
        ResetUnicodeFonts();
        ClearHues();
        GumpTest::TearDown();
    }
    // What the service sends, then one poll of the client.
    void ServiceSends(std::u16string_view line) {
        platform::SendSocket(m_Peer, Utf16Bytes(line));
        // Five polls give the client several chances to read the line and act on it before the
        // test looks at the result.
        for (int n = 0; n < 5; ++n)
            g_GMSSock->Poll();
    }
    // The lines the service received since the last call, each without its zero character.
    std::vector<std::u16string> ServiceReceived() {
        // Queued lines leave the client only during a poll, so without these the peer would have
        // nothing to read.
        for (int n = 0; n < 3; ++n)
            g_GMSSock->Poll();
        std::vector<uint8_t> all;
        for (int tries = 0; tries < 10; ++tries) {
            platform::PollEntry entry{m_Peer, true, false};
            // The first wait that brings nothing ends the reading, so a test that expects silence
            // gets an empty result after one short wait.
            if (platform::PollSockets(std::span(&entry, 1), 10) <= 0) break;
            uint8_t buffer[4096];
            const platform::IoResult r = platform::ReceiveSocket(m_Peer, buffer);
            if (r.status != platform::IoStatus::Ok) break;
            all.insert(all.end(), buffer, buffer + r.count);
        }
        // The last entry is the line being filled; each zero character finishes it and starts
        // another. "/e 7 Gwen\r\n" and its zero give that line and an empty one after it.
        std::vector<std::u16string> lines(1);
        // Characters are read in pairs of bytes; the bound i + 1 keeps an odd last byte from being
        // read past the end.
        for (size_t i = 0; i + 1 < all.size(); i += 2) {
            const char16_t c = static_cast<char16_t>(all[i] | (all[i + 1] << 8));
            if (c == 0)
                lines.emplace_back();
            else
                lines.back().push_back(c);
        }
        // The last entry is dropped: it is empty after a complete line, or a tail that never got
        // its zero. When nothing arrived this leaves no lines at all, which the empty() checks
        // rely on.
        lines.pop_back();
        return lines;
    }
    // The top-level box of the type, or null.
    template <class Box> static Box* TopBox() {
        // Walks the top-level list from its head, so the first match wins and a box nested in
        // another gump is not found.
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (auto* box = dynamic_cast<Box*>(gump)) return box;
        return nullptr;
    }
    // The request box's yes (part 3) or no (part 4) pressed.
    static void Answer(bool yes) {
        CMessengerQuestionGump* box = TopBox<CMessengerQuestionGump>();
        // A failed assertion here returns only from Answer, not from the test, so callers check
        // the window again themselves.
        ASSERT_NE(box, nullptr);
        CButtonGump* button = box->m_Parts[yes ? 3 : 4];
        ASSERT_NE(button, nullptr);
        // A press is a left down and a left up at the same point of the button; the answer needs
        // both.
        button->OnLeftDown(1, 1);
        button->OnLeftUp(1, 1);
        // The answered box is removed by a deferred delete. Run here, it keeps a later TopBox from
        // finding a box that is already answered.
        RunDeferredGumpDeletes();
    }
    // Leaves session 7 with the partner Gwen, the values in the lines the tests expect. The result
    // is null if no window opened. The "/i" line sent on opening is still unread, so a test about
    // later traffic calls ServiceReceived once first.
    CGMChatGump* OpenByRequest() {
        ServiceSends(u"/i  7 Gwen");
        Answer(true);
        return g_GMChatGump;
    }
    // The texts only, without colours. The welcome line is the first entry, so a fresh window has
    // one message, not none.
    static std::vector<std::u16string> Messages(const CGMChatGump* window) {
        std::vector<std::u16string> lines;
        for (int32_t n = 0; n < window->m_MessageList->LineCount(); ++n)
            lines.push_back(window->m_MessageList->Line(n).text);
        return lines;
    }
    // A minimized gump has a size of its own. The picture checks must pass the same width and
    // height as are chosen here, or the pixels will not fit the picture.
    static std::vector<uint16_t> Paint(const CGump* gump) {
        const int32_t width = gump->m_Minimized ? gump->m_MinimizedWidth : gump->m_Width;
        const int32_t height = gump->m_Minimized ? gump->m_MinimizedHeight : gump->m_Height;
        return PaintGumpLayer(Rect{gump->m_X, gump->m_Y, gump->m_X + width, gump->m_Y + height});
    }

    // Members are destroyed after TearDown, so the installation is still there while the boxes and
    // fonts are released.
    CSettingsTestFolder m_Folder;
    int m_Peer = -1;
};

// The stages share one client, so their order matters: each one must leave neither a question nor
// a window behind, or the next "/i" would not ask again.
TEST_F(GMChat, ARequestAnsweredYesOpensTheWindowWhichTellsTheServiceOnce) {
    ServiceSends(u"/i  7 Gwen");
    EXPECT_EQ(g_GMChatGump, nullptr);
    // The question: 150 x 100, centred on the screen, no parent, the GM chat code.
    const CMessengerQuestionGump* box = TopBox<CMessengerQuestionGump>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_Parent, nullptr);
    EXPECT_EQ(box->m_Code, kGMChatQuestionCode);
    EXPECT_EQ(box->m_Width, 150);
    EXPECT_EQ(box->m_Height, 100);
    EXPECT_EQ(box->m_X + 75, g_BackBufferWidth / 2);
    EXPECT_EQ(box->m_Y + 50, g_BackBufferHeight / 2);
    // A second request while the first waits asks no second question; its session is the one.
    ServiceSends(u"/i  3 Hob");
    int boxes = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        boxes += dynamic_cast<CMessengerQuestionGump*>(gump) != nullptr;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(g_GMChatSessionId, 3);
    // No: nothing opens and nothing is sent.
    Answer(false);
    EXPECT_EQ(TopBox<CMessengerQuestionGump>(), nullptr);
    EXPECT_EQ(g_GMChatGump, nullptr);
    EXPECT_TRUE(ServiceReceived().empty());

    // A GM who ends the session before the answer withdraws the question.
    ServiceSends(u"/i  5 Wil");
    ASSERT_NE(TopBox<CMessengerQuestionGump>(), nullptr);
    ServiceSends(u"/e");
    RunDeferredGumpDeletes();
    EXPECT_EQ(TopBox<CMessengerQuestionGump>(), nullptr);
    // No notice either: the notice is for a window that the GM's end closes, and here only the
    // question was up.
    EXPECT_EQ(TopBox<CMessengerNoticeGump>(), nullptr);
    EXPECT_TRUE(ServiceReceived().empty());

    CGMChatGump* window = OpenByRequest();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsGMChatGump());
    EXPECT_TRUE(window->IsGMChatWindowGump());
    EXPECT_FALSE(window->IsUnicodeWindowGump());
    EXPECT_FALSE(window->IsTransparent());
    EXPECT_EQ(window->m_Width, 640);
    EXPECT_EQ(window->m_Height, 480);
    // Comparing the whole list proves that one line was sent, not just that the line is among
    // them. It carries the number and name of the request, with a single space after "/i".
    EXPECT_EQ(ServiceReceived(), std::vector<std::u16string>{u"/i 7 Gwen\r\n"});
    EXPECT_EQ(Messages(window), std::vector<std::u16string>{u"Welcome to Quellmoor GM chat!"});
    EXPECT_EQ(window->m_TitleList->Line(0).text, u"QUELLMOOR GM CHAT");

    // Another request while the window is open changes nothing; a second showing raises it.
    ServiceSends(u"/i  9 Hob");
    EXPECT_EQ(TopBox<CMessengerQuestionGump>(), nullptr);
    // Unlike a request that arrives while the question waits, which replaced 7 by 3 above, one
    // that arrives while the window is open leaves the session's number alone.
    EXPECT_EQ(g_GMChatSessionId, 7);
    ShowGMChatWindow();
    EXPECT_EQ(g_GMChatGump, window);
    EXPECT_TRUE(ServiceReceived().empty());
}

TEST_F(GMChat, TheRequestsNumberAndName) {
    // A chat request shorter than its argument offset: id 0, no name.
    g_GMChatSessionId = 7;
    ServiceSends(u"/i");
    // The number was 7 before the request, so 0 shows that the handler wrote it and did not just
    // leave it.
    EXPECT_EQ(g_GMChatSessionId, 0);
    EXPECT_EQ(g_GMChatPartnerName[0], 0);
    // The capital letter is accepted too. The name is everything after the number's space, so
    // "Lady Quill" keeps its inner space.
    ServiceSends(u"/I  42 Lady Quill");
    EXPECT_EQ(g_GMChatSessionId, 42);
    EXPECT_EQ(std::u16string(g_GMChatPartnerName), u"Lady Quill");
    // The question from the bare "/i" is still up. The later request only replaced the number and
    // name, so this one yes accepts session 42.
    Answer(true);
    ASSERT_NE(g_GMChatGump, nullptr);
    EXPECT_EQ(ServiceReceived(), std::vector<std::u16string>{u"/i 42 Lady Quill\r\n"});
}

TEST_F(GMChat, TypedLinesGoOutAndShowOnlyWhenTheyComeBack) {
    CGMChatGump* window = OpenByRequest();
    ASSERT_NE(window, nullptr);
    ServiceReceived();
    for (char16_t c : std::u16string(u"hello"))
        window->OnKey(c);
    // 13 is the carriage return, the key that sends the input line.
    window->OnKey(13);
    EXPECT_EQ(ServiceReceived(), std::vector<std::u16string>{u"/m 7 Gwen hello\r\n"});
    // One message is the welcome line alone: the window adds no copy of what was typed and waits
    // for the service's "/m".
    EXPECT_EQ(Messages(window).size(), 1u);
    // An empty line is not sent.
    window->OnKey(13);
    EXPECT_TRUE(ServiceReceived().empty());

    ServiceSends(u"/m  7 Gwen hello");
    ServiceSends(u"/m  8 Hob not for you");
    ServiceSends(u"/m");
    ServiceSends(u"/m  7");
    // The first word after the number is taken as the name, so "Seer Aldo welcome" shows as "Seer:
    // Aldo welcome"; the line break at the end is removed. Of the four lines before, only the
    // first shows: one is for session 8 and two are too short to hold a name and text.
    ServiceSends(u"/m  7 Seer Aldo welcome\r\n");
    EXPECT_EQ(Messages(window), (std::vector<std::u16string>{u"Welcome to Quellmoor GM chat!", u"Gwen: hello",
                                                             u"Seer: Aldo welcome"}));
}

TEST_F(GMChat, TheGMEndingTheSessionCentresANoticeAndCloses) {
    CGMChatGump* window = OpenByRequest();
    ASSERT_NE(window, nullptr);
    // The window is moved and made smaller first, so the notice must follow its present place and
    // size: x is 40 + 150 - 75 = 115 and y is 30 + 100 - 50 = 80. The opening size of 640 x 480
    // would give other numbers.
    window->MoveTo(40, 30, 1, nullptr, 0);
    window->Resize(300, 200, 0);
    ServiceReceived();
    ServiceSends(u"/e");
    EXPECT_EQ(g_GMChatGump, nullptr);
    // The window's end tells the service, once.
    EXPECT_EQ(ServiceReceived(), std::vector<std::u16string>{u"/e 7 Gwen\r\n"});
    CMessengerNoticeGump* notice = TopBox<CMessengerNoticeGump>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->m_Parent, nullptr);
    EXPECT_EQ(notice->m_Code, 0);
    EXPECT_EQ(notice->m_Width, 150);
    EXPECT_EQ(notice->m_Height, 100);
    EXPECT_EQ(notice->m_X, 40 + 300 / 2 - 75);
    EXPECT_EQ(notice->m_Y, 30 + 200 / 2 - 50);
    EXPECT_EQ(notice->BodyText(), u"The GM has ended this chat session.");
    // Its button closes it; without a window "/e" does nothing.
    notice->m_Parts[3]->OnLeftDown(1, 1);
    notice->m_Parts[3]->OnLeftUp(1, 1);
    RunDeferredGumpDeletes();
    EXPECT_EQ(TopBox<CMessengerNoticeGump>(), nullptr);
    ServiceSends(u"/e");
    EXPECT_EQ(TopBox<CMessengerNoticeGump>(), nullptr);
}

TEST_F(GMChat, TheCloseButtonEndsTheSessionOnce) {
    CGMChatGump* window = OpenByRequest();
    ASSERT_NE(window, nullptr);
    ServiceReceived();
    window->m_CloseButton->OnLeftDown(1, 1);
    // The release closes the window, so from here the test looks only at g_GMChatGump and no
    // longer at the window pointer.
    window->m_CloseButton->OnLeftUp(1, 1);
    EXPECT_EQ(g_GMChatGump, nullptr);
    EXPECT_EQ(ServiceReceived(), std::vector<std::u16string>{u"/e 7 Gwen\r\n"});
    // Without a connected service the window does not open.
    g_GMSSock->Close();
    ShowGMChatWindow();
    EXPECT_EQ(g_GMChatGump, nullptr);
}

TEST_F(GMChat, ASmallWindowKeepsItsMessageAreaAndNoPaneInverts) {
    CGMChatGump* window = OpenByRequest();
    ASSERT_NE(window, nullptr);
    int32_t leastWidth = 0, leastHeight = 0;
    window->GetLeastSize(leastWidth, leastHeight);
    // Three sizes: small, absurdly small, and wide but low. Width and height are raised to the
    // least size separately, so one side may be raised while the other stays as asked.
    for (const auto& [width, height] : {std::pair{100, 100}, std::pair{1, 1}, std::pair{400, 180}}) {
        window->Resize(width, height, 0);
        EXPECT_EQ(window->m_Width, std::max(width, leastWidth));
        EXPECT_EQ(window->m_Height, std::max(height, leastHeight));
        EXPECT_EQ(window->MessageBottom(), 90) << width << " x " << height;
        // The panel below starts exactly where the message area ends, with no gap or overlap.
        EXPECT_EQ(window->m_Panels[3]->m_Y, 90);
        // A braced list in a range-for needs one element type, so the four different pointers are
        // cast to their common base.
        for (const CGump* pane : {static_cast<const CGump*>(window->m_TitleList),
                                  static_cast<const CGump*>(window->m_MessageList),
                                  static_cast<const CGump*>(window->m_InputLine),
                                  static_cast<const CGump*>(window->m_ScrollBar)}) {
            EXPECT_GE(pane->m_Width, 0);
            EXPECT_GE(pane->m_Height, 0);
        }
        // The buttons and the grip stay inside the window, the grip below the message area.
        EXPECT_GE(window->m_MinimizeButton->m_X, 0);
        EXPECT_LE(window->m_CloseButton->m_X + window->m_CloseButton->m_Width, window->m_Width);
        EXPECT_GE(window->m_ResizeGrip->m_Y, 90);
    }
    window->Resize(400, 400, 0);
    // In a taller window the message area is no longer held at 90: its end follows the window's
    // height, less the input pane.
    EXPECT_EQ(window->MessageBottom(), 400 - kGMChatInputPaneHeight);
}

TEST_F(GMChat, LineColoursByType) {
    CGMChatGump* window = OpenByRequest();
    ASSERT_NE(window, nullptr);
    struct Case {
        int32_t type;
        int32_t text, name;
    };
    // The table copies the option values when it is built, so the options must not change before
    // the loop ends. Type 3 shares the colours of type 1, type 5 uses one colour for both parts,
    // and the unknown type 9 falls back to those of type 0.
    const Case cases[] = {
        {0, g_OptionChatColorText, g_OptionChatColorName},
        {1, g_OptionChatColorOpsText, g_OptionChatColorOpsName},
        {2, g_OptionChatColorMutedText, g_OptionChatColorMutedName},
        {3, g_OptionChatColorOpsText, g_OptionChatColorOpsName},
        {4, g_OptionChatColorSelfText, g_OptionChatColorSelfName},
        {5, g_OptionChatColorSystemMessage, g_OptionChatColorSystemMessage},
        {9, g_OptionChatColorText, g_OptionChatColorName},
    };
    for (const Case& c : cases) {
        window->AddLine(u"line", c.type);
        // The newest line is the last one; the welcome line and the earlier cases stand before it.
        const CTextLine& line = window->m_MessageList->Line(window->m_MessageList->LineCount() - 1);
        EXPECT_EQ(line.colour, c.text) << c.type;
        EXPECT_EQ(line.secondColour, c.name) << c.type;
    }
}

TEST_F(GMChat, AMinimizedWindowRestoresOnADoubleClick) {
    CGMChatGump* window = OpenByRequest();
    ASSERT_NE(window, nullptr);
    window->Resize(320, 240, 0);
    window->Minimize();
    EXPECT_EQ(window->m_Minimized, 1);
    window->OnLeftDown(2, 2);
    window->OnLeftUp(2, 2);
    EXPECT_EQ(window->m_Minimized, 1);
    // One click leaves the window minimized; this second press at the same point makes it a double
    // click.
    window->OnLeftDown(2, 2);
    window->OnLeftUp(2, 2);
    EXPECT_EQ(window->m_Minimized, 0);
    // Restoring brings back the width set before minimizing, not the 640 the window opened with.
    EXPECT_EQ(window->m_Width, 320);
}

TEST_F(GMChat, Pictures) {
    CGMChatGump* window = OpenByRequest();
    ASSERT_NE(window, nullptr);
    window->Resize(320, 300, 0);
    window->AddLine(u"Gwen: How can I help?", 0);
    window->AddLine(u"Ops: a line of an operator", 1);
    window->AddLine(u"Muted: a muted line", 2);
    window->AddLine(u"Ops: another of an operator", 3);
    window->AddLine(u"Me: my own line", 4);
    window->AddLine(u"System: a notice", 5);
    // Typed but not sent, so the picture also shows text in the input line.
    for (char16_t c : std::u16string(u"I am stuck"))
        window->OnKey(c);
    std::vector<uint8_t> rgb = PixelsToRgb(Paint(window), false);
    EXPECT_TRUE(MatchesCommittedPicture("gm_chat_window", window->m_Width, window->m_Height, rgb));
    window->Minimize();
    EXPECT_TRUE(MatchesCommittedPicture("gm_chat_minimized", window->m_MinimizedWidth,
                                        window->m_MinimizedHeight, PixelsToRgb(Paint(window), false)));
    // The request's question and the end's notice.
    delete window;
    // The window had to be deleted first: while one is open, a request asks no question.
    ServiceSends(u"/i  7 Gwen");
    const CMessengerQuestionGump* question = TopBox<CMessengerQuestionGump>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(MatchesCommittedPicture("gm_chat_question", question->m_Width, question->m_Height,
                                        PixelsToRgb(Paint(question), false)));
    Answer(true);
    ASSERT_NE(g_GMChatGump, nullptr);
    // The notice is placed over the window that the yes has just reopened, and closing that window
    // leaves the notice on the screen to be painted.
    ServiceSends(u"/e");
    const CMessengerNoticeGump* notice = TopBox<CMessengerNoticeGump>();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(MatchesCommittedPicture("gm_chat_notice", notice->m_Width, notice->m_Height,
                                        PixelsToRgb(Paint(notice), false)));
}

} // namespace
} // namespace gm_chat_test
