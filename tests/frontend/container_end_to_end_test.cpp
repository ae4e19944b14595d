// The player's backpack against the test server's containers world, after logging in through
// the front end: the backpack opens with its contents, the scripted mouse drags the cloak out
// of it onto the road two tiles away and the rock into the pouch's window, and each time the
// server's answer moves the item in the world model. A signpost that belongs to someone else
// comes back to the backpack when the server refuses the pick-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "frontend/character_list.h"
#include "frontend/server_list.h"
#include "graphics/object_picking.h"
#include "graphics/pixel/hues.h"
#include "graphics/world_frame.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "platform/window.h"
#include "support/client_requests.h"
#include "support/scene_fixtures.h"
#include "support/scripted_input.h"
#include "windows/container_gump.h"
#include "windows/game_area.h"
#include "windows/window_func.h"
#include "windows/windows_state.h"
#include "world/cell_grid.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"
#include "world_entry_support.h"

namespace {

using platform::Event;
using platform::EventKind;

constexpr uint32_t kBackpack = 0x40000100;
constexpr uint32_t kCloak = 0x40000101;
constexpr uint32_t kRock = 0x40000102;
constexpr uint32_t kSign = 0x40000104;
constexpr uint32_t kPouch = 0x40000105;
constexpr uint32_t kPouchCoin = 0x40000106;
constexpr uint32_t kGroundCoins = 0x40000110;
constexpr uint8_t kBackpackLayer = 21;
constexpr int32_t kBackpackMacroWindow = 7;
// The player stands on the road at (84, 84); the cloak goes two tiles east along it.
constexpr int32_t kPlayerX = 84, kPlayerY = 84;
constexpr int32_t kCloakX = 86, kCloakY = 84;

class ContainerEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(kPlayerX, kPlayerY);
        LoadHues();
    }
    void TearDown() override {
        g_HeldItem = HeldItem{};
        ClearHues();
        WorldEntryTest::TearDown();
    }

    static CContainerGump* WindowOf(uint32_t serial) {
        CItem* item = FindObjectBySerial(serial);
        if (!item || !item->IsContainer()) return nullptr;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsContainerGump() && gump->m_Object == item) return static_cast<CContainerGump*>(gump);
        return nullptr;
    }
    static std::vector<uint32_t> Contents(uint32_t serial) { return ContentsOf(serial); }
    // A screen point on the item's picture in the window, in the middle of the points that
    // hit it.
    static bool PointOn(const CContainerGump* window, uint32_t serial, int32_t& x, int32_t& y) {
        std::vector<std::pair<int32_t, int32_t>> hits;
        for (int32_t ly = 0; ly < window->m_Height; ++ly)
            for (int32_t lx = 0; lx < window->m_Width; ++lx)
                if (const CItem* item = window->ItemAt(lx, ly); item && item->GetSerial() == serial)
                    hits.emplace_back(lx, ly);
        if (hits.empty()) return false;
        x = window->m_X + hits[hits.size() / 2].first;
        y = window->m_Y + hits[hits.size() / 2].second;
        return true;
    }
};

TEST_F(ContainerEndToEndTest, TheBackpackOpensAndTheServersAnswersMoveWhatIsDragged) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("containers.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});

    // Into the world as Nell.
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));

    // The world shows what the player wears and what lies on the ground.
    CItem* backpack = g_Player->GetLayer(kBackpackLayer);
    ASSERT_NE(backpack, nullptr);
    EXPECT_EQ(backpack->GetSerial(), kBackpack);
    EXPECT_TRUE(backpack->IsContainer());
    CItem* groundCoins = FindObjectBySerial(kGroundCoins);
    ASSERT_NE(groundCoins, nullptr);
    EXPECT_EQ(groundCoins->m_Parent, nullptr);
    EXPECT_EQ(groundCoins->m_Amount, 12);
    EXPECT_EQ(groundCoins->m_X, 83);
    EXPECT_TRUE(Contents(kBackpack).empty()) << "the contents come with the opening";

    // The backpack opens as its macro window does: a double click on it, answered with the
    // window (0x24) and the contents (0x3C).
    size_t mark = server.ReceivedMessages().size();
    OpenMacroWindow(kBackpackMacroWindow);
    ASSERT_TRUE(RunUntil(server, [] { return WindowOf(kBackpack) && Contents(kBackpack).size() == 5; }));
    EXPECT_EQ(SentSince(server, mark, 0x06), std::vector<Bytes>{DoubleClickRequest(kBackpack)});
    CContainerGump* pack = WindowOf(kBackpack);
    EXPECT_EQ(pack->m_ArtId, 60);
    EXPECT_EQ(Contents(kBackpack), (std::vector<uint32_t>{kCloak, kRock, 0x40000103, kSign, kPouch}));
    EXPECT_TRUE(FindObjectBySerial(kPouch)->IsContainer());
    EXPECT_EQ(FindObjectBySerial(0x40000101)->m_ShownHue, 0x21);

    // The cloak: pressed, moved more than four pixels (a pick-up), carried over the road two
    // tiles east of the player and released there. The drop point is the image's centre less
    // 22 pixels, so the mouse lies 22 pixels below and right of the tile's centre.
    CentreScrollOn(g_ViewX, g_ViewY);
    CSceneObject* road = FindLandAt(kCloakX, kCloakY);
    ASSERT_NE(road, nullptr);
    const int32_t tileX = road->m_ScreenRect.left + 22 - g_ViewScrollX;
    const int32_t tileY = road->m_ScreenRect.top + 22 - g_ViewScrollY;
    ASSERT_EQ(PickObjectAt(tileX, tileY, false), road);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(PointOn(pack, kCloak, x, y));
    mark = server.ReceivedMessages().size();
    const int32_t dropX = tileX + 22 + g_GameAreaOffsetX, dropY = tileY + 22 + g_GameAreaOffsetY;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x + 10, y)});
    ASSERT_NE(g_HeldItem.dragGump, nullptr) << "the move picked the cloak up";
    EXPECT_EQ(FindObjectBySerial(kCloak), nullptr) << "the held item leaves the world model";
    PlayMouseEvents(
        {MouseEvent(EventKind::MouseMove, dropX, dropY), MouseEvent(EventKind::MouseUp, dropX, dropY)});
    EXPECT_EQ(g_HeldItem.dragGump, nullptr) << "the drop request went out";
    ASSERT_TRUE(
        RunUntil(server, [] { return FindObjectBySerial(kCloak) != nullptr && !g_HeldItem.pickUpPending; }));
    EXPECT_EQ(SentSince(server, mark, 0x07), std::vector<Bytes>{PickUpRequest(kCloak, 1)});
    const std::vector<Bytes> drops = SentSince(server, mark, 0x08);
    ASSERT_EQ(drops.size(), 1u);
    const auto z = static_cast<int8_t>(drops[0][9]);
    EXPECT_EQ(drops[0], DropRequest(kCloak, kCloakX, kCloakY, z, 0xFFFFFFFF));
    CItem* cloak = FindObjectBySerial(kCloak);
    EXPECT_EQ(cloak->m_Parent, nullptr) << "the cloak lies on the ground";
    EXPECT_EQ(cloak->m_X, kCloakX);
    EXPECT_EQ(cloak->m_Y, kCloakY);
    EXPECT_EQ(cloak->m_Z, z);
    EXPECT_EQ(cloak->m_Hue, 0x21);
    EXPECT_EQ(Contents(kBackpack), (std::vector<uint32_t>{kRock, 0x40000103, kSign, kPouch}));
    EXPECT_EQ(server.GetScenario().FindItem(kCloak)->parent, 0u);

    // The pouch opens with a double click in the backpack's window; the player moves its
    // window aside.
    ASSERT_TRUE(PointOn(pack, kPouch, x, y));
    mark = server.ReceivedMessages().size();
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseUp, x, y)});
    ASSERT_TRUE(RunUntil(server, [] { return WindowOf(kPouch) && Contents(kPouch).size() == 1; }));
    EXPECT_EQ(SentSince(server, mark, 0x06), std::vector<Bytes>{DoubleClickRequest(kPouch)});
    CContainerGump* pouch = WindowOf(kPouch);
    EXPECT_EQ(pouch->m_ArtId, 9);
    EXPECT_EQ(Contents(kPouch), std::vector<uint32_t>{kPouchCoin});
    pouch->m_X = 440;
    pouch->m_Y = 20;

    // The rock: carried into the pouch's window and released in the middle of its drop
    // rectangle (20, 85)-(124, 196); the server puts it there (0x25).
    ASSERT_TRUE(PointOn(pack, kRock, x, y));
    mark = server.ReceivedMessages().size();
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x, y + 10)});
    ASSERT_NE(g_HeldItem.dragGump, nullptr);
    const int32_t heldW = g_HeldItem.dragGump->m_Width, heldH = g_HeldItem.dragGump->m_Height;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 440 + 72, 20 + 140),
                     MouseEvent(EventKind::MouseUp, 440 + 72, 20 + 140)});
    EXPECT_EQ(g_HeldItem.dragGump, nullptr);
    ASSERT_TRUE(RunUntil(server, [] { return Contents(kPouch).size() == 2 && !g_HeldItem.pickUpPending; }));
    EXPECT_EQ(SentSince(server, mark, 0x07), std::vector<Bytes>{PickUpRequest(kRock, 1)});
    EXPECT_EQ(SentSince(server, mark, 0x08),
              std::vector<Bytes>{
                  DropRequest(kRock, uint16_t(72 - heldW / 2), uint16_t(140 - heldH / 2), 0, kPouch)});
    CItem* rock = FindObjectBySerial(kRock);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->m_Parent, FindObjectBySerial(kPouch));
    EXPECT_EQ(rock->m_X, 72 - heldW / 2);
    EXPECT_EQ(rock->m_Y, 140 - heldH / 2);
    EXPECT_EQ(Contents(kPouch), (std::vector<uint32_t>{kRock, kPouchCoin}));
    EXPECT_EQ(Contents(kBackpack), (std::vector<uint32_t>{0x40000103, kSign, kPouch}));
    EXPECT_EQ(pouch->ItemAt(rock->m_X + heldW / 2, rock->m_Y + heldH / 2), rock) << "the pouch shows it";

    // The signpost is someone else's: the server refuses the pick-up (0x27, reason 3) and it
    // goes back to its place in the backpack.
    CItem* sign = FindObjectBySerial(kSign);
    ASSERT_NE(sign, nullptr);
    const int16_t signX = sign->m_X, signY = sign->m_Y;
    ASSERT_TRUE(PointOn(pack, kSign, x, y));
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x - 10, y)});
    ASSERT_NE(g_HeldItem.dragGump, nullptr);
    EXPECT_EQ(FindObjectBySerial(kSign), nullptr);
    ASSERT_TRUE(RunUntil(server, [] { return FindObjectBySerial(kSign) != nullptr; }));
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, x - 10, y)});
    EXPECT_EQ(g_HeldItem.dragGump, nullptr);
    EXPECT_EQ(g_HeldItem.pickUpPending, 0);
    sign = FindObjectBySerial(kSign);
    EXPECT_EQ(sign->m_Parent, backpack);
    EXPECT_EQ(sign->m_X, signX);
    EXPECT_EQ(sign->m_Y, signY);
    EXPECT_EQ(Contents(kBackpack), (std::vector<uint32_t>{0x40000103, kSign, kPouch}));
}

} // namespace
