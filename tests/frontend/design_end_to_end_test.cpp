// The house designer against the test server, after logging in through the front end: a
// 7 x 7 house stands around the player on the road; the server opens its design (0xBF 0x20
// type 4), and the scripted mouse places a wall with a press, marks it by moving another wall
// over it, lays three floors with one drag, erases the wall with a click and picks a floor
// from the house; every edit reaches the server as 0xD7 and the server's own 0xBF 0x20
// answers (types 1 and 2) change nothing more.
// The server ends the design (type 5) and hears the client leave it (0xD7 sub 12).
// The tool bar is not there yet: the test chooses each tool and piece through the designer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/data_files.h"
#include "graphics/object_picking.h"
#include "graphics/view_func.h"
#include "graphics/world_frame.h"
#include "gump/mouse.h"
#include "housing/design_catalogs.h"
#include "housing/house_designer.h"
#include "housing/housing_state.h"
#include "platform/window.h"
#include "support/scripted_input.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "tools/testserver/message_writer.h"
#include "windows/house_customization_gump.h"
#include "world/cell_grid.h"
#include "world/game_state.h"
#include "world/multi_components.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world_entry_support.h"

namespace design_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kHouse = 0x40000900;
constexpr int32_t kFoundation = 60;
// The road world puts the player on the road at (84, 84), height 0: the house stands there.
constexpr int32_t kX = 84, kY = 84;
constexpr uint16_t kWall = synthetic::kStaticWall;
constexpr uint16_t kPlanks = synthetic::kStaticDeck;

// 0xBF 0x20 as the server sends it: house, type, graphic, x, y, z.
Bytes Customization(uint8_t type, uint16_t graphic = 0, int16_t x = 0, int16_t y = 0, int8_t z = 0) {
    return CMessageWriter(0xBF)
        .Word(0x20)
        .Dword(kHouse)
        .Byte(type)
        .Word(graphic)
        .Word(static_cast<uint16_t>(x))
        .Word(static_cast<uint16_t>(y))
        .Byte(static_cast<uint8_t>(z))
        .Done();
}

// The sub-command and the values of a 0xD7 the client sent.
struct DesignCommand {
    uint16_t sub = 0;
    std::vector<int32_t> values;
    bool operator==(const DesignCommand&) const = default;
};

DesignCommand Decode(const Bytes& message) {
    DesignCommand command;
    if (message.size() < 10) return command;
    command.sub = static_cast<uint16_t>(message[7] << 8 | message[8]);
    for (size_t at = 9; at + 5 <= message.size(); at += 5)
        command.values.push_back(static_cast<int32_t>(
            static_cast<uint32_t>(message[at + 1]) << 24 | static_cast<uint32_t>(message[at + 2]) << 16 |
            static_cast<uint32_t>(message[at + 3]) << 8 | message[at + 4]));
    return command;
}

class DesignEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(kX, kY);
    }
    void TearDown() override {
        ResetHousingState();
        g_DesignCatalogs.Clear();
        WorldEntryTest::TearDown();
    }

    // The game-area point over the middle of a land tile.
    static void TilePoint(int32_t tx, int32_t ty, int32_t& x, int32_t& y) {
        CentreScrollOn(g_ViewX, g_ViewY);
        const CSceneObject* land = FindLandAt(tx, ty);
        ASSERT_NE(land, nullptr);
        x = land->m_ScreenRect.left + 22 - g_ViewScrollX + g_GameAreaOffsetX;
        y = land->m_ScreenRect.top + 22 - g_ViewScrollY + g_GameAreaOffsetY;
    }
    // A screen point where the object is picked.
    static bool PointOn(CSceneObject* object, int32_t& x, int32_t& y) {
        if (!object) return false;
        CentreScrollOn(g_ViewX, g_ViewY);
        const Rect& rect = object->m_ScreenRect;
        for (int32_t sy = (rect.top + rect.bottom) / 2; sy < rect.bottom; ++sy)
            for (int32_t sx = rect.left; sx < rect.right; ++sx)
                if (PickObjectAt(sx - g_ViewScrollX, sy - g_ViewScrollY, true) == object) {
                    x = sx - g_ViewScrollX + g_GameAreaOffsetX;
                    y = sy - g_ViewScrollY + g_GameAreaOffsetY;
                    return true;
                }
        return false;
    }
    static CStaticObject* Piece(uint16_t graphic, int32_t dx, int32_t dy, int32_t dz) {
        CItem* house = FindObjectBySerial(kHouse);
        if (!house || !house->m_Multi) return nullptr;
        MultiComponentNode* node =
            house->m_Multi->FindComponent(PackPosition(dx, dy), static_cast<int16_t>(dz), graphic);
        return node ? node->piece : nullptr;
    }
    static void Choose(int32_t mode, int32_t component) {
        g_HouseDesigner->m_ToolMode = mode;
        g_HouseDesigner->m_CurrentComponent = component;
        if (mode == CHouseDesigner::kModeErase || mode == CHouseDesigner::kModePick)
            g_HouseDesigner->StartEraseTool();
        else
            g_HouseDesigner->StartPlacementPreview();
    }

    std::vector<DesignCommand> m_Commands;
};

TEST_F(DesignEndToEndTest, TheMouseEditsAHouseTheServerOpened) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("road.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    const auto game = static_cast<size_t>(server.LastClient(CScriptedServer::Role::Game));

    // The server hears each design command and answers additions and removals as it takes them.
    server.onMessage = [&](size_t client, const Bytes& message) {
        if (message.empty() || message[0] != 0xD7) return false;
        const DesignCommand command = Decode(message);
        m_Commands.push_back(command);
        if (command.sub == 6 && command.values.size() == 3)
            server.Send(client, Customization(1, static_cast<uint16_t>(command.values[0]),
                                              static_cast<int16_t>(command.values[1]),
                                              static_cast<int16_t>(command.values[2]), 0));
        if (command.sub == 5 && command.values.size() == 4)
            server.Send(client, Customization(2, static_cast<uint16_t>(command.values[0]),
                                              static_cast<int16_t>(command.values[1]),
                                              static_cast<int16_t>(command.values[2]),
                                              static_cast<int8_t>(command.values[3])));
        return true;
    };

    // The house: a 7 x 7 foundation of floor pieces around the player.
    std::vector<MultiRecord> foundation;
    for (int16_t x = -3; x <= 3; ++x)
        for (int16_t y = -3; y <= 3; ++y)
            foundation.push_back({synthetic::kStaticFloor, x, y, 0, 1});
    const std::vector<uint8_t> records = EncodeMulti(foundation);
    ASSERT_TRUE(WriteDataPatch(kRowMultiIdx, kRowMulti, kFoundation, 0, records,
                               static_cast<int32_t>(records.size())));
    server.Send(game, CMessageWriter(0x1A)
                          .Dword(kHouse)
                          .Word(static_cast<uint16_t>(0x4000 + kFoundation))
                          .Word(kX)
                          .Word(kY)
                          .Byte(0)
                          .Done());
    server.Send(game, Customization(4));
    ASSERT_TRUE(RunUntil(server, [] { return g_HouseDesigner && g_HouseDesigner->m_HouseSerial == kHouse; }));
    CItem* house = FindObjectBySerial(kHouse);
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->m_Multi, nullptr);
    EXPECT_TRUE(g_HouseDesigner->IsPlayerInDesign());
    EXPECT_EQ(g_HouseDesigner->m_ComponentCount, 48);
    // The tool bar opened with the design; it goes to the bottom edge, out of the mouse's way.
    ASSERT_NE(g_HouseCustomizationGump, nullptr);
    g_HouseCustomizationGump->m_Y = 480 - CHouseCustomizationGump::kHeight;

    // A press with the wall tool places a wall one tile north-east.
    Choose(CHouseDesigner::kModeWall, kWall);
    int32_t x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(TilePoint(kX + 1, kY - 1, x, y));
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y)});
    ASSERT_TRUE(RunUntil(server, [&] { return !m_Commands.empty(); }));
    EXPECT_EQ(m_Commands, (std::vector<DesignCommand>{{6, {kWall, 1, -1}}}));
    ASSERT_NE(Piece(kWall, 1, -1, 0), nullptr) << "the wall stands at once";
    EXPECT_EQ(g_HouseDesigner->m_ComponentCount, 49);

    // Another wall under the mouse marks the one it would replace.
    Choose(CHouseDesigner::kModeWall, synthetic::kStaticWallNorth);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x + 1, y), MouseEvent(EventKind::MouseMove, x, y)});
    EXPECT_EQ(g_HouseDesigner->GetPreviewHue(kWall, kX + 1, kY - 1, 0), 52);
    g_HouseDesigner->ClearPreview();

    // A drag with the floor tool lays planks along its way: on the tile pressed and on each
    // tile the mouse crosses.
    m_Commands.clear();
    Choose(CHouseDesigner::kModePlace, kPlanks);
    int32_t ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
    ASSERT_NO_FATAL_FAILURE(TilePoint(kX - 2, kY + 1, ax, ay));
    ASSERT_NO_FATAL_FAILURE(TilePoint(kX - 1, kY + 1, bx, by));
    ASSERT_NO_FATAL_FAILURE(TilePoint(kX, kY + 1, cx, cy));
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, ax, ay), MouseEvent(EventKind::MouseDown, ax, ay),
                     MouseEvent(EventKind::MouseMove, bx, by), MouseEvent(EventKind::MouseMove, cx, cy),
                     MouseEvent(EventKind::MouseUp, cx, cy)});
    ASSERT_TRUE(RunUntil(server, [&] { return m_Commands.size() >= 3; }));
    EXPECT_EQ(m_Commands, (std::vector<DesignCommand>{
                              {6, {kPlanks, -2, 1}}, {6, {kPlanks, -1, 1}}, {6, {kPlanks, 0, 1}}}));
    for (int32_t dx = -2; dx <= 0; ++dx) {
        EXPECT_NE(Piece(kPlanks, dx, 1, 0), nullptr) << dx;
        EXPECT_EQ(Piece(synthetic::kStaticFloor, dx, 1, 0), nullptr) << "the plank takes the floor's place";
    }
    EXPECT_EQ(g_HouseDesigner->m_ComponentCount, 49);

    // A click with the erase tool takes the wall away.
    m_Commands.clear();
    Choose(CHouseDesigner::kModeErase, -1);
    ASSERT_TRUE(PointOn(Piece(kWall, 1, -1, 0), x, y));
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y)});
    ASSERT_TRUE(RunUntil(server, [&] { return !m_Commands.empty(); }));
    EXPECT_EQ(m_Commands, (std::vector<DesignCommand>{{5, {kWall, 1, -1, 0}}}));
    EXPECT_EQ(Piece(kWall, 1, -1, 0), nullptr);
    EXPECT_EQ(g_HouseDesigner->m_ComponentCount, 48);

    // The pick tool takes a plank from the house as the piece to place: the floors catalog
    // names it.
    CDesignCatalogEntry planks;
    planks.m_Pieces[0] = kPlanks;
    g_DesignCatalogs.Set(kDesignFloors, {planks});
    m_Commands.clear();
    Choose(CHouseDesigner::kModePick, -1);
    ASSERT_TRUE(PointOn(Piece(kPlanks, -1, 1, 0), x, y));
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y)});
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModePlace);
    EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, kPlanks);
    EXPECT_TRUE(m_Commands.empty());

    // The server ends the design; the client says it has left.
    server.Send(game, Customization(5));
    ASSERT_TRUE(RunUntil(server, [&] { return g_HouseDesigner == nullptr && !m_Commands.empty(); }));
    EXPECT_EQ(m_Commands, (std::vector<DesignCommand>{{12, {}}}));
    EXPECT_EQ(g_TargetMode, 0);
}

} // namespace
} // namespace design_end_to_end_test
