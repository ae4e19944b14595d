// A community window closed from inside one of its own entry points and opened again within the
// same call, as a macro that closes a window and opens it does: the press that closes it is a
// real click on a pane of the window. The window that ended is not found again (one window of
// its kind stands, the new one), and what its end tells the others comes before the new window
// acts: the GM service hears the old window's closing before the new one's request, and the
// chat window opens where the old one was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/data_files.h"
#include "community/chat.h"
#include "community/chat_gump.h"
#include "community/community_state.h"
#include "community/gm_chat_gump.h"
#include "community/gm_service.h"
#include "community/help.h"
#include "community/messenger_messages.h"
#include "community/messenger_windows.h"
#include "community/party.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_list.h"
#include "gump_fixture.h"
#include "platform/net.h"
#include "service_lines.h"
#include "settings/client_state.h"
#include "settings/languages_setup.h"
#include "support/gump_counts.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"

namespace window_reopen_test {
namespace {

// What the walk inside the press saw: the windows of the kind, and whether the closed one was
// among the top-level windows.
int32_t g_CountedInThePress = -1;
bool g_ClosedFoundInThePress = false;

// A pane of a window whose release closes the window as its close button does, then runs what
// the same call does next, and then walks the window list for the windows of that kind.
class CClosingPane : public CTestGump {
public:
    CClosingPane(std::function<void()> then, std::function<int32_t()> count)
        : CTestGump(20, 40, 24, 24, 0x7C00), m_Then(std::move(then)), m_Count(std::move(count)) {}
    void OnLeftUp(int32_t x, int32_t y) override {
        CTestGump::OnLeftUp(x, y);
        CGump* const closed = m_Parent;
        closed->DestroyGumpCallback();
        m_Then();
        g_CountedInThePress = m_Count();
        g_ClosedFoundInThePress = false;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            g_ClosedFoundInThePress = g_ClosedFoundInThePress || gump == closed;
    }

private:
    std::function<void()> m_Then;
    std::function<int32_t()> m_Count;
};

class WindowReopen : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        InitLanguages();
        SetClientLanguageCode("ENU");
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        LoadUnicodeFonts();
        ResetCommunityState();
        m_Sent.emplace();
        // The chat and the pages tell the server of their end only in the world.
        g_GameViewActive = 1;
    }
    void TearDown() override {
        CloseService();
        g_GameViewActive = 0;
        m_Sent.reset();
        FreeFonts();
        ResetUnicodeFonts();
        ClearHues();
        ShutdownLanguages();
        GumpTest::TearDown();
    }

    // A GM service at the other end of a socket pair.
    void OpenService() {
        g_GMSSock = new CGMSSock;
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        g_GMSSock->AdoptSocket(mine);
        m_Read = 0;
    }
    void CloseService() {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        if (m_Peer != -1) platform::CloseSocket(m_Peer);
        m_Peer = -1;
    }

    // The GM-service lines queued since the last call, each without its zero character.
    std::vector<std::u16string> ServiceLines() { return QueuedServiceLines(m_Read); }
    // The chat commands' letters sent to the game server since the last call.
    std::u16string ChatLetters() {
        std::u16string letters;
        for (const Bytes& message : m_Sent->Take())
            if (message[0] == 0xB3 && message.size() > 8)
                letters.push_back(static_cast<char16_t>(message[7] << 8 | message[8]));
        return letters;
    }

    // A click on the pane, through the mouse entry points.
    static void Click(const CGump* pane) {
        int32_t x = 0, y = 0;
        pane->GetScreenPosition(x, y);
        QuickClickAt(x + 5, y + 5);
    }

    using Bytes = std::vector<uint8_t>;
    CSettingsTestFolder m_Folder;
    std::optional<CSentMessages> m_Sent;
    int m_Peer = -1;
    int32_t m_Read = 0;
};

// The windows whose opener finds the open one and raises it: each closed from a pane of its own
// and opened again by the same press.
TEST_F(WindowReopen, AWindowClosedAndOpenedAgainInOnePressStandsOnceAsTheNewWindow) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<CGump*()> current;
        std::function<int32_t()> count;
        // What the GM service receives from the press: the old window's end, then the new one's
        // request.
        std::vector<std::u16string> lines;
    };
    // The session a GM asked for.
    const int32_t sessionId = g_GMChatSessionId;
    const std::u16string partner = g_GMChatPartnerName;
    g_GMChatSessionId = 7;
    std::fill(std::begin(g_GMChatPartnerName), std::end(g_GMChatPartnerName), u'\0');
    std::u16string_view(u"Gwen").copy(g_GMChatPartnerName, 4);
    const std::vector<Case> cases = {
        {"the GM chat window",
         ShowGMChatWindow,
         [] { return static_cast<CGMChatGump*>(g_GMChatGump); },
         CountGumpsOf<CGMChatGump>,
         {u"/e 7 Gwen\r\n", u"/i 7 Gwen\r\n"}},
        {"the messages window",
         ShowMessengerMessagesWindow,
         [] { return MessengerMessagesWindow(); },
         CountGumpsOf<CMessengerMessagesGump>,
         {u"/y \r\n", u"/s \r\n"}},
        {"the web window",
         ShowMessengerWebWindow,
         [] { return static_cast<CMessengerWebGump*>(g_MessengerWebGump); },
         CountGumpsOf<CMessengerWebGump>,
         {u"ECHO: leaving\r\n", u"/g " + std::u16string(kMessengerHomePage) + u"\r\n"}},
        {"the party window",
         OpenPartyGump,
         [] { return static_cast<CPartyGump*>(g_PartyGump); },
         CountGumpsOf<CPartyGump>,
         {}},
        {"the help window",
         OpenContextHelp,
         [] { return static_cast<CContextHelpGump*>(g_ContextHelpGump); },
         CountGumpsOf<CContextHelpGump>,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenService());
        c.open();
        CGump* const old = c.current();
        ASSERT_NE(old, nullptr);
        ServiceLines();
        g_CountedInThePress = -1;
        auto* pane = new CClosingPane(c.open, c.count);
        CGump::Attach(pane, old, 0);
        Click(pane);
        EXPECT_EQ(g_CountedInThePress, 1);
        EXPECT_FALSE(g_ClosedFoundInThePress);
        EXPECT_EQ(c.count(), 1);
        CGump* const now = c.current();
        EXPECT_NE(now, nullptr);
        EXPECT_NE(now, old);
        EXPECT_TRUE(now && now->m_Visible);
        EXPECT_EQ(ServiceLines(), c.lines);
        CloseService();
    }
    g_GMChatSessionId = sessionId;
    std::fill(std::begin(g_GMChatPartnerName), std::end(g_GMChatPartnerName), u'\0');
    partner.copy(g_GMChatPartnerName, std::size(g_GMChatPartnerName) - 1);
}

// The chat window the server opens again within the press that closed the old one opens where
// the player left the old one, and the server hears once that chat was left.
TEST_F(WindowReopen, AChatWindowOpenedWithinThePressThatClosedTheOldOneOpensWhereTheOldOneWas) {
    // Where the last chat window was, smaller than the screen (the fixture's end forgets it).
    g_ChatWindowPlacement = ChatWindowPlacement{100, 80, 400, 300, 150, 70, 0};
    OnChatEvent(1005, "ENU", u"Ann", u"");
    CChatGump* old = GetChatWindow();
    ASSERT_NE(old, nullptr);
    // Dragged by its top border.
    int32_t x = 0, y = 0;
    old->GetScreenPosition(x, y);
    x += old->m_Width / 2;
    y += 2;
    PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, x, y),
                     MouseEvent(platform::EventKind::MouseDown, x, y),
                     MouseEvent(platform::EventKind::MouseMove, x + 40, y + 30),
                     MouseEvent(platform::EventKind::MouseUp, x + 40, y + 30)});
    old = GetChatWindow();
    ASSERT_NE(old, nullptr);
    const int32_t leftX = old->m_X, leftY = old->m_Y;
    ASSERT_EQ(leftX, 140);
    ASSERT_EQ(leftY, 110);
    ChatLetters();

    g_CountedInThePress = -1;
    auto* pane = new CClosingPane([] { OnChatEvent(1005, "ENU", u"Ann", u""); }, CountGumpsOf<CChatGump>);
    CGump::Attach(pane, old, 0);
    Click(pane);
    EXPECT_EQ(g_CountedInThePress, 1);
    EXPECT_FALSE(g_ClosedFoundInThePress);
    EXPECT_EQ(CountGumpsOf<CChatGump>(), 1);
    CChatGump* const now = GetChatWindow();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, old);
    EXPECT_EQ(now->m_X, leftX);
    EXPECT_EQ(now->m_Y, leftY);
    EXPECT_EQ(ChatLetters(), u"X");
}

} // namespace
} // namespace window_reopen_test
