// The messenger and GM chat end to end on the headless backend: the player logs in to the test
// server's example world with the GM service's settings, the client connects to the test
// server's GM-service listener with its mailbox and its GM plugged in as the test server
// program plugs them, and scripted clicks and keys drive the windows. The mailbox: "Mail" waits,
// then lists; a reply without a body asks for it and opens on arrival; a range of three deletes
// in order; compose by the picker; closing says goodbye; without the service, the notice; the
// address book, fetched on the new-address notice of each connection, in the book and the
// picker. The web window: the start page, an unknown page, the history button, and the goodbye
// line only while in the game. GM chat: the request and its yes, a line out and back, the GM's
// end, the close button's one end, and a window that was open reopening from the desktop. The
// default world's own ways to each: the installation's Alt+M macro opens the mail, and saying
// "gm" has the test server's GM ask for a chat.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/text_utf16.h"
#include "community/gm_chat_gump.h"
#include "community/gm_service.h"
#include "community/mail_list.h"
#include "community/mail_store.h"
#include "community/messenger.h"
#include "community/messenger_gump.h"
#include "community/messenger_messages.h"
#include "community/messenger_windows.h"
#include "frontend/frontend_func.h"
#include "frontend/login_state.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/gump_list.h"
#include "gump/html_gump.h"
#include "gump/text_list.h"
#include "net/network_poll.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "support/scripted_input.h"
#include "tools/make_install/synthetic_world.h"
#include "tools/testserver/gm_listener.h"
#include "tools/testserver/gm_mailbox.h"
#include "windows/desktop_layout.h"
#include "windows/macros.h"
#include "windows/speech_entry.h"
#include "windows/window_func.h"
#include "world_entry_support.h"

namespace messenger_end_to_end_test {
namespace {

using platform::EventKind;

class MessengerEndToEnd : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        // As the start-up makes it.
        g_GMSSock = new CGMSSock;
        ASSERT_TRUE(LoadTestScenario("example.txt", m_Scenario));
        m_Server = std::make_unique<CScriptedServer>(m_Scenario);
        ASSERT_TRUE(m_Server->Start());
        ASSERT_TRUE(m_GM.Start());
        testserver::PlugGMService(m_GM, m_Mailbox, m_Chat);
        // As the start-up loads them: the GM chat's input line types only the fonts' glyphs.
        LoadUnicodeFonts();
    }
    void TearDown() override {
        g_SpeechEntry = nullptr;
        FreeMacros();
        CloseAllGumps();
        RunDeferredGumpDeletes();
        delete g_GMSSock;
        g_GMSSock = nullptr;
        ClearMailStore();
        ClearMailAddresses();
        g_MessengerAccountSetting = -1;
        g_MessengerAccountNumber = -1;
        SetGMServiceAddressSetting(nullptr);
        ResetUnicodeFonts();
        WorldEntryTest::TearDown();
    }
    // Logs in with the service's settings (or without them) and waits for the service's first line.
    void EnterWorld(bool withService = true) {
        if (withService) {
            SetGMServiceAddressSetting(("127.0.0.1," + std::to_string(m_GM.Port())).c_str());
            g_MessengerAccountSetting = 7;
        }
        UseLoginServers({m_Server->LoginPort()});
        StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
        ASSERT_TRUE(LogInThroughFrontEnd(*m_Server, 0));
        if (withService) {
            ASSERT_TRUE(Run([&] { return m_GM.ConnectedCount() == 1; }));
        }
    }
    // The client's connections, the game server and the GM service, as the main loop runs
    // them, until done or the time is up.
    bool Run(const std::function<bool()>& done, int32_t timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            PollConnections();
            if (g_GMSSock) g_GMSSock->Poll();
            m_Server->Pump(1);
            // As the test server program does: what the player's sayings asked of the service.
            for (const std::string& line : m_Server->TakeGMServiceLines())
                m_GM.SendToAll(WidenGMServiceText(line));
            m_GM.Pump(1);
            RunMacroStep();
            RunDeferredGumpDeletes();
        }
        return done();
    }
    // A little more of the same, for what should not happen.
    void Settle() {
        Run([] { return false; }, 200);
    }
    // The installation's Alt+M macro, started as the key starts it.
    static void StartAltM() {
        int32_t position = 0;
        const CMacro* mail = g_MacroList;
        for (; mail && !(mail->virtualKey == 'M' && mail->alt && !mail->ctrl && !mail->shift);
             mail = mail->next)
            ++position;
        ASSERT_NE(mail, nullptr) << "no Alt+M macro";
        ASSERT_EQ(mail->actionCount, 1u);
        StartMacro(position);
    }
    // The lines the service received that start with the prefix.
    std::vector<std::u16string> Sent(std::u16string_view prefix) const {
        return m_GM.LinesStartingWith(prefix);
    }
    // A left click in the middle of the gump, through the main window's mouse entry points.
    static void Click(const CGump* gump) {
        ASSERT_NE(gump, nullptr);
        int32_t x = 0, y = 0;
        gump->GetScreenPosition(x, y);
        x += gump->m_Width / 2;
        y += gump->m_Height / 2;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
        RunDeferredGumpDeletes();
    }
    static void Press(const CMessengerGump* window, int32_t type) {
        ASSERT_NE(window, nullptr);
        Click(window->m_Parts[type]);
    }
    template <class Box> static Box* TopBox() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (auto* box = dynamic_cast<Box*>(gump)) return box;
        return nullptr;
    }
    static std::vector<std::u16string> Messages(const CGMChatGump* window) {
        std::vector<std::u16string> lines;
        for (int32_t n = 0; n < window->m_MessageList->LineCount(); ++n)
            lines.push_back(window->m_MessageList->Line(n).text);
        return lines;
    }

    Scenario m_Scenario;
    std::unique_ptr<CScriptedServer> m_Server;
    CGMServiceListener m_GM;
    testserver::CGMMailbox m_Mailbox{7};
    testserver::CGMChatScript m_Chat;
    CSpeechEntry m_Speech;
};

TEST_F(MessengerEndToEnd, TheMailboxListsReadsRepliesDeletesComposesAndSaysGoodbye) {
    EnterWorld();
    // "Mail": the window asks for the list and waits for it.
    EXPECT_TRUE(Sent(u"/s ").empty());
    OpenMacroWindow(9);
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_MessengerStatus, 1); // "Waiting for messages..."
    EXPECT_EQ(MailMessageCount(), 0);
    ASSERT_TRUE(Run([] { return g_MessengerStatus == 2 && MailMessageCount() == 3; }));
    EXPECT_EQ(Sent(u"/s "), std::vector<std::u16string>{u"/s \r\n"});

    // Reply to a letter whose body is not here: "/r " asks, nothing opens until it arrives.
    const int32_t cora = FindMailByNumber(3);
    ASSERT_GE(cora, 0);
    ASSERT_FALSE(g_MailMessages[static_cast<size_t>(cora)]->hasBody);
    window->m_MailList->ClickMessage(cora);
    Press(window, 7);
    EXPECT_EQ(g_MessengerComposeGump, nullptr);
    ASSERT_TRUE(Run([] { return g_MessengerComposeGump != nullptr; }));
    EXPECT_EQ(Sent(u"/r "), std::vector<std::u16string>{u"/r 3\r\n"});
    EXPECT_EQ(g_MessengerComposeGump->Title(), u"Reply To Message");
    // The reply marks the letter read on the service.
    ASSERT_TRUE(Run([&] { return m_Mailbox.m_Messages[2].read == 1; }));
    Press(g_MessengerComposeGump, 2);
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_MessengerComposeGump, nullptr);

    // A new message by the picker: Send stays off until a recipient is picked and the body typed.
    // (The first list's new-address notice had the client fetch the address book.)
    ASSERT_TRUE(Run([] { return MailAddressCount() == 3; }));
    Press(window, 12);
    CMessengerComposeGump* compose = g_MessengerComposeGump;
    ASSERT_NE(compose, nullptr);
    compose->UpdateButtonStates();
    EXPECT_NE(compose->m_Parts[6]->m_Disabled, 0);
    compose->OnCommand(50); // a click on the recipient view
    ASSERT_NE(g_MessengerAddressPickerGump, nullptr);
    int32_t bob = -1;
    for (int32_t i = 0; i < MailAddressCount(); ++i)
        if (g_MailAddresses[static_cast<size_t>(i)]->name == u"Bob Reed") bob = i;
    ASSERT_GE(bob, 0);
    g_MessengerAddressPickerGump->m_AddressList->ClickEntry(bob);
    Press(g_MessengerAddressPickerGump, 3);
    EXPECT_EQ(g_MessengerAddressPickerGump, nullptr);
    compose->UpdateButtonStates();
    EXPECT_NE(compose->m_Parts[6]->m_Disabled, 0);
    compose->m_BodyView->BeginEdit();
    compose->m_BodyView->OnKey(u'k');
    compose->UpdateButtonStates();
    EXPECT_EQ(compose->m_Parts[6]->m_Disabled, 0);
    Press(compose, 6);
    EXPECT_EQ(g_MessengerComposeGump, nullptr);
    ASSERT_TRUE(Run([&] { return !Sent(u"/x\r\n").empty(); }));
    EXPECT_TRUE(Sent(u"/x\r\n")[0].starts_with(u"/x\r\nTo: <12@messenger.quellmoor.net> \"Bob Reed\""));

    // Deleting a range of three: one question, then three "/o " in list order (after the one
    // that deleted the new-address notice).
    ASSERT_EQ(MailMessageCount(), 3);
    std::vector<std::u16string> expected = Sent(u"/o ");
    ASSERT_EQ(expected.size(), 1u);
    for (int32_t i = 0; i < 3; ++i)
        expected.push_back(
            u"/o " + WidenString(std::to_string(g_MailMessages[static_cast<size_t>(i)]->number)) + u"\r\n");
    window->m_MailList->m_SelectionStart = 0;
    window->m_MailList->m_SelectionEnd = 2;
    Press(window, 8);
    // The window's own question is its child, not a top-level box.
    EXPECT_EQ(TopBox<CMessengerQuestionGump>(), nullptr);
    CMessengerQuestionGump* box = nullptr;
    for (CGump* child = window->m_FirstChild; child; child = child->m_Next)
        if (auto* found = dynamic_cast<CMessengerQuestionGump*>(child)) box = found;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_Code, 47);
    Press(box, 3);
    ASSERT_TRUE(Run([&] { return Sent(u"/o ").size() == 4; }));
    EXPECT_EQ(Sent(u"/o "), expected);
    EXPECT_EQ(MailMessageCount(), 0);

    // An open compose window closes with the messages window, which says goodbye once. (The
    // compose window covers the messages window's close button: pressed as the player would
    // after moving it aside.)
    Press(window, 12);
    ASSERT_NE(g_MessengerComposeGump, nullptr);
    window->m_Parts[2]->OnLeftDown(1, 1);
    window->m_Parts[2]->OnLeftUp(1, 1);
    RunDeferredGumpDeletes();
    EXPECT_EQ(MessengerMessagesWindow(), nullptr);
    EXPECT_EQ(g_MessengerComposeGump, nullptr);
    ASSERT_TRUE(Run([&] { return !Sent(u"/y ").empty(); }));
    Settle();
    EXPECT_EQ(Sent(u"/y "), std::vector<std::u16string>{u"/y \r\n"});
}

TEST_F(MessengerEndToEnd, WithoutTheServiceMailSaysSoAndKeepsTheWindow) {
    EnterWorld(false);
    OpenMacroWindow(9);
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_MessengerStatus, 0); // "Quell Messenger not available"
    Press(window, 12);
    CMessengerComposeGump* compose = g_MessengerComposeGump;
    ASSERT_NE(compose, nullptr);
    CMailAddress bob;
    bob.address = u"12@messenger.quellmoor.net";
    bob.name = u"Bob Reed";
    compose->m_Recipient = bob;
    compose->m_HasRecipient = true;
    compose->m_BodyView->BeginEdit();
    compose->m_BodyView->OnKey(u'k');
    Press(compose, 6);
    EXPECT_EQ(g_MessengerComposeGump, compose);
    bool told = false;
    for (CGump* child = compose->m_FirstChild; child; child = child->m_Next)
        if (auto* notice = dynamic_cast<CMessengerNoticeGump*>(child))
            told = notice->BodyText() == kMessengerUnavailable;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (auto* notice = dynamic_cast<CMessengerNoticeGump*>(gump))
            told = told || notice->BodyText() == kMessengerUnavailable;
    EXPECT_TRUE(told);
    EXPECT_EQ(m_GM.ClientCount(), 0u);
}

TEST_F(MessengerEndToEnd, TheWebWindowShowsPagesGoesBackAndSaysGoodbyeOnlyInTheGame) {
    EnterWorld();
    ShowMessengerWebWindow();
    ASSERT_NE(g_MessengerWebGump, nullptr);
    ASSERT_TRUE(
        Run([] { return g_MessengerWebGump && g_MessengerWebGump->Title() == u"Quellmoor Messenger"; }));
    // A page the service does not know: "/f".
    SendGMServiceWideText(1, u"http://elsewhere/");
    ASSERT_TRUE(
        Run([] { return g_MessengerWebGump->m_BodyView->GetText() == u"Cannot load the requested page."; }));
    // The history button asks for the newest remembered page again.
    const size_t before = Sent(u"/g ").size();
    g_MessengerWebGump->UpdateButtonStates();
    ASSERT_NE(g_MessengerWebGump->m_Parts[5], nullptr);
    EXPECT_EQ(g_MessengerWebGump->m_Parts[5]->m_Disabled, 0);
    Press(g_MessengerWebGump, 5);
    ASSERT_TRUE(Run([&] { return Sent(u"/g ").size() == before + 1; }));
    EXPECT_EQ(Sent(u"/g ").back(), u"/g http://www.quellmoor.net/messenger/\r\n");
    // Closing in the game says "leaving"; out of the game it says nothing.
    Press(g_MessengerWebGump, 2);
    EXPECT_EQ(g_MessengerWebGump, nullptr);
    ASSERT_TRUE(Run([&] { return Sent(u"ECHO: ").size() == 1; }));
    EXPECT_EQ(Sent(u"ECHO: ")[0], u"ECHO: leaving\r\n");
    ShowMessengerWebWindow();
    ASSERT_NE(g_MessengerWebGump, nullptr);
    g_GameViewActive = 0;
    delete g_MessengerWebGump;
    g_GameViewActive = 1;
    Settle();
    EXPECT_EQ(Sent(u"ECHO: ").size(), 1u);
}

TEST_F(MessengerEndToEnd, AGMChatFromRequestToEnd) {
    EnterWorld();
    // The GM asks; yes opens the window, which tells the service once; the GM greets.
    m_GM.SendToAll(m_Chat.RequestLine());
    ASSERT_TRUE(Run([] { return TopBox<CMessengerQuestionGump>() != nullptr; }));
    CMessengerQuestionGump* question = TopBox<CMessengerQuestionGump>();
    EXPECT_EQ(question->BodyText(), u"A GM is requesting a chat session.");
    Press(question, 3);
    ASSERT_NE(g_GMChatGump, nullptr);
    CGMChatGump* window = g_GMChatGump;
    ASSERT_TRUE(Run([&] { return Messages(window).size() == 2; }));
    EXPECT_EQ(Sent(u"/i "), std::vector<std::u16string>{u"/i 7 Gwen\r\n"});
    EXPECT_EQ(Messages(window)[1], u"Gwen: Hello, how can I help?");

    // Enter sends the typed line; it shows once it comes back.
    for (char16_t c : std::u16string(u"hello"))
        window->OnKey(c);
    window->OnKey(13);
    EXPECT_EQ(Messages(window).size(), 2u);
    ASSERT_TRUE(Run([&] { return Messages(window).size() == 3; }));
    EXPECT_EQ(Sent(u"/m "), std::vector<std::u16string>{u"/m 7 Gwen hello\r\n"});
    EXPECT_EQ(Messages(window)[2], u"You: hello");

    // The GM ends it: the notice over the window's middle, the window gone, one "/e " sent.
    window->MoveTo(60, 40, 1, nullptr, 0);
    window->Resize(320, 240, 0);
    for (char16_t c : std::u16string(u"bye"))
        window->OnKey(c);
    window->OnKey(13);
    ASSERT_TRUE(Run([] { return g_GMChatGump == nullptr; }));
    CMessengerNoticeGump* notice = TopBox<CMessengerNoticeGump>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->BodyText(), u"The GM has ended this chat session.");
    EXPECT_EQ(notice->m_X, 60 + 160 - 75);
    EXPECT_EQ(notice->m_Y, 40 + 120 - 50);
    Press(notice, 3);
    EXPECT_EQ(TopBox<CMessengerNoticeGump>(), nullptr);
    ASSERT_TRUE(Run([&] { return Sent(u"/e ").size() == 1; }));

    // A second session closed by its close button ends it once.
    m_GM.SendToAll(m_Chat.RequestLine());
    ASSERT_TRUE(Run([] { return TopBox<CMessengerQuestionGump>() != nullptr; }));
    Press(TopBox<CMessengerQuestionGump>(), 3);
    ASSERT_NE(g_GMChatGump, nullptr);
    Click(g_GMChatGump->m_CloseButton);
    EXPECT_EQ(g_GMChatGump, nullptr);
    ASSERT_TRUE(Run([&] { return Sent(u"/e ").size() == 2; }));
    Settle();
    EXPECT_EQ(Sent(u"/e "), (std::vector<std::u16string>{u"/e 7 Gwen\r\n", u"/e 7 Gwen\r\n"}));
    EXPECT_EQ(Sent(u"/i ").size(), 2u);
}

TEST_F(MessengerEndToEnd, AGMChatWindowOpenAtLogoutReopensMinimizedAtTheNextLogin) {
    EnterWorld();
    m_GM.SendToAll(m_Chat.RequestLine());
    ASSERT_TRUE(Run([] { return TopBox<CMessengerQuestionGump>() != nullptr; }));
    Press(TopBox<CMessengerQuestionGump>(), 3);
    ASSERT_NE(g_GMChatGump, nullptr);
    g_GMChatGump->MoveTo(30, 20, 1, nullptr, 0);
    g_GMChatGump->Resize(300, 260, 0);
    g_GMChatGump->Minimize();
    const int32_t x = g_GMChatGump->m_X, y = g_GMChatGump->m_Y;
    ASSERT_TRUE(Run([&] { return Sent(u"/i ").size() == 1; }));
    // Leaving by the quit question keeps the desktop.
    LeaveThroughQuitQuestion();
    EXPECT_EQ(g_GMChatGump, nullptr);

    // Back in: the desktop asks for the window; it opens once the service's socket exists.
    ASSERT_TRUE(LogInThroughFrontEnd(*m_Server, 0));
    ASSERT_TRUE(Run([] { return g_GMChatGump != nullptr; }));
    EXPECT_EQ(g_GMChatGump->m_X, x);
    EXPECT_EQ(g_GMChatGump->m_Y, y);
    EXPECT_EQ(g_GMChatGump->m_Width, 300);
    EXPECT_EQ(g_GMChatGump->m_Height, 260);
    EXPECT_EQ(g_GMChatGump->m_Minimized, 1);
    ASSERT_TRUE(Run([&] { return Sent(u"/i ").size() == 2; }));
}

TEST_F(MessengerEndToEnd, TheDefaultWorldOpensTheMailOnAltMAndOffersGMChatOnASaying) {
    EnterWorld();
    // The installation's macros came with the world: Alt+M opens the mail, which lists the
    // mailbox's letters.
    ASSERT_NO_FATAL_FAILURE(StartAltM());
    ASSERT_TRUE(Run([] { return MessengerMessagesWindow() != nullptr && MailMessageCount() == 3; }));
    EXPECT_EQ(Sent(u"/s "), std::vector<std::u16string>{u"/s \r\n"});
    CloseAllGumps();
    RunDeferredGumpDeletes();

    // Saying "gm": the GM asks, yes opens her chat window and she greets.
    g_SpeechEntry = &m_Speech;
    Type("gm");
    Key(13);
    ASSERT_TRUE(Run([] { return TopBox<CMessengerQuestionGump>() != nullptr; }));
    EXPECT_EQ(TopBox<CMessengerQuestionGump>()->BodyText(), u"A GM is requesting a chat session.");
    Press(TopBox<CMessengerQuestionGump>(), 3);
    ASSERT_NE(g_GMChatGump, nullptr);
    CGMChatGump* window = g_GMChatGump;
    ASSERT_TRUE(Run([&] { return Messages(window).size() == 2; }));
    EXPECT_EQ(Messages(window)[1], u"Gwen: Hello, how can I help?");
}

// The example world as the test server program serves it, with the scenario's lines for each
// client that connects: the service asks for the list at once, whose new-address notice has the
// client delete the notice and fetch the address book, so the address book and the compose
// window's picker hold the three without anyone asking. A later list carries no notice; the next
// login's connection gets one again, since the logout emptied the address book.
TEST_F(MessengerEndToEnd, TheExampleWorldsAddressBookArrivesThroughTheServicesNotice) {
    for (const std::string& line : m_Scenario.gmLines)
        m_GM.ScriptOnConnect(WidenGMServiceText(line));
    EnterWorld();
    ASSERT_TRUE(Run([] { return MailAddressCount() == 3; }));
    const std::vector<std::u16string> fetched = Sent(u"/b ");
    EXPECT_EQ(fetched, std::vector<std::u16string>{u"/b \r\n"});
    // The notice was deleted before the book was asked for, and it is not a message.
    const std::vector<CGMServiceListener::ClientLine>& lines = m_GM.ClientLines();
    const auto deleted =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.line.starts_with(u"/o "); });
    const auto asked =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.line.starts_with(u"/b "); });
    ASSERT_NE(deleted, lines.end());
    EXPECT_LT(deleted, asked);
    EXPECT_EQ(MailMessageCount(), 3);
    EXPECT_EQ(FindMailByNumber(ParseWideInt(deleted->line.c_str() + 3)), -1);

    // Alt+M: the list shows the three letters; its own list brings no second notice.
    ASSERT_NO_FATAL_FAILURE(StartAltM());
    ASSERT_TRUE(Run([&] { return MessengerMessagesWindow() != nullptr && Sent(u"/s ").size() == 2; }));
    ASSERT_TRUE(Run([] { return g_MessengerStatus == 2; }));
    CMessengerMessagesGump* window = MessengerMessagesWindow();
    ASSERT_EQ(window->m_MailList->m_GroupRows.size(), 1u);
    EXPECT_EQ(window->m_MailList->m_GroupRows[0]->GetText(), u"3 Messages for You");

    // "+": the address book, the account's own entry first.
    const auto rowTexts = [](const CMailAddressListGump* list) {
        std::vector<std::u16string> texts;
        for (const CMailRowGump* row : list->m_Rows)
            texts.push_back(row->GetText());
        return texts;
    };
    const std::vector<std::u16string> book{u"Quellmoor Post", u"Bob Reed (ferryman)", u"Cora Vale"};
    Press(window, 13);
    ASSERT_NE(g_MessengerAddressBookGump, nullptr);
    EXPECT_EQ(rowTexts(g_MessengerAddressBookGump->m_AddressList), book);
    Press(g_MessengerAddressBookGump, 2);
    EXPECT_EQ(g_MessengerAddressBookGump, nullptr);

    // New, then the recipient line: the picker holds the same three.
    Press(window, 12);
    ASSERT_NE(g_MessengerComposeGump, nullptr);
    Click(g_MessengerComposeGump->m_RecipientView);
    ASSERT_NE(g_MessengerAddressPickerGump, nullptr);
    EXPECT_EQ(rowTexts(g_MessengerAddressPickerGump->m_AddressList), book);
    Settle();
    EXPECT_EQ(Sent(u"/b ").size(), 1u);

    // Out and back in: the book is emptied with the logout and comes again with the new
    // connection's notice.
    LeaveThroughQuitQuestion();
    EXPECT_EQ(MailAddressCount(), 0);
    ASSERT_TRUE(LogInThroughFrontEnd(*m_Server, 0));
    ASSERT_TRUE(Run([] { return MailAddressCount() == 3; }));
    EXPECT_EQ(Sent(u"/b ").size(), 2u);
    EXPECT_EQ(Sent(u"/o ").size(), 2u);
    EXPECT_NE(Sent(u"/o ")[0], Sent(u"/o ")[1]);
}

TEST(MessengerSender, TheDefaultCharactersSlotNameComesFirst) {
    struct Case {
        int32_t defaultChar;
        const char* slotName; // in slot 2 (key 2)
        const char16_t* expected;
    };
    const Case cases[] = {
        {2, "Wren Ashby", u"Wren Ashby of Lakeshire"}, // the list's name, not the setting's
        {2, "", u"Ansel of Lakeshire"},                // an empty slot: the player name setting
        {4, "Wren Ashby", u"Ansel of Lakeshire"},      // the default is a slot the list left empty
        {-1, "Wren Ashby", u"Ansel of Lakeshire"},
    };
    for (const Case& c : cases) {
        ClearCharacterSlots();
        g_CharacterSlotKeys[2] = 2;
        std::snprintf(g_CharacterSlotNames[2], sizeof g_CharacterSlotNames[2], "%s", c.slotName);
        g_ConfigDefaultChar = c.defaultChar;
        std::snprintf(g_CharacterName, sizeof g_CharacterName, "Ansel");
        std::snprintf(g_ShardName, sizeof g_ShardName, "Lakeshire");
        EXPECT_EQ(MessengerSenderName(false), c.expected) << c.defaultChar << " " << c.slotName;
    }
    // A slot name that fills its record without a terminator is read to the record's end only.
    std::memset(g_CharacterSlotNames[2], 'a', sizeof g_CharacterSlotNames[2]);
    g_ConfigDefaultChar = 2;
    EXPECT_EQ(DefaultCharacterSlotName(), std::string(sizeof g_CharacterSlotNames[2], 'a'));
    std::snprintf(g_AccountName, sizeof g_AccountName, "acct");
    EXPECT_EQ(MessengerSenderName(true), u"acct");
    ClearCharacterSlots();
    g_ConfigDefaultChar = 0;
    g_CharacterName[0] = g_ShardName[0] = g_AccountName[0] = 0;
}

} // namespace
} // namespace messenger_end_to_end_test
