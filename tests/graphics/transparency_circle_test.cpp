// The circle of transparency: its settings, the choice of objects it shows through, and the
// blend of a wall's pixels over what lies behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/pixel/art.h"
#include "graphics/transparency_circle.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "settings/options.h"
#include "support/art_fixtures.h"
#include "support/scene_fixtures.h"
#include "world/player.h"
#include "world/view_size.h"

namespace {

// Exercises the circle at three levels: its clamped settings and per-pixel blend, the test that
// picks objects, and art drawn through it. The tests share the global circle, centred at (100, 80)
// with radius 32 in a 200 by 160 view, and a player whose height the object test compares with.
// The view is made before the centre is set, because the centre is clamped to the view's size.
// TearDown puts the circle and the option back so that one test's settings do not reach the next.
class TransparencyCircle : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldView(200, 160, 10, 10);
        g_TransparencyCircle = CTransparencyCircle{};
        g_TransparencyCircle.SetCentre(100, 80);
        g_TransparencyCircle.SetRadius(32);
        g_Player = new CPlayerMobile(1, 400);
        g_OptionUseCircleTrans = 1;
    }
    void TearDown() override {
        g_OptionUseCircleTrans = 0;
        g_Player->Destroy();
        g_Player = nullptr;
        g_TransparencyCircle = CTransparencyCircle{};
        TearDownWorldView();
    }
};

TEST_F(TransparencyCircle, RadiusAndCentreAreClampedAndChooseTheBlendForm) {
    struct Case {
        int32_t radius;
        int32_t kept;
        int32_t shift;
    };
    // The shift is the base-two logarithm of the squared radius when that is a power of two: 64 *
    // 64 = 4096 gives 12. For 50, 2500 is no power of two, so the shift is 0 and Blend has to
    // divide.
    for (const Case& c :
         {Case{0, 2, 2}, Case{1, 2, 2}, Case{1000, 256, 16}, Case{64, 64, 12}, Case{50, 50, 0}}) {
        g_TransparencyCircle.SetRadius(c.radius);
        EXPECT_EQ(g_TransparencyCircle.m_Radius, c.kept) << c.radius;
        EXPECT_EQ(g_TransparencyCircle.m_RadiusSquared, c.kept * c.kept);
        EXPECT_EQ(g_TransparencyCircle.m_Shift, c.shift) << c.radius;
    }
    g_TransparencyCircle.SetCentre(-10, 5000);
    EXPECT_EQ(g_TransparencyCircle.m_CentreX, 0);
    EXPECT_EQ(g_TransparencyCircle.m_CentreY, GetViewHeight() - 1);
    g_TransparencyCircle.SetRadius(50);
    g_TransparencyCircle.SetCentre(100, 80);
    // The rectangle reaches one pixel beyond the radius: 100 - 50 - 1 = 49 on the left and 80 + 50
    // + 1 = 131 at the bottom.
    EXPECT_EQ(g_TransparencyCircle.m_Rect.left, 49);
    EXPECT_EQ(g_TransparencyCircle.m_Rect.bottom, 131);
}

TEST_F(TransparencyCircle, TheBlendShowsTheBackgroundAtTheCentreAndTheObjectAtTheRim) {
    for (int32_t radius : {32, 30}) { // shift form and division form
        g_TransparencyCircle.SetRadius(radius);
        const int32_t r = radius * radius;
        EXPECT_EQ(g_TransparencyCircle.Blend(0x7FFF, 0x1234, 0), 0x1234);
        EXPECT_EQ(g_TransparencyCircle.Blend(0x7FFF, 0x1234, r), 0x7FFF);
        // Halfway in the squared distance: each channel half of each.
        const uint16_t half = g_TransparencyCircle.Blend(31 << 10, 1 << 5, r / 2);
        // The object has only red and the background only green, so each channel shows one side's
        // share alone. Results round down: red is 31 * 512 / 1024 = 15 for radius 32, and the
        // single green level becomes 0.
        EXPECT_EQ((half >> 10) & 31, (31 * (r / 2)) / r);
        EXPECT_EQ((half >> 5) & 31, (r - r / 2) / r);
    }
}

TEST_F(TransparencyCircle, OnlyStaticsRisingMoreThanFiveAboveThePlayerOverTheCircleCount) {
    CTestTiledata tiledata;
    tiledata.Set(0x100, 0, 10);
    tiledata.Set(6040, 0, 10);
    g_Player->m_Z = 0;
    CStaticObject wall;
    wall.m_Graphic = 0x100;
    auto place = [](CStaticObject& object, int32_t left, int32_t top) {
        // m_ScreenRect is in unscrolled coordinates, so the scroll is added to place the object at
        // a given point of the view.
        object.m_ScreenRect = Rect{left + g_ViewScrollX, top + g_ViewScrollY, left + 40 + g_ViewScrollX,
                                   top + 60 + g_ViewScrollY};
    };
    place(wall, 90, 60);
    struct Case {
        int16_t z;
        bool seenThrough;
    };
    // With a height of 10, z -5 puts the top at 5, which is not more than five above the player at
    // 0; z -4 puts it at 6, which is.
    for (const Case& c : {Case{-5, false}, Case{-4, true}, Case{20, true}}) {
        wall.m_Z = c.z;
        EXPECT_EQ(ShouldBlendThroughCircle(&wall), c.seenThrough) << c.z;
    }
    // This rectangle ends at x 40, while the circle only begins near x 68.
    place(wall, 0, 0); // away from the circle
    EXPECT_FALSE(ShouldBlendThroughCircle(&wall));
    place(wall, 90, 60);
    // Height, z and place still match the wall that passed, so the graphic number alone rules this
    // one out.
    wall.m_Graphic = 6040;
    EXPECT_FALSE(ShouldBlendThroughCircle(&wall));
    // Same graphic, z and place as a wall that passes, so only the object's type differs.
    CItem item(0x40000001, 0x100, 0);
    item.m_Z = 20;
    place(item, 90, 60);
    EXPECT_FALSE(ShouldBlendThroughCircle(&item)); // items are never seen through
}

TEST_F(TransparencyCircle, ArtDrawnThroughTheCircleFadesTowardsItsCentre) {
    const uint16_t wall = 0x7C00, behind = 0x001F;
    const std::vector<uint8_t> art = MakeStaticArt(80, 80, std::vector<uint16_t>(80 * 80, wall));
    // The whole buffer is filled, so the background is the same whatever the ring offset. It must
    // come before the draw, which blends with what is already there.
    std::fill(g_BackBufferBase, g_BackBufferBase + int64_t{g_BackBufferWidth} * g_BackBufferHeight, behind);
    SetArtTarget(g_BackBufferBase, g_BackBufferWidth, g_BackBufferHeight, g_RingOffset);
    // The 80 by 80 art covers x 60 to 139 and y 40 to 119, which puts its middle on the circle's
    // centre.
    DrawArtThroughCircle(CopySpan, art, Rect{0, 0, 200, 160}, 60, 40);
    const std::vector<uint16_t> pixels = ReadViewPixels();
    auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y) * 200 + x]; };
    EXPECT_EQ(at(100, 80), behind);                                             // the centre
    EXPECT_EQ(at(100 + 32, 80), wall);                                          // the rim
    EXPECT_EQ(at(62, 42), wall);                                                // outside the circle
    // 16 * 16 = 256 is a quarter of 32 * 32 = 1024, so the wall gives a quarter of the colour:
    // about 7 of 31 red over 23 of 31 blue.
    EXPECT_EQ(at(100 + 16, 80), g_TransparencyCircle.Blend(wall, behind, 256)); // a quarter in
    EXPECT_EQ(at(59, 80), behind);                                              // beside the art
}

} // namespace
