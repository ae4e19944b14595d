// Seeded random messages of every id the dispatcher has a handler for, mutated, through
// the dispatcher on the main and on a background connection in both modes. Each message
// lies in a buffer of exactly its own length, so the sanitizers catch any read past it.
#include <gtest/gtest.h>

#include <memory>

#include "login_road_support.h"
#include "net/transport/stream_mutator.h"
#include "support/fatal_trap.h"
#include "support/message_box_recorder.h"

namespace {

constexpr uint32_t kFuzzSeed = 0xD15BA7C4;

class DispatcherFuzzTest : public LoginRoadTest {
protected:
    // The main connection and a background shard connection, listed again whenever a
    // handler removed one of them.
    void EnsureConnections() {
        EnsureGameConnection();
        if (!FindConnectionRecordOf(g_GameConnection)) {
            auto record = std::make_unique<CShardConnectionRecord>();
            record->connection = g_GameConnection;
            record->hasName = true;
            record->name = "Lakeshore";
            AddConnectionRecord(std::move(record), true);
        }
        if (!m_Background || !FindConnectionRecordOf(m_Background)) {
            m_Background = new CGameConnection;
            m_Background->isShard = true;
            auto record = std::make_unique<CShardConnectionRecord>();
            record->connection = m_Background;
            record->hasName = true;
            record->name = "Highmoor";
            AddConnectionRecord(std::move(record), false);
        }
    }

    CGameConnection* m_Background = nullptr;
};

// A message of the id as the framer hands it over: its length word (in host order) says
// exactly how long the buffer is.
std::unique_ptr<uint8_t[]> MakeDelivered(Mutator& mutator, uint8_t id, size_t& size) {
    Bytes message = MakeWireMessage(id, 3 + mutator.Below(400), mutator.Below(1u << 30));
    // Mutations that keep the id and the length: the framer lets only such messages through.
    const uint32_t flips = mutator.Below(8);
    for (uint32_t i = 0; i < flips && message.size() > 3; ++i)
        message[3 + mutator.Below(static_cast<uint32_t>(message.size() - 3))] =
            static_cast<uint8_t>(mutator.Below(256));
    // Small counts and short texts, which the login lists are made of.
    if (message.size() > 6 && mutator.Below(2)) message[3] = static_cast<uint8_t>(mutator.Below(8));
    if (message.size() > 6 && mutator.Below(2)) message[5] = static_cast<uint8_t>(mutator.Below(12));
    size = message.size();
    auto buffer = std::make_unique<uint8_t[]>(size);
    std::copy(message.begin(), message.end(), buffer.get());
    if (IsVariableLengthId(id)) LengthWordToHostOrder(buffer.get());
    return buffer;
}

TEST_F(DispatcherFuzzTest, EveryHandlerTakesMutatedMessagesWithinTheirBounds) {
    CFatalTrap trap; // an access refusal without a character list ends the program
    CMessageBoxRecorder boxes;
    std::vector<uint8_t> ids;
    for (int id = 0; id <= kLastMessageId; ++id)
        if (GetServerMessageHandler(static_cast<uint8_t>(id)) || id == 0x33)
            ids.push_back(static_cast<uint8_t>(id));
    ASSERT_GT(ids.size(), 30u);

    Mutator mutator(kFuzzSeed);
    size_t dispatched = 0;
    for (int round = 0; round < 4000; ++round) {
        EnsureConnections();
        const bool background = mutator.Below(4) == 0;
        CGameConnection* connection = background ? m_Background : g_GameConnection;
        connection->gameMode = mutator.Below(2) != 0;
        connection->paused = false;
        // Now and then a login is under way, a list is open, a login was sent.
        g_LoginActive = mutator.Below(2) != 0;
        g_GameLoginSent = mutator.Below(3) == 0;
        if (mutator.Below(5) == 0 && !g_LoginGump) g_LoginGump = new CLoginGump;
        const uint8_t id = ids[mutator.Below(static_cast<uint32_t>(ids.size()))];
        size_t size = 0;
        const auto message = MakeDelivered(mutator, id, size);
        try {
            DispatchServerMessage(*connection, message.get());
            ++dispatched;
        } catch (const FatalExit&) {
        }
        // Lost connections, relays and closes only go as far as the poll: nothing polls here.
        for (const auto& record : g_ShardConnections) {
            record->pendingConnect = false;
            record->closeRequested = false;
        }
        if (round % 200 == 199) {
            // The screens clear their own pointers when they go, attached or not.
            DeleteScreen(g_LoginGump);
            while (g_GumpListHead)
                delete g_GumpListHead;
            EXPECT_EQ(g_LoginProgressGump, nullptr);
            EXPECT_EQ(g_ServerListGump, nullptr);
            EXPECT_EQ(g_MainMenuGump, nullptr);
            StopUdpPinger();
        }
    }
    EXPECT_GT(dispatched, 3500u);
}

} // namespace
