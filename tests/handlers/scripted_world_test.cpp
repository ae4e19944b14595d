// The test server's scripted world, replayed through the client's handlers, places its items on
// the synthetic facet around the player.
#include <gtest/gtest.h>

#include <string>

#include "handlers/dispatcher.h"
#include "net/transport/message_codec.h"
#include "tools/testserver/scenario.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace {

TEST(ScriptedWorldTest, TheWorldScenarioPlacesItsItemsAroundThePlayer) {
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(LoadScenarioFile(std::string(QM_SOURCE_DIR) + "/tools/testserver/scenarios/world.txt",
                                 scenario, error))
        << error;
    ResetWorldState();
    ParseTiledata({});
    g_ViewX = g_ViewY = 60;
    for (std::vector<uint8_t> message : scenario.world) {
        // The server writes the length word in network order; the client reads it in its own.
        LengthWordToHostOrder(message.data());
        ASSERT_EQ(GetMessageLength(message.data()), message.size());
        ServerMessageHandler handler = GetServerMessageHandler(message[0]);
        ASSERT_NE(handler, nullptr);
        handler(message.data());
    }
    CItem* crate = FindObjectBySerial(0x40000101);
    CItem* coins = FindObjectBySerial(0x40000102);
    CItem* lamp = FindObjectBySerial(0x40000103);
    ASSERT_TRUE(crate && coins && lamp);
    EXPECT_EQ(crate->m_X, 62);
    EXPECT_EQ(crate->m_Y, 60);
    EXPECT_EQ(coins->m_Amount, 50);
    EXPECT_EQ(coins->m_Hue, 0x35);
    EXPECT_EQ(coins->m_Y, 62);
    EXPECT_EQ(lamp->m_Direction, 2);
    EXPECT_EQ(lamp->m_StatusFlags, 0x20);
    EXPECT_EQ(lamp->m_Y, 58);
    ResetWorldState();
}

} // namespace
