// The paperdoll end to end on the headless backend: Nell logs in against the test server, asks
// for her paperdoll (0x06 with bit 31, answered with 0x88), opens her backpack, drags the cloak
// onto the paperdoll's free layer with the scripted mouse (0x13, answered with 0x2E), lifts it
// off the paperdoll again into the backpack's window, and toggles war mode with its button
// (0x72 both ways).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pixel/hues.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "support/scripted_input.h"
#include "windows/container_gump.h"
#include "windows/drag_gump.h"
#include "windows/paperdoll.h"
#include "windows/player_requests.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world_entry_support.h"

namespace paperdoll_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kBackpack = 0x40000100;
constexpr uint32_t kCloak = 0x40000101;
constexpr uint8_t kCloakLayer = 20;
constexpr int32_t kBackpackMacroWindow = 7;
constexpr int32_t kPlayerX = 84, kPlayerY = 84;

CPaperdollGump* OwnPaperdoll() {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsPaperdollGump() && gump->m_Object == g_Player) return static_cast<CPaperdollGump*>(gump);
    return nullptr;
}

CContainerGump* BackpackWindow() {
    CItem* pack = FindObjectBySerial(kBackpack);
    for (CGump* gump = g_GumpListHead; gump && pack; gump = gump->m_Next)
        if (gump->IsContainerGump() && gump->m_Object == pack) return static_cast<CContainerGump*>(gump);
    return nullptr;
}

// A screen point of the window where the layer is hit, the middle one of those points.
bool PointOnLayer(CPaperdollGump* doll, int32_t layer, int32_t& x, int32_t& y) {
    std::vector<std::pair<int32_t, int32_t>> hits;
    for (int32_t ly = 0; ly < doll->m_Height; ++ly)
        for (int32_t lx = 0; lx < doll->m_Width; ++lx)
            if (doll->LayerAt(lx, ly, 0) == layer) hits.emplace_back(lx, ly);
    if (hits.empty()) return false;
    x = doll->m_X + hits[hits.size() / 2].first;
    y = doll->m_Y + hits[hits.size() / 2].second;
    return true;
}

class PaperdollEndToEnd : public WorldEntryTest {
protected:
    // Hued pictures need the hues: without them their pixels would be see-through.
    void SetUp() override {
        WorldEntryTest::SetUp();
        LoadHues();
    }
    void TearDown() override {
        g_HeldItem = HeldItem{};
        ClearHues();
        WorldEntryTest::TearDown();
    }
};

TEST_F(PaperdollEndToEnd, OpenEquipByDragTakeOffAndToggleWar) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("containers.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    StartWorld(kPlayerX, kPlayerY);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    ASSERT_NE(g_Player, nullptr);

    // The paperdoll opens at the screen's right edge with the player's name.
    RequestOwnPaperdoll();
    ASSERT_TRUE(RunUntil(server, [] { return OwnPaperdoll() != nullptr; }));
    CPaperdollGump* doll = OwnPaperdoll();
    EXPECT_EQ(doll->m_Title, "Nell");
    EXPECT_EQ(doll->m_X + doll->m_Width, g_BackBufferWidth);
    doll->MoveTo(370, 40, 1, nullptr, 1);

    // The backpack opens; the cloak in it is dragged onto the free cloak layer.
    OpenMacroWindow(kBackpackMacroWindow);
    ASSERT_TRUE(RunUntil(server, [] { return BackpackWindow() && ContentsOf(kBackpack).size() == 5; }));
    CContainerGump* pack = BackpackWindow();
    pack->MoveTo(10, 200, 1, nullptr, 1);
    // Lifted from the backpack, carried over the paperdoll's free cloak layer and let go.
    PickUpItem(FindObjectBySerial(kCloak), 0);
    ASSERT_NE(g_HeldItem.dragGump, nullptr);
    const int32_t dollX = doll->m_X + 8 + 60, dollY = doll->m_Y + 19 + 100;
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, dollX - 20, dollY),
                     MouseEvent(EventKind::MouseMove, dollX, dollY)});
    EXPECT_EQ(doll->m_TargetLayer, kCloakLayer) << "the free layer is marked";
    PlayMouseEvents({MouseEvent(EventKind::MouseUp, dollX, dollY)});
    ASSERT_TRUE(
        RunUntil(server, [] { return g_Player->GetLayer(kCloakLayer) && !g_HeldItem.pickUpPending; }));
    EXPECT_EQ(g_Player->GetLayer(kCloakLayer)->GetSerial(), kCloak);

    int32_t x = 0, y = 0;
    // Taken off: pressed on the paperdoll and moved (a lift), then let go over the backpack.
    doll->Redraw();
    ASSERT_TRUE(PointOnLayer(doll, kCloakLayer, x, y));
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x + 6, y)});
    ASSERT_NE(g_HeldItem.dragGump, nullptr) << "the press lifted the cloak";
    EXPECT_EQ(g_HeldItem.serial, kCloak);
    EXPECT_EQ(g_Player->GetLayer(kCloakLayer), nullptr);
    const int32_t packX = pack->m_X + pack->m_Width / 2, packY = pack->m_Y + pack->m_Height / 2;
    PlayMouseEvents(
        {MouseEvent(EventKind::MouseMove, packX, packY), MouseEvent(EventKind::MouseUp, packX, packY)});
    ASSERT_TRUE(RunUntil(server, [] {
        const CItem* cloak = FindObjectBySerial(kCloak);
        return cloak && cloak->m_Parent && cloak->m_Parent->GetSerial() == kBackpack;
    }));
    EXPECT_EQ(g_Player->GetLayer(kCloakLayer), nullptr);

    // War and peace from the paperdoll's button.
    ASSERT_NE(doll->m_WarButton, nullptr);
    EXPECT_EQ(doll->m_WarButton->m_ArtId, 2021);
    int32_t bx = 0, by = 0;
    doll->m_WarButton->GetScreenPosition(bx, by);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, bx + 5, by + 5),
                     MouseEvent(EventKind::MouseDown, bx + 5, by + 5),
                     MouseEvent(EventKind::MouseUp, bx + 5, by + 5)});
    ASSERT_TRUE(RunUntil(server, [doll] { return doll->m_WarButton->m_ArtId == 2024; }));
    EXPECT_EQ(g_Player->m_WarMode, 1);
}

} // namespace
} // namespace paperdoll_end_to_end_test
