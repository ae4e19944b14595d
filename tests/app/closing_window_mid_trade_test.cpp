// The player closes the main window in the middle of a trade while the server keeps the player's
// settings: the client asks the server to log out and waits for its answer, with every game
// window closed, the trade among them. Every key and every mouse action lets go of what it ended
// as it returns; the close request comes through the window procedure outside any window's entry
// point and does not, so the trade's boxes still wait to be destroyed when the server's next
// message comes. A message naming one of them finds a new object, which stays. The window's
// events go through the window procedure and the messages through the game dispatcher, as the
// program runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/main_window.h"
#include "audio/audio_state.h"
#include "community/community_state.h"
#include "frontend/game_tick.h"
#include "frontend/server_config_files.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/view_state.h"
#include "gump/gump.h"
#include "handlers/dispatcher.h"
#include "handlers/handler_messages.h"
#include "handlers/trade_box_world.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/transport/transport_state.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "settings/options.h"
#include "settings/settings_state.h"
#include "support/fake_clock.h"
#include "support/settings_folder.h"
#include "window_procedure_modules.h"
#include "windows/trade_gump.h"
#include "world/deferred_destruction.h"
#include "world/game_clock.h"
#include "world/game_state.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace closing_window_mid_trade_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPlayer = 0x00000001;
constexpr uint32_t kTrader = 0x00000071;
constexpr uint32_t kOwnBox = 0x40000061;
constexpr uint32_t kPartnersBox = 0x40000062;
constexpr uint32_t kOwnCoin = 0x40000063;
constexpr uint32_t kPartnersCoin = 0x40000064;
constexpr uint16_t kBoxGraphic = 0x0E75;
constexpr uint16_t kCoinGraphic = 0x0EED;
constexpr int32_t kBoxArt = 0x3C;
// The notice that stands while the client waits for the server's answer.
constexpr int32_t kNoticeArt = 2070;

// 0x1A: the item on the ground at (x, 100).
Bytes OnTheGround(uint32_t serial, uint16_t graphic, uint16_t x) {
    return CServerMessage(0x1A).Dword(serial).Word(graphic).Word(x).Word(100).Byte(0).Done();
}

class ClosingTheWindowMidTrade : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetBackend(platform::Backend::Headless);
        ResetModules();
        g_OptionMouseThread = 0; // no cursor timer thread
        CreateMainWindow(nullptr, 0, nullptr, 1);
        Pump();
        m_Folder.ChooseCharacter("alice", "Lakeshore", "Bran");
        m_Clock.Set(10000);

        m_Tiles.assign(kTiledataCount, StaticTiledata{});
        m_Tiles[kBoxGraphic].flags |= kTileFlagContainer;
        g_StaticTiledata = m_Tiles.data();
        InstallTradeWindowArt(kBoxArt);
        InstallPlainGumpArt(kNoticeArt, 100, 60, 0x4444);
        g_ViewX = g_ViewY = 100;
        g_PlayerSerial = kPlayer;
        g_Player = new CPlayerMobile(kPlayer, 400);
        g_Player->PlaceInWorld(PackPosition(100, 100), 0);

        // An open game connection whose other end the test holds, in game mode (plain bytes).
        auto* connection = new CGameConnection;
        int mine = -1;
        ASSERT_TRUE(platform::MakeSocketPair(mine, m_Peer));
        platform::SetSocketBlocking(mine, false);
        connection->AdoptSocket(mine);
        connection->gameMode = true;
        g_GameConnection = connection;
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = connection;
        g_CurrentConnectionRecordId = AddConnectionRecord(std::move(record), true)->id;

        g_ServerConfigFiles.SetUseServerFiles(true);
        g_GameViewActive = 1;
        g_InWorld = true;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_GameViewActive = 0;
        g_InWorld = false;
        ResetNetworkState();
        if (m_Peer >= 0) platform::CloseSocket(m_Peer);
        ResetModules();
    }
    static void ResetModules() { ResetWindowProcedureModules(); }
    // What the main loop does: every event to the window procedure until a quit.
    void Pump() {
        platform::Event event;
        while (platform::PollEvent(event)) {
            if (event.kind == platform::EventKind::Quit) {
                m_Quits.push_back(event.code);
                continue;
            }
            MainWndProc(event);
        }
    }
    void Send(const std::vector<platform::Event>& events) {
        platform::HeadlessQueueEvents(events);
        Pump();
    }
    static void Dispatch(const Bytes& message) { DispatchExactly(message); }
    static CTradeGump* Trade() { return FindTradeWindow(); }
    // One step of the world, as the main loop's next frame takes it.
    void Tick() {
        m_Clock.Advance(kWorldStepMs);
        GameTick(1);
    }

    // The trader east of the player; the player's box in the player's contents, the partner's on
    // the ground beside the trader, a coin offered in each.
    void OpenTrade() {
        Dispatch(CServerMessage(0x78)
                     .Dword(kTrader)
                     .Word(400)
                     .Word(101)
                     .Word(100)
                     .Byte(0)
                     .Byte(2)
                     .Word(0)
                     .Byte(0)
                     .Byte(1)
                     .Dword(0)
                     .Done());
        Dispatch(CServerMessage(0x25)
                     .Dword(kOwnBox)
                     .Word(kBoxGraphic)
                     .Byte(0)
                     .Word(1)
                     .Word(20)
                     .Word(30)
                     .Dword(kPlayer)
                     .Word(0)
                     .Done());
        Dispatch(OnTheGround(kPartnersBox, kBoxGraphic, 101));
        for (auto [coin, box] : {std::pair{kOwnCoin, kOwnBox}, std::pair{kPartnersCoin, kPartnersBox}})
            Dispatch(CServerMessage(0x25)
                         .Dword(coin)
                         .Word(kCoinGraphic)
                         .Byte(0)
                         .Word(1)
                         .Word(10)
                         .Word(10)
                         .Dword(box)
                         .Word(0)
                         .Done());
        Dispatch(
            CServerMessage(0x6F).Byte(0).Dword(kTrader).Dword(kOwnBox).Dword(kPartnersBox).Byte(0).Done());
        const CTradeGump* trade = Trade();
        ASSERT_NE(trade, nullptr);
        ASSERT_TRUE(IsValidObject(trade->m_OwnPane));
        ASSERT_TRUE(IsValidObject(trade->m_PartnerPane));
    }

    CSettingsTestFolder m_Folder;
    CFakeClock m_Clock;
    std::vector<StaticTiledata> m_Tiles;
    int m_Peer = -1;
    std::vector<int> m_Quits;
};

// Fault case (with the dispatcher's run of what waits taken out before the handler): the server's
// world item under the partner's box's serial moved the box the close had let go of, and the
// message's own end then destroyed it, so that the server's item was not in the world.
TEST_F(ClosingTheWindowMidTrade, AWorldItemUnderABoxTheCloseLetGoOfIsANewObjectThatStays) {
    OpenTrade();
    if (HasFatalFailure()) return;
    const uint64_t shownBox = ObjectIdOf(FindObjectBySerial(kPartnersBox));

    platform::Event close;
    close.kind = platform::EventKind::Close;
    Send({close});
    ASSERT_TRUE(g_ServerConfigFiles.m_LogoutPending) << "the client waits for the server's answer";
    EXPECT_TRUE(m_Quits.empty());
    EXPECT_EQ(Trade(), nullptr) << "the close ended the trade";
    // Nothing has let the boxes go since: they wait for the next safe point.
    ASSERT_TRUE(IsDestructionPending(FindObjectBySerial(kPartnersBox)));
    ASSERT_TRUE(IsDestructionPending(FindObjectBySerial(kOwnBox)));

    Dispatch(OnTheGround(kPartnersBox, kBoxGraphic, 102));
    const auto expectServersBox = [shownBox](const char* when) -> uint64_t {
        const CItem* box = FindObjectBySerial(kPartnersBox);
        EXPECT_NE(box, nullptr) << when;
        if (!box) return 0;
        EXPECT_NE(ObjectIdOf(box), shownBox) << "a new object, not the trade's " << when;
        EXPECT_FALSE(IsDestructionPending(box)) << when;
        EXPECT_EQ(box->m_Parent, nullptr) << when;
        EXPECT_EQ(box->m_X, 102) << when;
        EXPECT_EQ(FindObjectBySerial(kPartnersCoin), nullptr) << "the offer went with the old box " << when;
        return ObjectIdOf(box);
    };
    const uint64_t placed = expectServersBox("after the message");
    EXPECT_EQ(FindObjectBySerial(kOwnBox), nullptr) << "the player's box went before the message";
    Tick();
    EXPECT_EQ(expectServersBox("after the tick"), placed);
}

} // namespace
} // namespace closing_window_mid_trade_test
