// The house customization tool bar on the synthetic installation: it opens with a design and
// goes with it, a right click leaves the design once, the floor buttons follow the foundation's
// floor count, Escape cancels the tool, the file buttons' page, page turns on an empty catalog,
// the cells' selection rules, the counts at the limits, and a picture of the bar.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "community/community_state.h"
#include "community/help.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/gump_entry.h"
#include "gump/gump_list.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "housing/design_catalogs.h"
#include "housing/house_designer.h"
#include "picture_check.h"
#include "png_writer.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/house_customization_gump.h"
#include "windows/speech_entry.h"
#include "world/game_state.h"
#include "world/object_updates.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace house_toolbar_test {
namespace {

using Bytes = CSentMessages::Bytes;

constexpr uint32_t kHouse = 0x40000200;
constexpr int32_t kX = 1000, kY = 1000, kZ = 10;
constexpr int32_t kSmallFoundation = 60; // 7 x 7: three floors
constexpr int32_t kLargeFoundation = 61; // 14 x 14: four floors

class HouseToolbar : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        BuildCacheFilePath();
        OpenDataFiles();
        InitTiledata();
        LoadHues();
        LoadFonts();
        // The file buttons' captions and the stairs page's texts.
        LoadUnicodeFonts();
        g_ClilocTable = std::make_unique<CClilocTable>();
        ASSERT_TRUE(g_ClilocTable->Load("cliloc.enu"));
        ResetWorldState();
        SetFoundation(kSmallFoundation, 7);
        SetFoundation(kLargeFoundation, 14);
        g_Player = new CPlayerMobile(0x1, 400);
        g_PlayerSerial = 0x01020304;
        g_Player->m_X = kX;
        g_Player->m_Y = kY;
        g_Player->m_Z = kZ;
        g_ViewX = kX;
        g_ViewY = kY;
    }
    void TearDown() override {
        EndHouseDesign();
        while (g_GumpListHead)
            delete g_GumpListHead;
        RunDeferredGumpDeletes();
        ResetWorldState();
        g_PlayerSerial = 0;
        g_ClilocTable.reset();
        FreeFonts();
        ResetUnicodeFonts();
        ClearHues();
        CloseDataFiles();
        GumpTest::TearDown();
    }
    static void SetFoundation(int32_t id, int16_t size) {
        std::vector<MultiRecord> records;
        const int16_t low = static_cast<int16_t>(-size / 2);
        for (int16_t x = low; x < low + size; ++x)
            for (int16_t y = low; y < low + size; ++y)
                records.push_back({synthetic::kStaticFloor, x, y, 0, 1});
        const std::vector<uint8_t> bytes = EncodeMulti(records);
        ASSERT_TRUE(
            WriteDataPatch(kRowMultiIdx, kRowMulti, id, 0, bytes, static_cast<int32_t>(bytes.size())));
    }
    // The server opens a design of a house on the foundation.
    CHouseCustomizationGump* Open(int32_t foundation, uint32_t serial = kHouse) {
        WorldObjectRecord record;
        record.serial = serial;
        record.graphic = static_cast<uint16_t>(0x4000 + foundation);
        record.amount = 1;
        record.x = kX;
        record.y = kY;
        record.z = kZ;
        UpdateWorldObject(record);
        BeginHouseDesign(serial);
        return g_HouseCustomizationGump;
    }
    std::vector<uint16_t> Paint(const CGump* gump) {
        return PaintGumpLayer(
            Rect{gump->m_X, gump->m_Y, gump->m_X + gump->m_Width, gump->m_Y + gump->m_Height});
    }
    static bool SentExit(const Bytes& message) {
        return message.size() == 10 && message[0] == 0xD7 && message[8] == 0x0C;
    }

    CSettingsTestFolder m_Folder;
    CSentMessages m_Sent;
};

TEST_F(HouseToolbar, OpensWithTheDesignAndARightClickLeavesItOnce) {
    // On a wider screen it opens at 50, 50; on the 640 x 480 one it would hang off the right
    // edge, and keeps inside the screen instead.
    const int32_t screenWidth = g_BackBufferWidth;
    g_BackBufferWidth = 800;
    ASSERT_NE(Open(kSmallFoundation), nullptr);
    EXPECT_EQ(g_HouseCustomizationGump->m_X, 50);
    g_BackBufferWidth = screenWidth;
    ASSERT_EQ(screenWidth, 640);
    CHouseCustomizationGump* bar = Open(kSmallFoundation);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->m_X, 0);
    EXPECT_EQ(bar->m_Y, 50);
    EXPECT_EQ(bar->m_Width, 640);
    EXPECT_EQ(bar->m_Height, 172);
    EXPECT_TRUE(bar->IsHouseCustomizationGump());
    EXPECT_EQ(bar->m_Page, CHouseCustomizationGump::kPageWallStyles);
    ASSERT_NE(g_HouseDesigner, nullptr);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeIdle);

    bar->OnRightUp(10, 10);
    RunDeferredGumpDeletes();
    EXPECT_EQ(g_HouseCustomizationGump, nullptr);
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(SentExit(sent[0]));
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeNone);
    // The server's end of the design finds no tool bar and leaves nothing more to say.
    EndHouseDesign();
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(HouseToolbar, TheServersEndClosesTheBarAndANewDesignReplacesIt) {
    ASSERT_NE(Open(kSmallFoundation), nullptr);
    CHouseCustomizationGump* first = g_HouseCustomizationGump;
    // A second design replaces the bar without leaving the design it belongs to.
    ASSERT_NE(Open(kSmallFoundation), nullptr);
    EXPECT_NE(g_HouseCustomizationGump, nullptr);
    EXPECT_NE(g_HouseDesigner->m_Grid, nullptr);
    EXPECT_TRUE(m_Sent.Take().empty());
    (void)first;
    EndHouseDesign();
    EXPECT_EQ(g_HouseCustomizationGump, nullptr);
    RunDeferredGumpDeletes();
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u) << "one leaving, not one per window";
    EXPECT_TRUE(SentExit(sent[0]));
}

// A right click ends the bar inside its own release; the design is left as it ends. A design the
// server begins again in the same call (held here, as the rest of one outer call) keeps its new
// bar and its tool when the old bar's memory goes.
TEST_F(HouseToolbar, ADesignBegunAgainAfterARightClickInTheSameCallKeepsItsBar) {
    CHouseCustomizationGump* bar = Open(kSmallFoundation);
    ASSERT_NE(bar, nullptr);
    m_Sent.Take();
    CHouseCustomizationGump* second = nullptr;
    {
        const CGumpEntry call(nullptr);
        // A point of the bar's own, beside its controls.
        int32_t x = -1, y = -1;
        for (int32_t dy = 0; dy < bar->m_Height && x < 0; dy += 2)
            for (int32_t dx = 0; dx < bar->m_Width && x < 0; dx += 2)
                if (GumpAtPoint(bar->m_X + dx, bar->m_Y + dy, nullptr, 1) == bar)
                    x = bar->m_X + dx, y = bar->m_Y + dy;
        ASSERT_GE(x, 0);
        PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, x, y),
                         MouseEvent(platform::EventKind::MouseDown, x, y, 3),
                         MouseEvent(platform::EventKind::MouseUp, x, y, 3)});
        EXPECT_EQ(g_HouseCustomizationGump, nullptr);
        const std::vector<Bytes> sent = m_Sent.Take();
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(), SentExit), 1)
            << "the design is left as the bar ends";
        EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeNone);
        second = Open(kSmallFoundation);
        ASSERT_NE(second, nullptr);
    }
    EXPECT_EQ(g_HouseCustomizationGump, second);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeIdle);
    EXPECT_NE(g_HouseDesigner->m_Grid, nullptr);
    const std::vector<Bytes> after = m_Sent.Take();
    EXPECT_EQ(std::count_if(after.begin(), after.end(), SentExit), 0)
        << "the old bar's end leaves the new design";
}

TEST_F(HouseToolbar, FloorButtonsFollowTheFloorCount) {
    struct Case {
        int32_t foundation;
        int32_t floorFourShown, floorThreeVisibilityArt, floorThreePictureArt;
    };
    // Three floors: floor 3 is the top one and takes the top's art.
    const Case cases[] = {{kSmallFoundation, 0, 22300, 22224}, {kLargeFoundation, 1, 22309, 22222}};
    g_Player->m_Z = kZ + 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.foundation);
        CHouseCustomizationGump* bar = Open(c.foundation);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->m_FloorButtons[0]->m_Visible, c.floorFourShown);
        EXPECT_EQ(bar->m_PictureFloorButtons[0]->m_Visible, c.floorFourShown);
        EXPECT_EQ(bar->m_VisibilityButtons[0]->m_Visible, c.floorFourShown);
        EXPECT_EQ(bar->m_VisibilityButtons[1]->m_ArtId, c.floorThreeVisibilityArt);
        EXPECT_EQ(bar->m_PictureFloorButtons[1]->m_ArtId, c.floorThreePictureArt);
        // The player stands on the first floor: its buttons show the current floor's art.
        EXPECT_EQ(g_HouseDesigner->GetCurrentFloor(), 1);
        EXPECT_EQ(bar->m_FloorButtons[3]->m_ArtId, 22265);
        EXPECT_EQ(bar->m_PictureFloorButtons[3]->m_ArtId, 22225);
        EXPECT_EQ(bar->m_FloorButtons[2]->m_ArtId, 22256);
        EndHouseDesign();
        RunDeferredGumpDeletes();
        ResetWorldState();
        g_Player = new CPlayerMobile(0x1, 400);
        g_Player->m_X = kX;
        g_Player->m_Y = kY;
        g_Player->m_Z = kZ + 7;
        g_ViewX = kX;
        g_ViewY = kY;
    }
}

TEST_F(HouseToolbar, FileButtonsShowOnTheirPageOnly) {
    CHouseCustomizationGump* bar = Open(kSmallFoundation);
    ASSERT_NE(bar, nullptr);
    const auto shown = [bar] {
        int n = 0;
        for (const CButtonCaptionGump* button : bar->m_FileButtons)
            n += button->m_Visible;
        return n;
    };
    EXPECT_EQ(shown(), 0);
    bar->OnDesignToolOff();
    EXPECT_EQ(bar->m_Page, CHouseCustomizationGump::kPageFiles);
    EXPECT_EQ(shown(), 6);
    bar->OnDesignBackup();
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][8], 2);
    bar->OnDesignToolB();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(bar->m_Page, CHouseCustomizationGump::kPageFloors);
}

TEST_F(HouseToolbar, PagesOfAnEmptyCatalogStayOnTheFirst) {
    CHouseCustomizationGump* bar = Open(kSmallFoundation);
    ASSERT_NE(bar, nullptr);
    g_DesignCatalogs.Set(kDesignFloors, {});
    bar->m_PageIndex[CHouseCustomizationGump::kFloors] = 0;
    bar->OnDesignToolB();
    bar->OnDesignNextPage();
    EXPECT_EQ(bar->m_PageIndex[CHouseCustomizationGump::kFloors], 0);
    bar->OnDesignPrevPage();
    EXPECT_EQ(bar->m_PageIndex[CHouseCustomizationGump::kFloors], 0);
    bar->OnDesignToolOff();
    bar->OnDesignNextPage();
    EXPECT_EQ(bar->m_Page, CHouseCustomizationGump::kPageFiles);
}

TEST_F(HouseToolbar, CellsSelectByPageAndEscapeCancels) {
    CHouseCustomizationGump* bar = Open(kSmallFoundation);
    ASSERT_NE(bar, nullptr);
    struct Case {
        const char* what;
        int32_t page;
        bool twoRows;
        int32_t x, y;
        int32_t feature;
        int32_t expectedComponent, expectedMode;
    };
    const Case cases[] = {
        {"a wall piece", CHouseCustomizationGump::kPageWalls, false, 132 + 47 * 2, 120, 0, 102,
         CHouseDesigner::kModeWall},
        {"a floor in the second row", CHouseCustomizationGump::kPageFloors, true, 132 + 47 * 3, 100, 0, 111,
         CHouseDesigner::kModePlace},
        {"a single stair from the second row", CHouseCustomizationGump::kPageStairs, true, 140, 120, 0, 108,
         CHouseDesigner::kModeStairPiece},
        {"left of the cells", CHouseCustomizationGump::kPageFloors, true, 131, 40, 0, -1,
         CHouseDesigner::kModeIdle},
        {"below the cells", CHouseCustomizationGump::kPageFloors, true, 140, 156, 0, -1,
         CHouseDesigner::kModeIdle},
        {"an empty cell", CHouseCustomizationGump::kPageFloors, true, 132 + 47 * 7, 120, 0, -1,
         CHouseDesigner::kModeIdle},
        {"a record the server does not grant", CHouseCustomizationGump::kPageDoors, false, 140, 40,
         0x40000000, -1, CHouseDesigner::kModeIdle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->CancelTool();
        bar->m_Page = c.page;
        bar->m_TwoRows = c.twoRows;
        bar->m_ShownFeature = c.feature;
        for (int32_t i = 0; i < CHouseCustomizationGump::kCells; ++i)
            bar->m_CellGraphics[i] = i < 15 ? 100 + i : 0;
        bar->m_EraseToggle->m_Checked = 1;
        bar->SelectCell(c.x, c.y);
        EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, c.expectedComponent);
        EXPECT_EQ(g_HouseDesigner->m_ToolMode, c.expectedMode);
        if (c.expectedComponent >= 0) {
            EXPECT_EQ(bar->m_EraseToggle->m_Checked, 0) << "a selection ends erasing";
        }
    }
    // Escape gives up the piece and the tool.
    DispatchGameKey(kGameKeyEscape);
    EXPECT_EQ(g_HouseDesigner->m_CurrentComponent, -1);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeIdle);
}

// A style list's n-th picture, counted over its pages, opens style n: in a catalog that lists
// styles 1 and 2 the other way round, the second picture (style 2's) opens style 1.
TEST_F(HouseToolbar, AStyleListsPictureOpensTheStyleOfItsPlace) {
    CHouseCustomizationGump* bar = Open(kSmallFoundation);
    ASSERT_NE(bar, nullptr);
    std::vector<CDesignCatalogEntry> walls;
    for (int32_t style : {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
        CDesignCatalogEntry entry;
        entry.m_Style = style;
        entry.m_StyleTooltip = 1000 + style;
        entry.m_Pieces[4] = synthetic::kStaticWall;
        walls.push_back(entry);
    }
    g_DesignCatalogs.Set(kDesignWalls, walls);
    struct Case {
        int32_t page, cell, style; // style -1: the list stays
    };
    const Case cases[] = {{0, 1, 1}, {0, 2, 2}, {0, 9, 9}, {1, 2, 18}, {1, 4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << "/" << c.cell);
        bar->OnDesignToolA();
        for (int32_t turn = 0; turn < c.page; ++turn)
            bar->OnDesignNextPage();
        bar->SelectCell(132 + 47 * (c.cell % 8) + 1, c.cell < 8 ? 40 : 100);
        if (c.style < 0) {
            EXPECT_EQ(bar->m_Page, CHouseCustomizationGump::kPageWallStyles);
        } else {
            EXPECT_EQ(bar->m_Page, CHouseCustomizationGump::kPageWalls);
            EXPECT_EQ(bar->m_SelectedStyle, c.style);
        }
    }
}

TEST_F(HouseToolbar, TheEraseToggleSetsTheToolAndTheRoofPageItsButtons) {
    CHouseCustomizationGump* bar = Open(kSmallFoundation);
    ASSERT_NE(bar, nullptr);
    bar->m_EraseToggle->m_Checked = 1;
    bar->OnChildChanged(bar->m_EraseToggle);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeErase);
    bar->m_EraseToggle->m_Checked = 0;
    bar->OnChildChanged(bar->m_EraseToggle);
    EXPECT_EQ(g_HouseDesigner->m_ToolMode, CHouseDesigner::kModeIdle);

    bar->ShowPage(CHouseCustomizationGump::kPageRoof);
    EXPECT_TRUE(g_HouseDesigner->m_RoofPlacement);
    EXPECT_EQ(bar->m_RoofUpButton->m_Visible, 1);
    EXPECT_EQ(bar->m_BackButton->m_Visible, 1);
    EXPECT_EQ(bar->m_AlternateToggle->m_Visible, 0);
    bar->OnDesignRoofUp();
    EXPECT_EQ(g_HouseDesigner->GetRoofLevel(), 3);
    bar->OnDesignToolToggle();
    EXPECT_EQ(bar->m_Page, CHouseCustomizationGump::kPageRoofStyles);
    EXPECT_FALSE(g_HouseDesigner->m_RoofPlacement);
    EXPECT_EQ(bar->m_RoofUpButton->m_Visible, 0);
}

TEST_F(HouseToolbar, TheHelpButtonOpensTheHelpWindowOnItsTopic) {
    ResetCommunityState();
    InitHelp();
    CHouseCustomizationGump* bar = Open(kSmallFoundation);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(g_ContextHelpGump, nullptr);
    bar->OnDesignHelp();
    ASSERT_NE(g_ContextHelpGump, nullptr);
    EXPECT_EQ(g_HelpHistory.front().topic, 143);
    // The synthetic installation's topic, hidden from the index, with its own title.
    const std::u16string page = g_ContextHelpGump->PageText();
    EXPECT_NE(page.find(u"DESIGNING A HOUSE"), std::u16string::npos) << std::string(page.begin(), page.end());
    ResetCommunityState();
}

TEST_F(HouseToolbar, Picture) {
    CHouseCustomizationGump* bar = Open(kLargeFoundation);
    ASSERT_NE(bar, nullptr);
    // The pieces used reach the limit: their count turns to the warning hue.
    g_HouseDesigner->m_ComponentCount = g_HouseDesigner->GetMaxComponents() + 3;
    g_HouseDesigner->m_DoorPieceCount = 3;
    bar->m_SelectedStyle = 0;
    bar->ShowPage(CHouseCustomizationGump::kPageRoof);
    // The whole bar on the 640-pixel screen.
    bar->m_X = 0;
    EXPECT_TRUE(MatchesCommittedPicture("house_toolbar", bar->m_Width, bar->m_Height,
                                        PixelsToRgb(Paint(bar), false)));
}

// Every kind of page in two tall pictures, one bar under the other: the wall styles, a wall
// record with its alternates, the floors (and their second record, which the server does not
// grant: hue 995), the doors at index 15, 16 and another, the stairs with their texts, the misc
// styles and a misc record, the roof styles and a roof record with its level, the file buttons;
// three floors and four; the counts at the limits in hue 38.
TEST_F(HouseToolbar, PicturesOfEveryPageKind) {
    // Doors records at the indices whose decorations differ.
    std::string doors = "# doors\n# id pieces feature\n";
    for (int id : {0, 15, 16}) {
        doors += std::to_string(id);
        for (int n = 0; n < 8; ++n)
            doors += " " + std::to_string(synthetic::kDoorFirst + n);
        doors += " 0\n";
    }
    struct Case {
        const char* what;
        int32_t foundation;
        int32_t page;
        int32_t style;
        int32_t kind, index;
        bool alternate;
        bool atLimit;
        int32_t roofZ;
    };
    using Bar = CHouseCustomizationGump;
    const Case first[] = {
        {"wall styles, three floors", kSmallFoundation, Bar::kPageWallStyles, -1, Bar::kWalls, 0, false,
         false, 0},
        {"wall pieces and alternates", kSmallFoundation, Bar::kPageWalls, 0, Bar::kWalls, 0, true, false, 0},
        {"floors", kSmallFoundation, Bar::kPageFloors, -1, Bar::kFloors, 0, false, false, 0},
        {"floors not granted", kSmallFoundation, Bar::kPageFloors, -1, Bar::kFloors, 1, false, false, 0},
        {"doors 15", kSmallFoundation, Bar::kPageDoors, -1, Bar::kDoors, 15, false, false, 0},
        {"doors 16", kSmallFoundation, Bar::kPageDoors, -1, Bar::kDoors, 16, false, false, 0},
        {"doors 0", kSmallFoundation, Bar::kPageDoors, -1, Bar::kDoors, 0, false, false, 0},
    };
    const Case second[] = {
        {"stairs, four floors", kLargeFoundation, Bar::kPageStairs, -1, Bar::kStairs, 0, false, false, 0},
        {"misc styles", kLargeFoundation, Bar::kPageMiscStyles, -1, Bar::kMisc, 0, false, false, 0},
        {"misc pieces", kLargeFoundation, Bar::kPageMisc, 0, Bar::kMisc, 0, false, false, 0},
        {"roof styles", kLargeFoundation, Bar::kPageRoofStyles, -1, Bar::kRoof, 0, false, false, 0},
        {"roof level 4", kLargeFoundation, Bar::kPageRoof, 0, Bar::kRoof, 0, false, false, 6},
        {"roof level 1", kLargeFoundation, Bar::kPageRoof, 0, Bar::kRoof, 0, false, false, -3},
        {"file buttons, counts at the limits", kLargeFoundation, Bar::kPageFiles, -1, Bar::kWalls, 0, false,
         true, 0},
    };
    g_Player->m_Z = kZ + 7;
    const auto picture = [&](const char* name, std::span<const Case> cases) {
        std::vector<uint8_t> rgb;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            CHouseCustomizationGump* bar = Open(c.foundation);
            ASSERT_NE(bar, nullptr);
            g_DesignCatalogs.Set(kDesignDoors, ParseDesignCatalog(doors, kDesignDoors));
            bar->m_X = 0;
            bar->m_Y = 0;
            g_HouseDesigner->m_RoofZOffset = c.roofZ;
            if (c.atLimit) {
                g_HouseDesigner->m_ComponentCount =
                    g_HouseDesigner->GetMaxComponents() + g_HouseDesigner->GetMaxDoorPieces();
                g_HouseDesigner->m_DoorPieceCount = g_HouseDesigner->GetMaxDoorPieces();
            }
            bar->m_AlternateToggle->m_Checked = c.alternate ? 1 : 0;
            bar->m_PageIndex[c.kind] = c.index;
            if (c.style >= 0) bar->m_SelectedStyle = c.style;
            bar->ShowPage(c.page);
            if (c.page == Bar::kPageFloors && c.index == 1) {
                EXPECT_TRUE(bar->IsShownRecordLocked());
            }
            const std::vector<uint8_t> one = PixelsToRgb(Paint(bar), false);
            rgb.insert(rgb.end(), one.begin(), one.end());
            EndHouseDesign();
            RunDeferredGumpDeletes();
        }
        EXPECT_TRUE(MatchesCommittedPicture(name, Bar::kWidth,
                                            Bar::kHeight * static_cast<int32_t>(cases.size()), rgb));
    };
    picture("house_toolbar_pages", first);
    picture("house_toolbar_pages_more", second);
}

} // namespace
} // namespace house_toolbar_test
