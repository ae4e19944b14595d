// The house customization tool bar against the test server, by scripted mouse only: after the
// login the house's revision arrives, the client asks for the design and gets it in planes;
// "house" and "design" open the designer and its tool bar, kept on the 640 x 480 screen. Then
// the bar is dragged aside and every tool is used through its buttons and cells: a wall style,
// its pieces and a placed wall (0xD7 sub 6), the stairs rows' two modes, the pick tool on the
// placed wall, the erase toggle (sub 5), Escape, the floor buttons (sub 18), the roof offset's
// limits, page turns of a full and of an empty catalog, the file buttons (a commit answered by
// the next revision, which the client confirms with sub 15) and the right click that leaves the
// design with one sub 12.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/object_picking.h"
#include "graphics/view_func.h"
#include "graphics/world_frame.h"
#include "gump/button.h"
#include "gump/gump_list.h"
#include "gump/html_gump.h"
#include "gump/toggle_control.h"
#include "housing/design_cache.h"
#include "housing/design_catalogs.h"
#include "housing/design_grid.h"
#include "housing/house_designer.h"
#include "housing/housing_state.h"
#include "support/fake_clock.h"
#include "support/scripted_input.h"
#include "tools/make_install/housing_pieces.h"
#include "windows/house_customization_gump.h"
#include "world/cell_grid.h"
#include "world/multi_components.h"
#include "world/outgoing_speech.h"
#include "world/view_centre.h"
#include "world_entry_support.h"

namespace house_toolbar_end_to_end_test {
namespace {

using platform::EventKind;
using Bar = CHouseCustomizationGump;

constexpr uint32_t kHouse = 0x40000900;
// The road world's player stands at (84, 84) on height 0: the house is built around them.
constexpr int32_t kHouseX = 84, kHouseY = 84;
constexpr int32_t kFloorOne = 7, kFloorTwo = 27;
constexpr uint16_t kNorthWall = synthetic::kWallStoneFirst + synthetic::kWallNorth;

class HouseToolbarEndToEnd : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(kHouseX, kHouseY);
        m_Clock.Set(100000);
    }
    void TearDown() override {
        ResetHousingState();
        g_TileSupportTable.Clear();
        WorldEntryTest::TearDown();
    }

    // Logs in on the road with a 7 x 7 custom house sent in planes, stands on its first floor
    // and opens its design.
    void OpenDesign() {
        ASSERT_TRUE(LoadTestScenario("road.txt", m_Scenario));
        std::istringstream house("0x40000900 10 84 84 0 foundation 7 planes");
        ASSERT_TRUE(ParseScenarioHouse("house", house, m_Scenario));
        m_Server = std::make_unique<CScriptedServer>(m_Scenario);
        ASSERT_TRUE(m_Server->Start());
        UseLoginServers({m_Server->LoginPort()});
        ASSERT_TRUE(LogInThroughFrontEnd(*m_Server, 0));
        Say("house");
        ASSERT_TRUE(Run([] { return g_Player->m_Z == kFloorOne; }));
        Say("design");
        ASSERT_TRUE(Run([] { return g_HouseCustomizationGump != nullptr; }));
    }

    bool Run(const std::function<bool()>& done) { return RunUntil(*m_Server, done); }
    static void Say(const char* text) {
        SendNarrowSpeech(text, static_cast<int32_t>(std::string(text).size()), 0);
    }
    size_t CountNoted(const std::string& line) const {
        const auto& notes = m_Server->Notes();
        return static_cast<size_t>(std::count(notes.begin(), notes.end(), line));
    }
    std::vector<std::string> DesignCommands() const {
        std::vector<std::string> commands;
        for (const std::string& note : m_Server->Notes())
            if (note.rfind("design-command", 0) == 0) commands.push_back(note);
        return commands;
    }
    bool Noted(const std::string& line) {
        return Run([&] { return CountNoted(line) > 0; });
    }

    // A click of the mouse on the tool bar at (x, y) of the bar; pauses between clicks keep
    // them from making double clicks.
    void ClickBar(int32_t x, int32_t y, uint32_t button = 1) {
        ASSERT_NE(g_HouseCustomizationGump, nullptr);
        ClickScreen(g_HouseCustomizationGump->m_X + x, g_HouseCustomizationGump->m_Y + y, button);
    }
    void ClickScreen(int32_t x, int32_t y, uint32_t button = 1) {
        m_Clock.Advance(1000);
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y),
                         MouseEvent(EventKind::MouseDown, x, y, button),
                         MouseEvent(EventKind::MouseUp, x, y, button)});
        m_Clock.Advance(1000);
    }
    // A click on a child of the bar, a few pixels inside its corner.
    void ClickChild(const CGump* child) {
        ASSERT_NE(child, nullptr);
        ASSERT_TRUE(child->m_Visible);
        ClickBar(child->m_X + 4, child->m_Y + 4);
    }
    // Cell n of the shown page (two rows of eight, or one row of tall cells).
    void ClickCell(int32_t n) { ClickBar(132 + 47 * (n % 8) + 20, n < 8 ? 36 + 20 : 97 + 20); }

    // The game-area point that aims the designer at the tile, on the floor the player is on.
    static void TilePoint(int32_t tx, int32_t ty, int32_t& x, int32_t& y) {
        CentreScrollOn(g_ViewX, g_ViewY);
        const CSceneObject* land = FindLandAt(tx, ty);
        ASSERT_NE(land, nullptr);
        x = land->m_ScreenRect.left + 22 - g_ViewScrollX + g_GameAreaOffsetX;
        y = land->m_ScreenRect.top + 22 - g_ViewScrollY + g_GameAreaOffsetY -
            g_HouseDesigner->GetCursorHeightOffset();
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

    Scenario m_Scenario;
    std::unique_ptr<CScriptedServer> m_Server;
    CFakeClock m_Clock;
};

TEST_F(HouseToolbarEndToEnd, TheToolsPlacePickAndEraseThroughTheBar) {
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
    // The revision sent at the login found no design in the cache: the client asked for it and
    // the planes gave every piece of the foundation (the house item's placeholder first).
    EXPECT_EQ(CountNoted("design-request 0x40000900"), 1u);
    const CHouseDesignCacheEntry* cached = g_HouseDesignCache.Find(kHouse);
    ASSERT_NE(cached, nullptr);
    const ScenarioHouse& house = *m_Server->GetScenario().FindHouse(kHouse);
    ASSERT_EQ(cached->m_Count, static_cast<int32_t>(house.pieces.size()) + 1);
    for (const ScenarioHousePiece& piece : house.pieces)
        EXPECT_TRUE(std::any_of(cached->m_Components.begin(), cached->m_Components.end(),
                                [&](const auto& c) {
                                    return c.graphic == piece.graphic && c.x == piece.x && c.y == piece.y &&
                                           c.z == piece.z;
                                }))
            << piece.graphic << " at " << piece.x << ", " << piece.y << ", " << piece.z;

    // The bar opens at 50, 50 but is as wide as the screen: it keeps inside it. A house of
    // three floors has no floor 4 buttons.
    Bar* bar = g_HouseCustomizationGump;
    EXPECT_EQ(bar->m_X, 0);
    EXPECT_EQ(bar->m_Y, 50);
    EXPECT_EQ(g_HouseDesigner->GetFloorCount(), 3);
    EXPECT_FALSE(bar->m_FloorButtons[0]->m_Visible);
    EXPECT_FALSE(bar->m_PictureFloorButtons[0]->m_Visible);
    EXPECT_FALSE(bar->m_VisibilityButtons[0]->m_Visible);
    EXPECT_TRUE(bar->m_FloorButtons[1]->m_Visible);

    // Dragged by its top band to the bottom of the screen, out of the house's way.
    m_Clock.Advance(1000);
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 250, 75), MouseEvent(EventKind::MouseDown, 250, 75),
                     MouseEvent(EventKind::MouseMove, 250, 200), MouseEvent(EventKind::MouseMove, 250, 333),
                     MouseEvent(EventKind::MouseUp, 250, 333)});
    EXPECT_EQ(bar->m_Y, 480 - Bar::kHeight);
    EXPECT_EQ(bar->m_X, 0);

    // Walls: the style list, the first style's pieces, the north wall.
    ClickBar(9 + 4, 41 + 4);
    EXPECT_EQ(bar->m_Page, Bar::kPageWallStyles);
    ClickCell(0);
    EXPECT_EQ(bar->m_Page, Bar::kPageWalls);
    EXPECT_EQ(bar->m_SelectedStyle, 0);
    EXPECT_TRUE(bar->m_AlternateToggle->m_Visible);
    ClickCell(synthetic::kWallNorth);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeWall);
    EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, kNorthWall);

    // A click on the foundation's north row places it: the server hears sub 6 and confirms.
    int32_t x = 0, y = 0;
    ASSERT_NO_FATAL_FAILURE(TilePoint(kHouseX + 1, kHouseY - 3, x, y));
    ClickScreen(x, y);
    ASSERT_TRUE(Noted("design-command 6 6200 1 -3"));
    ASSERT_TRUE(Run([] { return Piece(kNorthWall, 1, -3, kFloorOne) != nullptr; }));

    // Stairs: the first row lays a whole staircase (mode 3), the second a single piece (mode 4).
    ClickBar(9 + 4, 72 + 4);
    EXPECT_EQ(bar->m_Page, Bar::kPageStairs);
    EXPECT_TRUE(bar->m_StairsTexts[0]->m_Visible);
    // The texts stand left of the pieces, which begin in the fifth column.
    ClickCell(4);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeStairs);
    EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, g_DesignCatalogs.GetStairsMultiId(4, 0));
    EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, synthetic::kMultiStairsFirst);
    ClickCell(10);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeStairPiece);
    EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, bar->m_CellGraphics[10]);
    EXPECT_NE(bar->m_CellGraphics[10], 0);

    // Pick: the placed wall becomes the tool's piece again, on its own page.
    ClickBar(39 + 4, 100 + 4);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModePick);
    ASSERT_TRUE(PointOn(Piece(kNorthWall, 1, -3, kFloorOne), x, y));
    ClickScreen(x, y);
    EXPECT_EQ(bar->m_Page, Bar::kPageWalls);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeWall);
    EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, kNorthWall);

    // The erase toggle: checked it erases the clicked wall (sub 5), unchecked it rests.
    ClickChild(bar->m_EraseToggle);
    EXPECT_TRUE(bar->m_EraseToggle->m_Checked);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeErase);
    ASSERT_TRUE(PointOn(Piece(kNorthWall, 1, -3, kFloorOne), x, y));
    ClickScreen(x, y);
    ASSERT_TRUE(Noted("design-command 5 6200 1 -3 7"));
    EXPECT_EQ(Piece(kNorthWall, 1, -3, kFloorOne), nullptr);
    ClickChild(bar->m_EraseToggle);
    EXPECT_FALSE(bar->m_EraseToggle->m_Checked);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeIdle);

    // Escape gives up a chosen floor tile.
    ClickBar(70 + 4, 40 + 4);
    ClickCell(0);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModePlace);
    Key(27);
    EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, -1);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeIdle);

    // Nothing went out but the two edits.
    EXPECT_EQ(DesignCommands(),
              (std::vector<std::string>{"design-command 6 6200 1 -3", "design-command 5 6200 1 -3 7"}));
}

TEST_F(HouseToolbarEndToEnd, FloorsRoofPagesAndFileButtonsThenARightClickLeaves) {
    ASSERT_NO_FATAL_FAILURE(OpenDesign());
    Bar* bar = g_HouseCustomizationGump;

    // The floor buttons: the server takes the player to floor 2 and back, and the buttons show
    // the floor the player is on.
    EXPECT_EQ(bar->m_FloorButtons[3]->m_ArtId, 22265);
    ClickChild(bar->m_FloorButtons[2]);
    ASSERT_TRUE(Noted("design-command 18 2"));
    ASSERT_TRUE(Run([] { return g_Player->m_Z == kFloorTwo; }));
    EXPECT_EQ(g_HouseDesigner->GetCurrentFloor(), 2);
    EXPECT_EQ(bar->m_FloorButtons[2]->m_ArtId, 22259);
    EXPECT_EQ(bar->m_FloorButtons[3]->m_ArtId, 22262);
    ClickChild(bar->m_PictureFloorButtons[3]);
    ASSERT_TRUE(Noted("design-command 18 1"));
    ASSERT_TRUE(Run([] { return g_Player->m_Z == kFloorOne; }));

    // The roof: a style's pieces, and its height offset up and down to its limits.
    ClickBar(39 + 4, 72 + 4);
    EXPECT_EQ(bar->m_Page, Bar::kPageRoofStyles);
    ClickCell(0);
    ASSERT_EQ(bar->m_Page, Bar::kPageRoof);
    EXPECT_TRUE(g_HouseDesigner->m_RoofPlacement);
    for (int click = 0; click < 8; ++click)
        ClickChild(bar->m_RoofUpButton);
    EXPECT_EQ(g_HouseDesigner->GetRoofLevel(), 6);
    EXPECT_EQ(g_HouseDesigner->m_RoofZOffset, 12);
    for (int click = 0; click < 8; ++click)
        ClickChild(bar->m_RoofDownButton);
    EXPECT_EQ(g_HouseDesigner->GetRoofLevel(), 1);
    EXPECT_EQ(g_HouseDesigner->m_RoofZOffset, -3);
    // Back to the style list, where the roof placement ends.
    ClickChild(bar->m_BackButton);
    EXPECT_EQ(bar->m_Page, Bar::kPageRoofStyles);
    EXPECT_FALSE(g_HouseDesigner->m_RoofPlacement);

    // The floors catalog has two pages: both arrows turn round them.
    ClickBar(70 + 4, 40 + 4);
    ASSERT_EQ(bar->m_Page, Bar::kPageFloors);
    ASSERT_EQ(bar->m_PageCount, 2);
    const int32_t steps[] = {1, 1, -1, -1};
    const int32_t expected[] = {1, 0, 1, 0};
    for (size_t n = 0; n < std::size(steps); ++n) {
        ClickChild(steps[n] > 0 ? bar->m_NextPageButton : bar->m_PreviousPageButton);
        EXPECT_EQ(bar->m_PageIndex[Bar::kFloors], expected[n]) << n;
    }
    // An empty catalog: no arrows, and a click where they were turns nothing.
    g_DesignCatalogs.Set(kDesignFloors, {});
    ClickBar(70 + 4, 40 + 4);
    EXPECT_EQ(bar->m_PageCount, 0);
    EXPECT_FALSE(bar->m_NextPageButton->m_Visible);
    ClickBar(510 + 4, 63 + 4);
    ClickBar(110 + 4, 63 + 4);
    EXPECT_EQ(bar->m_PageIndex[Bar::kFloors], 0);
    EXPECT_EQ(bar->m_Page, Bar::kPageFloors);

    // The file buttons, each its command; the commit is answered with the next revision, which
    // the client confirms, and the revision the world then hears of asks for nothing more.
    ClickBar(69 + 4, 100 + 4);
    ASSERT_EQ(bar->m_Page, Bar::kPageFiles);
    struct File {
        int32_t x, y;
        const char* note;
    };
    const File files[] = {{150, 50, "design-command 2"},  {150, 90, "design-command 3"},
                          {270, 50, "design-command 14"}, {270, 90, "design-command 16"},
                          {390, 90, "design-command 26"}, {390, 50, "design-command 4"}};
    for (const File& file : files) {
        ClickBar(file.x + 4, file.y + 4);
        EXPECT_TRUE(Noted(file.note)) << file.note;
    }
    ASSERT_TRUE(Noted("design-command 15"));
    ASSERT_TRUE(Run([] {
        const CHouseDesignCacheEntry* entry = g_HouseDesignCache.Find(kHouse);
        return entry && entry->m_Revision == 2;
    }));
    EXPECT_EQ(CountNoted("design-request 0x40000900"), 1u);

    // A right click on the bar closes it and leaves the design: sub 12 once.
    ClickBar(250, 25, 3);
    EXPECT_EQ(g_HouseCustomizationGump, nullptr);
    ASSERT_TRUE(Noted("design-command 12"));
    RunUntil(
        *m_Server, [] { return false; }, 300);
    EXPECT_EQ(CountNoted("design-command 12"), 1u);
    EXPECT_EQ(DesignCommands().size(), 2u + 6u + 1u + 1u);
}

} // namespace
} // namespace house_toolbar_end_to_end_test
