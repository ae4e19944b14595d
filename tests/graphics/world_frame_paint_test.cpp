// Painting the dirty rectangles: back to front through the ring, the same picture however
// the ring was scrolled, hidden foliage, and the drawing state each object leaves behind.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/cell_index.h"
#include "graphics/dirty_rects.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/pixel_state.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "support/scene_fixtures.h"
#include "world/cell_grid.h"
#include "world/tile_data.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace {

class WorldFramePaint : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldView(kWidth, kHeight, kCentre, kCentre);
        g_MapWidth = 64;
        CentreScrollOn(kCentre, kCentre);
    }
    void TearDown() override {
        TearDownWorldView();
        ResetPixelState();
    }

    // Land on every tile of the window and a few taller objects standing on it.
    static void BuildScene() {
        std::mt19937 random(7);
        for (int32_t x = g_CellWindowX; x < g_CellWindowX + 64; ++x)
            for (int32_t y = g_CellWindowY; y < g_CellWindowY + 64; ++y) {
                auto* land = new CTestSceneObject(x, y, 0, static_cast<uint16_t>(x * 64 + y));
                land->m_Land = true;
                land->LinkIntoCell();
                if (random() % 3) continue;
                auto* thing = new CTestSceneObject(x, y, static_cast<int32_t>(random() % 8),
                                                   static_cast<uint16_t>(random()));
                thing->m_Width = 20 + static_cast<int32_t>(random() % 40);
                thing->m_Height = 30 + static_cast<int32_t>(random() % 60);
                thing->m_OffsetY = 44 - thing->m_Height;
                thing->LinkIntoCell();
            }
    }

    static std::vector<uint16_t> RenderFresh() {
        RepaintAll();
        ComposeWorldFrame();
        return ReadViewPixels();
    }

    static constexpr int32_t kWidth = 320, kHeight = 240, kCentre = 2000;
};

TEST_F(WorldFramePaint, AScrolledRingShowsTheSamePictureAsAFreshOne) {
    BuildScene();
    RenderFresh();
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> step(-23, 23);
    int32_t travelledX = 0, travelledY = 0;
    for (int32_t n = 0; n < 60; ++n) {
        int32_t dx = step(random), dy = step(random) / 2;
        // Stay near the centre, so that the window's land covers the whole view.
        if (std::abs(travelledX + dx) > 60) dx = -dx;
        if (std::abs(travelledY + dy) > 40) dy = -dy;
        travelledX += dx;
        travelledY += dy;
        g_ViewScrollX -= dx;
        g_ViewScrollY -= dy;
        ScrollWorldView(dx, dy);
        if (n % 7 == 3) { // something changes on screen meanwhile
            auto* object =
                CTestSceneObject::s_Live[static_cast<size_t>(random()) % CTestSceneObject::s_Live.size()];
            object->m_Seed ^= 0x155;
            InvalidateSceneObject(object);
        }
        ComposeWorldFrame();
    }
    ASSERT_NE(g_RingOffset, 0);
    const std::vector<uint16_t> scrolled = ReadViewPixels();
    const std::vector<uint16_t> fresh = RenderFresh();
    ASSERT_EQ(g_RingOffset, 0);
    int32_t differing = 0;
    for (size_t i = 0; i < fresh.size(); ++i)
        differing += scrolled[i] != fresh[i];
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(CTestSceneObject::s_WroteOutside);
    for (uint16_t pixel : fresh)
        ASSERT_NE(pixel, 0); // the land covers the view
}

// Many small changes in one frame: each rectangle looks only into the cells whose objects reach
// it, and the picture is the one a full repaint gives.
TEST_F(WorldFramePaint, ManySmallChangesVisitOnlyTheirCellsAndMatchAFullRepaint) {
    BuildScene();
    RenderFresh();
    // Land tiles three apart each way: rectangles that do not meet.
    for (CTestSceneObject* object : CTestSceneObject::s_Live)
        if (object->m_Land && object->m_X % 3 == 0 && object->m_Y % 3 == 0) {
            object->m_Seed ^= 0x2A5;
            InvalidateSceneObject(object);
        }
    const int32_t rectangles = g_DirtyRectCount;
    ASSERT_GE(rectangles, 8);
    const int64_t visits = g_PaintedCellVisits;
    ComposeWorldFrame();
    // Walking every visible cell for each would be rectangles x g_VisibleCellCount.
    EXPECT_LT(g_PaintedCellVisits - visits, int64_t{rectangles} * g_VisibleCellCount / 10);
    const std::vector<uint16_t> changed = ReadViewPixels();
    EXPECT_EQ(changed, RenderFresh());
    EXPECT_FALSE(CTestSceneObject::s_WroteOutside);
}

// An object whose drawing marks so many places dirty, once, that the list overflows while the
// frame is painted.
class CRestlessObject : public CTestSceneObject {
public:
    using CTestSceneObject::CTestSceneObject;
    void Draw(const Rect& clip) override {
        CTestSceneObject::Draw(clip);
        if (!m_Burst) return;
        m_Burst = false;
        for (int32_t i = 0; i < m_BurstSize; ++i)
            AddDirtyRect(Rect{(i * 7) % 300, (i * 13) % 220, (i * 7) % 300 + 1, (i * 13) % 220 + 1});
    }
    bool m_Burst = false;
    int32_t m_BurstSize = 600;
};

// The full repaint the overflow begins is painted in the same frame, not left as a cleared view.
TEST_F(WorldFramePaint, AListOverflowingWhileTheFrameIsPaintedRepaintsTheViewThen) {
    BuildScene();
    auto* restless = new CRestlessObject(kCentre, kCentre, 0, 9);
    restless->LinkIntoCell();
    const std::vector<uint16_t> fresh = RenderFresh();
    restless->m_Burst = true;
    InvalidateSceneObject(restless);
    ComposeWorldFrame();
    EXPECT_FALSE(restless->m_Burst);
    EXPECT_EQ(ReadViewPixels(), fresh);
    EXPECT_EQ(g_DirtyRectCount, 0);
}

// Changes scattered so thickly that the list overflows and is coarsened to large blocks: the
// frame paints only the small blocks the changes met, the picture a full repaint gives, also
// when the frame's drawing adds rectangles meanwhile (painted in the same frame) or so many that
// the list overflows again (the whole view painted), and through a scrolled ring.
TEST_F(WorldFramePaint, AnOverflowedListPaintsOnlyTheBlocksItsChangesMet) {
    BuildScene();
    auto* restless = new CRestlessObject(kCentre, kCentre, 0, 9);
    restless->LinkIntoCell();
    RenderFresh();
    std::mt19937 random(13);
    for (int32_t burst : {0, 20, 1500}) {
        SCOPED_TRACE(testing::Message() << "burst " << burst);
        g_ViewScrollX -= 5;
        g_ViewScrollY -= 3;
        ScrollWorldView(5, 3);
        ComposeWorldFrame();
        // Single pixels 11 apart over 192 x 192 pixels: more than the list holds, and a few
        // objects among them changed.
        for (int32_t y = 20; y < 212; y += 11)
            for (int32_t x = 40; x < 232; x += 11)
                AddDirtyRect(Rect{x, y, x + 1, y + 1});
        for (int32_t n = 0; n < 6; ++n) {
            auto* object =
                CTestSceneObject::s_Live[static_cast<size_t>(random()) % CTestSceneObject::s_Live.size()];
            object->m_Seed ^= 0x3C3;
            InvalidateSceneObject(object);
        }
        restless->m_Burst = burst > 0;
        restless->m_BurstSize = burst;
        restless->m_Seed ^= 0x11;
        InvalidateSceneObject(restless);
        ASSERT_FALSE(g_FullRepaintPending);
        const int64_t listed = DirtyListPixels();
        const int64_t painted = g_PaintedPixels;
        ComposeWorldFrame();
        if (burst < 1500) {
            EXPECT_LT((g_PaintedPixels - painted) * 4, listed * 3);
        }
        EXPECT_EQ(g_DirtyRectCount, 0);
        EXPECT_FALSE(restless->m_Burst);
        const std::vector<uint16_t> changed = ReadViewPixels();
        EXPECT_EQ(changed, RenderFresh());
        EXPECT_FALSE(CTestSceneObject::s_WroteOutside);
    }
}

TEST_F(WorldFramePaint, EachCellIsPaintedBackToFrontAndInListOrder) {
    auto* back = new CTestSceneObject(kCentre, kCentre, 0, 1);
    auto* front = new CTestSceneObject(kCentre + 1, kCentre + 1, 0, 2); // one row further down
    auto* onTop = new CTestSceneObject(kCentre, kCentre, 0, 3);         // later in back's cell
    front->m_OffsetY = -30;                                             // reaches up over back
    for (CTestSceneObject* object : {front, back, onTop})
        object->LinkIntoCell();
    onTop->m_Width = 10;
    onTop->LinkIntoCell();
    RenderFresh();
    const std::vector<uint16_t> view = ReadViewPixels();
    // A point of back's rectangle, in view pixels, and the colour an object paints there.
    const int32_t x0 = back->m_ScreenRect.left - g_ViewScrollX, y0 = back->m_ScreenRect.top - g_ViewScrollY;
    auto shown = [&](int32_t dx, int32_t dy) { return view[(y0 + dy) * kWidth + x0 + dx]; };
    auto colour = [&](const CTestSceneObject* o, int32_t dx, int32_t dy) {
        return TestPatternColour(o->m_Seed, x0 + dx + g_ViewScrollX, y0 + dy + g_ViewScrollY);
    };
    EXPECT_EQ(shown(30, 40), colour(front, 30, 40)); // the cell in front is painted later
    EXPECT_EQ(shown(2, 2), colour(onTop, 2, 2));     // later in the same cell
    EXPECT_EQ(shown(20, 2), colour(back, 20, 2));
}

// A static whose Draw records what it saw and leaves drawing state changed behind it.
class CRecordingStatic : public CStaticObject {
public:
    void Draw(const Rect&) override {
        ++draws;
        translucentSeen = (GetTiledataFlags() & kTileFlagTranslucent) != 0;
        g_DrawHue = 77;
        g_BlendTable = nullptr;
        SetArtTarget(nullptr, 0, 0, 0);
    }
    void UpdateScreenRect() override {
        m_ScreenRect = Rect{g_ViewScrollX, g_ViewScrollY, g_ViewScrollX + 44, g_ViewScrollY + 44};
    }
    bool IsHidden() override { return hidden; }
    bool hidden = false;
    int32_t draws = 0;
    bool translucentSeen = false;
};

TEST_F(WorldFramePaint, HiddenFoliageIsDrawnSeeThroughAndNothingLeaks) {
    CTestTiledata tiles;
    tiles.Set(500, kTileFlagFoliage, 0);
    auto* tree = new CRecordingStatic;
    auto* wall = new CRecordingStatic;
    tree->m_Graphic = 500;
    wall->m_Graphic = 501;
    for (CRecordingStatic* object : {tree, wall}) {
        object->m_X = object->m_Y = kCentre;
        object->hidden = true;
        object->LinkIntoCell();
    }
    const int32_t hue = g_DrawHue;
    uint16_t blend[1024] = {};
    g_BlendTable = blend;
    SetArtTarget(nullptr, 7, 7, 7);
    RenderFresh();
    EXPECT_EQ(tree->draws, 1);
    EXPECT_TRUE(tree->translucentSeen);
    EXPECT_EQ(g_StaticTiledata[500].flags, kTileFlagFoliage); // put back
    EXPECT_EQ(wall->draws, 0);
    EXPECT_EQ(g_DrawHue, hue);
    EXPECT_EQ(g_BlendTable, blend);
    EXPECT_EQ(g_ArtTargetPitch, 7);
    wall->hidden = false;
    RenderFresh();
    EXPECT_EQ(wall->draws, 1);
    EXPECT_FALSE(wall->translucentSeen);
    tree->Destroy();
    wall->Destroy();
}

TEST_F(WorldFramePaint, RangeChangesMarkOnlyObjectsThatCrossTheRange) {
    auto* near = new CTestSceneObject(kCentre, kCentre, 0);
    auto* edge = new CTestSceneObject(kCentre + 3, kCentre, 0);
    near->LinkIntoCell();
    edge->LinkIntoCell();
    ComposeWorldFrame();
    InvalidateRangeChanges(kCentre, kCentre, 5, kCentre, kCentre, 2, false); // edge leaves the range
    ASSERT_EQ(g_DirtyRectCount, 1);
    EXPECT_EQ(g_DirtyRects[0].left, edge->m_ScreenRect.left - g_ViewScrollX);
    ComposeWorldFrame();
    InvalidateRangeChanges(kCentre, kCentre, 5, kCentre, kCentre, 5, true); // both in range
    EXPECT_EQ(g_DirtyRectCount, 0);
}

TEST_F(WorldFramePaint, ClearingTheViewRowsFollowsTheRing) {
    std::fill(g_BackBufferBase, g_BackBufferEnd, uint16_t{0x7FFF});
    SetRingOffset(kWidth * 100 + 7);
    ClearBackBufferRows();
    for (uint16_t pixel : ReadViewPixels())
        ASSERT_EQ(pixel, 0);
}

} // namespace
