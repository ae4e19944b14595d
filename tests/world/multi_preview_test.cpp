// The multi-placement preview: built from the multi files (every record, hidden ones
// included) or from a list, placed around a tile, taken out after the frame and reused the
// next, dropped with the target cursor; and the highlighted-object list.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "allocation_counter.h"
#include "support/multi_fixture.h"
#include "world/game_state.h"
#include "world/mobile.h"

namespace multi_preview_test {
namespace {

constexpr int32_t kX = 500, kY = 600;
using synthetic::kMultiHouse;

// Gathers the addresses of the statics now placed, so that two frames can be compared for the very
// same objects and not just for equal contents.
std::set<CPlacedStatic*> PlacedStatics() {
    std::set<CPlacedStatic*> placed;
    for (CPlacedStatic* p = g_PlacedStatics.Head(); p; p = p->m_PlacedNext)
        placed.insert(p);
    return placed;
}

using MultiPreviewTest = MultiFixture;

TEST_F(MultiPreviewTest, AMultiPreviewShowsEveryRecordIncludingTheHiddenOnes) {
    ASSERT_TRUE(BuildMultiPreviewFromMulti(kMultiHouse, 0, 0, 0));
    ASSERT_NE(g_MultiPreviewList, nullptr);
    EXPECT_EQ(g_MultiPreviewList->name, "multi");
    const std::vector<MultiRecord> records = synthetic::MultiRecords(kMultiHouse);
    ASSERT_EQ(g_MultiPreviewList->pieces.size(), records.size());
    EXPECT_EQ(g_MultiPreview->m_Active, 1);
    // A last tile of -1 means that the preview has not been placed yet. Placing it stores the
    // tile, as checked further down.
    EXPECT_EQ(g_MultiPreview->m_LastX, -1);

    PlaceMultiPreviewAtCursor(kX, kY);
    EXPECT_EQ(CountPlacedStatics(), static_cast<int32_t>(records.size()));
    // A multiset keeps repeats, which the count of nine roof pieces needs.
    std::multiset<uint16_t> graphics;
    for (CPlacedStatic* placed : PlacedStatics()) {
        graphics.insert(placed->m_Graphic);
        EXPECT_FALSE(placed->m_Removed);
        EXPECT_EQ(placed->m_PlacedFlag, 1);
    }
    EXPECT_EQ(graphics.count(synthetic::kStaticMarker), 1u);
    EXPECT_EQ(graphics.count(synthetic::kStaticCrate), 1u);
    EXPECT_EQ(graphics.count(synthetic::kStaticSign), 1u);
    EXPECT_EQ(graphics.count(synthetic::kStaticRoof), 9u);
    EXPECT_EQ(g_MultiPreview->m_LastX, kX);
    EXPECT_EQ(g_MultiPreview->m_LastY, kY);
    ClearPlacedStatics();
}

TEST_F(MultiPreviewTest, PiecesStandAtTheirOffsetsLessTheMessagesOnTheSurface) {
    // The three offsets 1, -1 and 2 are subtracted from each piece's position, so y grows by one
    // while x and z shrink. Their different values would reveal a swapped axis or a wrong sign.
    ASSERT_TRUE(BuildMultiPreviewFromMulti(synthetic::kMultiBoat, 1, -1, 2));
    PlaceMultiPreviewAtCursor(kX, kY);
    const std::vector<MultiRecord> records = synthetic::MultiRecords(synthetic::kMultiBoat);
    // The placed statics are made head first: the last record is at the head.
    CPlacedStatic* placed = g_PlacedStatics.Head();
    // Runs through the records backwards while the list runs forwards. The index is unsigned, so
    // it is tested before it is decremented; the last pass has n equal to 0 and the loop then
    // ends.
    for (size_t n = records.size(); n-- > 0; placed = placed->m_PlacedNext) {
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->m_X, kX + records[n].x - 1);
        EXPECT_EQ(placed->m_Y, kY + records[n].y + 1);
        // The height is compared with the surface height the preview recorded when it was placed,
        // so the test does not depend on the ground at that tile.
        EXPECT_EQ(placed->m_Z, g_MultiPreview->m_LastZ + records[n].z - 2);
    }
    ClearPlacedStatics();
}

TEST_F(MultiPreviewTest, EachFrameReusesThePlacedStaticsAndLeavesNoneInTheWorld) {
    std::vector<MultiPreviewRecord> records(300);
    // Spreads the pieces over different offsets, some of them negative: piece 45 stands at 3, -5
    // and height 2.
    for (int32_t n = 0; n < 300; ++n)
        records[static_cast<size_t>(n)] = {synthetic::kStaticWall, n % 7, n % 20 - 10, n / 20, 0};
    BuildMultiPreviewFromList(records, 0, 0, 0);
    EXPECT_EQ(g_MultiPreviewList->name, "objlist");
    PlaceMultiPreviewAtCursor(kX, kY);
    // The addresses of the first frame are kept for comparison with those of the third placing.
    const std::set<CPlacedStatic*> first = PlacedStatics();
    EXPECT_EQ(first.size(), 300u);
    // Clearing takes the statics out of both world lists but does not free them. The preview keeps
    // all 300 for the next frame.
    ClearPlacedStatics();
    EXPECT_TRUE(g_PlacedStatics.IsEmpty());
    EXPECT_TRUE(g_TopLevelObjects.IsEmpty());
    EXPECT_EQ(g_MultiPreview->KeptStaticCount(), 300u);
    {
        // Counts allocations only within this block. PlacedStatics builds a set, which allocates,
        // so it must stay outside.
        CAllocationCounter allocations;
        PlaceMultiPreviewAtCursor(kX + 1, kY);
        ClearPlacedStatics();
        PlaceMultiPreviewAtCursor(kX + 2, kY);
        EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_EQ(PlacedStatics(), first);
    for (CPlacedStatic* placed : PlacedStatics()) {
        EXPECT_EQ(placed->m_Graphic, synthetic::kStaticWall);
        EXPECT_EQ(placed->m_Hue, 0);
    }
    ClearPlacedStatics();
}

TEST_F(MultiPreviewTest, EndingTheTargetCursorDropsThePreviewAndItsStatics) {
    ASSERT_TRUE(BuildMultiPreviewFromMulti(kMultiHouse, 0, 0, 0));
    // Set to something other than 0 so that the reset checked below can be seen.
    g_MultiPreview->m_ZOffset = 4;
    PlaceMultiPreviewAtCursor(kX, kY);
    // Unlike clearing after a frame, ending the cursor also lets go of the kept statics, so the
    // kept count falls to 0 and the next preview starts afresh.
    EndTargetCursor();
    EXPECT_EQ(g_MultiPreviewList, nullptr);
    EXPECT_TRUE(g_PlacedStatics.IsEmpty());
    EXPECT_TRUE(g_TopLevelObjects.IsEmpty());
    EXPECT_EQ(g_MultiPreview->KeptStaticCount(), 0u);
    EXPECT_EQ(g_MultiPreview->m_ZOffset, 0);
    EXPECT_EQ(g_MultiPreview->m_Active, 0);
}

TEST_F(MultiPreviewTest, AMultiWithoutDataKeepsTheOldList) {
    ASSERT_TRUE(BuildMultiPreviewFromMulti(kMultiHouse, 0, 0, 0));
    MultiPreviewList* list = g_MultiPreviewList;
    // The lookup has to fail before the old list is touched. The pointer saved above is compared
    // to show that the same list survives, still usable by the hue change that follows.
    EXPECT_FALSE(BuildMultiPreviewFromMulti(0x3FFF, 0, 0, 0));
    EXPECT_EQ(g_MultiPreviewList, list);
    SetMultiPreviewHue(33);
    for (const MultiPreviewPiece& piece : g_MultiPreviewList->pieces)
        EXPECT_EQ(piece.hue, 33);
}

TEST_F(MultiPreviewTest, APreviewNoBuilderMadeIsKeptByCancel) {
    BuildMultiPreviewFromList({}, 0, 0, 0);
    g_MultiPreview->m_Active = 2; // the house designer's own state
    // True means that a preview is still there after the call. State 1 is a builder's own, so the
    // later call drops the list and returns false, as does a call with no list at all.
    EXPECT_TRUE(CancelMultiPreview());
    EXPECT_NE(g_MultiPreviewList, nullptr);
    g_MultiPreview->m_Active = 1;
    EXPECT_FALSE(CancelMultiPreview());
    EXPECT_EQ(g_MultiPreviewList, nullptr);
    EXPECT_FALSE(CancelMultiPreview());
}

// ---- highlighted objects --------------------------------------------------------------

TEST_F(MultiPreviewTest, HighlightNodesAreFreedWhenRemovedAndWhenTheirMobileGoes) {
    auto* a = new CMobile(0x10, 400, 0);
    auto* b = new CMobile(0x11, 400, 0);
    auto* c = new CMobile(0x12, 400, 0);
    AddHighlight(a);
    HighlightNode* nodeB = AddHighlight(b);
    AddHighlight(c);
    // Adding a mobile twice returns its existing node, so the count stays at 3.
    EXPECT_EQ(AddHighlight(b), nodeB);
    EXPECT_EQ(CountHighlights(), 3);
    EXPECT_EQ(b->m_Highlighted, 1);
    RemoveHighlight(nodeB); // the sanitizer's leak check sees the node freed
    EXPECT_EQ(b->m_Highlighted, 0);
    EXPECT_EQ(FindHighlight(b), nullptr);
    EXPECT_EQ(CountHighlights(), 2);
    // Destroying the mobile must also unlink its node, or the list would keep a pointer to a dead
    // object. With b already removed, only a is left.
    c->Destroy();
    EXPECT_EQ(CountHighlights(), 1);
    ASSERT_NE(FindHighlight(a), nullptr);
    RemoveAllHighlights();
    EXPECT_EQ(CountHighlights(), 0);
    EXPECT_EQ(a->m_Highlighted, 0);
    // The list is empty at this point, so a is added again to give the clearing something to drop.
    AddHighlight(a);
    ClearHighlightList();
    EXPECT_EQ(FindHighlight(a), nullptr);
    a->Destroy();
    b->Destroy();
}

} // namespace
} // namespace multi_preview_test
