// The player standing at (100, 100) of a blank map under a fake clock, on a game connection
// whose sends a test can read: the ground of the tests that feed the world object handlers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fake_clock.h"
#include "gump/gump.h"
#include "handler_messages.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

class CWorldHandlersTest : public ::testing::Test {
protected:
    static constexpr uint32_t kPlayerSerial = 0x00000001;

    void SetUp() override {
        ResetWorldState();
        ParseTiledata({});
        m_Clock.Set(10000);
        g_ViewX = g_ViewY = 100;
        g_PlayerSerial = kPlayerSerial;
        g_Player = new CPlayerMobile(kPlayerSerial, 400);
        g_Player->PlaceInWorld(PackPosition(100, 100), 0);
        CreateGameConnection();
        g_GameConnection->gameMode = true;
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = g_GameConnection;
        g_CurrentConnectionRecordId = AddConnectionRecord(std::move(record), true)->id;
    }
    void TearDown() override {
        // The windows the handlers opened (barks among them) go too: a later test must not find
        // them.
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        ResetNetworkState();
    }

    // 0x77 or 0xD2: a mobile of body 400 moving to (x, 100), facing 2.
    static std::vector<uint8_t> MovingMessage(uint8_t id, uint32_t serial, uint16_t x, uint8_t flags,
                                              uint8_t notoriety) {
        return CServerMessage(id)
            .Dword(serial)
            .Word(400)
            .Word(x)
            .Word(100)
            .Byte(0)
            .Byte(2)
            .Word(0)
            .Byte(flags)
            .Byte(notoriety)
            .Done();
    }

    CFakeClock m_Clock;
};
