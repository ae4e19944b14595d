// The game area's click model with scripted mouse input and a fake clock: single clicks
// settled after the double-click time (at once under the target cursor), drags by holding or
// moving more than 4 pixels, walking toward the cursor while the right button is held, the
// double right click's pathfinding and the end of the mobile highlight.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/dirty_rects.h"
#include "graphics/object_picking.h"
#include "graphics/world_frame.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "net/network_poll.h"
#include "net/transport/traffic_cipher.h"
#include "platform/double_click.h"
#include "platform/net.h"
#include "settings/options.h"
#include "support/fake_clock.h"
#include "support/scene_fixtures.h"
#include "windows/game_area.h"
#include "windows/window_func.h"
#include "windows/windows_state.h"
#include "world/cell_grid.h"
#include "world/game_state.h"
#include "world/multi_preview.h"
#include "world/object_pools.h"
#include "world/pathfinding.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/tile_data.h"
#include "world/view_size.h"
#include "world/world_state.h"

namespace game_area_mouse_test {
namespace {

constexpr uint32_t kDoubleClick = 500;

class GameAreaMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        ParseTiledata({});
        ResetWorldView(640, 480, 100, 100);
        platform::SetDoubleClickTime(kDoubleClick);
        g_GameViewActive = 1; // the cursor types take effect
        m_Area = new CMapGump;
        g_GameAreaGump = m_Area;
        g_Player = new CPlayerMobile(0x1234, 400);
        g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    }
    void TearDown() override {
        ResetWorldState();
        ResetWindowsState();
        TearDownWorldView();
        platform::SetDoubleClickTime(0);
        g_GameViewActive = 0;
        g_OptionAllowPathfind = 1;
    }

    CFakeClock m_Clock;
    CMapGump* m_Area = nullptr;
};

TEST_F(GameAreaMouseTest, APressAndReleaseIsSettledOneDoubleClickTimeLater) {
    m_Area->OnLeftDown(10, 10);
    m_Area->OnLeftUp(10, 10);
    EXPECT_EQ(m_Area->m_LeftClickCount, 1) << "a first click waits for a second";
    m_Clock.Advance(kDoubleClick);
    m_Area->OnMouseTick();
    EXPECT_EQ(m_Area->m_LeftClickCount, 1);
    m_Clock.Advance(1);
    m_Area->OnMouseTick();
    EXPECT_EQ(m_Area->m_LeftClickCount, 0) << "settled";
    EXPECT_EQ(m_Area->m_DragStarted, 0);
}

TEST_F(GameAreaMouseTest, UnderTheTargetCursorTheClickIsSettledAtTheRelease) {
    static std::vector<CSceneObject*> picked;
    picked.clear();
    BeginTargetCursor();
    g_TargetType = 1;
    g_TargetCallback = [](CSceneObject* object) { picked.push_back(object); };
    m_Area->OnLeftDown(10, 10);
    m_Area->OnLeftUp(10, 10);
    EXPECT_EQ(m_Area->m_LeftClickCount, 0);
    EXPECT_EQ(picked.size(), 1u) << "the callback had its answer at once";
    EndTargetCursor();
    g_TargetCallback = nullptr;
}

TEST_F(GameAreaMouseTest, AMoveOfFourPixelsIsStillAClickAndFiveADrag) {
    struct Case {
        int32_t dx;
        bool drag;
    } cases[] = {{4, false}, {-4, false}, {5, true}, {-5, true}};
    for (const Case& c : cases) {
        m_Area->OnLeftDown(100, 100);
        m_Area->OnMouseDrag(100 + c.dx, 100);
        EXPECT_EQ(m_Area->m_DragStarted != 0, c.drag) << c.dx;
        m_Area->OnLeftUp(100 + c.dx, 100);
        EXPECT_EQ(m_Area->m_LeftClickCount, c.drag ? 0 : 1) << "a drag never also clicks";
        m_Clock.Advance(kDoubleClick + 1);
        m_Area->OnMouseTick();
    }
}

TEST_F(GameAreaMouseTest, AHeldPressBecomesADragAndASecondPressADoubleClick) {
    m_Area->OnLeftDown(10, 10);
    m_Clock.Advance(kDoubleClick + 1);
    m_Area->OnMouseTick();
    EXPECT_EQ(m_Area->m_DragStarted, 1);
    m_Area->OnLeftUp(10, 10);
    EXPECT_EQ(m_Area->m_DragStarted, 0);
    EXPECT_EQ(m_Area->m_LeftClickCount, 0);

    m_Area->OnLeftDown(10, 10);
    m_Area->OnLeftUp(10, 10);
    m_Clock.Advance(100);
    m_Area->OnLeftDown(10, 10);
    EXPECT_EQ(m_Area->m_LeftClickCount, 2);
    m_Area->OnLeftUp(10, 10);
    EXPECT_EQ(m_Area->m_LeftClickCount, 0) << "the double click is done";
}

TEST_F(GameAreaMouseTest, TheRightButtonWalksAndItsDoubleClickPathfinds) {
    m_Area->OnRightDown(300, 100);
    EXPECT_EQ(m_Area->m_WalkPending, 1);
    m_Area->OnMouseTick();
    EXPECT_EQ(m_Area->m_WalkPending, 0);
    m_Area->OnRightUp(300, 100);
    m_Clock.Advance(100);
    g_OptionAllowPathfind = 0;
    m_Area->OnRightDown(300, 100);
    m_Area->OnRightUp(300, 100);
    EXPECT_EQ(m_Area->m_RightClickCount, 0u);
    EXPECT_EQ(g_PathWalkActive, 0) << "pathfinding is off";

    // With it on and a spot under the cursor that no loaded land leads to: "Can't get there".
    g_OptionAllowPathfind = 1;
    auto* spot = new CTestSceneObject(110, 110, 0);
    spot->m_Land = true;
    spot->LinkIntoCell();
    m_Clock.Advance(kDoubleClick + 1);
    m_Area->OnMouseTick();
    const int32_t x = spot->m_ScreenRect.left + 22 - g_ViewScrollX;
    const int32_t y = spot->m_ScreenRect.top + 22 - g_ViewScrollY;
    ASSERT_EQ(PickObjectAt(x, y, false), spot);
    m_Area->OnRightDown(x, y);
    m_Area->OnRightUp(x, y);
    m_Area->OnRightDown(x, y);
    m_Area->OnRightUp(x, y);
    EXPECT_EQ(g_PathWalkActive, 0);
    EXPECT_NE(g_Player->m_OverheadTexts, nullptr);
}

TEST_F(GameAreaMouseTest, HoldingTheRightButtonSendsAStepTowardTheCursor) {
    // Flat land around the player, and an open game connection to a port that never answers
    // (a direct server: no seed ahead of the messages).
    for (int32_t y = 97; y <= 103; ++y)
        for (int32_t x = 97; x <= 103; ++x)
            CreateLandTile(3, PackPosition(x, y), 0)->LinkIntoCell();
    g_Player->m_Stamina = g_Player->m_MaxStamina = 50;
    g_EditServerAddress = platform::kLoopbackAddress;
    EnsureGameConnection();
    uint16_t port = 0;
    const int listener = platform::ListenTcpLoopback(0, &port);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(g_GameConnection->Connect(platform::kLoopbackAddress, port), 1);
    SetMousePosition(GetViewHalfWidth() + 200, GetViewHalfHeight() + 20);
    const int32_t toward = (GetMouseDirection(1) - 1) & 7;

    m_Area->OnRightDown(GetViewHalfWidth() + 200, GetViewHalfHeight() + 20);
    m_Area->OnMouseTick();
    const std::span<const uint8_t> queue = g_GameConnection->SendQueue();
    ASSERT_EQ(queue.size(), 7u); // one walk request: id, direction, sequence, fast-walk key
    EXPECT_EQ(queue[0], 0x02);
    EXPECT_EQ(queue[1] & 7, toward);
    EXPECT_EQ(queue[2], 0);
    m_Area->OnRightUp(GetViewHalfWidth() + 200, GetViewHalfHeight() + 20);

    DestroyLandInCells();
    ResetNetworkState();
    platform::CloseSocket(listener);
    g_EditServerAddress = 0;
}

TEST_F(GameAreaMouseTest, AWarModeRequestAndTheMobilesEndClearTheHighlight) {
    auto* other = new CMobile(0x77, 400, 0);
    other->PlaceInWorld(PackPosition(101, 101), 0);
    m_Area->m_HighlightedMobile = other;
    SetWarMode(0);
    EXPECT_EQ(m_Area->GetHighlightedMobile(), nullptr);
    m_Area->m_HighlightedMobile = other;
    other->Destroy();
    EXPECT_EQ(m_Area->GetHighlightedMobile(), nullptr) << "a freed mobile reads as none";
}

// The object under the mouse is held by identity: the hovered item deleted, and another item
// out of the pool in its place, the other one is not hovered.
TEST_F(GameAreaMouseTest, AnItemOutOfThePoolWhereTheHoveredOneLayIsNotHovered) {
    CItem* hovered = CreatePooledItem(0x40000010, 0x0F00, 0);
    hovered->PlaceInWorld(PackPosition(101, 101), 0);
    m_Area->m_HoveredObject = hovered;
    ASSERT_EQ(GetGameAreaHoveredObject(), hovered);
    const void* const place = hovered;
    hovered->Destroy();
    CItem* next = CreatePooledItem(0x40000011, 0x0F00, 0);
    next->PlaceInWorld(PackPosition(101, 101), 0);
    ASSERT_EQ(static_cast<const void*>(next), place) << "the pool hands the same object out again";
    EXPECT_EQ(GetGameAreaHoveredObject(), nullptr);
}

// The pointer rests while an item comes under it, goes and comes back: the hover follows
// whether the change is drawn before the pointer's next look or not.
TEST_F(GameAreaMouseTest, TheHoverFollowsAnItemMovingUnderAPointerAtRest) {
    CItem* item = CreatePooledItem(0x40000020, 0x0F00, 0);
    const auto place = [item](int32_t x, int32_t y) { item->PlaceInWorld(PackPosition(x, y), 0); };
    const auto draw = [] {
        NoteWorldChangesForPointerPick(); // the world step's look, then its frame
        ComposeWorldFrame();
    };
    CentreScrollOn(100, 100);
    place(90, 90);
    draw();
    // The pointer rests where the item will lie.
    place(102, 102);
    const int32_t x = item->m_ScreenRect.left + 22 - g_ViewScrollX + g_GameAreaOffsetX;
    const int32_t y = item->m_ScreenRect.top + 22 - g_ViewScrollY + g_GameAreaOffsetY;
    place(90, 90);
    draw();
    SetMousePosition(x, y);
    UpdateMouse();
    ASSERT_EQ(GetGameAreaHoveredObject(), nullptr);
    UpdateMouse();
    struct Step {
        int32_t tileX, tileY;
        bool drawnFirst; // the frame is drawn between the move and the next look
        bool hovered;
    } steps[] = {{102, 102, false, true},
                 {90, 90, true, false},
                 {102, 102, true, true},
                 {90, 90, false, false},
                 {102, 102, false, true}};
    for (const Step& step : steps) {
        place(step.tileX, step.tileY);
        if (step.drawnFirst) draw();
        UpdateMouse();
        UpdateMouse(); // at rest
        EXPECT_EQ(GetGameAreaHoveredObject(), step.hovered ? item : nullptr)
            << step.tileX << " " << step.drawnFirst;
        draw();
        UpdateMouse();
        EXPECT_EQ(GetGameAreaHoveredObject(), step.hovered ? item : nullptr)
            << step.tileX << " " << step.drawnFirst;
    }
    // Gone from the world: not hovered, though nothing was drawn since.
    item->Destroy();
    g_DirtyRectCount = 0;
    UpdateMouse();
    EXPECT_EQ(GetGameAreaHoveredObject(), nullptr);
}

TEST_F(GameAreaMouseTest, APreviewTheDesignerKeepsTakesThePressAPlacementPreviewGoesWithIt) {
    g_MultiPreview = new CMultiPreview;
    BuildMultiPreviewFromList(std::vector<MultiPreviewRecord>{{2, 0, 0, 0, 0}}, 0, 0, 0);
    g_MultiPreview->m_Active = 0; // a list of the house designer's
    m_Area->OnLeftDown(10, 10);
    EXPECT_EQ(m_Area->m_LeftDown, 0);
    EXPECT_NE(g_MultiPreviewList, nullptr);
    g_MultiPreview->m_Active = 1; // the server's placement
    m_Area->OnLeftDown(10, 10);
    EXPECT_EQ(m_Area->m_LeftDown, 1);
    EXPECT_EQ(g_MultiPreviewList, nullptr);
    m_Area->OnLeftUp(10, 10);
    delete g_MultiPreview;
    g_MultiPreview = nullptr;
}

} // namespace
} // namespace game_area_mouse_test
