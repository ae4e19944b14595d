// The messenger frame (placement modes, sizes, pointer handling), its dialog boxes and the
// seven windows against a GM-service peer on a socket pair: what the windows send, what the
// service's answers open, and the faults mended on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "community/gm_service.h"
#include "community/mail_list.h"
#include "community/mail_store.h"
#include "community/messenger.h"
#include "community/messenger_messages.h"
#include "community/messenger_windows.h"
#include "gump/button.h"
#include "gump/gump_list.h"
#include "gump/html_fixture.h"
#include "gump/html_gump.h"
#include "net/network_poll.h"
#include "platform/net.h"
#include "service_lines.h"

namespace messenger_gump_test {
namespace {

// All the sets go through the same installer callback. BareMessenger below leaves this call out to
// get frames without art.
void InstallMessengerArt() {
    AddFrontEndGumpArt(InstallGumpArtImage);
    AddHtmlGumpArt(InstallGumpArtImage);
    AddPartyGumpArt(InstallGumpArtImage);
    AddItemPropsGumpArt(InstallGumpArtImage);
    AddOptionsGumpArt(InstallGumpArtImage);
    AddMessengerGumpArt(InstallGumpArtImage);
}

// Puts the low byte first whatever the machine's own order, so u'/' becomes 2F 00. No terminating
// zero is added.
std::vector<uint8_t> Utf16Bytes(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    return bytes;
}

// The messenger's stage: art and fonts, a connected GM-service socket whose queued lines the
// test reads, empty stores and no window open.
class Messenger : public HtmlTest {
protected:
    void SetUp() override {
        HtmlTest::SetUp();
        InstallMessengerArt();
        ClearMailStore();
        ClearMailAddresses();
        g_GMSSock = new CGMSSock;
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        g_GMSSock->AdoptSocket(mine);
        g_MessengerStatus = 0;
        // This number comes back in outgoing lines as the player's own address, <77@ and the mail
        // domain.
        g_MessengerAccountNumber = 77;
        g_GameViewActive = 0;
        ResetWebHistory();
    }
    void TearDown() override {
        // The windows go while the socket still exists, because closing one can send a line, as
        // the messages window does with /y.
        CloseAllGumps();
        RunDeferredGumpDeletes();
        delete g_GMSSock;
        g_GMSSock = nullptr;
        platform::CloseSocket(m_Peer);
        ClearMailStore();
        ClearMailAddresses();
        g_MessengerAccountNumber = -1;
        HtmlTest::TearDown();
    }
    // The lines queued since the last call, each without its zero character.
    std::vector<std::u16string> Sent() { return QueuedServiceLines(m_Read); }
    // A line from the service.
    static void Receive(std::u16string_view line) {
        const std::vector<uint8_t> bytes = Utf16Bytes(line);
        HandleGMServiceLine(bytes);
        RunDeferredGumpDeletes();
    }
    // A press and release of a frame part, as the mouse gives them.
    static void Press(CMessengerGump* window, int32_t type) {
        // Types pressed in these tests: 2 closes a window, 3 confirms and 4 declines in a box, 5
        // walks the web history, 6 sends, 7 replies, 8 deletes mail, 9 deletes an address, 11
        // edits its description, 12 opens compose and 13 the address book.
        ASSERT_NE(window->m_Parts[type], nullptr) << type;
        CButtonGump* part = window->m_Parts[type];
        part->OnLeftDown(1, 1);
        part->OnLeftUp(1, 1);
        // The button's handlers have returned by now, so its window may go. After a Press that
        // closes the window the caller's pointer is dangling, which is why tests check an object
        // handle or the window's global instead.
        RunDeferredGumpDeletes();
    }
    int m_Peer = -1;
    // How far Sent has read in the queue. A test that calls Sent and drops the result moves past
    // the lines so far, so that the next call shows just what the following action queued.
    int32_t m_Read = 0;
};

// An answer to /s: the command, two spaces, then the list. All three go to Ann on consecutive
// days, so they sort as 11, 12, 13 at indexes 0, 1 and 2, and 11 is the one already read.
constexpr char16_t kThreeMessages[] =
    u"/s  11\r\nTo: <7@x> \"Ann\" ()\r\nFrom: <b@x> \"Bob\" (x)\r\nDate: Mon Jul 15 12:00:00 2005 GMT\r\n"
    u"Subject: First\r\nRead: 1\r\n"
    u"12\r\nTo: <7@x> \"Ann\" ()\r\nFrom: <c@x> \"Cid\" (x)\r\nDate: Tue Jul 16 12:00:00 2005 GMT\r\n"
    u"Subject: Second\r\nRead: 0\r\n"
    u"13\r\nTo: <7@x> \"Ann\" ()\r\nFrom: <d@x> \"Dee\" (x)\r\nDate: Wed Jul 17 12:00:00 2005 GMT\r\n"
    u"Subject: Third\r\nRead: 0\r\n";

TEST_F(Messenger, EachPlacementModeAtThreeWidths) {
    struct Case {
        int32_t mode;
        // Mode 1 starts 5 past the 20 wide corner, at 25, and mode 5 mirrors it: 320 - 25 - 60 =
        // 235. Modes 3 and 4 divide that stretch of 210 in thirds, 25 + 70 = 95 and 165; modes 6
        // to 9 divide it in fifths of 42, giving 67, 109, 151 and 193. Modes 2 and 0 are centred,
        // (320 - 60) / 2 = 130. At 641 the fifth is 106.2 and the step is rounded down to 106.
        int32_t x320, x400, x641;
    };
    // Parts 60 wide in skin 0, whose corners are 20 x 20.
    const Case cases[] = {
        {1, 25, 25, 25},  {2, 130, 170, 290}, {3, 95, 121, 202},  {4, 165, 219, 379}, {5, 235, 315, 556},
        {6, 67, 83, 131}, {7, 109, 141, 237}, {8, 151, 199, 343}, {9, 193, 257, 449}, {0, 130, 170, 290},
    };
    for (const Case& c : cases) {
        // A new window for each mode, because asking for a part that already exists does not
        // change its mode, as the next test shows.
        auto* window = new CMessengerGump(0);
        CGump::Attach(window, nullptr, 0);
        window->CreateFrameButton(12, c.mode);
        const int32_t expected[3] = {c.x320, c.x400, c.x641};
        const int32_t widths[3] = {320, 400, 641};
        for (int i = 0; i < 3; ++i) {
            window->Relayout(widths[i], 300);
            EXPECT_EQ(window->m_Parts[12]->m_X, expected[i]) << "mode " << c.mode << " width " << widths[i];
            // Mode 0 puts the part 20 above the bottom edge, 300 - 20 = 280. The row modes put it
            // 42 above, 300 - 42 = 258.
            EXPECT_EQ(window->m_Parts[12]->m_Y, c.mode == 0 ? 280 : 258) << "mode " << c.mode;
        }
        // Too small for the row: nothing is placed at a negative coordinate.
        window->Relayout(50, 30);
        EXPECT_GE(window->m_Parts[12]->m_X, 0);
        // At a height of 30 mode 0 still fits, 30 - 20 = 10, while the row would land at 30 - 42 =
        // -12 and is held at 0.
        EXPECT_EQ(window->m_Parts[12]->m_Y, c.mode == 0 ? 10 : 0);
        delete window;
    }
}

TEST_F(Messenger, TheWindowButtonsSitInTheTopRightCornerAndTheGripAtTheBottom) {
    auto* window = new CMessengerGump(0);
    CGump::Attach(window, nullptr, 0);
    // These three are placed by their type: mode 0 does not centre them as it does part 12 in the
    // test above.
    for (int32_t type : {0, 1, 2})
        window->CreateFrameButton(type, 0);
    window->CreateFrameButton(2, 5); // a second request changes nothing
    window->CreateFrameButton(15, 1);
    window->Relayout(400, 300);
    EXPECT_EQ(window->m_Modes[2], 0);
    EXPECT_EQ(window->m_Parts[0]->m_X, 390);
    EXPECT_EQ(window->m_Parts[0]->m_Y, 290);
    // Counted from the right edge: the 20 wide corner, then part 2 at 364, then part 1 another 16
    // to the left at 348. The grip, part 0, sits 10 in from the right and bottom edges.
    EXPECT_EQ(window->m_Parts[2]->m_X, 400 - 16 - 20);
    EXPECT_EQ(window->m_Parts[1]->m_X, 400 - 16 - 20 - 16);
    EXPECT_EQ(window->m_Parts[1]->m_Y, 12);
}

TEST_F(Messenger, ResizeKeepsTheMinimums) {
    auto* window = new CMessengerGump(0);
    CGump::Attach(window, nullptr, 0);
    // Relayout accepts sizes below the minimum. The limits are applied by Resize, which turns 100
    // x 100 into 320 x 160.
    window->Relayout(200, 200);
    window->Resize(100, 100, 0);
    EXPECT_EQ(window->m_Width, 320);
    EXPECT_EQ(window->m_Height, 160);
    window->Resize(0, -5, 0);
    EXPECT_EQ(window->m_Width, 320);
    auto* messages = new CMessengerMessagesGump(0, 0, 100, 100);
    // The messages window has larger minimums, 400 x 300, and its constructor already applies the
    // width.
    EXPECT_EQ(messages->m_Width, 400);
    messages->Resize(100, 100, 0);
    EXPECT_EQ(messages->m_Height, 300);
}

TEST_F(Messenger, TextsKeep255CharactersAndNeverHalfACharacter) {
    CMessengerGump window(0);
    std::u16string title(254, u't');
    // The emoji takes two units, 255 and 256 of the title. Keeping one half would leave a broken
    // character, so the cut falls at 254.
    title += u"\U0001F600";
    window.SetTitle(title);
    EXPECT_EQ(window.Title(), std::u16string(254, u't'));
    window.SetRow(kRowSubject, true, std::u16string(400, u's'));
    EXPECT_EQ(window.RowText(kRowSubject).size(), kMessengerTextLimit);
    // There is no row 7, so the call has to return without storing the text.
    window.SetRow(7, true, u"ignored");
}

TEST_F(Messenger, AWindowWithoutAGripStaysWhereItIs) {
    auto* window = new CMessengerGump(0);
    CGump::Attach(window, nullptr, 0);
    window->Relayout(320, 160);
    window->m_X = window->m_Y = 50;
    // The press at (40, 40) is the point by which the window is held. Each drag is measured
    // against it.
    window->OnLeftDown(40, 40);
    window->OnMouseDrag(80, 90);
    EXPECT_EQ(window->m_X, 50);
    window->CreateFrameButton(0, 0);
    window->OnMouseDrag(80, 90);
    // With part 0 present the window follows the pointer: 50 + 80 - 40 = 90 across and 50 + 90 -
    // 40 = 100 down.
    EXPECT_EQ(window->m_X, 90);
    EXPECT_EQ(window->m_Y, 100);
}

TEST_F(Messenger, DoubleClickingTheIconRestoresTheWindowWithItsSound) {
    auto* window = new CMessengerGump(0);
    CGump::Attach(window, nullptr, 0);
    window->Relayout(320, 160);
    window->Minimize();
    ASSERT_TRUE(window->m_Minimized);
    window->OnLeftDown(5, 5);
    window->OnLeftUp(5, 5);
    // One click on the icon is not enough. The second, with no time passed on the test clock,
    // makes it a double click.
    EXPECT_TRUE(window->m_Minimized);
    window->OnLeftDown(5, 5);
    window->OnLeftUp(5, 5);
    EXPECT_FALSE(window->m_Minimized);
    EXPECT_EQ(g_LastSoundEffect, kMessengerRestoreSound);
    // A slow second click is a new first click.
    window->Minimize();
    window->OnLeftDown(5, 5);
    window->OnLeftUp(5, 5);
    // The clock does not move by itself in a test. The tick after the jump lets the window drop
    // the first click, so the next one starts a new count and the icon stays.
    m_Clock.Advance(2000);
    window->OnMouseTick();
    window->OnLeftDown(5, 5);
    window->OnLeftUp(5, 5);
    EXPECT_TRUE(window->m_Minimized);
}

// No gump art at all: every frame piece is missing (0 high).
using BareMessenger = HtmlTest;

// A loop that tiles an edge by the height of its piece would never advance with pieces 0 high. The
// main point is therefore that GetFrameBuffer returns at all, in each of the four skins.
TEST_F(BareMessenger, AFrameWithoutArtEndsItsDrawing) {
    for (int32_t skin = 0; skin < 4; ++skin) {
        CMessengerGump window(skin);
        window.SetTitle(u"Title");
        window.SetRow(kRowTo, true, u"Ann");
        window.Relayout(320, 160);
        EXPECT_NE(window.GetFrameBuffer(0), nullptr);
    }
}

// A window that records the answers of its boxes.
class CAsking : public CMessengerGump {
public:
    // Attaches itself with no parent, so tests create it with new and leave its removal to
    // CloseAllGumps in TearDown.
    CAsking() : CMessengerGump(0) {
        Attach(this, nullptr, 0);
        Relayout(400, 300);
    }
    // The code is the number the box was created with. Returning true lets the box close, and
    // false keeps it open.
    bool OnChildResult(int32_t code, int32_t, int32_t value) override {
        answers.push_back(code);
        return keepBox ? false : true;
    }
    std::vector<int32_t> answers;
    bool keepBox = false;
};

TEST_F(Messenger, BoxesAnswerTheirParentAndClose) {
    auto* asking = new CAsking;
    auto* yes = new CMessengerQuestionGump(asking, 10, 10, 100, 50, 47, u"Sure?", 0);
    // The box was asked for at 100 x 50 and is raised to its minimum of 150 x 100.
    EXPECT_EQ(yes->m_Width, 150);
    EXPECT_EQ(yes->m_Height, 100);
    // The handle can still be asked about the box after Press has deleted it, when the plain
    // pointer can no longer be used.
    const CObjectHandle<CGump> yesHandle(yes);
    Press(yes, 3);
    EXPECT_EQ(asking->answers, std::vector<int32_t>{47});
    EXPECT_FALSE(IsValidObject(yesHandle));
    auto* no = new CMessengerQuestionGump(asking, 10, 10, 150, 100, 8, u"Sure?", 1);
    EXPECT_NE(no->m_BoxView, nullptr);
    const CObjectHandle<CGump> noHandle(no);
    Press(no, 4);
    // A no closes the box without calling the parent, so the single answer is still the 47 from
    // before.
    EXPECT_EQ(asking->answers.size(), 1u);
    EXPECT_FALSE(IsValidObject(noHandle));
    asking->keepBox = true;
    auto* notice = new CMessengerNoticeGump(asking, 0, 0, 150, 100, 5, u"Note");
    const CObjectHandle<CGump> noticeHandle(notice);
    Press(notice, 3);
    EXPECT_TRUE(IsValidObject(noticeHandle));
    auto* edit = new CMessengerEditTextGump(asking, 0, 0, 250, 150, 11, u"Ann", u"old friend");
    EXPECT_EQ(edit->Title(), u"Edit Description");
    Press(edit, 3);
    // OnChildResult carries numbers only, so the edit box leaves its text in this static member
    // for the parent to pick up.
    EXPECT_EQ(CMessengerEditTextGump::s_LastText, u"old friend");
    EXPECT_EQ(asking->answers.back(), 11);
    // Without a parent a yes only closes (code 51 hands over to the GM chat window).
    auto* alone =
        new CMessengerQuestionGump(nullptr, 0, 0, 150, 100, 51, u"A GM is requesting a chat session.", 0);
    const CObjectHandle<CGump> aloneHandle(alone);
    Press(alone, 3);
    EXPECT_FALSE(IsValidObject(aloneHandle));
}

TEST_F(Messenger, MailShowsWaitingThenTheListAndTheServiceLearnsWhatWasRead) {
    ShowMessengerMessagesWindow();
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/s \r\n"});
    // Status 1 means the list has been asked for and has not arrived. The answer below moves it to
    // 2.
    EXPECT_EQ(g_MessengerStatus, 1);
    Receive(kThreeMessages);
    EXPECT_EQ(g_MessengerStatus, 2);
    ASSERT_EQ(MailMessageCount(), 3);
    CMailListGump* list = window->m_MailList;
    // One group, collapsed.
    ASSERT_EQ(list->m_GroupRows.size(), 1u);
    // Messages are grouped by the To name, so three messages for one person make a single row.
    EXPECT_EQ(list->m_GroupRows[0]->Document()->Run(0).text, u"3 Messages for Ann");
    window->UpdateButtonStates();
    EXPECT_FALSE(window->IsPartEnabled(7));
    // The group row selects its first message and opens; the same row again reads it.
    list->m_GroupRows[0]->OnLeftDown(2, 2);
    RunDeferredGumpDeletes();
    EXPECT_EQ(list->m_SelectionStart, 0);
    ASSERT_EQ(list->m_MessageRows.size(), 3u);
    // Button states are worked out when this is called, so it comes before each check of an
    // enabled part. Part 7, reply, needs a selected message.
    window->UpdateButtonStates();
    EXPECT_TRUE(window->IsPartEnabled(7));
    list->m_MessageRows[0]->OnLeftDown(2, 2);
    RunDeferredGumpDeletes();
    // No body yet: it is asked for and nothing opens.
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/r 11\r\n"});
    EXPECT_EQ(g_MessengerReadGump, nullptr);
    Receive(u"/r  11\r\nX: y\r\n\r\nHello Ann\r\n.\r\n");
    ASSERT_NE(g_MessengerReadGump, nullptr);
    EXPECT_EQ(g_MessengerReadGump->RowText(kRowSubject), u"First");
    // The body view gets neither the header line X: y nor the closing dot.
    EXPECT_EQ(g_MessengerReadGump->m_BodyView->GetText(), u"Hello Ann");
    // Showing a message reports it to the service as read: its number, then 1.
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/j 11 1\r\n"});
    // A repeated answer opens nothing more.
    const CObjectHandle<CGump> read(g_MessengerReadGump);
    Receive(u"/r  11\r\n\r\nHello Ann\r\n");
    EXPECT_TRUE(IsValidObject(read));
}

TEST_F(Messenger, ReplyWithoutABodyAsksForItAndOpensOnArrival) {
    ShowMessengerMessagesWindow();
    Receive(kThreeMessages);
    Sent();
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    Press(window, 7); // nothing selected: nothing happens
    EXPECT_TRUE(Sent().empty());
    // The argument is the index in the list; 1 is message 12 from Cid.
    window->m_MailList->ClickMessage(1);
    Press(window, 7);
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/r 12\r\n"});
    EXPECT_EQ(g_MessengerComposeGump, nullptr);
    // The earlier press of reply is remembered until the body comes, so this answer opens compose
    // and not the read window.
    Receive(u"/r  12\r\n\r\nWhere are you?");
    ASSERT_NE(g_MessengerComposeGump, nullptr);
    EXPECT_EQ(g_MessengerComposeGump->Title(), u"Reply To Message");
    EXPECT_EQ(g_MessengerComposeGump->m_SubjectView->GetText(), u"Re: Second");
    EXPECT_EQ(g_MessengerComposeGump->RowText(kRowTo), u"Cid");
    // Replying counts as reading, so message 12, which came with Read: 0, is now reported as read.
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/j 12 1\r\n"});
    // A dead message fetches the list again and opens nothing.
    Receive(u"/r  13\r\nDEAD\r\n");
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/s \r\n"});
}

TEST_F(Messenger, DeletingARangeOfThreeSendsThreeDeletesInListOrder) {
    ShowMessengerMessagesWindow();
    Receive(kThreeMessages);
    Sent();
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    window->m_MailList->ClickMessage(2);
    // The range is set backwards, from 2 to 0, as when a selection grows upwards. The deletes must
    // still go out from the lowest index to the highest.
    window->m_MailList->m_SelectionStart = 2;
    window->m_MailList->m_SelectionEnd = 0;
    Press(window, 8);
    // An open box is a child of the window that asked, and the newest one is found as the first
    // child.
    CGump* box = window->m_FirstChild;
    ASSERT_TRUE(box && box->IsMessengerGump());
    EXPECT_EQ(static_cast<CMessengerGump*>(box)->BodyText(),
              u"Are you sure you want to delete these messages?");
    Press(static_cast<CMessengerGump*>(box), 3);
    // Each deletion shifts the rest of the store: with 11 gone, 12 moves to index 0. The lines
    // must still name three different messages and skip none.
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/o 11\r\n", u"/o 12\r\n", u"/o 13\r\n"}));
    EXPECT_EQ(MailMessageCount(), 0);
}

TEST_F(Messenger, ASelectionTheStoreNoLongerHoldsDeletesNothing) {
    ShowMessengerMessagesWindow();
    Receive(kThreeMessages);
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    window->m_MailList->ClickMessage(2);
    Press(window, 8);
    auto* box = static_cast<CMessengerGump*>(window->m_FirstChild);
    // While the question is open, a new list with one message replaces the three. The selected
    // index 2 now lies past the end, so the yes must neither send a line nor remove the message
    // that is left.
    Receive(u"/s  11\r\nTo: <a> \"Ann\" ()\r\n");
    Sent();
    Press(box, 3);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(MailMessageCount(), 1);
}

TEST_F(Messenger, ComposeByThePickerSendsOnlyAChangedBody) {
    ShowMessengerMessagesWindow();
    // Amy's description starts with a control character, which marks her and sorts her to index 0.
    // Zed is therefore entry 1, the one clicked below.
    Receive(u"/b  <5@x> \"Zed\" (pal)\r\n<6@x> \"Amy\" (\x02)\r\n.\r\n");
    ASSERT_EQ(MailAddressCount(), 2);
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    Press(window, 12);
    CMessengerComposeGump* compose = g_MessengerComposeGump;
    ASSERT_NE(compose, nullptr);
    window->UpdateButtonStates();
    // While a compose window is open, the button that opens one is off.
    EXPECT_FALSE(window->IsPartEnabled(12));
    compose->UpdateButtonStates();
    EXPECT_FALSE(compose->IsPartEnabled(6));
    // The recipient line opens the picker.
    compose->m_RecipientView->OnLeftDown(10, 10);
    RunDeferredGumpDeletes();
    ASSERT_NE(g_MessengerAddressPickerGump, nullptr);
    g_MessengerAddressPickerGump->m_AddressList->ClickEntry(1);
    Press(g_MessengerAddressPickerGump, 3);
    EXPECT_EQ(g_MessengerAddressPickerGump, nullptr);
    EXPECT_EQ(compose->m_Recipient.name, u"Zed");
    EXPECT_EQ(compose->m_RecipientView->GetText(), u"Zed (pal)");
    compose->UpdateButtonStates();
    // Having a recipient is not enough: the body has not been changed yet, so sending stays off
    // until the keys below are typed.
    EXPECT_FALSE(compose->IsPartEnabled(6));
    compose->m_BodyView->BeginEdit();
    // A line of a lone "." (Enter is key 13) goes as "..", or it would end the mail there.
    for (char16_t c : std::u16string(u"Hi!\r.\r.."))
        compose->m_BodyView->OnKey(c);
    compose->UpdateButtonStates();
    EXPECT_TRUE(compose->IsPartEnabled(6));
    Sent();
    // Read before the press, because a successful send closes the window and deletes it.
    const std::u16string from = compose->RowText(kRowFrom);
    Press(compose, 6);
    const std::vector<std::u16string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The typed lines are "Hi!", "." and "..". The lone dot is doubled and the double dot goes out
    // unchanged, so both arrive as "..". Enter appears as a plain line feed, and an empty subject
    // does not hold the mail back.
    EXPECT_EQ(sent[0], u"/x\r\nTo: <5@x> \"Zed\" (pal)\r\nFrom: <77@" + g_MessengerMailDomain + u"> \"" +
                           from + u"\"\r\nSubject: \r\n\r\nHi!\n..\n..\r\n");
    EXPECT_EQ(g_MessengerComposeGump, nullptr);
}

TEST_F(Messenger, SendWithoutTheServiceKeepsTheMailAndSaysSo) {
    ShowMessengerMessagesWindow();
    Receive(u"/b  <5@x> \"Zed\" (pal)\r\n");
    Press(MessengerMessagesWindow(), 12);
    CMessengerComposeGump* compose = g_MessengerComposeGump;
    // Hands compose an answer directly, with code 50, where the test above goes through the picker
    // window.
    compose->OnChildResult(50, 0, 0);
    compose->m_BodyView->BeginEdit();
    compose->m_BodyView->OnKey(u'x');
    // Closed after the text is typed, so the failure comes at the moment of sending.
    g_GMSSock->Close();
    Press(compose, 6);
    // The same window must still be there, or the player's text would be lost with it.
    ASSERT_EQ(g_MessengerComposeGump, compose);
    auto* notice = static_cast<CMessengerGump*>(compose->m_FirstChild);
    ASSERT_TRUE(notice && notice->IsMessengerGump());
    EXPECT_EQ(notice->BodyText(), kMessengerUnavailable);
    // The list says the same.
    MessengerMessagesWindow()->m_MailList->Redraw();
    // The list had been asked for when the window opened; without a connection the status is back
    // at 0.
    EXPECT_EQ(g_MessengerStatus, 0);
}

TEST_F(Messenger, ClosingTheMessagesWindowSaysSoAndClosesCompose) {
    ShowMessengerMessagesWindow();
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    Press(window, 12);
    ASSERT_NE(g_MessengerComposeGump, nullptr);
    Sent();
    Press(window, 2);
    // Closing clears the window's global pointer too, so other code cannot reach a deleted window.
    // Compose goes with the messages window, and /y tells the service.
    EXPECT_EQ(g_MessengerMessagesGump, nullptr);
    EXPECT_EQ(g_MessengerComposeGump, nullptr);
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/y \r\n"});
}

TEST_F(Messenger, TheWebWindowShowsPagesAndWalksItsHistory) {
    ShowMessengerWebWindow();
    CMessengerWebGump* web = g_MessengerWebGump;
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->Title(), u"LOADING");
    // Opening the window asks for the home page with /g. The title stays LOADING until an /h
    // answer brings a page with a title of its own.
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/g " + g_MessengerHomePage + u"\r\n"});
    Receive(u"/h  <TITLE>News</TITLE><BODY>Fresh <B>news</B></BODY>");
    EXPECT_EQ(web->Title(), u"News");
    Receive(u"/f  ");
    EXPECT_EQ(web->m_BodyView->GetText(), u"Cannot load the requested page.");
    // Two pages seen: at the newest the button asks for it and steps back, then forward again.
    g_WebHistory[1] = u"http://b/";
    g_WebHistoryCount = 2;
    // Position 1 is the newest of the two entries. The first press asks for entry 1 and moves to
    // 0; the second asks for entry 0, the home page, and moves back to 1.
    g_WebHistoryPos = 1;
    Press(web, 5);
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/g http://b/\r\n"});
    EXPECT_EQ(g_WebHistoryPos, 0);
    Press(web, 5);
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/g " + g_MessengerHomePage + u"\r\n"});
    EXPECT_EQ(g_WebHistoryPos, 1);
    // With -1 there is no entry to go to, so the history button has to be off.
    g_WebHistoryPos = -1;
    web->UpdateButtonStates();
    EXPECT_FALSE(web->IsPartEnabled(5));
    // Leaving is said only from the game view.
    Press(web, 2);
    EXPECT_TRUE(Sent().empty());
    ShowMessengerWebWindow();
    // Reads away whatever opening the window queued, so that the last check sees the leaving line
    // alone.
    Sent();
    g_GameViewActive = 1;
    Press(g_MessengerWebGump, 2);
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"ECHO: leaving\r\n"});
    g_GameViewActive = 0;
}

TEST_F(Messenger, TheAddressBookEditsAndDeletesTheSelectedEntry) {
    ShowMessengerMessagesWindow();
    Receive(u"/b  <5@x> \"Zed\" (pal)\r\n<6@x> \"Amy\" (\x02)\r\n");
    Sent();
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    Press(window, 13);
    CMessengerAddressBookGump* book = g_MessengerAddressBookGump;
    ASSERT_NE(book, nullptr);
    book->m_AddressList->ClickEntry(0); // the marked entry
    book->UpdateButtonStates();
    // A marked entry can be selected, but its description cannot be edited.
    EXPECT_FALSE(book->IsPartEnabled(11));
    book->m_AddressList->ClickEntry(1);
    // No UpdateButtonStates call comes before this check, so the click itself has to refresh the
    // button.
    EXPECT_TRUE(book->IsPartEnabled(11));
    Press(book, 11);
    auto* edit = static_cast<CMessengerEditTextGump*>(book->m_FirstChild);
    ASSERT_TRUE(edit && edit->IsMessengerGump());
    edit->m_BodyView->SetText(u"best friend", 1);
    Press(edit, 3);
    // The line carries the player's own address first, then the entry with its new description.
    EXPECT_EQ(Sent(), std::vector<std::u16string>{u"/a <77@" + g_MessengerMailDomain +
                                                  u"> <5@x> \"Zed\" (best friend)\r\n"});
    Press(book, 9);
    Press(static_cast<CMessengerGump*>(book->m_FirstChild), 3);
    // The delete already names the new description, so the edit changed the stored entry without
    // waiting for the service. After it the mail list is asked for again.
    EXPECT_EQ(Sent(), (std::vector<std::u16string>{u"/v <5@x> \"Zed\" (best friend)\r\n", u"/s \r\n"}));
    EXPECT_EQ(MailAddressCount(), 1);
}

TEST_F(Messenger, TheHelpMailWindowOpensWithItsFieldsGiven) {
    // Opens compose with no messages window and no address book loaded. The recipient comes from
    // the address and name given here, so m_HasRecipient is set without the picker.
    EXPECT_EQ(SendMessengerMail(false, u"gm@x", u"Help", false, true, u"Stuck", true, u"I am stuck",
                                u"Help Email", nullptr),
              0);
    ASSERT_NE(g_MessengerComposeGump, nullptr);
    EXPECT_EQ(g_MessengerComposeGump->Title(), u"Help Email");
    EXPECT_EQ(g_MessengerComposeGump->m_SubjectView->GetText(), u"Stuck");
    EXPECT_TRUE(g_MessengerComposeGump->m_HasRecipient);
}

} // namespace
} // namespace messenger_gump_test
