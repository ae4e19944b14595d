// Pictures of the messenger with the synthetic installation's fonts and art, against the
// committed ones a person has looked at (tests/fixtures/messenger_*.png): the four skins with
// their header rows and the icon without unread mail, the boxes, the icon with unread mail; the messages
// window in each status and with a range selected; a quoted reply, a read message and the address book.
// QM_WRITE_PICTURES=1 writes them anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "community/gm_service.h"
#include "community/mail_list.h"
#include "community/mail_store.h"
#include "community/messenger.h"
#include "community/messenger_messages.h"
#include "community/messenger_windows.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/html_fixture.h"
#include "gump/html_gump.h"
#include "platform/net.h"
#include "settings/client_state.h"
#include "settings/options.h"
#include "support/picture_check.h"
#include "support/png_writer.h"

namespace messenger_picture_test {
namespace {

// Four letters in the list form ParseMailList reads: a number line, then To, From, Date, Subject
// and Read. Three are addressed to 7@x and one to 8@x. Letters 12 and 13 carry Read: 0, so loading
// this text is what gives the icon its unread mail.
constexpr char16_t kList[] =
    u"11\r\nTo: <7@x> \"Ann\" ()\r\nFrom: <b@x> \"Bob Reed\" (x)\r\nDate: Mon Jul 15 12:00:00 2005 GMT\r\n"
    u"Subject: Ferry times\r\nRead: 1\r\n"
    u"12\r\nTo: <7@x> \"Ann\" ()\r\nFrom: <c@x> \"Cora Vale\" (x)\r\nDate: Tue Jul 16 09:30:00 2005 GMT\r\n"
    u"Subject: The old road\r\nRead: 0\r\n"
    u"13\r\nTo: <7@x> \"Ann\" ()\r\nFrom: <d@x> \"Dee\" (x)\r\nDate: Wed Jul 17 18:00:00 2005 GMT\r\n"
    u"Subject: Lanterns\r\nRead: 0\r\n"
    u"14\r\nTo: <8@x> \"Tom\" ()\r\nFrom: <e@x> \"Eli\" (x)\r\nDate: Thu Jul 18 08:00:00 2005 GMT\r\n"
    u"Subject: Guild hall\r\nRead: 1\r\n";

// Holds the state the pictures depend on: gump art, hues, empty mail stores, fixed character and
// shard names, and a GM service socket. The far end of the socket pair stays open in m_Peer but is
// never read or answered, so no reply can change a window between two pictures.
class MessengerPicture : public HtmlTest {
protected:
    void SetUp() override {
        HtmlTest::SetUp();
        AddFrontEndGumpArt(InstallGumpArtImage);
        AddHtmlGumpArt(InstallGumpArtImage);
        AddPartyGumpArt(InstallGumpArtImage);
        AddItemPropsGumpArt(InstallGumpArtImage);
        AddOptionsGumpArt(InstallGumpArtImage);
        AddMessengerGumpArt(InstallGumpArtImage);
        g_OptionUseToolTips = 0;
        // Disabled buttons are drawn in a hue.
        LoadFixtureHues();
        ClearMailStore();
        ClearMailAddresses();
        g_GMSSock = new CGMSSock;
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        // The near end is handed to g_GMSSock, which is why TearDown closes only m_Peer itself.
        g_GMSSock->AdoptSocket(mine);
        g_MessengerAccountNumber = 77;
        std::snprintf(g_CharacterName, sizeof g_CharacterName, "Ann");
        std::snprintf(g_ShardName, sizeof g_ShardName, "Moorside");
    }
    void TearDown() override {
        // The windows go before the socket object, because closing a messenger window can still
        // queue a goodbye line on g_GMSSock.
        CloseAllGumps();
        RunDeferredGumpDeletes();
        delete g_GMSSock;
        g_GMSSock = nullptr;
        platform::CloseSocket(m_Peer);
        ClearMailStore();
        ClearMailAddresses();
        g_MessengerAccountNumber = -1;
        g_CharacterName[0] = g_ShardName[0] = 0;
        HtmlTest::TearDown();
    }
    // Runs the deferred deletes first, so that gumps already closed are gone before the layer is
    // painted. The picture's size is the difference of the edges: Rect{0, 0, 540, 360} gives 540
    // by 360 pixels. Returning the AssertionResult lets EXPECT_TRUE print why a picture differs.
    static ::testing::AssertionResult Shot(const std::string& name, const Rect& cut) {
        RunDeferredGumpDeletes();
        const std::vector<uint16_t> pixels = PaintGumpLayer(cut);
        return MatchesCommittedPicture(name, cut.right - cut.left, cut.bottom - cut.top,
                                       PixelsToRgb(pixels, false));
    }
    // Fills both stores through the parsers with no traffic on the socket, then sets status 2 by
    // hand, the status a list that has arrived would bring.
    static void LoadList() {
        ParseMailList(kList);
        ParseMailAddressList(
            u"<6@x> \"Amy\" (\x02)\r\n<5@x> \"Zed Hay\" (ferryman)\r\n<9@x> \"Bob Reed\" ()\r\n");
        g_MessengerStatus = 2;
    }
    int m_Peer = -1;
};

TEST_F(MessengerPicture, SkinsBoxesAndIcons) {
    // Each window is 320 by 160, so the four tile 640 by 320. The 80 rows left at the bottom of
    // the first cut hold the minimized icon at y 340.
    const int32_t places[4][2] = {{0, 0}, {320, 0}, {0, 160}, {320, 160}};
    for (int32_t skin = 0; skin < 4; ++skin) {
        auto* window = new CMessengerGump(skin);
        CGump::Attach(window, nullptr, 0);
        window->m_X = places[skin][0];
        window->m_Y = places[skin][1];
        window->SetTitle(u"Skin " + std::u16string(1, static_cast<char16_t>(u'0' + skin)));
        window->SetRow(kRowTo, true, u"Ann");
        window->SetRow(kRowFrom, true, u"Bob Reed");
        window->SetRow(kRowSubject, true, u"Ferry times");
        window->CreateFrameButton(2, 0);
        window->CreateFrameButton(3, 1);
        window->CreateFrameButton(4, 5);
        window->Relayout(320, 160);
    }
    // The mail store is still empty here, so this icon shows the state without unread mail;
    // loading the list any earlier would change the picture.
    auto* idle = new CMessengerGump(0);
    CGump::Attach(idle, nullptr, 0);
    idle->Relayout(320, 160);
    idle->Minimize();
    idle->MoveTo(20, 340, 1, nullptr, 0);
    EXPECT_TRUE(Shot("messenger_skins", Rect{0, 0, 640, 400}));
    // Open gumps stay in the layer, so without this the skins would be painted behind the boxes of
    // the next picture.
    CloseAllGumps();
    RunDeferredGumpDeletes();
    // Unlike CMessengerGump above, the boxes need no Attach call here, and CloseAllGumps in
    // TearDown disposes of them. They stand two by two with gaps between, the lowest edge at y
    // 350, inside the 540 by 360 cut.
    new CMessengerQuestionGump(nullptr, 0, 0, 260, 190, 8, u"Are you sure you want to delete this message?",
                               0);
    new CMessengerQuestionGump(
        nullptr, 270, 0, 260, 190, 9,
        u"This will permanently delete the greeting card you gave Bob Reed. Are you sure "
        u"you want to do this?",
        1);
    new CMessengerNoticeGump(nullptr, 0, 200, 260, 140, 0, u"The GM has ended this chat session.");
    new CMessengerEditTextGump(nullptr, 270, 200, 250, 150, 11, u"Zed Hay", u"ferryman");
    EXPECT_TRUE(Shot("messenger_boxes", Rect{0, 0, 540, 360}));
    // With unread mail the icon changes.
    LoadList();
    // Takes the same skin and the same steps as the idle window, so only the unread letters 12 and
    // 13 can make the icon differ.
    auto* waiting = new CMessengerGump(0);
    CGump::Attach(waiting, nullptr, 0);
    waiting->Relayout(320, 160);
    waiting->Minimize();
    waiting->MoveTo(0, 0, 1, nullptr, 0);
    EXPECT_TRUE(Shot("messenger_icon_unread", Rect{0, 0, 40, 28}));
}

// One window serves all five pictures. The status is a plain global that the window does not
// watch, so each change is followed by a redraw of the list.
TEST_F(MessengerPicture, TheMessagesWindowInEachStatus) {
    auto* window = new CMessengerMessagesGump(0, 0, 400, 300);
    const Rect cut{0, 0, 400, 300};
    const struct {
        int32_t status;
        const char* name;
    } statuses[] = {{0, "messenger_unavailable"}, {1, "messenger_waiting"}, {3, "messenger_processing"}};
    for (const auto& s : statuses) {
        g_MessengerStatus = s.status;
        window->m_MailList->Redraw();
        EXPECT_TRUE(Shot(s.name, cut)) << s.name;
    }
    // Status 2 with an empty store is a list that arrived without letters, so this picture has to
    // come before LoadList.
    g_MessengerStatus = 2;
    window->m_MailList->Redraw();
    EXPECT_TRUE(Shot("messenger_no_messages", cut));
    LoadList();
    // Both ends belong to the range, so 1 to 2 selects two letters. The fields are written
    // directly, and the Relayout below brings the selection into the picture.
    window->m_MailList->m_SelectionStart = 1;
    window->m_MailList->m_SelectionEnd = 2;
    window->Relayout(0, 0);
    EXPECT_TRUE(Shot("messenger_range", cut));
}

TEST_F(MessengerPicture, QuotedReplyReadMessageAndAddressBook) {
    LoadList();
    // With the body present and hasBody set, the letter can be quoted and read without asking the
    // service, which would never answer here.
    g_MailMessages[1]->body = u"Meet me where the <B>old road</B> crosses the marsh.";
    g_MailMessages[1]->hasBody = 1;
    auto* window = new CMessengerMessagesGump(0, 0, 400, 300);
    new CMessengerComposeGump(window, 0, 0, 450, 300, -1, 1, -1);
    EXPECT_TRUE(Shot("messenger_reply", Rect{0, 0, 450, 300}));
    CloseAllGumps();
    RunDeferredGumpDeletes();
    // The deletes have freed the earlier window, so the pointer must be renewed before the read
    // window receives it. The mail stores outlive the gumps, and letter 1 keeps its body.
    window = new CMessengerMessagesGump(0, 0, 400, 300);
    new CMessengerReadGump(window, 0, 0, 450, 300, 1);
    EXPECT_TRUE(Shot("messenger_read", Rect{0, 0, 450, 300}));
    CloseAllGumps();
    RunDeferredGumpDeletes();
    auto* book = new CMessengerAddressBookGump(nullptr, 0, 0, 400, 400);
    book->m_AddressList->ClickEntry(1);
    EXPECT_TRUE(Shot("messenger_address_book", Rect{0, 0, 400, 400}));
}

} // namespace
} // namespace messenger_picture_test
