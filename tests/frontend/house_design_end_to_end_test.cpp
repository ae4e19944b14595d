// The custom house of the default world (the test server's example scenario) end to end:
// "house" takes the player onto its floor and its design arrives, "design" opens the
// designer on it with the synthetic installation's catalogs and support rules, the server
// notes and answers the design commands, a commit brings the next revision and "done" ends the
// design, which the client acknowledges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "housing/design_cache.h"
#include "housing/design_catalogs.h"
#include "housing/design_grid.h"
#include "housing/house_designer.h"
#include "housing/housing_state.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "support/fake_clock.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/make_install/synthetic_world.h"
#include "world/outgoing_speech.h"
#include "world_entry_support.h"

namespace house_design_end_to_end_test {
namespace {

constexpr uint32_t kHouse = 0x40000900;
constexpr int32_t kHouseX = 80, kHouseY = 7, kHouseZ = -6;

class HouseDesignEndToEnd : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
    }
    void TearDown() override {
        ResetHousingState();
        g_TileSupportTable.Clear();
        WorldEntryTest::TearDown();
    }

    static void Say(const char* text) {
        SendNarrowSpeech(text, static_cast<int32_t>(std::string(text).size()), 0);
    }
    static void Command(uint16_t sub, std::vector<uint32_t> values) {
        std::vector<TypedCommandField> fields;
        for (uint32_t value : values)
            fields.push_back({0, value});
        uint8_t message[64];
        SendTypedCommand(message, g_PlayerSerial, sub, fields);
        SendGameMessage({message, GetMessageLength(message)});
    }
    static bool Noted(const CScriptedServer& server, const std::string& line) {
        const auto& notes = server.Notes();
        return std::find(notes.begin(), notes.end(), line) != notes.end();
    }
    // The messages the server sent since the mark that begin with these bytes.
    static std::vector<Bytes> SentBy(const CScriptedServer& server, size_t mark, const Bytes& start) {
        std::vector<Bytes> found;
        for (size_t i = mark; i < server.SentMessages().size(); ++i) {
            const Bytes& message = server.SentMessages()[i].message;
            if (message.size() >= start.size() && std::equal(start.begin(), start.end(), message.begin()))
                found.push_back(message);
        }
        return found;
    }
    // 0xBF 0x20: serial, type, graphic, x, y, z.
    static Bytes PieceChange(uint8_t type, uint16_t graphic, int16_t x, int16_t y, int8_t z) {
        return {0xBF,
                0x00,
                0x11,
                0x00,
                0x20,
                0x40,
                0x00,
                0x09,
                0x00,
                type,
                static_cast<uint8_t>(graphic >> 8),
                static_cast<uint8_t>(graphic),
                static_cast<uint8_t>(x >> 8),
                static_cast<uint8_t>(x),
                static_cast<uint8_t>(y >> 8),
                static_cast<uint8_t>(y),
                static_cast<uint8_t>(z)};
    }

    CFakeClock m_Clock;
};

TEST_F(HouseDesignEndToEnd, TheServerOpensTheDesignTakesItsCommandsAndEndsIt) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    m_Clock.Set(100000);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));

    // "house": the player stands on the floor of its first storey (far from the hamlet, where
    // the house sent at the login lay out of range); the house and the revision of its design
    // come again, the client has no design of it yet and asks for it (0xBF 0x1E), and the
    // design is cached.
    Say("house");
    ASSERT_TRUE(RunUntil(server, [] { return g_Player->m_X == kHouseX && g_Player->m_Y == kHouseY + 1; }));
    EXPECT_EQ(g_Player->m_Z, kHouseZ + 7);
    ASSERT_TRUE(RunUntil(server, [] { return g_HouseDesignCache.Find(kHouse) != nullptr; }));
    const CHouseDesignCacheEntry* cached = g_HouseDesignCache.Find(kHouse);
    EXPECT_EQ(cached->m_Revision, 1u);
    EXPECT_EQ(cached->m_Count, 1 + 49 + 13); // the placeholder, the foundation and the walls

    // "design": the designer opens on the house with the installation's catalogs.
    size_t mark = server.ReceivedMessages().size();
    Say("design");
    ASSERT_TRUE(RunUntil(server, [] { return g_HouseDesigner != nullptr; }));
    EXPECT_TRUE(Noted(server, "design-open 0x40000900"));
    CHouseDesigner& designer = *g_HouseDesigner;
    EXPECT_EQ(designer.m_HouseSerial, kHouse);
    EXPECT_EQ(designer.m_ToolMode, CHouseDesigner::kModeIdle);
    EXPECT_TRUE(designer.IsPlayerInDesign());
    EXPECT_EQ(designer.GetCurrentFloor(), 1);
    EXPECT_EQ(designer.GetFloorCount(), 3);
    EXPECT_EQ(designer.GetMaxComponents(), 237);
    EXPECT_EQ(designer.GetMaxDoorPieces(), 11);
    EXPECT_EQ(designer.m_ComponentCount, 49 + 13);
    EXPECT_EQ(designer.m_DoorPieceCount, 1);
    EXPECT_EQ(g_DesignCatalogs.CountWallRecords(-1), 1);
    // The walls stand on the foundation's edges with the flags the rules give them.
    ASSERT_NE(designer.m_Grid, nullptr);
    EXPECT_TRUE(designer.m_Grid->IsLegal());
    EXPECT_TRUE(
        designer.m_Grid->IsComponentSupported(synthetic::kWallStoneFirst, kHouseX, kHouseY - 3, kHouseZ + 7));

    // Placing follows the pieces' edge flags and the doors catalog: a north wall fits the
    // north row but not the west column, a west wall fits the west column, a door goes inside.
    struct Case {
        int32_t mode, component, dx, dy;
        bool allowed;
    };
    const Case cases[] = {
        {CHouseDesigner::kModeWall, synthetic::kWallStoneFirst + synthetic::kWallNorth, 1, -3, true},
        {CHouseDesigner::kModeWall, synthetic::kWallStoneFirst + synthetic::kWallNorth, -3, 2, false},
        {CHouseDesigner::kModeWall, synthetic::kWallStoneFirst + synthetic::kWallWest, -3, 2, true},
        {CHouseDesigner::kModeWall, synthetic::kWallStoneFirst + synthetic::kWallCorner, -3, -3, true},
        {CHouseDesigner::kModeWall, synthetic::kWallStoneFirst + synthetic::kWallWest, -3, -3, false},
        {CHouseDesigner::kModePlace, synthetic::kDoorFirst, 0, 0, true},
        {CHouseDesigner::kModePlace, synthetic::kFloorFirst, 0, 0, true},
        {CHouseDesigner::kModePlace, synthetic::kFloorFirst, 0, 4, false}, // the front row takes stairs only
    };
    for (const Case& c : cases) {
        designer.SetMode(c.mode);
        designer.m_CurrentComponent = c.component;
        EXPECT_EQ(designer.CanPlaceAt(kHouseX + c.dx, kHouseY + c.dy), c.allowed)
            << c.component << " at " << c.dx << ", " << c.dy;
    }
    designer.SetMode(CHouseDesigner::kModeIdle);

    // A wall placed and erased as the designer sends them: the server confirms each.
    mark = server.SentMessages().size();
    Command(6, {synthetic::kWallStoneFirst, 1, 1});
    ASSERT_TRUE(RunUntil(server, [&] { return Noted(server, "design-command 6 6200 1 1"); }));
    ASSERT_TRUE(RunUntil(server, [&] {
        return !SentBy(server, mark, {0xBF, 0x00, 0x11, 0x00, 0x20}).empty();
    }));
    EXPECT_EQ(SentBy(server, mark, {0xBF, 0x00, 0x11, 0x00, 0x20}),
              std::vector<Bytes>{PieceChange(1, synthetic::kWallStoneFirst, 1, 1, 7)});
    mark = server.SentMessages().size();
    Command(5, {synthetic::kWallStoneFirst, 1, 1, 7});
    ASSERT_TRUE(RunUntil(server, [&] {
        return !SentBy(server, mark, {0xBF, 0x00, 0x11, 0x00, 0x20}).empty();
    }));
    EXPECT_EQ(SentBy(server, mark, {0xBF, 0x00, 0x11, 0x00, 0x20}),
              std::vector<Bytes>{PieceChange(2, synthetic::kWallStoneFirst, 1, 1, 7)});
    EXPECT_TRUE(Noted(server, "design-command 5 6200 1 1 7"));
    // A single stair on the row south of the foundation stands on the ground.
    mark = server.SentMessages().size();
    Command(6, {synthetic::kStairFirst + 5, 0, 4});
    ASSERT_TRUE(RunUntil(server, [&] {
        return !SentBy(server, mark, {0xBF, 0x00, 0x11, 0x00, 0x20}).empty();
    }));
    EXPECT_EQ(SentBy(server, mark, {0xBF, 0x00, 0x11, 0x00, 0x20}),
              std::vector<Bytes>{PieceChange(1, synthetic::kStairFirst + 5, 0, 4, 0)});

    // The second floor: the server takes the player up to it.
    Command(18, {2});
    ASSERT_TRUE(RunUntil(server, [] { return g_Player->m_Z == kHouseZ + 27; }));
    EXPECT_EQ(designer.GetCurrentFloor(), 2);

    // A commit makes the next revision, which the client asks for.
    Command(4, {});
    ASSERT_TRUE(RunUntil(server, [] {
        const CHouseDesignCacheEntry* entry = g_HouseDesignCache.Find(kHouse);
        return entry && entry->m_Revision == 2;
    }));

    // "done": the server ends the design, the designer closes and tells the server so.
    Say("done");
    ASSERT_TRUE(
        RunUntil(server, [&] { return g_HouseDesigner == nullptr && Noted(server, "design-command 12"); }));
    EXPECT_TRUE(Noted(server, "design-end 0x40000900"));
}

} // namespace
} // namespace house_design_end_to_end_test
