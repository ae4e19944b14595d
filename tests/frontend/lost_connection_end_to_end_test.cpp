// A lost connection in the middle of a game, end to end against the test server's example
// world: a target request is pending and six kinds of windows stand open (paperdoll, status,
// skills, a container, a shop and a server gump) when the server goes away. The notice's OK
// leads to the start screen; the next login shows none of the old windows, and a click in the
// new world answers no target request of the old one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/game_tick.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_list.h"
#include "net/message_builders.h"
#include "support/fake_clock.h"
#include "tools/testserver/message_writer.h"
#include "windows/desktop_layout.h"
#include "windows/paperdoll.h"
#include "windows/player_requests.h"
#include "windows/skills.h"
#include "windows/speech_entry.h"
#include "windows/status_gump.h"
#include "world/journal.h"
#include "world_entry_support.h"

namespace lost_connection_end_to_end_test {
namespace {

constexpr uint32_t kBaker = 0x100;
constexpr uint32_t kBackpack = 0x40000100;
constexpr uint32_t kTargetRequest = 0x00C0FFEE;

// The windows that show the world of a login.
bool ShowsTheWorld(const CGump* gump) {
    return gump->IsPaperdollGump() || gump->IsStatusGump() || gump->IsSkillGump() ||
           gump->IsContainerGump() || gump->IsShopGump() || gump->IsBillGump() || gump->IsGenericGump();
}

std::vector<std::string> WorldWindows() {
    std::vector<std::string> names;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (ShowsTheWorld(gump)) names.emplace_back(gump->m_TypeName);
    return names;
}

class LostConnectionEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        LoadHues();
        // The server gump's entries take only what the Unicode font draws.
        ResetUnicodeFonts();
        LoadUnicodeFonts();
        InitJournal();
        g_SpeechEntry = &m_SpeechEntry;
        m_Clock.Set(100000);
    }
    void TearDown() override {
        g_SpeechEntry = nullptr;
        FreeJournal();
        ClearHues();
        ResetUnicodeFonts();
        ResetDesktopState();
        WorldEntryTest::TearDown();
    }

    static size_t GameClient(const CScriptedServer& server) {
        const int32_t game = server.LastClient(CScriptedServer::Role::Game);
        return static_cast<size_t>(game >= 0 ? game : server.LastClient(CScriptedServer::Role::Login));
    }
    static CPaperdollGump* OwnPaperdoll() {
        return static_cast<CPaperdollGump*>(
            FindGump([](CGump* gump) { return gump->IsPaperdollGump() && gump->m_Object == g_Player; }));
    }
    // The client and the server on, with the game ticking, for a while of game time.
    void Play(CScriptedServer& server, uint32_t ms) {
        for (uint32_t played = 0; played < ms; played += 50) {
            m_Clock.Advance(50);
            GameTick(1);
            RunUntil(
                server, [] { return false; }, 2);
        }
    }

    CFakeClock m_Clock;
    CSpeechEntry m_SpeechEntry;
};

TEST_F(LostConnectionEndToEndTest, NothingOfTheLostWorldReachesTheNextLogin) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    {
        CScriptedServer server(scenario);
        ASSERT_TRUE(server.Start());
        UseLoginServers({server.LoginPort()});
        ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
        ASSERT_TRUE(
            RunUntil(server, [] { return FindObjectBySerial(kBaker) && FindObjectBySerial(kBackpack); }));

        // The six kinds of windows, each opened the way the player opens it.
        RequestOwnPaperdoll();
        ASSERT_TRUE(RunUntil(server, [] { return OwnPaperdoll() != nullptr; }));
        OwnPaperdoll()->OpenStatusCallback();
        OwnPaperdoll()->OpenSkillsCallback();
        OwnPaperdoll()->OpenBackpackCallback();
        ASSERT_TRUE(RunUntil(server, [] {
            return FindStatusGump(g_PlayerSerial) && g_SkillGump &&
                   FindGump([](CGump* gump) { return gump->IsContainerGump(); });
        }));
        SendSerialMessage(SendDoubleClick, kBaker);
        ASSERT_TRUE(
            RunUntil(server, [] { return FindGump([](CGump* gump) { return gump->IsShopGump(); }); }));
        Say("order");
        ASSERT_TRUE(
            RunUntil(server, [] { return FindGump([](CGump* gump) { return gump->IsGenericGump(); }); }));
        // The server asks for a target.
        server.Send(GameClient(server), CMessageWriter(0x6C)
                                            .Byte(0)
                                            .Dword(kTargetRequest)
                                            .Byte(0)
                                            .Dword(0)
                                            .Word(0)
                                            .Word(0)
                                            .Word(0)
                                            .Word(0)
                                            .Done());
        ASSERT_TRUE(RunUntil(server, [] { return g_TargetMode != 0; }));
        EXPECT_EQ(g_TargetRequestId, kTargetRequest);
        EXPECT_EQ(WorldWindows().size(), 7u) << "the shop comes with its bill";

        // The server goes away: nothing is owed to it any more.
        for (size_t client = 0; client < server.ClientCount(); ++client)
            server.CloseClient(client);
        ASSERT_TRUE(RunUntil(server, [] { return g_LoginProgressGump != nullptr; }));
        EXPECT_EQ(g_TargetMode, 0);
        EXPECT_EQ(g_TargetCallback, nullptr);
    }
    static_cast<CWaitingGump*>(g_LoginProgressGump.Get())->CloseNoticeBox();
    RunDeferredGumpDeletes();
    ASSERT_NE(g_MainMenuGump, nullptr);
    EXPECT_EQ(WorldWindows(), std::vector<std::string>{});

    // The next login, to a server that never asked for a target.
    CScriptedServer again(scenario);
    ASSERT_TRUE(again.Start());
    UseLoginServers({again.LoginPort()});
    ASSERT_TRUE(LogInThroughFrontEnd(again, 0));
    ASSERT_TRUE(RunUntil(again, [] { return FindObjectBySerial(kBaker) && FindObjectBySerial(kBackpack); }));
    // Long enough for what a remembered desktop would ask for to come.
    Play(again, 4000);
    EXPECT_EQ(WorldWindows(), std::vector<std::string>{});
    EXPECT_EQ(g_TargetMode, 0);

    // Whatever window came back is put away, so that the click lands on the world.
    while (CGump* window = FindGump(ShowsTheWorld))
        delete window;
    const size_t mark = again.ReceivedMessages().size();
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOn(FindObjectBySerial(kBaker), x, y));
    ClickAt(x, y);
    Play(again, 1000);
    EXPECT_TRUE(SentSince(again, mark, 0x6C).empty());
}

} // namespace
} // namespace lost_connection_end_to_end_test
