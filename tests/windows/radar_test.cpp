// The radar window on the synthetic installation's hamlet: its pictures (both sizes, night,
// canopies off in winter, beyond the wrap width) against pictures a person has looked at, the
// colour arithmetic with hostile values, the rebuild and blink timing on a fake clock, and the
// size switch of a second request.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "base/alias_tables.h"
#include "base/data_files.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/back_buffer.h"
#include "gump/cursors.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "picture_check.h"
#include "png_writer.h"
#include "settings/options.h"
#include "support/scope_restore.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/gump_factory.h"
#include "windows/gump_update.h"
#include "windows/radar.h"
#include "world/multi_components.h"
#include "world/object_updates.h"
#include "world/placement.h"
#include "world/seasons.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace radar_test {
namespace {

constexpr int32_t kCentreX = synthetic::kHamletX + 4, kCentreY = synthetic::kHamletY + 4;

class RadarTest : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        ResetWorldState();
        InitTiledata();
        g_ViewX = kCentreX;
        g_ViewY = kCentreY;
        g_OverallLightLevel = 0;
        g_PersonalLightLevel = 0;
        g_Season = 0;
        g_OptionTreeCanopies = 0;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_AliasTables.FreeAll(); // the alias test's, also when it stops early
        for (const auto& [block, kept] : m_KeptBlocks)
            WriteDataPatch(kRowStaIdx0, kRowStatics0, block, kept.second, kept.first,
                           static_cast<int32_t>(kept.first.size()));
        ResetWorldState();
        FreeTiledata();
        ClearHues();
        g_OverallLightLevel = 0;
        g_Season = 0;
        GumpTest::TearDown();
    }
    static CRadarGump* Open(int32_t art) {
        CGump* gump = OpenGumpByArt(nullptr, art, nullptr, 0, 0);
        return gump && gump->IsRadarGump() ? static_cast<CRadarGump*>(gump) : nullptr;
    }
    // The composed picture without the blinking centre dot.
    static ::testing::AssertionResult Matches(const char* name, const CRadarGump& radar, bool is565 = false) {
        const CPixelBuffer* composed = radar.Composed();
        if (!composed) return ::testing::AssertionFailure() << "no picture";
        std::vector<uint16_t> pixels(composed->Pixels(), composed->Pixels() + composed->PixelCount());
        return MatchesCommittedPicture(name, composed->Width(), composed->Height(),
                                       PixelsToRgb(pixels, is565));
    }
    // A patch goes into the installation's files, which every test of the program shares: the
    // block's own records are kept at its first patch and go back when the test ends, however it
    // ends (an empty patch would leave the block bare for the pictures of later tests).
    bool PatchStatics(int32_t block, const std::vector<StaticRecord>& records) {
        if (!m_KeptBlocks.contains(block)) {
            int32_t length = 0, extra = 0;
            const uint8_t* data = GetIndexedData(kRowStaIdx0, kRowStatics0, block, &length, &extra);
            m_KeptBlocks[block] = {std::vector<uint8_t>(data, data ? data + length : data), extra};
        }
        const std::vector<uint8_t> bytes = EncodeStaticsBlock(records);
        return WriteDataPatch(kRowStaIdx0, kRowStatics0, block, 0, bytes, static_cast<int32_t>(bytes.size()));
    }
    CSettingsTestFolder m_Folder;
    std::map<int32_t, std::pair<std::vector<uint8_t>, int32_t>> m_KeptBlocks;
};

TEST_F(RadarTest, PicturesOfTheHamlet) {
    CRadarGump* small = Open(5010);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->MapWidth(), 100);
    EXPECT_TRUE(Matches("radar_small", *small));

    g_OverallLightLevel = 20;
    small->Refresh();
    EXPECT_TRUE(Matches("radar_night", *small));
    g_OverallLightLevel = 0;

    // In winter without canopies the trees are single pixels.
    g_Season = 3;
    small->ForceRefresh();
    small->Refresh();
    EXPECT_TRUE(Matches("radar_winter", *small));
    g_Season = 0;

    CRadarGump* large = Open(5011); // switches the open radar
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->MapWidth(), 200);
    EXPECT_TRUE(Matches("radar_large", *large));
}

TEST_F(RadarTest, On565AndWithoutColourFile) {
    ApplyUse565Setting("on");
    const CAtScopeEnd back555([] { ApplyUse565Setting("off"); }); // also when it stops early
    CRadarGump* radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(g_RadarKeyColour, 0x841);
    EXPECT_TRUE(Matches("radar_565", *radar, true));
    delete radar;
    ApplyUse565Setting("off");

    // The data stays open; only "radarcol.mul" can no longer be found: land and statics are
    // black but for the grey of graphic 2.
    m_Folder.UseInstallation("empty");
    radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(g_RadarKeyColour, 0x421);
    EXPECT_TRUE(Matches("radar_no_colours", *radar));
}

TEST_F(RadarTest, BeyondTheWrapWidthShowsTheKeyBackground) {
    // Ten tiles past the wrap width: the forty columns left of it are no land and show the
    // art's key-coloured window; the rest is read unwrapped.
    g_ViewX = g_WrapWidth + 10;
    CRadarGump* radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    const int32_t width = radar->MapWidth();
    for (int32_t row = 0; row < radar->MapHeight(); ++row) {
        const auto* line = radar->MapPixels().data() + static_cast<size_t>(row) * width;
        ASSERT_EQ(line[39], g_RadarKeyColour) << row;
        ASSERT_NE(line[40], g_RadarKeyColour) << row;
    }
    EXPECT_TRUE(Matches("radar_beyond_wrap", *radar));
}

TEST_F(RadarTest, NearTheSeamTheLandWraps) {
    g_ViewX = 10;
    g_ViewY = 40;
    CRadarGump* radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    // Columns left of x 0 read the land at the far end of the wrap width: no key colour there.
    const int32_t column = 0; // world x 10 - 50 = -40
    EXPECT_LT(radar->CornerX(), 0);
    EXPECT_NE(radar->MapPixels()[static_cast<size_t>(50) * radar->MapWidth() + column], g_RadarKeyColour);
}

TEST_F(RadarTest, HostileStaticsStayInside) {
    // A block of the view with a graphic past the colour table, records past the block's
    // eight tiles, a static at the highest z on the tallest tile, and one ordinary rock.
    g_ViewX = 20;
    g_ViewY = 20;
    const std::vector<StaticRecord> records = {
        {0xFFFF, 1, 1, 0, 0},
        {synthetic::kStaticRock, 200, 3, 0, 0},
        {synthetic::kStaticRock, 3, 255, 0, 0},
        {synthetic::kStaticWall, 2, 2, 127, 0},
        {synthetic::kStaticRock, 5, 5, 0, 0},
    };
    const auto openWith = [this](const std::vector<StaticRecord>& block) {
        while (g_GumpListHead)
            delete g_GumpListHead;
        EXPECT_TRUE(PatchStatics(static_cast<int32_t>(synthetic::BlockNumber(2, 2)), block));
        return Open(5010);
    };
    const auto cell = [](const CRadarGump* radar, int32_t x, int32_t y) {
        const size_t at =
            static_cast<size_t>(y - radar->CornerY()) * radar->MapWidth() + (x - radar->CornerX());
        return std::pair<uint16_t, uint8_t>{radar->MapPixels()[at], radar->Heights()[at]};
    };
    // The graphic past the colour table is left out: its cell shows what it shows without it.
    CRadarGump* radar = openWith(std::vector<StaticRecord>(records.begin() + 1, records.end()));
    ASSERT_NE(radar, nullptr);
    const std::pair<uint16_t, uint8_t> without = cell(radar, 17, 17);
    radar = openWith(records);
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(cell(radar, 17, 17), without);
    const auto height = [radar, &cell](int32_t x, int32_t y) { return cell(radar, x, y).second; };
    // The records at x 200 and y 255 lie at world x 216 and y 271: tested against the window
    // and left out, never used to index it.
    EXPECT_EQ(height(21, 21), RadarHeightByte(0 + GetStaticTileHeight(synthetic::kStaticRock)));
    const int32_t wallTop = 127 + GetStaticTileHeight(synthetic::kStaticWall);
    EXPECT_EQ(height(18, 18), RadarHeightByte(wallTop));
}

TEST(RadarColours, ScalingLightingAndHeights) {
    struct Case {
        uint16_t colour;
        int32_t factor;
        uint16_t expected;
    };
    const Case cases[] = {
        {static_cast<uint16_t>((10 << 10) | (20 << 5) | 30), 1000,
         static_cast<uint16_t>((10 << 10) | (20 << 5) | 30)},
        {static_cast<uint16_t>((10 << 10) | (20 << 5) | 30), 1200,
         static_cast<uint16_t>((10 << 10) | (20 << 5) | 30)}, // capped at 31000 / 30
        {static_cast<uint16_t>((10 << 10) | (20 << 5) | 20), 800,
         static_cast<uint16_t>((8 << 10) | (16 << 5) | 16)}, // a slope facing away
        {static_cast<uint16_t>((31 << 10) | (31 << 5) | 31), 1280,
         static_cast<uint16_t>((31 << 10) | (31 << 5) | 31)}, // brightened white stays
        {0, 1280, 0},                                         // black: no cap, no division
        {static_cast<uint16_t>((5 << 10) | (5 << 5) | 5), 1060,
         static_cast<uint16_t>((5 << 10) | (5 << 5) | 5)},
        {static_cast<uint16_t>((20 << 10) | (10 << 5) | 10), 1600,
         static_cast<uint16_t>((31 << 10) | (15 << 5) | 15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleRadarColour(c.colour, c.factor), c.expected) << c.factor;

    // Light level 200 (a hostile 0x4F) is the darkest level, not past the tables.
    EXPECT_EQ(LightRadarColour(static_cast<uint16_t>((31 << 10) | (31 << 5) | 31), 200),
              LightRadarColour(static_cast<uint16_t>((31 << 10) | (31 << 5) | 31), 31));
    EXPECT_EQ(LightRadarColour(static_cast<uint16_t>((31 << 10) | (0 << 5) | 0), 0),
              0x8000 | static_cast<uint16_t>((31 << 10) | (0 << 5) | 0));
    EXPECT_EQ(LightRadarColour(static_cast<uint16_t>((31 << 10) | (0 << 5) | 0), -5),
              LightRadarColour(static_cast<uint16_t>((31 << 10) | (0 << 5) | 0), 0));
    // z 127 with a tile height of 255 and one more for a roof stays below the canopy mark.
    EXPECT_EQ(RadarHeightByte(127 + 255 + 1), 254);
    EXPECT_EQ(RadarHeightByte(-128 - 40), 0);
    EXPECT_EQ(RadarHeightByte(0), 128);
}

TEST_F(RadarTest, RebuildsOnlyOnChangeAndAtMostEveryHalfSecond) {
    m_Clock.Set(10000);
    CRadarGump* radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    EXPECT_EQ(radar->RebuildCount(), 1u);
    m_Clock.Advance(600);
    UpdateGumps();
    EXPECT_EQ(radar->RebuildCount(), 1u) << "nothing changed";
    ++g_ViewX;
    m_Clock.Advance(100);
    UpdateGumps();
    EXPECT_EQ(radar->RebuildCount(), 1u) << "checked 100 ms ago";
    m_Clock.Advance(400);
    UpdateGumps();
    EXPECT_EQ(radar->RebuildCount(), 2u);
    g_OverallLightLevel = 5;
    radar->Refresh(); // the light message asks at once
    EXPECT_EQ(radar->RebuildCount(), 3u);
}

TEST_F(RadarTest, TheCentreBlinksEveryFifthCall) {
    CRadarGump* radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    const CPixelBuffer* composed = radar->Composed();
    ASSERT_NE(composed, nullptr);
    const int32_t x = composed->Width() / 2, y = composed->Height() / 2;
    // Composition shows the dot at once.
    EXPECT_EQ(composed->At(x, y), 0x7FFF);
    for (int i = 0; i < 4; ++i)
        radar->BlinkCentre();
    EXPECT_EQ(composed->At(x, y), 0x7FFF);
    radar->BlinkCentre();
    const uint16_t under = composed->At(x, y);
    EXPECT_NE(under, 0x7FFF);
    for (int i = 0; i < 5; ++i)
        radar->BlinkCentre();
    EXPECT_EQ(composed->At(x, y), 0x7FFF);
    for (int i = 0; i < 5; ++i)
        radar->BlinkCentre();
    EXPECT_EQ(composed->At(x, y), under);
}

// Where the player stands shows on the screen, not only in the radar's own picture: the kept
// frames of the game's gump updates show the centre dot white, then what lies under it, then
// white again, five updates apart.
TEST_F(RadarTest, TheCentreDotBlinksOnTheScreen) {
    CRadarGump* large = Open(5010);
    ASSERT_NE(large, nullptr);
    large = Open(5011);
    ASSERT_NE(large, nullptr);
    const CPixelBuffer* composed = large->Composed();
    ASSERT_NE(composed, nullptr);
    const int32_t x = large->m_X + composed->Width() / 2, y = large->m_Y + composed->Height() / 2;
    ASSERT_LT(x, g_BackBufferWidth);
    ASSERT_LT(y, g_BackBufferHeight);
    const auto shown = [&] {
        const std::vector<uint16_t> frame = LastFrame();
        const size_t at = static_cast<size_t>(y) * g_BackBufferWidth + x;
        return at < frame.size() ? frame[at] : uint16_t{0};
    };
    const auto updates = [&](int count) {
        for (int i = 0; i < count; ++i) {
            UpdateGumps();
            DrawGumpLayerFrame();
        }
    };
    updates(1);
    EXPECT_EQ(shown(), 0x7FFF) << "shown at once";
    updates(4);
    const uint16_t under = shown();
    EXPECT_NE(under, 0x7FFF);
    EXPECT_EQ(under & 0x7FFF, composed->At(composed->Width() / 2, composed->Height() / 2) & 0x7FFF);
    updates(5);
    EXPECT_EQ(shown(), 0x7FFF);
    updates(5);
    EXPECT_EQ(shown(), under);
}

// The pointer and the left button through the framework's entry points, a frame apart.
void MoveTo(int32_t x, int32_t y) {
    PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, x, y)});
}
void Press(int32_t x, int32_t y) {
    PlayMouseEvents(
        {MouseEvent(platform::EventKind::MouseMove, x, y), MouseEvent(platform::EventKind::MouseDown, x, y)});
}
void Release(int32_t x, int32_t y) {
    PlayMouseEvents({MouseEvent(platform::EventKind::MouseUp, x, y)});
}

// The radars in the window list, with what a walk over it finds.
std::vector<CGump*> ListedRadars() {
    std::vector<CGump*> radars;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsRadarGump()) radars.push_back(gump);
    return radars;
}

TEST_F(RadarTest, DraggedOnlyAfterFourPixelsAndKeptPartlyOnScreen) {
    CRadarGump* radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    const CObjectHandle<CGump> held = radar;
    // Whatever the pointer showed (a target cursor in the game), the radar's drag shows the normal one.
    g_GameViewActive = 1;
    SetCursorType(19); // the target cursor
    Press(radar->m_X + 50, radar->m_Y + 50);
    const int32_t x = radar->m_X, y = radar->m_Y;
    MoveTo(x + 53, y + 54);
    EXPECT_EQ(GetCursorType(), kNormalCursor);
    g_GameViewActive = 0;
    EXPECT_EQ(radar->m_X, x) << "a move of 4 pixels is no drag";
    MoveTo(-5000, -5000);
    EXPECT_EQ(radar->m_X, 160 - radar->m_Width);
    EXPECT_EQ(radar->m_Y, 160 - radar->m_Height);
    MoveTo(5000, 5000);
    EXPECT_EQ(radar->m_X, g_BackBufferWidth - 160);
    EXPECT_EQ(radar->m_Y, g_BackBufferHeight - 160);
    Release(5000, 5000);
    EXPECT_EQ(g_RadarGump, radar) << "the end of a drag is no click";
    const int32_t insideX = radar->m_X + 50, insideY = radar->m_Y + 50;
    PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, insideX, insideY),
                     MouseEvent(platform::EventKind::MouseDown, insideX, insideY, 3),
                     MouseEvent(platform::EventKind::MouseUp, insideX, insideY, 3)});
    EXPECT_EQ(g_RadarGump, nullptr);
    EXPECT_FALSE(IsValidObject(held));
    EXPECT_TRUE(ListedRadars().empty());
}

// A double click on the radar closes it from inside its own release and opens the other size in
// its place; again and again, each time through the mouse.
TEST_F(RadarTest, ADoubleClickSwitchesTheSizeAgainAndAgain) {
    CRadarGump* first = Open(5010);
    ASSERT_NE(first, nullptr);
    first->MoveTo(100, 60, 1, nullptr, 0);
    int32_t art = 5010;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        CRadarGump* radar = g_RadarGump;
        ASSERT_NE(radar, nullptr);
        const CObjectHandle<CGump> before = radar;
        // The middle of the map, which answers the pointer at either size.
        const int32_t x = radar->m_X + radar->m_Width / 2, y = radar->m_Y + radar->m_Height / 2;
        ASSERT_EQ(GumpAtPoint(x, y, nullptr, 1), static_cast<CGump*>(radar));
        PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, x, y),
                         MouseEvent(platform::EventKind::MouseDown, x, y),
                         MouseEvent(platform::EventKind::MouseUp, x, y),
                         MouseEvent(platform::EventKind::MouseDown, x, y),
                         MouseEvent(platform::EventKind::MouseUp, x, y)});
        art = art == 5010 ? 5011 : 5010;
        EXPECT_FALSE(IsValidObject(before)) << "the radar of the other size replaced it";
        const std::vector<CGump*> radars = ListedRadars();
        ASSERT_EQ(radars.size(), 1u);
        EXPECT_EQ(radars.front(), static_cast<CGump*>(g_RadarGump));
        EXPECT_EQ(radars.front()->m_ArtId, art);
        EXPECT_EQ(radars.front()->m_X, 100);
        EXPECT_EQ(radars.front()->m_Y, 60);
        // The next double click comes after the double-click time.
        m_Clock.Advance(2000);
        UpdateMouse();
    }
}

TEST_F(RadarTest, TwoSmallRequestsSwitchToTheLargeSize) {
    CRadarGump* first = Open(5010);
    ASSERT_NE(first, nullptr);
    first->MoveTo(30, 40, 1, nullptr, 0);
    CRadarGump* second = Open(5010);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_ArtId, 5011);
    EXPECT_EQ(g_RadarGump, second);
    EXPECT_EQ(second->m_X, 30);
    EXPECT_EQ(second->m_Y, 40);
    int32_t count = 0;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        count += gump->IsRadarGump() ? 1 : 0;
    EXPECT_EQ(count, 1);
    delete second;
    EXPECT_EQ(g_RadarGump, nullptr);
}

TEST_F(RadarTest, StaticAliasesNamingLandKeepTheirOwnGraphic) {
    // Two statics without art of their own: one aliased to land art (below the statics' art
    // ids), one to the rock; and a rock to compare with.
    g_ViewX = 20;
    g_ViewY = 20;
    constexpr uint16_t kToLand = 0x0300, kToRock = 0x0301;
    const std::vector<StaticRecord> records = {
        {kToLand, 1, 1, 0, 0},
        {kToRock, 3, 3, 0, 0},
        {synthetic::kStaticRock, 5, 5, 0, 0},
    };
    ASSERT_TRUE(PatchStatics(static_cast<int32_t>(synthetic::BlockNumber(2, 2)), records));
    CRadarGump* radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    const auto pixel = [radar](int32_t x, int32_t y) {
        return radar->MapPixels()[static_cast<size_t>(y - radar->CornerY()) * radar->MapWidth() +
                                  (x - radar->CornerX())];
    };
    const uint16_t unaliased = pixel(17, 17), rock = pixel(21, 21);

    ASSERT_TRUE(g_AliasTables.LoadAll());
    CAliasTable* art = g_AliasTables.Get(CAliasTables::kArt);
    ASSERT_NE(art, nullptr);
    art->SetAlias(0x4000 + kToLand, AliasEntry{{0x0050}, 0});
    art->SetAlias(0x4000 + kToRock, AliasEntry{{static_cast<uint16_t>(0x4000 + synthetic::kStaticRock)}, 0});
    ASSERT_TRUE(art->HasAlias(0x4000 + kToLand));
    radar->ForceRefresh();
    radar->Refresh();
    EXPECT_EQ(pixel(17, 17), unaliased) << "an alias below the statics' art is not followed";
    EXPECT_EQ(pixel(19, 19), rock);
    g_AliasTables.FreeAll();
}

TEST_F(RadarTest, HousePiecesCoverTheLandAndRoofsMoveUpTheMap) {
    g_ViewX = 30;
    g_ViewY = 30;
    CRadarGump* radar = Open(5010);
    ASSERT_NE(radar, nullptr);
    const auto at = [radar](int32_t x, int32_t y) {
        return static_cast<size_t>(y - radar->CornerY()) * radar->MapWidth() + (x - radar->CornerX());
    };
    const std::vector<uint16_t> before = radar->MapPixels();
    const std::vector<uint8_t> heights = radar->Heights();
    // A place whose tiles around are open land (no tree canopy over them).
    const auto open = [&](int32_t x, int32_t y) { return heights[at(x, y)] < 200; };
    int32_t hx = 0, hy = 0;
    for (int32_t y = g_ViewY - 8; !hx && y < g_ViewY + 8; ++y)
        for (int32_t x = g_ViewX - 8; !hx && x < g_ViewX + 8; ++x)
            if (open(x, y) && open(x + 3, y + 3) && open(x + 4, y + 4) && open(x - 3, y)) {
                hx = x;
                hy = y;
            }
    ASSERT_NE(hx, 0);

    WorldObjectRecord record;
    record.serial = 0x40000900;
    record.graphic = 0x4000 + synthetic::kMultiHouse;
    record.amount = 1;
    record.x = hx;
    record.y = hy;
    UpdateWorldObject(record);
    CItem* house = FindObjectBySerial(0x40000900);
    ASSERT_NE(house, nullptr);
    const std::vector<HouseDesignComponent> design{
        {1, 0, 0, 0, 0},
        {synthetic::kStaticRock, 0, 0, 0, 60},
        {synthetic::kStaticRoof, 0, 4, 4, 60},
        {synthetic::kStaticRock, 0, -3, 0, -100},
    };
    BuildMultiFromDesign(house, design);
    radar->ForceRefresh();
    radar->Refresh();
    const std::vector<uint16_t>& after = radar->MapPixels();
    EXPECT_NE(after[at(hx, hy)], before[at(hx, hy)]) << "a piece above the land shows";
    EXPECT_EQ(radar->Heights()[at(hx, hy)], RadarHeightByte(60));
    EXPECT_NE(after[at(hx + 3, hy + 3)], before[at(hx + 3, hy + 3)]) << "a roof shows one tile up and left";
    EXPECT_EQ(after[at(hx + 4, hy + 4)], before[at(hx + 4, hy + 4)]);
    EXPECT_EQ(after[at(hx - 3, hy)], before[at(hx - 3, hy)]) << "a piece under the land stays hidden";
}

} // namespace
} // namespace radar_test
