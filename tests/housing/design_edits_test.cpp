// The house designer's tools on a 7 x 7 house: what each sends, what changes in the house's
// multi, its cached design, counts and floor markers, the staircases an erased step takes
// with it, the marks of the preview and the floors shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "housing/design_cache.h"
#include "housing/design_catalogs.h"
#include "housing/design_floor_marker.h"
#include "housing/design_grid.h"
#include "housing/house_designer.h"
#include "housing/housing_state.h"
#include "support/multi_fixture.h"
#include "support/sent_messages.h"
#include "world/game_state.h"
#include "world/object_updates.h"
#include "world/pending_steps.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"

namespace design_edits_test {
namespace {

constexpr uint32_t kHouse = 0x40000300;
constexpr uint32_t kPlayerSerial = 0x01020304;
constexpr int16_t kX = 1000, kY = 1000, kZ = 10;
constexpr int32_t kFoundation = 60;
constexpr int32_t kStairsMulti = 70;
constexpr uint16_t kFloor = synthetic::kStaticFloor;
constexpr uint16_t kWall = synthetic::kStaticWall;
constexpr uint16_t kRoof = synthetic::kStaticRoof;
constexpr uint16_t kLowClipRoof = 1436;
constexpr uint16_t kBaseFloor = 12788;
// One stairs record: the block piece, then the pieces of its four staircases.
constexpr uint16_t kBlock = 6173;
constexpr uint16_t kStair[5] = {kBlock, 6174, 6175, 6176, 6177};

// The stairs catalog of these tests: one record, the block piece as piece 9.
CDesignCatalogEntry StairsRecord() {
    CDesignCatalogEntry record;
    for (int32_t d = 1; d < 5; ++d)
        record.m_Pieces[d - 1] = kStair[d];
    record.m_Pieces[8] = kBlock;
    return record;
}

using Bytes = CSentMessages::Bytes;

// 0xD7 as the server reads it: the player's serial, the sub-command, each value after a zero
// type byte, then 0x0A.
Bytes TypedCommand(uint16_t sub, std::vector<int32_t> values) {
    Bytes out{0xD7, 0, 0, 0x01, 0x02, 0x03, 0x04, static_cast<uint8_t>(sub >> 8), static_cast<uint8_t>(sub)};
    for (const int32_t value : values) {
        out.push_back(0);
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    }
    out.push_back(0x0A);
    out[1] = static_cast<uint8_t>(out.size() >> 8);
    out[2] = static_cast<uint8_t>(out.size());
    return out;
}

class DesignEditsTest : public MultiFixture {
protected:
    void SetUp() override {
        MultiFixture::SetUp();
        std::vector<MultiRecord> records;
        for (int16_t x = -3; x <= 3; ++x)
            for (int16_t y = -3; y <= 3; ++y)
                records.push_back({kFloor, x, y, 0, 1});
        SetMulti(kFoundation, records);
        // A staircase of four steps going north from its foot.
        const std::vector<MultiRecord> stairs = {{kStair[1], 0, 0, 0, 1},
                                                 {kStair[1], 0, -1, 5, 1},
                                                 {kStair[1], 0, -2, 10, 1},
                                                 {kStair[1], 0, -3, 15, 1}};
        SetMulti(kStairsMulti, stairs);
        for (const uint16_t piece : kStair)
            g_StaticTiledata[piece].height = 5;
        g_StaticTiledata[kLowClipRoof].flags = kTileFlagRoof;
        g_StaticTiledata[kLowClipRoof].height = 1;
        g_Player = new CPlayerMobile(kPlayerSerial, 400);
        g_PlayerSerial = kPlayerSerial;
        g_ViewX = kX;
        g_ViewY = kY;
        MovePlayer(kX, kY, kZ);
        WorldObjectRecord record;
        record.serial = kHouse;
        record.graphic = static_cast<uint16_t>(0x4000 + kFoundation);
        record.amount = 1;
        record.x = kX;
        record.y = kY;
        record.z = kZ;
        UpdateWorldObject(record);
        ASSERT_NE(House(), nullptr);
        // The house's design as the cache holds it: the placeholder alone.
        auto entry = std::make_unique<CHouseDesignCacheEntry>(kHouse, 7, 1, PackPosition(kX, kY), kZ);
        entry->m_Components[0].graphic = 1;
        g_HouseDesignCache.Add(std::move(entry));
        BeginHouseDesign(kHouse);
        ASSERT_NE(g_HouseDesigner, nullptr);
        g_DesignCatalogs.Set(kDesignStairs, {StairsRecord()});
        m_Sent.Take();
    }
    void TearDown() override {
        ResetHousingState();
        g_DesignCatalogs.Clear();
        g_TargetMode = 0;
        g_TargetCallback = nullptr;
        MultiFixture::TearDown();
    }

    static CItem* House() { return FindObjectBySerial(kHouse); }
    static CHouseDesigner& Designer() { return *g_HouseDesigner; }
    static void MovePlayer(int16_t x, int16_t y, int16_t z) {
        g_Player->m_X = x;
        g_Player->m_Y = y;
        g_Player->m_Z = z;
    }
    // Components of the house at house-relative offsets, by graphic.
    static std::vector<uint16_t> At(int32_t dx, int32_t dy, int32_t dz) {
        std::vector<uint16_t> found;
        for (const MultiComponentNode* node = House()->m_Multi->m_Head; node; node = node->next)
            if (node->piece && node->x == dx && node->y == dy && node->z == dz)
                found.push_back(node->piece->m_Graphic);
        return found;
    }
    static CStaticObject* Piece(uint16_t graphic, int32_t dx, int32_t dy, int32_t dz) {
        MultiComponentNode* node =
            House()->m_Multi->FindComponent(PackPosition(dx, dy), static_cast<int16_t>(dz), graphic);
        return node ? node->piece : nullptr;
    }
    static void Choose(int32_t mode, int32_t component) {
        Designer().m_ToolMode = mode;
        Designer().m_CurrentComponent = component;
        if (mode == CHouseDesigner::kModeStairs)
            Designer().StartMultiPreview();
        else if (mode == CHouseDesigner::kModeErase)
            Designer().StartEraseTool();
        else
            Designer().StartPlacementPreview();
    }
    // A press of the placing tools, or the click of the others, at a tile.
    static void ClickAt(int32_t x, int32_t y, CSceneObject* object = nullptr) {
        Designer().SetCursorTile(x, y);
        DesignerTargetCallback(object);
    }
    static CHouseDesignCacheEntry& Cached() { return *g_HouseDesignCache.Lookup(kHouse); }

    CSentMessages m_Sent;
};

TEST_F(DesignEditsTest, EveryToolSendsItsCommand) {
    // Placing a wall on the first storey.
    MovePlayer(kX, kY, kZ + 7);
    Choose(CHouseDesigner::kModeWall, kWall);
    ClickAt(kX + 1, kY + 1);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{TypedCommand(6, {kWall, 1, 1})});
    // Roof pieces carry the roof offset, the low-clip ones 3 lower.
    Designer().m_RoofPlacement = true;
    Designer().m_RoofZOffset = 6;
    Choose(CHouseDesigner::kModePlace, kRoof);
    ClickAt(kX, kY);
    Choose(CHouseDesigner::kModePlace, kLowClipRoof);
    Designer().AdjustRoofZ(-6);
    ClickAt(kX - 1, kY);
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{TypedCommand(19, {kRoof, 0, 0, 6}),
                                                 TypedCommand(19, {kLowClipRoof, -1, 0, -3})}));
    Designer().m_RoofPlacement = false;
    // A staircase, then erasing a wall and a roof piece.
    MovePlayer(kX, kY, kZ);
    Choose(CHouseDesigner::kModeStairs, kStairsMulti);
    ClickAt(kX, kY + 1);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{TypedCommand(13, {kStairsMulti, 0, 1})});
    MovePlayer(kX, kY, kZ + 7);
    Choose(CHouseDesigner::kModeErase, -1);
    ClickAt(kX + 1, kY + 1, Piece(kWall, 1, 1, 7));
    ClickAt(kX, kY, Piece(kRoof, 0, 0, 13));
    EXPECT_EQ(m_Sent.Take(),
              (std::vector<Bytes>{TypedCommand(5, {kWall, 1, 1, 7}), TypedCommand(20, {kRoof, 0, 0, 13})}));
    SendDesignFloor(2);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{TypedCommand(18, {2})});
}

TEST_F(DesignEditsTest, APlacementChangesTheHouseAtOnce) {
    MovePlayer(kX, kY, kZ + 27); // the second storey
    const int32_t count = Designer().m_ComponentCount;
    EXPECT_TRUE(Designer().CountsChanged()); // the first look after the opening
    EXPECT_FALSE(Designer().CountsChanged());
    const size_t markers = Designer().FloorMarkers().size();
    ASSERT_NE(Designer().FindFloorMarker(kX + 1, kY, kZ + 27), nullptr);
    Choose(CHouseDesigner::kModePlace, kFloor);
    ClickAt(kX + 1, kY);
    EXPECT_EQ(At(1, 0, 27), std::vector<uint16_t>{kFloor});
    EXPECT_EQ(Designer().m_ComponentCount, count + 1);
    EXPECT_EQ(Designer().GetDesignCount(), (count + 1) * 500);
    EXPECT_TRUE(Designer().CountsChanged());
    // The floor laid over the marker takes its place.
    EXPECT_EQ(Designer().FindFloorMarker(kX + 1, kY, kZ + 27), nullptr);
    EXPECT_EQ(Designer().FloorMarkers().size(), markers - 1);
    EXPECT_EQ(Cached().m_Count, 2);
    EXPECT_EQ(Cached().m_Revision, 8u);
    EXPECT_EQ(Cached().m_Components[1].graphic, kFloor);
    // The same piece again at the same spot sends and changes nothing.
    m_Sent.Take();
    ClickAt(kX + 1, kY);
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(Designer().m_ComponentCount, count + 1);
    // A wall joins the floor; another wall takes the first one's place.
    Choose(CHouseDesigner::kModeWall, kWall);
    ClickAt(kX + 1, kY);
    Choose(CHouseDesigner::kModeWall, synthetic::kStaticWallNorth);
    ClickAt(kX + 1, kY);
    std::vector<uint16_t> pieces = At(1, 0, 27);
    std::sort(pieces.begin(), pieces.end());
    EXPECT_EQ(pieces, (std::vector<uint16_t>{kFloor, synthetic::kStaticWallNorth}));
    EXPECT_EQ(Designer().m_ComponentCount, count + 2);
    EXPECT_EQ(Cached().m_Count, 3);
    // A refused tile (outside the foundation) only colours the piece at the cursor.
    m_Sent.Take();
    ClickAt(kX + 5, kY);
    EXPECT_TRUE(m_Sent.Take().empty());
    ASSERT_NE(g_MultiPreviewList, nullptr);
    EXPECT_EQ(g_MultiPreviewList->pieces[0].hue, 38);
}

// The server's added pieces go in like the player's own: raised by the roof offset while the
// roof page is open, and refused when the house has the piece at the height it came with.
TEST_F(DesignEditsTest, APieceTheServerAddsOnTheRoofPageTakesTheRoofOffset) {
    AddHouseDesignComponent(kHouse, kWall, 2, 1, 27);
    Designer().m_RoofPlacement = true;
    Designer().m_RoofZOffset = 6;
    const int32_t count = Designer().m_ComponentCount;
    AddHouseDesignComponent(kHouse, kRoof, 1, 1, 27);
    AddHouseDesignComponent(kHouse, kLowClipRoof, 1, 2, 27);
    EXPECT_EQ(At(1, 1, 33), std::vector<uint16_t>{kRoof});
    EXPECT_EQ(At(1, 2, 30), std::vector<uint16_t>{kLowClipRoof});
    EXPECT_TRUE(At(1, 1, 27).empty());
    EXPECT_EQ(Cached().m_Components.back().z, 30) << "the cached design holds the raised height";
    // Already there at the height received: nothing is added, raised or not.
    AddHouseDesignComponent(kHouse, kWall, 2, 1, 27);
    EXPECT_EQ(At(2, 1, 27), std::vector<uint16_t>{kWall});
    EXPECT_TRUE(At(2, 1, 33).empty());
    EXPECT_EQ(Designer().m_ComponentCount, count + 2);
}

TEST_F(DesignEditsTest, AnErasedFirstStoreyFloorLeavesTheBaseFloorPiece) {
    MovePlayer(kX, kY, kZ + 7);
    Choose(CHouseDesigner::kModePlace, kFloor);
    ClickAt(kX + 2, kY + 2);
    ASSERT_EQ(At(2, 2, 7), std::vector<uint16_t>{kFloor});
    Choose(CHouseDesigner::kModeErase, -1);
    m_Sent.Take();
    ClickAt(kX + 2, kY + 2, Piece(kFloor, 2, 2, 7));
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{TypedCommand(5, {kFloor, 2, 2, 7})});
    EXPECT_EQ(At(2, 2, 7), std::vector<uint16_t>{kBaseFloor});
    // The base piece stays whatever the tool does.
    ClickAt(kX + 2, kY + 2, Piece(kBaseFloor, 2, 2, 7));
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(At(2, 2, 7), std::vector<uint16_t>{kBaseFloor});
    // A piece outside the floor's heights is not the tool's to erase.
    Designer().AddComponent(kHouse, {kFloor, 0, 1, 1, 27});
    ClickAt(kX + 1, kY + 1, Piece(kFloor, 1, 1, 27));
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(DesignEditsTest, AnErasedStepTakesItsWholeStaircase) {
    // Four steps up from the first storey's floor, each direction laid out along its line;
    // the erased piece is the third step (or the block under it).
    struct Case {
        int32_t direction, stepX, stepY;
        bool block;
    };
    const Case cases[] = {
        {1, 0, -1, false}, {2, 1, 0, false}, {3, 0, 1, false}, {4, -1, 0, false}, {3, 0, 1, true}};
    MovePlayer(kX - 3, kY - 3, kZ + 7);
    for (const Case& c : cases) {
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t dx = c.stepX * (i - 1), dy = c.stepY * (i - 1);
            cells.emplace_back(dx, dy);
            Designer().AddComponent(kHouse, {kStair[c.direction], 0, static_cast<int16_t>(dx),
                                             static_cast<int16_t>(dy), static_cast<int16_t>(7 + 5 * i)});
        }
        // A wall on the first cell goes too; a floor there stays.
        Designer().AddComponent(kHouse, {kWall, 0, static_cast<int16_t>(cells[0].first),
                                         static_cast<int16_t>(cells[0].second), 7});
        CStaticObject* erased = Piece(kStair[c.direction], cells[2].first, cells[2].second, 17);
        if (c.block) {
            // The block piece sits under the third step; the step above it gives the direction.
            Designer().AddComponent(kHouse, {kBlock, 0, static_cast<int16_t>(cells[2].first),
                                             static_cast<int16_t>(cells[2].second), 12});
            erased = Piece(kBlock, cells[2].first, cells[2].second, 12);
        }
        ASSERT_NE(erased, nullptr);
        Choose(CHouseDesigner::kModeErase, -1);
        ClickAt(erased->m_X, erased->m_Y, erased);
        for (const auto& [dx, dy] : cells) {
            std::vector<uint16_t> left;
            for (int32_t z = 7; z <= 26; ++z)
                for (const uint16_t graphic : At(dx, dy, z))
                    left.push_back(graphic);
            EXPECT_EQ(left, std::vector<uint16_t>{kBaseFloor}) << c.direction << " " << dx << " " << dy;
            // The base pieces go for the next case.
            Designer().RemoveComponent(
                kHouse, {kBaseFloor, 0, static_cast<int16_t>(dx), static_cast<int16_t>(dy), 7});
        }
    }
}

TEST_F(DesignEditsTest, AStaircaseOutsideItsFloorOrHouseStopsShort) {
    MovePlayer(kX, kY, kZ + 7);
    // A step below the floor's base is no step of this floor's staircase.
    Designer().AddComponent(kHouse, {kStair[1], 0, 0, 0, 2});
    Designer().AddComponent(kHouse, {kWall, 0, 0, -1, 7});
    Designer().RemoveStaircase(kStair[1], 0, 0, 2);
    EXPECT_EQ(At(0, -1, 7), std::vector<uint16_t>{kWall});
    // A line that leaves the house ends at its edge: the cells beyond are not touched.
    Designer().AddComponent(kHouse, {kStair[2], 0, 3, 0, 17});
    Designer().RemoveStaircase(kStair[2], 3, 0, 17);
    EXPECT_EQ(At(1, 0, 7), std::vector<uint16_t>{kBaseFloor});
    EXPECT_TRUE(At(4, 0, 7).empty());
    EXPECT_TRUE(At(5, 0, 7).empty());
}

TEST_F(DesignEditsTest, TheServersPiecesChangeTheHouseWithOrWithoutADesign) {
    const int32_t count = Designer().m_ComponentCount;
    AddHouseDesignComponent(kHouse, kWall, 1, 1, 7);
    AddHouseDesignComponent(kHouse, kWall, 1, 1, 7); // the same again: ignored
    EXPECT_EQ(At(1, 1, 7), std::vector<uint16_t>{kWall});
    EXPECT_EQ(Designer().m_ComponentCount, count + 1);
    RemoveHouseDesignComponent(kHouse, kWall, 1, 1, 7);
    RemoveHouseDesignComponent(kHouse, kWall, 1, 1, 7);
    EXPECT_TRUE(At(1, 1, 7).empty());
    EXPECT_EQ(Designer().m_ComponentCount, count);
    EXPECT_EQ(Cached().m_Count, 1);
    EXPECT_EQ(Cached().m_Revision, 9u);
    // A removal of a piece the cache does not hold leaves the entry as it is.
    g_HouseDesignCache.RemoveComponent(kHouse, {kWall, 0, 5, 5, 5});
    EXPECT_EQ(Cached().m_Revision, 9u);
    // Another house's pieces change that house, not the designed one's counts or markers.
    WorldObjectRecord neighbour;
    neighbour.serial = kHouse + 1;
    neighbour.graphic = static_cast<uint16_t>(0x4000 + kFoundation);
    neighbour.amount = 1;
    neighbour.x = kX + 20;
    neighbour.y = kY;
    neighbour.z = kZ;
    UpdateWorldObject(neighbour);
    const size_t markers = Designer().FloorMarkers().size();
    AddHouseDesignComponent(kHouse + 1, kFloor, 1, 1, 27);
    RemoveHouseDesignComponent(kHouse + 1, kFloor, 1, 1, 27);
    AddHouseDesignComponent(kHouse + 1, kWall, 1, 1, 7);
    ASSERT_NE(FindObjectBySerial(kHouse + 1)->m_Multi->FindComponent(PackPosition(1, 1), 7, kWall), nullptr);
    EXPECT_EQ(Designer().m_ComponentCount, count);
    EXPECT_EQ(Designer().FloorMarkers().size(), markers);
    EndHouseDesign();
    AddHouseDesignComponent(kHouse, kWall, 2, 2, 7);
    EXPECT_EQ(At(2, 2, 7), std::vector<uint16_t>{kWall});
    AddHouseDesignComponent(0x7FFFFFFF, kWall, 2, 2, 7); // no such house
}

TEST_F(DesignEditsTest, FloorMarkersCoverTheUpperFloors) {
    // Two upper floors of 6 x 6 inner cells on a 7 x 7 foundation.
    ASSERT_EQ(Designer().FloorMarkers().size(), 72u);
    for (const CDesignFloorMarker* marker : Designer().FloorMarkers()) {
        EXPECT_EQ(marker->m_Graphic, 1174);
        EXPECT_EQ(marker->m_Hue, marker->m_MarkZ == kZ + 27 ? 81 : 86);
        EXPECT_EQ(marker->m_MarkX > 997 && marker->m_MarkX <= 1003 && marker->m_MarkY > 997 &&
                      marker->m_MarkY < 1004,
                  true);
        // Shown only to a player standing that high.
        EXPECT_TRUE(marker->m_Removed);
    }
    MovePlayer(kX, kY, kZ + 30);
    Designer().UpdateMarkerVisibility();
    int32_t shown = 0;
    for (const CDesignFloorMarker* marker : Designer().FloorMarkers())
        shown += !marker->m_Removed;
    EXPECT_EQ(shown, 36);
    // Rebuilding reuses the markers it made.
    const size_t pool = Designer().MarkerPoolSize();
    Designer().RebuildFloorMarkers();
    Designer().RebuildFloorMarkers();
    EXPECT_EQ(Designer().MarkerPoolSize(), pool);
    // A marker the world destroys leaves the designer's lists.
    CDesignFloorMarker* shownMarker = Designer().FindFloorMarker(kX, kY, kZ + 27);
    ASSERT_NE(shownMarker, nullptr);
    shownMarker->Destroy();
    EXPECT_EQ(Designer().FloorMarkers().size(), 71u);
}

TEST_F(DesignEditsTest, FloorMarkersOfAnOversizedFoundationStayWithinTheGrid) {
    ResetHousingState();
    std::vector<MultiRecord> records;
    for (int16_t x = -20; x <= 20; ++x)
        records.push_back({kFloor, x, static_cast<int16_t>(x % 2 ? -20 : 20), 0, 1});
    records.push_back({kFloor, 0, -20, 0, 1});
    SetMulti(kFoundation + 1, records);
    WorldObjectRecord record;
    record.serial = kHouse + 1;
    record.graphic = static_cast<uint16_t>(0x4000 + kFoundation + 1);
    record.amount = 1;
    record.x = kX;
    record.y = kY;
    record.z = kZ;
    UpdateWorldObject(record);
    BeginHouseDesign(kHouse + 1);
    ASSERT_NE(g_HouseDesigner, nullptr);
    EXPECT_EQ(Designer().GetFloorCount(), 4);
    EXPECT_EQ(Designer().FloorMarkers().size(), 3u * 31 * 31);
    // Four floors: the markers of the second, third and fourth in hues 81, 86 and 91.
    for (const uint16_t hue : {81, 86, 91})
        EXPECT_EQ(std::count_if(Designer().FloorMarkers().begin(), Designer().FloorMarkers().end(),
                                [hue](const CDesignFloorMarker* marker) { return marker->m_Hue == hue; }),
                  31 * 31)
            << hue;
}

TEST_F(DesignEditsTest, VisibilityStatesSetTheDrawModesOfAFloor) {
    Designer().AddComponent(kHouse, {kWall, 0, 1, 1, 7});
    Designer().AddComponent(kHouse, {kFloor, 0, 1, 1, 7});
    Designer().AddComponent(kHouse, {kWall, 0, 1, 1, 27});
    CStaticObject* wall = Piece(kWall, 1, 1, 7);
    CStaticObject* floor = Piece(kFloor, 1, 1, 7);
    CStaticObject* upper = Piece(kWall, 1, 1, 27);
    const uint32_t expected[7][2] = {{0, 0}, {8, 0}, {4, 0}, {0, 8}, {0, 4}, {8, 8}, {4, 4}};
    for (int32_t state = 1; state <= 7; ++state) {
        Designer().CycleFloorVisibility(1);
        const int32_t s = state % 7;
        EXPECT_EQ(Designer().m_FloorVisibility[0], s);
        EXPECT_EQ(wall->m_RenderFlags, expected[s][0]) << s;
        EXPECT_EQ(floor->m_RenderFlags, expected[s][1]) << s;
        EXPECT_EQ(upper->m_RenderFlags, 0u) << s;
    }
    Designer().CycleFloorVisibility(2);
    Designer().CycleFloorVisibility(2);
    Designer().CycleFloorVisibility(1);
    EXPECT_EQ(upper->m_RenderFlags, 4u);
    EXPECT_EQ(wall->m_RenderFlags, 8u);
    // The floor buttons show every floor whole again.
    SendDesignFloor(3);
    EXPECT_EQ(upper->m_RenderFlags, 0u);
    EXPECT_EQ(wall->m_RenderFlags, 0u);
    EXPECT_EQ(Designer().m_FloorVisibility[1], 0);
    Designer().CycleFloorVisibility(0); // no such floor
    Designer().CycleFloorVisibility(5);
    EXPECT_EQ(Designer().m_FloorVisibility[0], 0);
}

TEST_F(DesignEditsTest, ThePreviewMarksWhatAPlacementWouldReplace) {
    MovePlayer(kX, kY, kZ + 7);
    Designer().AddComponent(kHouse, {kWall, 0, 1, 1, 7});
    CStaticObject* wall = Piece(kWall, 1, 1, 7);
    Choose(CHouseDesigner::kModeWall, synthetic::kStaticWallNorth);
    Designer().SetCursorTile(kX + 1, kY + 1);
    Designer().UpdatePreview(false);
    EXPECT_EQ(Designer().GetDesignHue(kWall, wall->m_X, wall->m_Y, wall->m_Z), 52);
    // The same tile again changes nothing until it is forced.
    Designer().m_Preview.clear();
    Designer().UpdatePreview(false);
    EXPECT_TRUE(Designer().PreviewEntries().empty());
    Designer().UpdatePreview(true);
    EXPECT_EQ(Designer().PreviewEntries().size(), 1u);
    // Another tile takes the mark away; an unsupported mark (43) stays.
    Designer().m_Preview.push_back({kFloor, 43, kX, kY, kZ});
    Designer().SetCursorTile(kX + 2, kY + 2);
    Designer().UpdatePreview(false);
    ASSERT_EQ(Designer().PreviewEntries().size(), 1u);
    EXPECT_EQ(Designer().PreviewEntries()[0].hue, 43);
    Designer().m_Preview.clear();
    // A flat piece marks nothing and lights the floor marker under the cursor instead.
    MovePlayer(kX, kY, kZ + 27);
    Choose(CHouseDesigner::kModePlace, kFloor);
    Designer().SetCursorTile(kX + 2, kY + 2);
    Designer().UpdatePreview(false);
    CDesignFloorMarker* marker = Designer().FindFloorMarker(kX + 2, kY + 2, kZ + 27);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->m_Hue, 52);
    Designer().SetCursorTile(kX + 1, kY + 2);
    Designer().UpdatePreview(false);
    EXPECT_EQ(marker->m_Hue, 81);
    // The erase tool marks the piece under the cursor in 38, only within its floor.
    MovePlayer(kX, kY, kZ + 7);
    Choose(CHouseDesigner::kModeErase, -1);
    Designer().UpdatePreview(false, wall);
    EXPECT_EQ(Designer().GetPreviewHue(kWall, wall->m_X, wall->m_Y, wall->m_Z), 38);
    Designer().UpdatePreview(false, nullptr);
    EXPECT_TRUE(Designer().PreviewEntries().empty());
    // Leaving the tools clears every mark and the target cursor.
    Designer().UpdatePreview(false, wall);
    Designer().SetMode(CHouseDesigner::kModeNone);
    EXPECT_TRUE(Designer().PreviewEntries().empty());
    EXPECT_EQ(g_TargetMode, 0);
}

TEST_F(DesignEditsTest, AStaircasePreviewMarksItsFootprint) {
    Designer().AddComponent(kHouse, {kWall, 0, 0, -2, 7});
    Designer().AddComponent(kHouse, {kWall, 0, 2, 0, 7});
    Choose(CHouseDesigner::kModeStairs, kStairsMulti);
    // The staircase would stand on 1000, 998 .. 1001: the wall and four foundation floors
    // lie in it, the other wall beside it.
    Designer().SetCursorTile(kX, kY + 1);
    Designer().UpdatePreview(false);
    EXPECT_EQ(Designer().PreviewEntries().size(), 5u);
    EXPECT_EQ(Designer().GetPreviewHue(kWall, kX, kY - 2, kZ + 7), 52);
    EXPECT_EQ(Designer().GetPreviewHue(kWall, kX + 2, kY, kZ + 7), -1);
    // A tall piece in the way: the staircase cannot go there, and the piece says so.
    EXPECT_FALSE(Designer().CanPlaceAt(kX, kY + 1));
    Designer().UpdatePreview(true);
    EXPECT_EQ(Designer().GetPreviewHue(kWall, kX, kY - 2, kZ + 7), 38);
    EXPECT_EQ(Designer().GetPreviewHue(kFloor, kX, kY - 2, kZ), 52);
    ASSERT_NE(g_MultiPreviewList, nullptr);
    EXPECT_EQ(g_MultiPreviewList->pieces[0].hue, 38);
}

TEST_F(DesignEditsTest, ObjectsAboveThePlayerThatAreNotTheHousesAreHidden) {
    CStaticObject crate;
    crate.m_Graphic = synthetic::kStaticCrate;
    crate.m_X = kX;
    crate.m_Y = kY;
    crate.m_Z = kZ + 6;
    EXPECT_TRUE(Designer().ShouldHideObject(&crate));
    crate.m_Z = kZ + 5;
    EXPECT_FALSE(Designer().ShouldHideObject(&crate));
    Designer().AddComponent(kHouse, {kWall, 0, 1, 1, 27});
    EXPECT_FALSE(Designer().ShouldHideObject(Piece(kWall, 1, 1, 27)));
    MovePlayer(kX + 10, kY, kZ); // outside the house
    crate.m_Z = kZ + 40;
    EXPECT_FALSE(Designer().ShouldHideObject(&crate));
}

TEST_F(DesignEditsTest, TheHouseUnderATileAndAVanishedHouse) {
    EXPECT_EQ(CHouseDesigner::FindHouseAt(kX - 3, kY + 4), House());
    EXPECT_EQ(CHouseDesigner::FindHouseAt(kX - 4, kY), nullptr);
    EXPECT_EQ(CHouseDesigner::FindHouseAt(kX, kY + 5), nullptr);
    Designer().m_ToolMode = CHouseDesigner::kModeWall;
    House()->Destroy();
    DesignerTargetCallback(nullptr);
    EXPECT_EQ(Designer().m_HouseSerial, 0u);
    EXPECT_TRUE(m_Sent.Take().empty());
}

} // namespace
} // namespace design_edits_test
