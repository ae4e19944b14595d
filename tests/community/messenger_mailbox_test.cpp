// The messenger end to end against the test server's mailbox on a loopback socket pair: the
// client's lines travel the real socket and poll, the mailbox answers them as the GM service
// would, and the windows react to what comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "platform/net.h"
#include "support/scripted_input.h"
#include "tools/testserver/gm_mailbox.h"

namespace messenger_mailbox_test {
namespace {

class MailboxPeer : public HtmlTest {
protected:
    void SetUp() override {
        HtmlTest::SetUp();
        AddFrontEndGumpArt(InstallGumpArtImage);
        AddHtmlGumpArt(InstallGumpArtImage);
        AddPartyGumpArt(InstallGumpArtImage);
        AddItemPropsGumpArt(InstallGumpArtImage);
        AddOptionsGumpArt(InstallGumpArtImage);
        AddMessengerGumpArt(InstallGumpArtImage);
        ClearMailStore();
        ClearMailAddresses();
        g_GMSSock = new CGMSSock;
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        g_GMSSock->AdoptSocket(mine);
        platform::SetSocketBlocking(m_Peer, false);
        g_MessengerAccountNumber = 7;
        SetGMServiceNoticeSink([](const char16_t*) {});
    }
    void TearDown() override {
        CloseAllGumps();
        RunDeferredGumpDeletes();
        delete g_GMSSock;
        g_GMSSock = nullptr;
        platform::CloseSocket(m_Peer);
        ClearMailStore();
        ClearMailAddresses();
        g_MessengerAccountNumber = -1;
        SetGMServiceNoticeSink(nullptr);
        HtmlTest::TearDown();
    }
    // Rounds of: the client sends, the mailbox reads and answers, the client reads and handles.
    void Pump() {
        for (int round = 0; round < 6; ++round) {
            g_GMSSock->Poll();
            uint8_t buffer[65536];
            while (true) {
                const platform::IoResult r = platform::ReceiveSocket(m_Peer, buffer);
                if (r.status != platform::IoStatus::Ok || r.count == 0) break;
                m_Incoming.insert(m_Incoming.end(), buffer, buffer + r.count);
            }
            size_t start = 0;
            for (size_t i = 0; i + 1 < m_Incoming.size(); i += 2) {
                if (m_Incoming[i] || m_Incoming[i + 1]) continue;
                std::u16string line;
                for (size_t k = start; k < i; k += 2)
                    line.push_back(static_cast<char16_t>(m_Incoming[k] | (m_Incoming[k + 1] << 8)));
                for (const std::u16string& reply : m_Mailbox.Answer(line)) {
                    std::vector<uint8_t> bytes;
                    for (const char16_t c : reply) {
                        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
                        bytes.push_back(static_cast<uint8_t>(c >> 8));
                    }
                    bytes.push_back(0);
                    bytes.push_back(0);
                    platform::SendSocket(m_Peer, bytes);
                }
                start = i + 2;
            }
            m_Incoming.erase(m_Incoming.begin(), m_Incoming.begin() + static_cast<std::ptrdiff_t>(start));
            g_GMSSock->Poll();
            RunDeferredGumpDeletes();
        }
    }
    static void Press(CMessengerGump* window, int32_t type) {
        CButtonGump* part = window->m_Parts[type];
        ASSERT_NE(part, nullptr);
        part->OnLeftDown(1, 1);
        part->OnLeftUp(1, 1);
        RunDeferredGumpDeletes();
    }
    testserver::CGMMailbox m_Mailbox{7};
    std::vector<uint8_t> m_Incoming;
    int m_Peer = -1;
};

TEST_F(MailboxPeer, MailListReadReplyDeleteAndDelivery) {
    ShowMessengerMessagesWindow();
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_MessengerStatus, 1); // "Waiting for messages..." until the list arrives
    Pump();
    EXPECT_EQ(g_MessengerStatus, 2);
    ASSERT_EQ(MailMessageCount(), 3);
    // Read the unread letter from Bob: its body is fetched, then the read window opens.
    const int32_t bob = FindMailByNumber(2);
    window->m_MailList->ClickMessage(bob);
    window->m_MailList->ClickMessage(bob);
    Pump();
    ASSERT_NE(g_MessengerReadGump, nullptr);
    EXPECT_EQ(g_MessengerReadGump->m_BodyView->GetText(), u"The ferry leaves the ");
    EXPECT_EQ(m_Mailbox.m_Messages[1].read, 1);
    // Reply from the read window: the body is here, so it opens at once and goes to Bob.
    Press(g_MessengerReadGump, 7);
    ASSERT_NE(g_MessengerComposeGump, nullptr);
    EXPECT_EQ(g_MessengerComposeGump->m_Recipient.address, u"12@messenger.quellmoor.net");
    g_MessengerComposeGump->m_BodyView->BeginEdit();
    g_MessengerComposeGump->m_BodyView->OnKey(u'k');
    Press(g_MessengerComposeGump, 6);
    Pump();
    EXPECT_EQ(g_MessengerComposeGump, nullptr);
    ASSERT_FALSE(m_Mailbox.m_Received.empty());
    bool sent = false;
    for (const std::u16string& line : m_Mailbox.m_Received)
        if (line.starts_with(u"/x\r\nTo: <12@messenger.quellmoor.net> \"Bob Reed\" ()")) sent = true;
    EXPECT_TRUE(sent);
    // A mail to the account itself is delivered back into the list.
    Press(window, 12);
    CMessengerComposeGump* compose = g_MessengerComposeGump;
    ASSERT_NE(compose, nullptr);
    CMailAddress self;
    self.address = u"7@messenger.quellmoor.net";
    self.name = u"Me";
    compose->m_Recipient = self;
    compose->m_HasRecipient = true;
    compose->m_BodyView->BeginEdit();
    compose->m_BodyView->OnKey(u'x');
    Press(compose, 6);
    Pump();
    EXPECT_EQ(MailMessageCount(), 4);
    // Deleting the three letters of one group sends three deletes in order; the mailbox forgets them.
    window->m_MailList->m_SelectionStart = 0;
    window->m_MailList->m_SelectionEnd = 2;
    Press(window, 8);
    Press(static_cast<CMessengerGump*>(window->m_FirstChild), 3);
    Pump();
    EXPECT_EQ(m_Mailbox.m_Messages.size(), 1u);
    // Closing says goodbye.
    Press(window, 2);
    Pump();
    EXPECT_EQ(m_Mailbox.m_Received.back(), u"/y \r\n");
}

TEST_F(MailboxPeer, AGoneMessageFetchesTheListAgain) {
    ShowMessengerMessagesWindow();
    Pump();
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    window->m_MailList->ClickMessage(0);
    m_Mailbox.m_Messages.clear(); // gone on the service's side
    Press(window, 10);
    Pump();
    EXPECT_EQ(g_MessengerComposeGump, nullptr);
    EXPECT_EQ(MailMessageCount(), 0);
    EXPECT_EQ(g_MessengerStatus, 2);
}

TEST_F(MailboxPeer, TheAddressBookAndTheWebWindow) {
    ShowMessengerMessagesWindow();
    Pump();
    SendGMServiceWideText(2, u"");
    Pump();
    EXPECT_EQ(MailAddressCount(), 3);
    EXPECT_TRUE(g_MailAddresses[0]->marked);
    ShowMessengerWebWindow();
    Pump();
    ASSERT_NE(g_MessengerWebGump, nullptr);
    EXPECT_EQ(g_MessengerWebGump->Title(), u"Quellmoor Messenger");
    SendGMServiceWideText(1, u"http://elsewhere/");
    Pump();
    EXPECT_EQ(g_MessengerWebGump->m_BodyView->GetText(), u"Cannot load the requested page.");
}

// A quick click on a group row rebuilds the rows under the pointer: the release must still reach
// the window, or it goes on following the pointer and takes every later press for itself.
TEST_F(MailboxPeer, AQuickClickOnAGroupRowLeavesTheWindowWhereItWas) {
    ShowMessengerMessagesWindow();
    Pump();
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    ASSERT_NE(window, nullptr);
    CMailRowGump* group = nullptr;
    for (CGump* child = window->m_MailList->m_FirstChild; child; child = child->m_Next)
        if (auto* row = dynamic_cast<CMailRowGump*>(child); row && row->m_Kind == 1) group = row;
    ASSERT_NE(group, nullptr);
    const int32_t x = window->m_X + window->m_MailList->m_X + group->m_X + 20;
    const int32_t y = window->m_Y + window->m_MailList->m_Y + group->m_Y + 5;
    const int32_t windowX = window->m_X, windowY = window->m_Y;
    QuickClickAt(x, y);
    RunDeferredGumpDeletes();
    // A right press on a row of the opened group, held while the pointer moves, then let go.
    PlayMouseFrame({MouseEvent(platform::EventKind::MouseDown, x, y + 20, 3)});
    PlayMouseFrame({MouseEvent(platform::EventKind::MouseMove, x + 90, y + 100)});
    EXPECT_EQ(window->m_X, windowX);
    EXPECT_EQ(window->m_Y, windowY);
    PlayMouseFrame({MouseEvent(platform::EventKind::MouseUp, x + 90, y + 100, 3)});
    RunDeferredGumpDeletes();
    EXPECT_EQ(MessengerMessagesWindow(), nullptr);
}

} // namespace
} // namespace messenger_mailbox_test
