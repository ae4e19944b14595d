// Multis built from the installation's multi files and from house designs: which records
// become pieces, where they stand, what a re-sent item changes, the radius in range tests,
// showing and hiding by distance from the view centre, and finding and removing pieces.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "housing/design_grid.h"
#include "support/multi_fixture.h"
#include "world/object_updates.h"
#include "world/serial_index.h"
#include "world/view_centre.h"

namespace {

constexpr uint32_t kHouse = 0x40000100;
constexpr int32_t kX = 1000, kY = 1000;
using synthetic::kMultiBoat;
using synthetic::kMultiHouse;

// Every record carries the same serial, so a second UpdateWorldObject updates the existing item
// instead of adding another. Tests change the multi id or the place to see what such an update
// does to the pieces.
WorldObjectRecord MultiItem(int32_t multiId, int32_t x = kX, int32_t y = kY, int8_t z = 0) {
    WorldObjectRecord record;
    record.serial = kHouse;
    record.graphic = static_cast<uint16_t>(0x4000 + multiId);
    record.amount = 1;
    record.x = x;
    record.y = y;
    record.z = z;
    return record;
}

// The view centre is set on the house, so its pieces lie in view unless a test moves the centre
// away.
class MultiComponentsTest : public MultiFixture {
protected:
    void SetUp() override {
        MultiFixture::SetUp();
        g_ViewX = kX;
        g_ViewY = kY;
    }
    // Looks the item up by serial at each call and so gives null once it is gone.
    CItem* House() { return FindObjectBySerial(kHouse); }
};

TEST_F(MultiComponentsTest, TheHouseShowsItsShownRecordsAroundTheItem) {
    UpdateWorldObject(MultiItem(kMultiHouse, kX, kY, 5));
    CItem* house = House();
    ASSERT_NE(house, nullptr);
    ASSERT_NE(house->m_Multi, nullptr);
    EXPECT_EQ(house->m_Multi->m_MultiId, kMultiHouse);
    EXPECT_EQ(house->m_Multi->m_Owner, house);
    EXPECT_EQ(house->m_Multi->m_Placed, 1);
    EXPECT_EQ(house->m_Graphic, synthetic::kStaticFloor); // the first record is the item
    EXPECT_EQ(house->m_Multi->Count(), ShownRecords(kMultiHouse));
    EXPECT_EQ(CountMultiComponentObjects(), ShownRecords(kMultiHouse));
    // The radius is one more than the half width of the house, so some shown record lies one tile
    // outside its walls. IsWithinRange adds this number to the range it is asked about.
    EXPECT_EQ(house->m_Multi->m_Radius, synthetic::kMultiHouseHalf + 1);

    const std::vector<MultiRecord> records = synthetic::MultiRecords(kMultiHouse);
    // Pieces follow the order of the records. The walk starts at 1 because record 0 became the
    // item, and it skips records whose flags are not 1, as these make no piece. Each piece stands
    // at the item's position plus the record's offsets, the height included: a record at z 0
    // stands at 5.
    size_t n = 1;
    for (CStaticObject* piece : Pieces(house)) {
        while (records[n].flags != 1)
            ++n;
        EXPECT_EQ(piece->m_Graphic, records[n].graphic);
        EXPECT_EQ(piece->m_X, kX + records[n].x);
        EXPECT_EQ(piece->m_Y, kY + records[n].y);
        EXPECT_EQ(piece->m_Z, 5 + records[n].z);
        EXPECT_TRUE(piece->IsMultiComponent());
        EXPECT_FALSE(piece->m_Removed);
        EXPECT_NE(piece->m_Graphic, synthetic::kStaticMarker); // hidden records make no piece
        ++n;
    }
    EXPECT_FALSE(house->DeleteOnPurge());
}

TEST_F(MultiComponentsTest, RecordsWithFlagsZeroShowOnlyTheItem) {
    std::vector<MultiRecord> records{{synthetic::kStaticFloor, 0, 0, 0, 0}};
    // Nine walls with flags 0 are in the data but make no pieces. The first record still gives the
    // item its graphic, whatever its own flags are.
    for (int16_t k = 1; k <= 9; ++k)
        records.push_back({synthetic::kStaticWall, k, 0, 0, 0});
    SetMulti(60, records);
    UpdateWorldObject(MultiItem(60));
    CItem* house = House();
    ASSERT_NE(house->m_Multi, nullptr);
    EXPECT_EQ(house->m_Multi->Count(), 0);
    EXPECT_TRUE(g_MultiComponentObjects.IsEmpty());
    EXPECT_EQ(house->m_Graphic, synthetic::kStaticFloor);
    EXPECT_FALSE(house->m_Removed);
}

TEST_F(MultiComponentsTest, TheSameMultiResentAtTheSamePlaceChangesNothing) {
    UpdateWorldObject(MultiItem(kMultiHouse));
    // The pieces are compared by address, so pieces of equal content in other objects would not
    // pass for the old ones.
    const std::vector<CStaticObject*> before = Pieces(House());
    const CStaticObject* firstTopLevel = g_TopLevelObjects.Head();
    UpdateWorldObject(MultiItem(kMultiHouse));
    EXPECT_EQ(Pieces(House()), before);
    // Nothing was taken out and placed again, which would have put it at the head.
    EXPECT_EQ(g_TopLevelObjects.Head(), firstTopLevel);
}

// The two changes are handled differently. Another multi id throws the pieces away and builds new
// ones from the new records; another place keeps the same objects and shifts them by their stored
// offsets.
TEST_F(MultiComponentsTest, AnotherMultiIdRebuildsAndAnotherPlaceMovesThePieces) {
    UpdateWorldObject(MultiItem(kMultiHouse));
    const std::vector<CStaticObject*> housePieces = Pieces(House());
    UpdateWorldObject(MultiItem(kMultiBoat));
    CItem* boat = House();
    EXPECT_EQ(boat->m_Multi->m_MultiId, kMultiBoat);
    EXPECT_EQ(CountMultiComponentObjects(), ShownRecords(kMultiBoat));
    EXPECT_EQ(boat->m_Graphic, synthetic::kStaticDeck);
    for (CStaticObject* piece : Pieces(boat))
        EXPECT_TRUE(piece->m_Graphic == synthetic::kStaticDeck || piece->m_Graphic == synthetic::kStaticMast);

    const std::vector<CStaticObject*> boatPieces = Pieces(boat);
    UpdateWorldObject(MultiItem(kMultiBoat, kX + 3, kY));
    EXPECT_EQ(Pieces(boat), boatPieces); // moved, not rebuilt
    // Each node keeps the offset of its piece, so the new position is the new item position plus
    // that offset, and does not depend on where the piece stood before.
    for (MultiComponentNode* node = boat->m_Multi->m_Head; node; node = node->next)
        EXPECT_EQ(node->piece->m_X, kX + 3 + node->x);
}

TEST_F(MultiComponentsTest, AFarPieceWidensTheRangeAndPiecesHideBeyondEighteenTiles) {
    // The first record is the item itself. The second, at the same spot, is pieces[0], and the
    // wall 25 tiles east is pieces[1] and sets the radius.
    SetMulti(61, std::vector<MultiRecord>{{synthetic::kStaticFloor, 0, 0, 0, 0},
                                          {synthetic::kStaticFloor, 0, 0, 0, 1},
                                          {synthetic::kStaticWall, 25, 0, 0, 1}});
    UpdateWorldObject(MultiItem(61));
    CItem* house = House();
    EXPECT_EQ(house->m_Multi->m_Radius, 25);
    // Range 18 plus the radius 25 reaches a point 40 tiles from the centre.
    EXPECT_TRUE(house->IsWithinRange(18, kX + 40, kY));
    // The limit is 18 + 25 = 43 tiles: 40 is inside and 44 outside.
    EXPECT_FALSE(house->IsWithinRange(18, kX + 44, kY));

    // The view centre 20 tiles east: the centre piece is beyond 18 tiles, the far one 5 away.
    g_ViewX = kX + 20;
    UpdateWorldObjects();
    ASSERT_NE(House(), nullptr); // the item itself stays: its range takes the radius
    const std::vector<CStaticObject*> pieces = Pieces(house);
    // Out of view a piece is marked m_Removed but stays in the list of the multi, which is why it
    // can come back when the centre returns.
    EXPECT_TRUE(pieces[0]->m_Removed);
    EXPECT_FALSE(pieces[1]->m_Removed);
    // Back at the house the two change places: the centre piece is 0 tiles away and the wall 25.
    g_ViewX = kX;
    UpdateWorldObjects();
    EXPECT_FALSE(pieces[0]->m_Removed);
    EXPECT_EQ(pieces[0]->m_X, kX);
    EXPECT_TRUE(pieces[1]->m_Removed);
}

TEST_F(MultiComponentsTest, MultiIdsWithoutDataLeaveAPlainItem) {
    const uint8_t* records = nullptr;
    int32_t count = 0;
    // A negative id, two ids without records and one beyond 16 bits must all fail and leave the
    // count at 0.
    for (int32_t id : {-1, 7, 0x10000, 0x3FFF}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(GetMultiRecords(id, records, count));
        EXPECT_EQ(count, 0);
    }
    UpdateWorldObject(MultiItem(0x3FFF));
    CItem* item = House();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_Multi, nullptr);
    // Without data the item still appears, as graphic 1 and without a multi. This is the graphic a
    // house with a design takes as well.
    EXPECT_EQ(item->m_Graphic, 1);
    EXPECT_FALSE(item->m_Removed);
}

TEST_F(MultiComponentsTest, ARecordCountIsTheWholeLengthOverTwelve) {
    std::vector<uint8_t> bytes = EncodeMulti(synthetic::MultiRecords(kMultiBoat));
    const int32_t whole = static_cast<int32_t>(bytes.size() / 12);
    // The 7 bytes are less than a record of 12, so the division drops them and the count stays
    // that of the whole records.
    bytes.resize(bytes.size() + 7); // a part record at the end
    // The patch supplies multi 62 with the odd length, which the reader then has to divide by
    // itself.
    ASSERT_TRUE(WriteDataPatch(kRowMultiIdx, kRowMulti, 62, 0, bytes, static_cast<int32_t>(bytes.size())));
    const uint8_t* records = nullptr;
    int32_t count = 0;
    ASSERT_TRUE(GetMultiRecords(62, records, count));
    EXPECT_EQ(count, whole);
}

// The item owns its pieces and takes them along when it is destroyed. SetKeepComponents(1) turns
// this off, and the pieces then stay in the world without their item.
TEST_F(MultiComponentsTest, DestroyingTheItemDestroysItsPiecesUnlessTheyAreKept) {
    UpdateWorldObject(MultiItem(kMultiHouse));
    House()->Destroy();
    EXPECT_TRUE(g_MultiComponentObjects.IsEmpty());

    UpdateWorldObject(MultiItem(kMultiHouse));
    House()->m_Multi->SetKeepComponents(1);
    House()->Destroy();
    // A world reset destroys the kept pieces itself (the fixture's reset checks they go).
    EXPECT_EQ(CountMultiComponentObjects(), ShownRecords(kMultiHouse));
}

// ---- designs --------------------------------------------------------------------------

const std::vector<HouseDesignComponent> kDesign{
    {1, 0, 0, 0, 0},
    {synthetic::kStaticWall, 5, 1, 0, 0},
    {synthetic::kStaticWall, 6, 1, 0, 0},
    {synthetic::kStaticFloor, 0, 0, 1, 0},
    {synthetic::kStaticRoof, 0, 1, 0, 20},
};

// Each entry of kDesign is graphic, hue, x, y and z. The first, with graphic 1, is the house
// itself, which leaves four pieces from five entries. The roof at z 20 stands at 3 + 20 = 23. The
// multi id stays that of the house, so that the next item message with this id counts as unchanged
// and does not rebuild the pieces from the files.
TEST_F(MultiComponentsTest, ADesignReplacesThePiecesAndKeepsTheHousesMultiId) {
    UpdateWorldObject(MultiItem(kMultiHouse, kX, kY, 3));
    CItem* house = House();
    BuildMultiFromDesign(house, kDesign);
    ASSERT_NE(house->m_Multi, nullptr);
    EXPECT_EQ(house->m_Multi->m_MultiId, kMultiHouse);
    EXPECT_EQ(house->m_Multi->Count(), 4);
    EXPECT_EQ(CountMultiComponentObjects(), 4);
    EXPECT_EQ(house->m_Graphic, 1);
    std::vector<CStaticObject*> pieces = Pieces(house);
    EXPECT_EQ(pieces[0]->m_Hue, 5);
    EXPECT_EQ(pieces[1]->m_ShownHue, 6);
    EXPECT_EQ(pieces[3]->m_X, kX + 1);
    EXPECT_EQ(pieces[3]->m_Z, 23);
    EXPECT_FALSE(pieces[3]->m_Removed);
    // The next world item message for the house leaves the design standing.
    UpdateWorldObject(MultiItem(kMultiHouse, kX, kY, 3));
    EXPECT_EQ(Pieces(house), pieces);
}

// The design holds two walls at 1, 0, 0 that differ only in hue, 5 and 6. Each case but the last
// two changes one field of the first wall and must remove nothing, so all five fields have to
// match.
TEST_F(MultiComponentsTest, ADesignPieceIsRemovedOnlyByGraphicHueAndOffsets) {
    UpdateWorldObject(MultiItem(kMultiHouse));
    CItem* house = House();
    BuildMultiFromDesign(house, kDesign);
    struct Case {
        const char* name;
        HouseDesignComponent component;
        bool removed;
    };
    const Case cases[] = {
        {"another hue", {synthetic::kStaticWall, 7, 1, 0, 0}, false},
        {"another graphic", {synthetic::kStaticRock, 5, 1, 0, 0}, false},
        {"another x", {synthetic::kStaticWall, 5, 2, 0, 0}, false},
        {"another y", {synthetic::kStaticWall, 5, 1, 1, 0}, false},
        {"another z", {synthetic::kStaticWall, 5, 1, 0, 1}, false},
        {"the same", {synthetic::kStaticWall, 5, 1, 0, 0}, true},
        {"again", {synthetic::kStaticWall, 5, 1, 0, 0}, false},
    };
    int32_t count = house->m_Multi->Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(house->m_Multi->RemoveComponent(c.component), c.removed);
        // removed counts as 0 or 1, so the expected number drops just once, at the case named the
        // same. The last case then finds no match left.
        count -= c.removed;
        EXPECT_EQ(house->m_Multi->Count(), count);
        EXPECT_EQ(CountMultiComponentObjects(), count);
    }
    // The wall of the other hue at the same offsets stays.
    MultiComponentNode* left = house->m_Multi->FindComponent(PackPosition(1, 0), 0, synthetic::kStaticWall);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->piece->m_Hue, 6);
    EXPECT_EQ(house->m_Multi->FindComponent(PackPosition(1, 0), 1, synthetic::kStaticWall), nullptr);
}

TEST_F(MultiComponentsTest, RemoveComponentsAtTakesEveryPieceAtTheOffset) {
    UpdateWorldObject(MultiItem(kMultiHouse));
    CItem* house = House();
    BuildMultiFromDesign(house, kDesign);
    // The height counts too: both walls at z 0 go, while the roof at the same x and y but z 20
    // stays. The floor and the roof become the new ends of the list, so head and tail are both
    // corrected.
    house->m_Multi->RemoveComponentsAt(PackPosition(1, 0), 0);
    EXPECT_EQ(house->m_Multi->Count(), 2);
    EXPECT_EQ(CountMultiComponentObjects(), 2);
    EXPECT_EQ(house->m_Multi->m_Head->piece->m_Graphic, synthetic::kStaticFloor);
    EXPECT_EQ(house->m_Multi->m_Tail->piece->m_Graphic, synthetic::kStaticRoof);
    // Negative offsets are offsets too.
    house->m_Multi->RemoveComponentsAt(PackPosition(0, -1), 0);
    EXPECT_EQ(house->m_Multi->Count(), 2);
    house->m_Multi->RemoveComponentsAt(PackPosition(0, 1), 0);
    house->m_Multi->RemoveComponentsAt(PackPosition(1, 0), 20);
    // When the last piece goes, both ends must be null; a tail left behind would point at a
    // destroyed node.
    EXPECT_EQ(house->m_Multi->m_Head, nullptr);
    EXPECT_EQ(house->m_Multi->m_Tail, nullptr);
}

TEST_F(MultiComponentsTest, TheDesignGridGetsEveryPiece) {
    UpdateWorldObject(MultiItem(kMultiHouse));
    BuildMultiFromDesign(House(), kDesign);
    // The cells begin at kX - 3 and kY - 3, so a piece with offset x, y lies in cell x + 3, y + 3.
    CDesignGrid grid(kX, kY, 0, kX - 3, kX + 3, kY - 3, kY + 4, 3);
    // This wall is put in before the copy. Height 9 is in level 0, which spans 7 to 26, yet the
    // check below expects its cell without the wall: copying replaces what the grid held.
    grid.AddComponent(2, 2, 9, synthetic::kStaticWall);
    House()->m_Multi->CopyToDesignGrid(grid);
    // The tile data decides which of the three slots a graphic goes to, so all of them are
    // searched.
    const auto holds = [](const CDesignGrid::Cell& cell, uint16_t graphic) {
        return cell.floorGraphic == graphic || cell.objectGraphic == graphic || cell.roofGraphic == graphic;
    };
    // Pieces below the first storey's height are the foundation's, not the grid's.
    EXPECT_FALSE(holds(grid.At(3 + 2, 3 + 2, 0), synthetic::kStaticWall));
    // The roof at z 20 falls into level 0, and its offset 1, 0 gives cell 4, 3.
    EXPECT_TRUE(holds(grid.At(3 + 1, 3, 0), synthetic::kStaticRoof));
}

TEST(MultiRecords, NetworkOrderRecordsTurnIntoTheFileLayout) {
    // A record is 12 bytes: graphic, x, y and z with two bytes each, then flags with four. Each
    // field is turned round on its own, so 0x12 0x34 becomes 0x34 0x12 and the flags reverse as
    // four bytes. The three bytes at the end do not fill a record and are dropped.
    const std::vector<uint8_t> network{0x12, 0x34, 0xFF, 0xFE, 0x00, 0x03, 0x00, 0x14,
                                       0x00, 0x00, 0x00, 0x01, 0xAA, 0xBB, 0xCC}; // a part record at the end
    const std::vector<uint8_t> host{0x34, 0x12, 0xFE, 0xFF, 0x03, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(ConvertMultiRecordsToHost(network), host);
    EXPECT_TRUE(ConvertMultiRecordsToHost({}).empty());
    const MultiDataRecord record = ReadMultiRecord(host.data(), 0);
    EXPECT_EQ(record.graphic, 0x1234);
    // The offsets are signed: 0xFFFE is -2, not 65534.
    EXPECT_EQ(record.x, -2);
    EXPECT_EQ(record.y, 3);
    EXPECT_EQ(record.z, 20);
    EXPECT_EQ(record.flags, 1u);
}

} // namespace
