// The player can never be taken by another object, end to end against the test server's example
// world: the server names the player's serial in the baker's worn list, equips it on her, puts
// it into her shop container and lists it in that container's contents, then deletes all of
// them. The player still stands in the world, a walking key still sends its request and the
// menu bar's paperdoll button still asks for the paperdoll. The connection then drops, and the
// next login builds a whole world: land under the player, the player drawn, walking answered.
#include <gtest/gtest.h>

#include <vector>

#include "base/byte_order.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "support/fake_clock.h"
#include "tools/testserver/message_writer.h"
#include "windows/desktop_layout.h"
#include "windows/menubar.h"
#include "world/cell_grid.h"
#include "world/player_walk.h"
#include "world_entry_support.h"

namespace held_player_end_to_end_test {
namespace {

constexpr uint32_t kBaker = 0x100;
constexpr uint32_t kShopStock = 0x40000510; // the baker's container on layer 26
constexpr uint32_t kPaperdollBit = 0x80000000;
// The walking key of the west step (direction 6).
constexpr int32_t kWestKey = kGameKeyWalkFirst + 7;

class HeldPlayerEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        m_Clock.Set(100000);
    }
    void TearDown() override {
        ResetDesktopState();
        WorldEntryTest::TearDown();
    }

    static size_t GameClient(const CScriptedServer& server) {
        const int32_t game = server.LastClient(CScriptedServer::Role::Game);
        return static_cast<size_t>(game >= 0 ? game : server.LastClient(CScriptedServer::Role::Login));
    }

    // The hostile forms, in one go, and the deletion of everything that could hold the player.
    static void TryToTakeThePlayer(CScriptedServer& server, uint32_t player) {
        const size_t client = GameClient(server);
        // The baker again, with the player in her worn list (and on her mount layer).
        server.Send(client, CMessageWriter(0x78)
                                .Dword(kBaker)
                                .Word(400)
                                .Word(84)
                                .Word(81)
                                .Byte(0)
                                .Byte(4)
                                .Word(0)
                                .Byte(0)
                                .Byte(1)
                                .Dword(player)
                                .Word(0x1517)
                                .Byte(5)
                                .Dword(player)
                                .Word(0x3EA2)
                                .Byte(25)
                                .Dword(0)
                                .Done());
        // The player equipped on the baker.
        server.Send(
            client,
            CMessageWriter(0x2E).Dword(player).Word(0x1517).Byte(0).Byte(5).Dword(kBaker).Word(0).Done());
        // The player as an item of her shop container, and in its contents.
        server.Send(client, CMessageWriter(0x25)
                                .Dword(player)
                                .Word(0x1517)
                                .Byte(0)
                                .Word(1)
                                .Word(20)
                                .Word(20)
                                .Dword(kShopStock)
                                .Word(0)
                                .Done());
        server.Send(client, CMessageWriter(0x3C)
                                .Word(1)
                                .Dword(player)
                                .Word(0x1517)
                                .Byte(0)
                                .Word(1)
                                .Word(20)
                                .Word(20)
                                .Dword(kShopStock)
                                .Word(0)
                                .Done());
        // Everything that could have taken the player goes.
        server.Send(client, CMessageWriter(0x1D).Dword(kShopStock).Done());
        server.Send(client, CMessageWriter(0x1D).Dword(kBaker).Done());
    }

    // The player as the world should have it: the one player object, in the world and drawn,
    // held by nothing, with land under it.
    static ::testing::AssertionResult PlayerWhole(uint32_t serial) {
        if (!g_Player) return ::testing::AssertionFailure() << "no player";
        if (FindObjectBySerial(serial) != g_Player)
            return ::testing::AssertionFailure() << "not found by serial";
        if (g_Player->m_Parent) return ::testing::AssertionFailure() << "held by another object";
        if (g_Player->m_Removed || !g_Player->m_Linked)
            return ::testing::AssertionFailure() << "not in the world";
        if (g_Player->m_X != g_ViewX || g_Player->m_Y != g_ViewY)
            return ::testing::AssertionFailure() << "away from the view centre";
        if (!FindLandAt(g_Player->m_X, g_Player->m_Y))
            return ::testing::AssertionFailure() << "no land under it";
        return ::testing::AssertionSuccess();
    }

    // A walking key sends its request, and the server's answer empties the walk queue again.
    ::testing::AssertionResult Walks(CScriptedServer& server) {
        const size_t mark = server.ReceivedMessages().size();
        Key(kWestKey);
        if (!RunUntil(server, [&] {
                ApplyPlayerStep();
                return !SentSince(server, mark, 0x02).empty() && g_WalkRequestsInFlight == 0;
            }))
            return ::testing::AssertionFailure() << SentSince(server, mark, 0x02).size() << " walk requests, "
                                                 << g_WalkRequestsInFlight << " unanswered";
        return ::testing::AssertionSuccess();
    }

    // The menu bar's paperdoll button sends the paperdoll request for the player.
    ::testing::AssertionResult AsksForPaperdoll(CScriptedServer& server, uint32_t player) {
        RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
        if (!g_MenubarGump) return ::testing::AssertionFailure() << "no menu bar";
        CGump* button = nullptr;
        for (CGump* child = g_MenubarGump->m_LastChild; child; child = child->m_Prev)
            if (child->IsButtonGump() && !button && child->m_X > 30) button = child;
        if (!button) return ::testing::AssertionFailure() << "no paperdoll button";
        const size_t mark = server.ReceivedMessages().size();
        int32_t x = 0, y = 0;
        button->GetScreenPosition(x, y);
        ClickAt(x + button->m_Width / 2, y + button->m_Height / 2);
        const auto asked = [&] {
            for (const Bytes& message : SentSince(server, mark, 0x06))
                if (message.size() == 5 && LoadU32BE(&message[1]) == (kPaperdollBit | player)) return true;
            return false;
        };
        if (!RunUntil(server, asked)) return ::testing::AssertionFailure() << "no 0x06 for the player";
        return ::testing::AssertionSuccess();
    }

    CFakeClock m_Clock;
};

TEST_F(HeldPlayerEndToEndTest, ThePlayerOutlivesEveryHolderAndTheNextLoginIsWhole) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    const uint32_t player = scenario.playerSerial;
    {
        CScriptedServer server(scenario);
        ASSERT_TRUE(server.Start());
        UseLoginServers({server.LoginPort()});
        ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
        ASSERT_TRUE(
            RunUntil(server, [] { return FindObjectBySerial(kBaker) && FindObjectBySerial(kShopStock); }));
        ASSERT_TRUE(PlayerWhole(player));
        CPlayerMobile* const before = g_Player;

        TryToTakeThePlayer(server, player);
        ASSERT_TRUE(RunUntil(server, [] { return !FindObjectBySerial(kBaker); }));
        EXPECT_EQ(g_Player, before);
        EXPECT_TRUE(PlayerWhole(player));
        EXPECT_TRUE(Walks(server));
        EXPECT_TRUE(AsksForPaperdoll(server, player));

        // The server goes away.
        for (size_t client = 0; client < server.ClientCount(); ++client)
            server.CloseClient(client);
        ASSERT_TRUE(RunUntil(server, [] { return g_LoginProgressGump != nullptr; }));
    }
    static_cast<CWaitingGump*>(g_LoginProgressGump.Get())->CloseNoticeBox();
    RunDeferredGumpDeletes();
    ASSERT_NE(g_MainMenuGump, nullptr);

    // The next login: a whole world.
    CScriptedServer again(scenario);
    ASSERT_TRUE(again.Start());
    UseLoginServers({again.LoginPort()});
    ASSERT_TRUE(LogInThroughFrontEnd(again, 0));
    ASSERT_TRUE(RunUntil(again, [] { return FindObjectBySerial(kBaker) != nullptr; }));
    EXPECT_TRUE(PlayerWhole(player));
    EXPECT_TRUE(Walks(again));
    EXPECT_TRUE(AsksForPaperdoll(again, player));
}

} // namespace
} // namespace held_player_end_to_end_test
