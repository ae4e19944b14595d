// The dispatcher's table and background filter, the pause, and what a lost connection
// does to its record, the main connection and the notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "login_road_support.h"
#include "net/transport/message_codec.h"
#include "windows/window_func.h"
#include "world/object_updates.h"

namespace {

class DispatcherTest : public LoginRoadTest {
protected:
    // A listed game connection; the main one unless background is set.
    CGameConnection* ListConnection(bool background, bool gameMode) {
        auto* connection = new CGameConnection;
        connection->gameMode = gameMode;
        if (!background) {
            EnsureGameConnection();
            delete connection;
            connection = g_GameConnection;
            connection->gameMode = gameMode;
        } else {
            connection->isShard = true;
        }
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = connection;
        AddConnectionRecord(std::move(record), !background);
        return connection;
    }

    std::vector<uint8_t> m_Seen;
    void Observe() {
        SetServerMessageObserver([this](CGameConnection&, const uint8_t* m) { m_Seen.push_back(m[0]); });
    }
};

TEST_F(DispatcherTest, ABackgroundConnectionInGameModeActsOnlyOnTheKeepList) {
    CGameConnection* background = ListConnection(true, true);
    Observe();
    g_LastMessageId = 0x55;
    uint8_t item[] = {0x1A, 0, 0, 0, 0};
    StoreHostLengthWord(item, sizeof(item));
    DispatchServerMessage(*background, item);
    EXPECT_TRUE(m_Seen.empty());
    EXPECT_EQ(g_LastMessageId, 0x55);
    uint8_t general[] = {0xBF, 0, 5, 0, 0};
    DispatchServerMessage(*background, general);
    EXPECT_EQ(m_Seen, std::vector<uint8_t>{0xBF});
    EXPECT_EQ(g_LastMessageId, 0xBF);

    // In login mode everything passes.
    background->gameMode = false;
    DispatchServerMessage(*background, item);
    EXPECT_EQ(m_Seen.back(), 0x1A);
    for (uint8_t id : {0x0E, 0x1B, 0x33, 0x35, 0x73, 0x8C, 0xA9, 0xBD, 0xBE, 0xBF, 0xC3, 0xCB})
        EXPECT_TRUE(IsKeptOnBackgroundConnection(id)) << int(id);
    EXPECT_FALSE(IsKeptOnBackgroundConnection(0x55));
}

TEST_F(DispatcherTest, ThePauseStartsOnlyWithANonZeroByte) {
    CGameConnection* main = ListConnection(false, true);
    uint8_t resume[] = {0x33, 0};
    DispatchServerMessage(*main, resume);
    EXPECT_FALSE(main->paused);
    EXPECT_EQ(g_LastMessageId, 0x33);
    uint8_t pause[] = {0x33, 1};
    DispatchServerMessage(*main, pause);
    EXPECT_TRUE(main->paused);
}

TEST_F(DispatcherTest, TheTableNamesTheLoginHandlersAndIgnoresIdsWithout) {
    EXPECT_EQ(GetServerMessageHandler(0x1B), &HandleLoginConfirm);
    EXPECT_EQ(GetServerMessageHandler(0xA8), &HandleServerList);
    EXPECT_EQ(GetServerMessageHandler(0x8C), &HandleRelayToGameServer);
    EXPECT_EQ(GetServerMessageHandler(0x55), &HandleLoginComplete);
    EXPECT_NE(GetServerMessageHandler(0xCD), nullptr); // an empty routine
    for (uint8_t id : {0x00, 0x33, 0x80, 0x91, 0xA0, 0xD9, 0xDD, 0xFF})
        EXPECT_EQ(GetServerMessageHandler(id), nullptr) << int(id);
    // An id without a handler is counted and remembered, and nothing else happens.
    CGameConnection* main = ListConnection(false, false);
    Observe();
    uint8_t unknown[] = {0x91, 0};
    DispatchServerMessage(*main, unknown);
    EXPECT_EQ(m_Seen, std::vector<uint8_t>{0x91});
    EXPECT_EQ(g_LastMessageId, 0x91);
}

TEST(DispatcherTable, EveryIdHasItsHandlerExceptTheIdsWithout) {
    // Ranges of ids, both ends included, that no handler takes: the pause 0x33 is the
    // dispatcher's own, and ids from 0xDD on are not in the message table.
    constexpr std::pair<int, int> kWithout[] = {
        {0x00, 0x0A}, {0x0C, 0x10}, {0x12, 0x14}, {0x18, 0x19}, {0x1E, 0x1F}, {0x26, 0x26}, {0x2A, 0x2B},
        {0x32, 0x37}, {0x3D, 0x3D}, {0x46, 0x4D}, {0x50, 0x52}, {0x58, 0x5A}, {0x5C, 0x64}, {0x67, 0x68},
        {0x6B, 0x6B}, {0x75, 0x75}, {0x79, 0x7A}, {0x7D, 0x80}, {0x83, 0x84}, {0x87, 0x87}, {0x8A, 0x8A},
        {0x8D, 0x8F}, {0x91, 0x91}, {0x96, 0x96}, {0x9B, 0x9D}, {0x9F, 0xA0}, {0xA4, 0xA4}, {0xA7, 0xA7},
        {0xAC, 0xAD}, {0xB1, 0xB1}, {0xB6, 0xB6}, {0xC5, 0xC5}, {0xCF, 0xCF}, {0xD5, 0xD5}, {0xD7, 0xD7},
        {0xD9, 0xD9}, {0xDD, 0xFF}};
    int handled = 0;
    for (int id = 0; id <= 0xFF; ++id) {
        const bool without = std::any_of(std::begin(kWithout), std::end(kWithout), [id](const auto& range) {
            return id >= range.first && id <= range.second;
        });
        const bool has = GetServerMessageHandler(static_cast<uint8_t>(id)) != nullptr;
        handled += has;
        EXPECT_NE(has, without) << "id 0x" << std::hex << id;
    }
    EXPECT_EQ(handled, 130);
}

TEST_F(DispatcherTest, ALostBackgroundShardGoesQuietly) {
    ListConnection(false, true);
    CGameConnection* background = ListConnection(true, true);
    g_LoginActive = true;
    background->OnDisconnect({});
    EXPECT_EQ(g_ShardConnections.size(), 1u);
    EXPECT_NE(std::find(g_ConnectionsToDelete.begin(), g_ConnectionsToDelete.end(), background),
              g_ConnectionsToDelete.end());
    EXPECT_EQ(g_LoginProgressGump, nullptr);
    // Deleted by the next poll, not inside its own callback (the main connection, never
    // opened, is kept from counting as lost meanwhile).
    g_SuppressDisconnect = true;
    PollConnections();
    EXPECT_TRUE(g_ConnectionsToDelete.empty());
}

TEST_F(DispatcherTest, InTheGameViewALostConnectionIsNotClosedAgain) {
    // The main connection, open, without a record: the loss path alone decides whether it is
    // closed (outside the game view at once, the countdown starting at 0; in it never).
    for (const int32_t gameView : {1, 0}) {
        ASSERT_NO_FATAL_FAILURE(OpenMainConnection());
        CGameConnection* main = g_GameConnection;
        g_LoginActive = true;
        g_GameViewActive = gameView;
        main->OnDisconnect({});
        EXPECT_EQ(ProgressText(), "Connection lost") << gameView;
        EXPECT_EQ(g_ConnectionLostCountdown, 13) << gameView;
        EXPECT_EQ(main->IsOpen(), gameView == 1) << gameView;
        // A second loss with the notice open opens no second one.
        main->OnDisconnect({});
        EXPECT_EQ(OpenNoticeTexts().size(), 1u) << gameView;
        EXPECT_EQ(g_ConnectionLostCountdown, 12) << gameView;
        EXPECT_EQ(main->IsOpen(), gameView == 1) << gameView;
        g_GameViewActive = 0;
        Reset();
        platform::CloseSocket(m_Listener);
        m_Listener = -1;
    }
}

TEST_F(DispatcherTest, ALostConnectionDropsTheItemOnTheCursorBeforeItsNotice) {
    CGameConnection* main = ListConnection(false, true);
    g_LoginActive = true;
    g_GameViewActive = 1;
    g_HeldItem = HeldItem{};
    g_HeldItem.dragGump = CreateDragGump();
    main->OnDisconnect({});
    EXPECT_EQ(g_HeldItem.dragGump, nullptr);
    EXPECT_EQ(ProgressText(), "Connection lost");
}

TEST_F(DispatcherTest, WithoutALoginALostConnectionShowsNothing) {
    CGameConnection* main = ListConnection(false, true);
    g_LoginActive = false;
    main->OnDisconnect({});
    EXPECT_TRUE(g_ShardConnections.empty());
    EXPECT_TRUE(OpenNoticeTexts().empty());
}

} // namespace
