// The lighting pass against pixels worked out by hand: the levels, a ghost, a static light,
// a carried torch, a roof, 565 output, and a light whose shape starts above its block; and the
// skipping path against the path that lights every pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/lighting.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_simd.h"
#include "graphics/roof.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "settings/options.h"
#include "support/scene_fixtures.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/player.h"

namespace lighting_test {
namespace {

// The view is small, so a test can name pixels by hand, yet it crosses block edges both ways: a 4
// x 4 light with its corner at (62, 46) spans the point (64, 48) where four blocks meet.
constexpr int32_t kWidth = 128, kHeight = 96;
constexpr uint16_t kWhite = 0x7FFF;
constexpr uint8_t kShapeId = 1;
constexpr int32_t kShapeSize = 4;
constexpr uint16_t kTorchGraphic = 0x0A22; // no blend range: white

// Light id 1: a 4 x 4 shape whose row r holds 10 + r, with one negative and one oversized
// intensity that the pass clamps to 0 and 31.
struct LightFiles {
    // The index has 12 bytes per light: the data offset starts at byte 0 and the two sizes at
    // bytes 8 and 10. The values used here fit in one byte, so the constructor writes just the low
    // byte of each and leaves the rest zero.
    std::vector<uint8_t> index;
    std::vector<uint8_t> data;
    LightFiles() {
        index.assign(12 * 3, 0);
        // These eight bytes put light 1 at offset 8, the same 8 that Intensity uses. Changing the
        // filler size means changing Intensity and the blend test's loop as well.
        data.assign(8, 0); // light 0 is unused
        const uint32_t offset = static_cast<uint32_t>(data.size());
        for (int32_t r = 0; r < kShapeSize; ++r)
            for (int32_t c = 0; c < kShapeSize; ++c)
                data.push_back(static_cast<uint8_t>(10 + r));
        // Row 0, column 1 is stored as the byte 251, which reads as -5 when taken as signed, so it
        // must count as no light.
        data[offset + 1] = static_cast<uint8_t>(-5);
        // Offset 6 is row 1, column 2. The value 100 is above the scale, so it counts as 31.
        data[offset + 6] = 100;
        uint8_t* entry = &index[12 * kShapeId];
        entry[0] = static_cast<uint8_t>(offset);
        entry[8] = kShapeSize;
        entry[10] = kShapeSize;
        // Light 2 claims more bytes than the file holds.
        uint8_t* bad = &index[12 * 2];
        // The entry starts at a valid offset, but 200 x 200 asks for 40000 bytes and the data
        // holds 24 in all. Only a check of the whole extent can reject it.
        bad[0] = static_cast<uint8_t>(offset);
        bad[8] = 200;
        bad[10] = 200;
    }
    // Gives the clamped intensity from the same bytes the pass was handed, so expected values
    // follow any change to the shape. The signed cast matters: without it the -5 would read as 251
    // and clamp to 31 instead of 0.
    int32_t Intensity(int32_t r, int32_t c) const {
        return std::clamp<int32_t>(static_cast<int8_t>(data[8 + r * kShapeSize + c]), 0, 31);
    }
};

// Scales each five-bit channel by (32 - darkness) / 32, rounding down: a channel of 31 at darkness
// 20 gives 31 * 12 / 32 = 11. The input is 555 in both modes and its top bit is ignored. For 565
// the green value moves to the upper five of its six bits, leaving the lowest green bit clear.
uint16_t Shaded(uint16_t pixel, int32_t darkness, bool as565 = false) {
    auto shade = [darkness](int32_t c) { return c * (32 - darkness) / 32; };
    const int32_t r = shade((pixel >> 10) & 31), g = shade((pixel >> 5) & 31), b = shade(pixel & 31);
    return static_cast<uint16_t>(as565 ? (r << 11 | g << 6 | b) : (r << 10 | g << 5 | b));
}

// Gives each test a living player, no roof, a global level of 20 and an empty light list. Tests
// change the globals freely, so whatever SetUp sets must hold before each one, whatever the test
// before it did.
class Lighting : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldView(kWidth, kHeight, 10, 10);
        g_MapWidth = 64;
        g_RoofZ = g_RoofCutZ = kNoRoof;
        SetLightData(m_Files.index, m_Files.data);
        // Graphic 400 counts as living; tests switch to 402 for a ghost, which sees no darkness.
        g_Player = new CPlayerMobile(1, 400);
        g_OverallLightLevel = 20;
        g_PersonalLightLevel = 0;
        g_OptionDarkNights = 0;
        g_Use565 = false;
    }
    void TearDown() override {
        // The lights leave the list before the loop below destroys them, so no destroyed object
        // stays linked. The loop ends because Remove takes away the head it was given.
        while (CStaticObject* object = g_LightSources.Head())
            g_LightSources.Remove(object);
        for (CStaticObject* object : m_Objects)
            object->Destroy();
        g_Player->Destroy();
        g_Player = nullptr;
        g_OverallLightLevel = 0;
        g_PersonalLightLevel = 0;
        g_Use565 = false;
        // Replaces the light data with empty data while m_Files still exists, so nothing set here
        // outlives the fixture's own bytes.
        SetLightData({}, {});
        TearDownWorldView();
    }

    // Scrolls so that a light of the 4 x 4 shape anchored at tile (10, 10, 0) has its top-left
    // corner at view (left, top).
    void PlaceStaticLightAt(int32_t left, int32_t top) {
        // Half the shape size turns the corner into the light's centre. For left 30 the scroll is
        // 64 * 22 - 32 = 1376; the column of tile (10, 10) is the map width times 22 because x - y
        // is 0. This moves the whole view, so calling it again also shifts lights placed earlier.
        g_ViewScrollX = g_MapWidth * 22 - (left + kShapeSize / 2);
        g_ViewScrollY = 20 * 22 + 43 - (top + kShapeSize / 2 + 22);
        auto* light = new CStaticObject;
        light->m_Graphic = kTorchGraphic;
        light->m_X = light->m_Y = 10;
        // A light lying on the ground takes its shape id from the direction byte, which is why
        // tests change m_Direction to pick another shape.
        light->m_Direction = kShapeId;
        light->LinkIntoCell();
        g_LightSources.PushFront(light);
        // TearDown destroys what is in m_Objects. Tests also reach the light through
        // m_Objects.back(), which holds only until they push another object.
        m_Objects.push_back(light);
    }

    // Covers the whole back buffer and not just the view, so the pixels are known wherever the
    // ring offset places the view. The product is taken in 64 bits.
    static void Fill(uint16_t pixel) {
        std::fill(g_BackBufferBase, g_BackBufferBase + int64_t{g_BackBufferWidth} * g_BackBufferHeight,
                  pixel);
    }
    static uint16_t At(int32_t x, int32_t y) { return ReadViewPixels()[size_t(y) * kWidth + x]; }
    // Lights the full view in place. Each call darkens what the last one left, so a test must call
    // Fill before every pass it measures. The shift is set first because it ties the rectangle's
    // (0, 0) to the view's first pixel in the ring.
    static void Light(bool colored) {
        g_BackBufferShift = g_RingOffset;
        if (colored)
            ApplyColoredLighting(Rect{0, 0, kWidth, kHeight});
        else
            ApplyPlainLighting(Rect{0, 0, kWidth, kHeight});
    }

    LightFiles m_Files;
    std::vector<CStaticObject*> m_Objects;
};

// One setting of the levels and the base darkness each of the two passes should start from.
struct LevelCase {
    int32_t global;
    int32_t personal;
    bool darkNights;
    bool ghost;
    int32_t colored;
    int32_t plain;
};

// Without dark nights the base is global minus personal, held to 0 through 31: 10 - 25 gives 0 and
// 40 gives 31. With dark nights a difference of 15 becomes 30 coloured and 24 plain, while
// differences of 11, 3 and 2 stay as they are. A ghost gets 0 even at level 20.
TEST_F(Lighting, BaseDarknessFollowsTheLevelsDarkNightsAndGhosts) {
    const LevelCase cases[] = {
        {0, 0, false, false, 0, 0},    {20, 0, false, false, 20, 20}, {10, 25, false, false, 0, 0},
        {40, 0, false, false, 31, 31}, {20, 5, true, false, 30, 24},  {12, 1, true, false, 11, 11},
        {13, 10, true, false, 3, 3},   {13, 11, true, false, 2, 2},   {20, 0, false, true, 0, 0},
    };
    for (const LevelCase& c : cases) {
        g_OverallLightLevel = static_cast<uint8_t>(c.global);
        g_PersonalLightLevel = c.personal;
        g_OptionDarkNights = c.darkNights ? 1 : 0;
        g_Player->m_Graphic = c.ghost ? 402 : 400;
        EXPECT_EQ(GetColoredBaseDarkness(), c.colored) << c.global << " " << c.personal;
        EXPECT_EQ(GetPlainBaseDarkness(), c.plain) << c.global << " " << c.personal;
    }
    // A personal level above the global one, or a ghost: nothing changes in 555.
    g_OptionDarkNights = 0;
    g_OverallLightLevel = 0;
    g_PersonalLightLevel = 0;
    // This pixel has three different channels, red 16, green 25 and blue 1, so a swapped or
    // rescaled channel would show.
    Fill(0x4321);
    Light(true);
    EXPECT_EQ(At(5, 5), 0x4321);
    g_OverallLightLevel = 20;
    g_Player->m_Graphic = 402;
    Light(false);
    EXPECT_EQ(At(100, 90), 0x4321);
}

TEST_F(Lighting, AStaticLightReadsItsShapeAcrossABlockEdge) {
    // Rows 46 and 47 lie in the first block row, 48 and 49 in the second.
    PlaceStaticLightAt(30, 46);
    // The torch is white and cuts all three channels alike, so the plain and the coloured pass
    // must give the same pixels. At row 0, column 0 darkness is 20 - 10 = 10 and a white channel
    // becomes 31 * 22 / 32 = 21; at row 1, column 2 the light exceeds the darkness, so the pixel
    // stays white.
    for (bool colored : {false, true}) {
        Fill(kWhite);
        Light(colored);
        for (int32_t r = 0; r < kShapeSize; ++r)
            for (int32_t c = 0; c < kShapeSize; ++c)
                EXPECT_EQ(At(30 + c, 46 + r), Shaded(kWhite, std::max(20 - m_Files.Intensity(r, c), 0)))
                    << colored << " row " << r << " column " << c;
        // The pixels just left of, right of and below the shape keep the base darkness, so the
        // light ends exactly at its rectangle.
        EXPECT_EQ(At(29, 46), Shaded(kWhite, 20));
        EXPECT_EQ(At(34, 49), Shaded(kWhite, 20));
        EXPECT_EQ(At(30, 50), Shaded(kWhite, 20));
    }
}

TEST_F(Lighting, ALightPartlyLeftOfTheViewAndBadShapesAreSafe) {
    // Two columns of the shape fall outside the view, so view column 0 must read shape column 2
    // and column 1 must read column 3. Starting the shape's columns over at the view edge would
    // give wrong values.
    PlaceStaticLightAt(-2, 0);
    Fill(kWhite);
    Light(false);
    EXPECT_EQ(At(0, 0), Shaded(kWhite, 20 - m_Files.Intensity(0, 2)));
    EXPECT_EQ(At(1, 3), Shaded(kWhite, 20 - m_Files.Intensity(3, 3)));
    // A shape outside the data file and ids of 100 or more give no light.
    for (uint8_t id : {uint8_t{2}, uint8_t{100}, uint8_t{255}}) {
        // The light stays in the list with an unusable id, so the pass meets it and must leave the
        // base darkness alone.
        m_Objects.back()->m_Direction = id;
        EXPECT_TRUE(GetLightShape(id).intensities.empty());
        Fill(kWhite);
        Light(true);
        EXPECT_EQ(At(0, 0), Shaded(kWhite, 20));
    }
}

TEST_F(Lighting, ATorchCarriedByAMobileLightsAroundTheMobileByItsTiledata) {
    CTestTiledata tiledata;
    // A carried light finds its shape id in the tiledata of its graphic, so this entry must be
    // filled before the pass runs.
    g_StaticTiledata[kTorchGraphic].data3 = kShapeId;
    auto* mobile = new CMobile(0x22, 400, 0);
    mobile->m_X = mobile->m_Y = 10;
    mobile->LinkIntoCell();
    auto* torch = new CItem(0x40000022, kTorchGraphic, 0);
    // The torch gets no position of its own; the light can only be placed through its parent.
    torch->m_Parent = mobile;
    torch->m_Direction = 77; // the direction byte is not the light id of a carried light
    g_LightSources.PushFront(torch);
    // The mobile's drawing anchor is one pixel right of the tile's column and 23 rows higher.
    g_ViewScrollX = g_MapWidth * 22 + 1 - (40 + 2);
    g_ViewScrollY = 20 * 22 + 20 - (20 + 2 + 22);
    Fill(kWhite);
    Light(false);
    EXPECT_EQ(At(40, 20), Shaded(kWhite, 20 - m_Files.Intensity(0, 0)));
    EXPECT_EQ(At(43, 23), Shaded(kWhite, 20 - m_Files.Intensity(3, 3)));
    EXPECT_EQ(At(44, 23), Shaded(kWhite, 20));
    // Neither object is in m_Objects, so the test ends them itself. The torch first leaves the
    // light list and lets go of its parent, so no link to it remains when it is destroyed.
    g_LightSources.Remove(torch);
    torch->m_Parent = nullptr;
    torch->Destroy();
    mobile->Destroy();
}

TEST_F(Lighting, ARoofMoreThanFourAboveOneCellSouthEastPutsTheLightOut) {
    CTestTiledata tiledata;
    PlaceStaticLightAt(30, 20);
    auto* roof = new CStaticObject;
    roof->m_Graphic = 0x500;
    roof->m_X = roof->m_Y = 11;
    m_Objects.push_back(roof);
    struct Case {
        int16_t z;
        uint32_t flags;
        bool lit;
    };
    // Height 5 puts out the light at height 0, while 4 is still within the limit. The third case
    // is far higher, but its tile has flag 0x4 and does not count as a roof.
    for (const Case& c : {Case{5, 0, false}, Case{4, 0, true}, Case{20, 0x4, true}}) {
        tiledata.Set(0x500, c.flags, 1);
        roof->m_Z = c.z;
        roof->LinkIntoCell();
        Fill(kWhite);
        Light(true);
        const uint16_t expected = c.lit ? Shaded(kWhite, 20 - m_Files.Intensity(0, 0)) : Shaded(kWhite, 20);
        EXPECT_EQ(At(30, 20), expected) << c.z << " " << c.flags;
    }
}

TEST_F(Lighting, A565BufferGets565PixelsEvenWithoutLights) {
    g_Use565 = true;
    g_OverallLightLevel = 0;
    Fill(kWhite);
    Light(false);
    // Full white is 31 << 11 | 31 << 6 | 31 = 0xFFDF. With darkness 0 a 555 pass may leave pixels
    // alone, but here each one still has to be converted, so blocks without light cannot be
    // skipped.
    EXPECT_EQ(At(0, 0), 0xFFDF);
    Fill(0x4321);
    Light(true);
    // The last pixel of the view shows that conversion reaches the far corner.
    EXPECT_EQ(At(127, 95), Shaded(0x4321, 0, true));
    g_OverallLightLevel = 20;
    PlaceStaticLightAt(30, 20);
    Fill(kWhite);
    Light(true);
    EXPECT_EQ(At(31, 21), Shaded(kWhite, 20 - m_Files.Intensity(1, 1), true));
}

struct BlendCase {
    uint16_t graphic;
    LightBlend blend;
    int32_t red, green, blue; // darkness left of base 31 by a light of intensity 31
};

// Base and light are both 31, so what remains shows the blend's curve alone. Purple leaves
// darkness 23, 31 and 3, so white turns into red 31 * 9 / 32 = 8, green 0 and blue 31 * 29 / 32 =
// 28.
TEST_F(Lighting, EachBlendReducesItsChannelsByItsCurve) {
    const BlendCase cases[] = {
        {0x0A22, LightBlend::White, 0, 0, 0},    {0x0E2D, LightBlend::SoftWhite, 4, 4, 4},
        {0x0F6C, LightBlend::Blue, 16, 16, 0},   {0x1ECD, LightBlend::Green, 31, 3, 31},
        {0x0E5C, LightBlend::Purple, 23, 31, 3}, {0x09FB, LightBlend::WarmA, 0, 0, 31},
        {0x0DE1, LightBlend::WarmD, 3, 3, 31},   {0x0E31, LightBlend::Red, 0, 31, 31},
        {0x1647, LightBlend::WarmC, 4, 4, 31},
    };
    // Light 1's shape at full strength.
    for (size_t i = 8; i < m_Files.data.size(); ++i)
        m_Files.data[i] = 31;
    g_OverallLightLevel = 31;
    PlaceStaticLightAt(30, 20);
    for (const BlendCase& c : cases) {
        EXPECT_EQ(GetLightBlend(c.graphic), c.blend) << c.graphic;
        // The same light object is reused: its graphic alone selects the blend, while the shape
        // still comes from the direction byte.
        m_Objects.back()->m_Graphic = c.graphic;
        Fill(kWhite);
        Light(true);
        const uint16_t p = At(31, 21);
        EXPECT_EQ((p >> 10) & 31, 31 * (32 - c.red) / 32) << c.graphic;
        EXPECT_EQ((p >> 5) & 31, 31 * (32 - c.green) / 32) << c.graphic;
        EXPECT_EQ(p & 31, 31 * (32 - c.blue) / 32) << c.graphic;
    }
}

TEST_F(Lighting, InvalidateObjectLightMarksTheLightRectangle) {
    PlaceStaticLightAt(30, 20);
    // Placing the light may not count towards the result, so the list of dirty rectangles starts
    // empty. Right and bottom are exclusive: 30 + 4 = 34.
    g_DirtyRectCount = 0;
    g_FullRepaintPending = 0;
    InvalidateObjectLight(m_Objects.back());
    ASSERT_EQ(g_DirtyRectCount, 1);
    EXPECT_EQ(g_DirtyRects[0].left, 30);
    EXPECT_EQ(g_DirtyRects[0].top, 20);
    EXPECT_EQ(g_DirtyRects[0].right, 34);
    EXPECT_EQ(g_DirtyRects[0].bottom, 24);
    // An id without a shape has no extent, so no rectangle may be added.
    m_Objects.back()->m_Direction = 100;
    g_DirtyRectCount = 0;
    InvalidateObjectLight(m_Objects.back());
    EXPECT_EQ(g_DirtyRectCount, 0);
}

struct PathCase {
    const char* what;
    int32_t level;
    int32_t lights;      // 0, 1 or 2
    int32_t left, top;   // the first light's top-left corner in view pixels
    // A step south goes 22 pixels left and down. East -1 and south 1 therefore move the second
    // light 44 pixels left on the same row: from (60, 44) to (16, 44).
    int32_t east, south; // the second light's tile from the first's (22 pixels right and down a step east)
    Rect rect;
    int32_t shift; // ring shift of the rectangle beyond g_RingOffset
};

// Whatever the levels, lights and rectangle, skipping the blocks lighting cannot change gives
// the pixels that lighting every pixel gives, and so do the plain loops beside the wide ones;
// none touches a pixel outside the rectangle.
TEST_F(Lighting, TheSkippingPathGivesThePixelsOfTheFullPath) {
    const Rect all{0, 0, kWidth, kHeight};
    const PathCase cases[] = {
        {"daylight, no light", 0, 0, 0, 0, 0, 0, all, 0},
        {"daylight, two lights", 0, 2, 30, 20, 1, 1, all, 0},
        {"dark, no light", 20, 0, 0, 0, 0, 0, all, 0},
        {"dark, a light on the corner of four blocks", 20, 1, 62, 46, 0, 0, all, 0},
        {"dark, a light across the view's top left", 20, 1, -2, -2, 0, 0, all, 0},
        {"dark, a light across the view's bottom right", 20, 1, 126, 94, 0, 0, all, 0},
        {"dark, partial blocks at every edge", 31, 2, 60, 44, -1, 1, Rect{3, 5, 125, 93}, 0},
        {"dark, a light just outside the rectangle", 12, 1, 40, 30, 0, 0, Rect{44, 34, 100, 80}, 0},
        {"dark, the rectangle past the ring's end", 20, 2, 62, 46, 1, 0, all, 1000},
        {"dark, the rectangle before the ring's start", 20, 1, 62, 46, 0, 0, all, -1000},
    };
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    std::vector<uint16_t> original(static_cast<size_t>(size));
    uint32_t seed = 12345;
    // A fixed seed makes every run use the same pixels, and unsigned overflow simply wraps. The
    // upper half of the state is taken because the low bits of such a generator repeat quickly.
    for (uint16_t& p : original) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<uint16_t>(seed >> 16); // the top bit set in about half of them
    }
    // The second light is blue.
    auto* second = new CStaticObject;
    second->m_Graphic = 0x0F6C;
    second->m_Direction = kShapeId;
    m_Objects.push_back(second);
    for (const PathCase& c : cases) {
        // Lights of earlier cases stay in m_Objects until TearDown, but out of this list they no
        // longer light anything. The second light is reused and joins again when a case asks for
        // two.
        while (CStaticObject* object = g_LightSources.Head())
            g_LightSources.Remove(object);
        if (c.lights > 0) PlaceStaticLightAt(c.left, c.top);
        if (c.lights > 1) {
            second->m_X = static_cast<int16_t>(10 + c.east);
            second->m_Y = static_cast<int16_t>(10 + c.south);
            second->LinkIntoCell();
            g_LightSources.PushFront(second);
        }
        g_OverallLightLevel = static_cast<uint8_t>(c.level);
        for (bool as565 : {false, true})
            for (bool colored : {false, true}) {
                g_Use565 = as565;
                // [0] skipping, [1] every pixel, [2] skipping through the plain loops.
                std::vector<uint16_t> results[3];
                for (int32_t run = 0; run < 3; ++run) {
                    const LightingPath path = run == 1 ? LightingPath::EveryPixel : LightingPath::Skipping;
                    // Runs 0 and 1 both use the wide loops and differ only in the path; runs 0 and
                    // 2 share the path and differ only in the loops. A mismatch thus points to one
                    // of the two.
                    SetPixelSimd(run != 2);
                    // Lighting works in place, so each run needs the same untouched pixels again.
                    std::copy(original.begin(), original.end(), g_BackBufferBase);
                    g_BackBufferShift = g_RingOffset + c.shift;
                    if (colored)
                        ApplyColoredLighting(c.rect, path);
                    else
                        ApplyPlainLighting(c.rect, path);
                    results[run].assign(g_BackBufferBase, g_BackBufferBase + size);
                }
                // This switch is global, so the wide loops are turned back on for whatever runs
                // next.
                SetPixelSimd(true);
                const std::string where =
                    std::string(c.what) + (as565 ? ", 565" : ", 555") + (colored ? ", coloured" : ", plain");
                int32_t differing = 0, outside = 0;
                std::vector<bool> inside(static_cast<size_t>(size));
                for (int32_t y = c.rect.top; y < c.rect.bottom; ++y)
                    for (int32_t x = c.rect.left; x < c.rect.right; ++x) {
                        // Rows are g_BackBufferWidth apart in the ring, not kWidth. With a shift
                        // of 1000 or -1000 some indexes may fall outside the buffer; those are
                        // dropped, not wrapped, so a pixel written by wrapping round counts as
                        // outside unless the rectangle also covers it.
                        const int64_t index = g_RingOffset + c.shift + int64_t{y} * g_BackBufferWidth + x;
                        if (index >= 0 && index < size) inside[static_cast<size_t>(index)] = true;
                    }
                for (size_t i = 0; i < static_cast<size_t>(size); ++i) {
                    differing += results[0][i] != results[1][i] || results[0][i] != results[2][i];
                    // Checking run 0 is enough, since the other two must equal it for differing to
                    // be 0.
                    outside += !inside[i] && results[0][i] != original[i];
                }
                EXPECT_EQ(differing, 0) << where;
                EXPECT_EQ(outside, 0) << where;
            }
    }
}

} // namespace
} // namespace lighting_test
