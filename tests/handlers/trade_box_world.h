// The ground of the handler tests that open trades: the boxes' graphic is a container, the
// trade window's art is plain, and each message goes through the game dispatcher in a buffer of
// exactly its length, as the program runs them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "gump/gump.h"
#include "handlers/dispatcher.h"
#include "net/game_connection.h"
#include "trade_window_art.h"
#include "windows/trade_gump.h"
#include "world/tile_data.h"
#include "world_handlers_fixture.h"

// The message in a buffer of exactly its length, so that a read past its end is caught.
inline void DispatchExactly(const std::vector<uint8_t>& message) {
    auto exact = std::make_unique<uint8_t[]>(message.size());
    std::copy(message.begin(), message.end(), exact.get());
    DispatchServerMessage(*g_GameConnection, exact.get());
}

// The open trade window, or null.
inline CTradeGump* FindTradeWindow() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsTradeGump()) return static_cast<CTradeGump*>(gump);
    return nullptr;
}

class CTradeBoxWorldTest : public CWorldHandlersTest {
protected:
    static constexpr uint16_t kBoxGraphic = 0x0E75;
    static constexpr int32_t kBoxArt = 0x3C;

    void SetUp() override {
        CWorldHandlersTest::SetUp();
        m_Tiles.assign(kTiledataCount, StaticTiledata{});
        m_Tiles[kBoxGraphic].flags |= kTileFlagContainer;
        g_StaticTiledata = m_Tiles.data();
        InstallTradeWindowArt(kBoxArt);
    }
    static void Dispatch(const std::vector<uint8_t>& message) { DispatchExactly(message); }
    static CTradeGump* Trade() { return FindTradeWindow(); }

    std::vector<StaticTiledata> m_Tiles;
};
