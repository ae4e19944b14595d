// Walking, war mode, targeting, text commands and the update range against the scripted
// server: the player logs in on a direct game server, stands on flat land, and every request
// is read back as the server received it; the server's answers are sent as it would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gump/mouse.h"
#include "handler_messages.h"
#include "handlers/dispatcher.h"
#include "handlers/handlers_target.h"
#include "login_road_support.h"
#include "support/art_fixtures.h"
#include "support/scene_fixtures.h"
#include "trade_window_art.h"
#include "windows/speech_entry.h"
#include "windows/trade_gump.h"
#include "world/cell_grid.h"
#include "world/feature_flags.h"
#include "world/game_state.h"
#include "world/object_pools.h"
#include "world/pathfinding.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/update_range.h"
#include "world/view_centre.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace walking_protocol_test {
namespace {

constexpr int32_t kX = 1000;
constexpr int32_t kY = 1100;
constexpr int16_t kZ = 5;

// The east step: direction 2, so the walk argument 3.
constexpr int32_t kEast = 3;

class WalkingProtocolTest : public LoginRoadTest {
protected:
    void SetUp() override {
        LoginRoadTest::SetUp();
        ResetWorldState();
        ParseTiledata({});
        g_Player = new CPlayerMobile(0);
        Scenario scenario = MakeScenario();
        scenario.direct = true;
        scenario.answerWarMode = false; // the tests answer war mode themselves
        m_Server = std::make_unique<CScriptedServer>(scenario);
        ASSERT_TRUE(m_Server->Start());
        g_EditServerAddress = m_Server->Address();
        g_EditServerPort = m_Server->LoginPort();
        ASSERT_EQ(ConnectLoginServer(), 1);
        RequestAccountLogin(g_AccountName, g_AccountPassword, 0);
        ASSERT_TRUE(RunUntil(*m_Server, [] { return g_LoginGump != nullptr; }));
        RequestPlayCharacter("Nell", "", 0);
        ASSERT_TRUE(RunUntil(*m_Server, [] { return g_GameViewActive != 0; }));
        // Flat land around the player, who stands on it with full stamina.
        ResetWorldView(640, 480, kX, kY);
        g_ViewZ = kZ;
        for (int32_t y = kY - 8; y <= kY + 8; ++y)
            for (int32_t x = kX - 8; x <= kX + 8; ++x)
                CreateLandTile(3, PackPosition(x, y), kZ)->LinkIntoCell();
        g_Player->m_Stamina = g_Player->m_MaxStamina = 50;
        g_Player->PlaceInWorld(PackPosition(kX, kY), kZ);
        m_Seen = m_Server->ReceivedMessages().size();
    }
    void TearDown() override {
        DestroyLandInCells();
        ResetWorldState();
        TearDownWorldView();
        m_Server.reset();
        LoginRoadTest::TearDown();
    }

    // The messages the server received since the last call, once the client flushed them.
    std::vector<Bytes> Received(size_t expected) {
        RunUntil(
            *m_Server, [&] { return m_Server->ReceivedMessages().size() >= m_Seen + expected; }, 2000);
        std::vector<Bytes> out;
        for (size_t i = m_Seen; i < m_Server->ReceivedMessages().size(); ++i)
            out.push_back(m_Server->ReceivedMessages()[i].message);
        m_Seen = m_Server->ReceivedMessages().size();
        return out;
    }
    // Nothing more arrives within a short wait.
    bool NothingReceived() {
        RunUntil(
            *m_Server, [] { return false; }, 150);
        return m_Server->ReceivedMessages().size() == m_Seen;
    }
    // Sends a server message and lets the client handle it.
    void Answer(const Bytes& message) {
        int handled = 0;
        SetServerMessageObserver([&](CGameConnection&, const uint8_t* m) {
            if (m[0] == message[0]) ++handled;
        });
        m_Server->Send(static_cast<size_t>(m_Server->LastClient(CScriptedServer::Role::Direct)), message);
        RunUntil(
            *m_Server, [&] { return handled > 0; }, 2000);
        SetServerMessageObserver({});
    }
    static void PlayQueuedSteps() {
        for (int i = 0; i < 40 && g_WalkQueueCount > g_WalkStepsApplied; ++i)
            ApplyPlayerStep();
    }

    std::unique_ptr<CScriptedServer> m_Server;
    size_t m_Seen = 0;
};

TEST_F(WalkingProtocolTest, AStepIsSentAcceptedAndFollowedByTheView) {
    g_Player->PushWalkKey(0xA1B2C3D4);
    WalkInDirection(kEast, 0);
    auto sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x02, 0x02, 0x00, 0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(g_ViewX, kX) << "the view waits for the server";
    Answer({0x22, 0x00, 0x01});
    EXPECT_EQ(g_ViewX, kX + 1);
    EXPECT_EQ(g_WalkRequestsInFlight, 0);
    PlayQueuedSteps();
    EXPECT_EQ(g_Player->m_X, kX + 1);
    EXPECT_EQ(g_WalkQueueCount, 0);

    // Running with Ctrl held, and the next sequence.
    NoteModifierKeys(true, false);
    WalkInDirection(kEast, 0);
    NoteModifierKeys(false, false);
    sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x02, 0x82, 0x01, 0, 0, 0, 0}));
}

TEST_F(WalkingProtocolTest, FourRequestsWithoutAnswerAndTheFifthDoesNothing) {
    for (int i = 0; i < 5; ++i)
        RequestWalk(kEast, 0, 1);
    auto sent = Received(4);
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sent[i][2], i);
    EXPECT_TRUE(NothingReceived());
    EXPECT_EQ(g_WalkQueueCount, 4);
}

TEST_F(WalkingProtocolTest, TheSequenceWrapsFrom255To1) {
    g_WalkSequence = 255;
    RequestWalk(kEast, 0, 1);
    RequestWalk(kEast, 0, 1);
    auto sent = Received(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][2], 255);
    EXPECT_EQ(sent[1][2], 1);
    ResetWalkQueue();
    EXPECT_EQ(g_WalkSequence, 0);
}

TEST_F(WalkingProtocolTest, ATurnIsSentAndPlayedWithoutMoving) {
    RequestWalk(5, 0, 1); // south: the player faces east
    auto sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][1], 4);
    Answer({0x22, 0x00, 0x01});
    EXPECT_EQ(g_ViewY, kY) << "a turn does not move the view";
    ApplyPlayerStep();
    EXPECT_EQ(g_Player->m_Direction, 4);
    EXPECT_EQ(g_Player->m_Y, kY);
    EXPECT_EQ(g_WalkQueueCount, 0);
}

TEST_F(WalkingProtocolTest, ADenialPutsThePlayerWhereTheServerSays) {
    RequestWalk(kEast, 0, 1);
    RequestWalk(kEast, 0, 1);
    Received(2);
    Answer({0x21, 0x01, 0x03, 0xE9, 0x04, 0x4D, 0x86, 0x07}); // x 1001, y 1101, direction 6 | 0x80, z 7
    EXPECT_EQ(g_Player->m_X, 1001);
    EXPECT_EQ(g_Player->m_Y, 1101);
    EXPECT_EQ(g_Player->m_Z, 7);
    EXPECT_EQ(g_Player->m_Direction, 6) << "only the facing bits";
    EXPECT_EQ(g_ViewX, 1001);
    EXPECT_EQ(g_WalkQueueCount, 0);
    RequestWalk(kEast, 0, 1);
    auto sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], 0) << "the sequence starts over";
}

TEST_F(WalkingProtocolTest, AnUnknownAcceptanceResynchronisesOnce) {
    RequestWalk(kEast, 0, 1);
    Received(1);
    Answer({0x22, 0x09, 0x01});
    auto sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x22, 0x00, 0x00}));
    EXPECT_TRUE(g_WalkBlocked);
    RequestWalk(kEast, 0, 1);
    EXPECT_TRUE(NothingReceived()) << "requests are ignored until a denial or a reset";
    Answer({0x21, 0x00, 0x03, 0xE8, 0x04, 0x4C, 0x02, 0x05});
    EXPECT_FALSE(g_WalkBlocked);
    RequestWalk(kEast, 0, 1);
    Received(1);
    Answer({0x22, 0x44, 0x01});
    EXPECT_TRUE(NothingReceived()) << "the resynchronisation is sent only once until the player update";
}

TEST_F(WalkingProtocolTest, AForcedStepMovesTheViewAndSendsNothing) {
    Answer({0x97, 0x02});
    EXPECT_EQ(g_ViewX, kX + 1);
    EXPECT_TRUE(NothingReceived());
    PlayQueuedSteps();
    EXPECT_EQ(g_Player->m_X, kX + 1);
    EXPECT_EQ(g_WalkQueueCount, 0);
    Answer({0x97, 0x0A}); // a direction above 7 keeps its low three bits: east again
    EXPECT_EQ(g_ViewX, kX + 2);
}

// A confirmation that arrives before its step has played marks that step; when it has played,
// it leaves the queue itself, not the player's unconfirmed step before it, so the later
// acknowledgement of that one still finds it.
TEST_F(WalkingProtocolTest, AConfirmedStepThatFinishesLeavesTheQueueItself) {
    struct Case {
        const char* name;
        int requests;             // player steps east, sequences 0 and up
        std::vector<Bytes> early; // answered before the steps play
        std::vector<Bytes> late;  // answered after they played
        int32_t steps;            // cells walked east
    };
    const Case cases[] = {
        {"a forced step before the player's step is acknowledged",
         1,
         {{0x97, 0x02}},
         {{0x22, 0x00, 0x01}},
         2},
        {"acknowledgements out of order", 2, {{0x22, 0x01, 0x01}}, {{0x22, 0x00, 0x01}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DenyWalk(-1, -1, -1, -1);
        g_WalkResyncSent = 0;
        g_Player->m_Direction = 2;
        const int32_t startX = g_Player->m_X;
        for (int i = 0; i < c.requests; ++i)
            RequestWalk(kEast, 0, 1);
        Received(static_cast<size_t>(c.requests));
        for (const Bytes& answer : c.early)
            Answer(answer);
        PlayQueuedSteps();
        for (const Bytes& answer : c.late)
            Answer(answer);
        EXPECT_TRUE(NothingReceived()) << "no resynchronisation";
        EXPECT_FALSE(g_WalkBlocked);
        EXPECT_EQ(g_WalkQueueCount, 0);
        EXPECT_EQ(g_Player->m_X, startX + c.steps);
        EXPECT_EQ(g_ViewX, startX + c.steps);
    }
}

TEST_F(WalkingProtocolTest, WarModeRequestsAndTheServersAnswer) {
    SetWarMode(-1);
    SetWarMode(-1);
    auto sent = Received(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Bytes{0x72, 0x01, 0x04, 0x00, 0x00}));
    EXPECT_EQ(sent[1], sent[0]) << "the toggle reads the player's flag, which only the answer changes";
    EXPECT_TRUE(IsWarModeActive());
    Answer({0x72, 0x00, 0x02, 0x10, 0x20});
    EXPECT_EQ(g_PendingWarMode, 1) << "an answer other than the pending mode leaves it";
    EXPECT_EQ(g_FightingStyle, 2);
    EXPECT_EQ(g_FightingStyleValueB, 0x20);
    Answer({0x72, 0x01, 0x02, 0x10, 0x20});
    EXPECT_EQ(g_PendingWarMode, -1);
    EXPECT_EQ(g_Player->m_WarMode, 1);
}

TEST_F(WalkingProtocolTest, ATargetRequestIsAnsweredWithLandOrCancelledByEscape) {
    Answer({0x6C, 0x01, 0x11, 0x22, 0x33, 0x44, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(g_TargetMode, 1);
    EXPECT_EQ(g_TargetCriminalKind, 2);
    ASSERT_EQ(g_TargetCallback, SendTargetObject);
    CSceneObject* land = g_CellGrid.Head(kX + 1, kY);
    ASSERT_TRUE(land && land->IsLand());
    g_TargetCallback(land);
    auto sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x6C, 0x01, 0x11, 0x22, 0x33, 0x44, 0x02, 0, 0, 0, 0, 0x03, 0xE9, 0x04, 0x4C,
                              0x00, 0x05, 0, 0}));
    EXPECT_EQ(g_TargetMode, 0);
    EXPECT_EQ(g_LastTargetKind, 2);

    Answer({0x6C, 0x00, 0x55, 0x66, 0x77, 0x88, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    DispatchGameKey(kGameKeyEscape);
    sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0x6C, 0x00, 0x55, 0x66, 0x77, 0x88, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0,
                              0, 0, 0}));
    EXPECT_EQ(g_TargetMode, 0);

    // The server's cancel while nothing is pending still answers with the stored id.
    Answer({0x6C, 0x00, 0x99, 0x99, 0x99, 0x99, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2], 0x55);
}

TEST_F(WalkingProtocolTest, PickingThePlayerKeepsTheLastTarget) {
    Answer({0x6C, 0x00, 0, 0, 0, 7, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    g_LastTargetSerial = 0x4242;
    g_TargetCallback(g_Player);
    auto sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x6C);
    EXPECT_EQ((Bytes{sent[0].begin() + 7, sent[0].begin() + 11}), (Bytes{0x00, 0x00, 0x12, 0x34}));
    EXPECT_EQ(g_LastTargetSerial, 0x4242u);
}

TEST_F(WalkingProtocolTest, TextCommandsWithAndWithoutATarget) {
    BeginTextCommandTarget("scroll", 0, 1234);
    auto sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x12);
    EXPECT_EQ(sent[0][3], 47);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][4])), "1234");

    BeginTextCommandTarget("inspect", 2, 0);
    EXPECT_EQ(g_TargetMode, 1);
    CSceneObject* land = g_CellGrid.Head(kX, kY + 1);
    g_TargetCallback(land); // not a mobile: nothing is sent
    EXPECT_TRUE(NothingReceived());
    EXPECT_EQ(g_TargetMode, 0);

    BeginTextCommandTarget("inspect", 2, 0);
    g_TargetCallback(g_Player);
    sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 39);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][4])), "inspect 4660");

    BeginTextCommandTarget("mark", 1, 9);
    g_TargetCallback(land);
    sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent[0][4])), "9 1000 1101 5");
}

TEST_F(WalkingProtocolTest, TheServerOrdersAPathfindOnceIn19) {
    for (int i = 0; i < 18; ++i)
        Answer({0x38, 0x03, 0xEB, 0x04, 0x4C, 0x00, 0x05});
    EXPECT_EQ(g_PathWalkActive, 0);
    Answer({0x38, 0x03, 0xEB, 0x04, 0x4C, 0x00, 0x05}); // 1003, 1100
    EXPECT_EQ(g_PathWalkActive, 1);
    ASSERT_NE(g_PathWalkNode, nullptr);
    EXPECT_EQ(g_PathWalkNode->x, kX);
}

TEST_F(WalkingProtocolTest, TheUpdateRangeIsAskedForAndTakenFromTheServer) {
    EXPECT_EQ(IncreaseUpdateRange(), 1) << "the automatic range was on";
    EXPECT_TRUE(NothingReceived()) << "already at 18";
    DecreaseUpdateRange();
    auto sent = Received(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0xC8, 17}));
    DecreaseUpdateRange();
    EXPECT_TRUE(NothingReceived()) << "within 750 ms the request waits";
    EXPECT_EQ(g_UpdateRangePending, 1);
    Answer({0xC8, 17});
    EXPECT_EQ(g_Player->m_UpdateRange, 17);
    Answer({0xC8, 200});
    EXPECT_EQ(g_Player->m_UpdateRange, 18) << "clamped";
    Answer({0xB9, 0x80, 0x1F});
    EXPECT_EQ(GetFeatureFlags(), 0x1Fu);
}

// ---- a trade while the player walks -----------------------------------------------------------

constexpr uint32_t kTrader = 0x00000071;
constexpr uint16_t kBoxGraphic = 0x0E75;
constexpr uint16_t kCoinGraphic = 0x0EED;
constexpr int32_t kBoxArt = 0x3C;
// The arrow keys of a step east and a step west.
constexpr int32_t kEastKey = kGameKeyWalkFirst;
constexpr int32_t kWestKey = -1;

// Two trade boxes on the ground, each with a coin, the player stepping away from them and back
// with the server accepting or refusing the steps. The trade goes on at the server whatever
// the distance, so its window and both offers stay: its panes are parts of it, no container
// windows that a step closes.
class TradeWhileWalking : public WalkingProtocolTest {
protected:
    struct Layout {
        const char* name;
        uint32_t own, theirs, coins[2];
        // The partner's box inside the player's, or both on the ground side by side.
        bool nested;
        // A window of its own over the partner's box, opened before the trade.
        bool ownWindow;
    };

    void SetUp() override {
        WalkingProtocolTest::SetUp();
        ASSERT_NE(g_StaticTiledata, nullptr);
        g_StaticTiledata[kBoxGraphic].flags |= kTileFlagContainer;
        InstallTradeWindowArt(kBoxArt);
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        WalkingProtocolTest::TearDown();
    }

    // The trader and the boxes four cells west of the player, out of its reach, and the trade.
    void OpenTrade(const Layout& layout) {
        Dispatch(MobileIncomingMessage(kTrader, 400, kX - 5, kY, kZ));
        Dispatch(Ground(layout.own, kX - 4, kY));
        if (layout.nested)
            Dispatch(ContainerItemMessage(layout.theirs, kBoxGraphic, layout.own));
        else
            Dispatch(Ground(layout.theirs, kX - 4, kY + 1));
        Dispatch(ContainerItemMessage(layout.coins[0], kCoinGraphic, layout.own));
        Dispatch(ContainerItemMessage(layout.coins[1], kCoinGraphic, layout.theirs));
        ASSERT_NE(FindObjectBySerial(kTrader), nullptr);
        for (uint32_t serial : {layout.own, layout.theirs, layout.coins[0], layout.coins[1]})
            ASSERT_NE(FindObjectBySerial(serial), nullptr) << std::hex << serial;
        if (layout.ownWindow) Dispatch(CServerMessage(0x24).Dword(layout.theirs).Word(kBoxArt).Done());
        Dispatch(CServerMessage(0x6F)
                     .Byte(0)
                     .Dword(kTrader)
                     .Dword(layout.own)
                     .Dword(layout.theirs)
                     .Byte(0)
                     .Done());
        Received(0);
    }
    // The message through the game dispatcher, as the connection hands it on.
    static void Dispatch(const Bytes& message) {
        auto exact = std::make_unique<uint8_t[]>(message.size());
        std::copy(message.begin(), message.end(), exact.get());
        DispatchServerMessage(*g_GameConnection, exact.get());
    }
    static Bytes Ground(uint32_t serial, int32_t x, int32_t y) {
        return CServerMessage(0x1A)
            .Dword(serial)
            .Word(kBoxGraphic)
            .Word(static_cast<uint16_t>(x))
            .Word(static_cast<uint16_t>(y))
            .Byte(kZ)
            .Done();
    }

public:
    // The arrow key; the sequence of the walk request it sent.
    uint8_t Press(int32_t key) {
        DispatchGameKey(key);
        for (const Bytes& sent : Received(1))
            if (sent[0] == 0x02) return sent[2];
        ADD_FAILURE() << "no walk request";
        return 0;
    }
    void Accept(uint8_t sequence) {
        Answer({0x22, sequence, 0x01});
        PlayQueuedSteps();
    }
    // The server puts the player back where it stood.
    void Refuse(uint8_t sequence) {
        Answer({0x21, sequence, kX >> 8, kX & 0xFF, kY >> 8, kY & 0xFF, 0x02, kZ});
        PlayQueuedSteps();
    }

protected:
    // One trade window whose two panes show their boxes, each box with its coin.
    static void ExpectTradeWhole(const Layout& layout, const std::string& when) {
        CTradeGump* trade = nullptr;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsTradeGump()) trade = static_cast<CTradeGump*>(gump);
        ASSERT_NE(trade, nullptr) << when;
        const std::pair<const CObjectHandle<CContainerGump>*, uint32_t> panes[] = {
            {&trade->m_OwnPane, layout.own}, {&trade->m_PartnerPane, layout.theirs}};
        for (size_t side = 0; side < 2; ++side) {
            const auto [pane, serial] = panes[side];
            ASSERT_TRUE(IsValidObject(*pane)) << when << ": pane " << side;
            auto* box = static_cast<CContainerItem*>(FindObjectBySerial(serial));
            ASSERT_NE(box, nullptr) << when << ": box " << std::hex << serial;
            EXPECT_EQ(pane->Get()->m_Object.Live(), box) << when << ": pane " << side;
            EXPECT_EQ(box->m_OpenGump.Get(), pane->Get()) << when << ": pane " << side;
            const CItem* coin = FindObjectBySerial(layout.coins[side]);
            ASSERT_NE(coin, nullptr) << when << ": the offer in pane " << side;
            EXPECT_EQ(coin->m_Parent, box) << when;
        }
    }
    void StepInEveryOrder(const Layout& layout);
    // The next case starts from an empty world and the player where it began.
    void Clear() {
        while (g_GumpListHead)
            delete g_GumpListHead;
        for (uint32_t serial = 0x4000E700; serial < 0x4000E740; ++serial)
            if (CItem* item = FindObjectBySerial(serial)) item->Destroy();
        if (CItem* trader = FindObjectBySerial(kTrader)) trader->Destroy();
        // As the server's refusal puts the player back: the queue, the player and the view.
        Dispatch({0x21, 0x00, kX >> 8, kX & 0xFF, kY >> 8, kY & 0xFF, 0x02, kZ});
        Received(0);
    }
};

// The orders of steps, acknowledgements and refusals, each from a trade just opened: after each
// step and each answer the trade window shows both boxes with their offers.
void TradeWhileWalking::StepInEveryOrder(const Layout& layout) {
    struct Order {
        const char* name;
        std::function<void(TradeWhileWalking&, const std::function<void(const char*)>&)> run;
    };
    const Order orders[] = {
        {"a step away, accepted",
         [](TradeWhileWalking& t, const auto& check) {
             const uint8_t step = t.Press(kEastKey);
             check("requested");
             t.Accept(step);
             check("accepted");
         }},
        {"a step toward and one back, both accepted",
         [](TradeWhileWalking& t, const auto& check) {
             t.Accept(t.Press(kWestKey));
             check("toward");
             t.Accept(t.Press(kEastKey));
             check("back");
         }},
        {"a step away, refused",
         [](TradeWhileWalking& t, const auto& check) {
             t.Refuse(t.Press(kEastKey));
             check("refused");
         }},
        {"two steps away, the first accepted and the second refused",
         [](TradeWhileWalking& t, const auto& check) {
             const uint8_t first = t.Press(kEastKey);
             const uint8_t second = t.Press(kEastKey);
             check("requested");
             t.Accept(first);
             check("first accepted");
             t.Refuse(second);
             check("second refused");
         }},
    };
    for (const Order& order : orders) {
        const std::string name = std::string(layout.name) + ", " + order.name;
        OpenTrade(layout);
        ExpectTradeWhole(layout, name + ": opened");
        order.run(*this, [&](const char* when) { ExpectTradeWhole(layout, name + ": " + when); });
        Clear();
    }
}

// Fault case: a step with a trade whose partner box lies in the player's box closed the
// player's box's pane from inside the walk over the world's objects; the pane emptied its box,
// which ended the trade, whose end destroyed the box under the emptying loop (a heap use after
// free; a double free in a build without the sanitizer).
TEST_F(TradeWhileWalking, ABoxInsideTheOtherStaysWithItsOffer) {
    StepInEveryOrder(
        {"the partner's box in the player's", 0x4000E710, 0x4000E711, {0x4000E712, 0x4000E713}, true, false});
}

// Fault cases: a step away from an ordinary trade emptied both offers, the trade window staying
// with its panes bare; the same with a window of its own over the partner's box, opened before
// the trade, which the step closes while the pane keeps the offer.
TEST_F(TradeWhileWalking, BoxesSideBySideKeepTheirOffers) {
    StepInEveryOrder(
        {"two boxes side by side", 0x4000E720, 0x4000E721, {0x4000E722, 0x4000E723}, false, false});
    StepInEveryOrder({"a window of its own over the partner's box",
                      0x4000E730,
                      0x4000E731,
                      {0x4000E732, 0x4000E733},
                      false,
                      true});
}

} // namespace
} // namespace walking_protocol_test
