// Span routines against a plain per-pixel reference written from the formulas,
// on the worked values and on random rows.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/pixel_state.h"
#include "graphics/pixel/span_routines.h"
#include "support/art_fixtures.h"

namespace {

// Each span routine has a one-pixel formula here, and the tests walk it over a row to predict what
// the routine must write. The table kCases pairs routine and formula, so the general tests run
// over all its entries; routines with state or arguments of their own have separate tests. The hue
// formulas read the global g_DrawHue when they are called, so a test sets it before both the
// prediction and the span. This helper mixes three parts of s with one of d and sets bit 0, so the
// result is never the transparent 0.
uint16_t RefT75(uint16_t s, uint16_t d) {
    return static_cast<uint16_t>((((((d & 0x739C) + (s & 0x739C)) >> 1) + (s & 0x7BDE)) >> 1) | 1);
}
// Grey means three equal channels and a clear bit 15: 0x4210 is grey, 0xC210 is not, and 0 is.
bool RefGrey(uint16_t p) {
    return ((p >> 10) & 31) == ((p >> 5) & 31) && ((p >> 5) & 31) == (p & 31) && !(p & 0x8000);
}
// Only the low 14 bits count, and 3000 and up becomes hue 0. So 0x4000 | 7 gives hue 7, while -1
// becomes 0x3FFF and then 0.
uint16_t RefHue(int32_t hue, uint32_t level) {
    uint32_t n = static_cast<uint32_t>(hue) & 0x3FFF;
    if (n >= 3000) n = 0;
    return g_HueTable[n].colors[level & 31];
}
// Takes the red channel as the level, which for a grey pixel equals the other two.
uint16_t RefByRed(uint16_t s) {
    return RefHue(g_DrawHue, (s >> 10) & 31);
}
// HueSpan keeps the flag bits: every number from 3000 up is hue 0.
uint16_t RefHueSpan(uint16_t s) {
    // Going through unsigned sends negative numbers to hue 0 as well: -1 turns into 0xFFFFFFFF.
    // 0x4000 | 7 also gives hue 0 here, where RefHue gives 7.
    const auto n = static_cast<uint32_t>(g_DrawHue);
    return g_HueTable[n < 3000 ? n : 0].colors[(s >> 10) & 31];
}

// With skipsZero set, a source pixel of 0 leaves the destination alone and the formula is not
// asked. Without it, zeros go through the formula like other pixels.
struct Case {
    const char* name;
    SpanRoutine span;
    bool skipsZero;
    uint16_t (*reference)(uint16_t s, uint16_t d);
};

// The lambdas capture nothing and so convert to plain function pointers. TranslucentSpanLight is
// the same mix with the roles swapped, which makes the destination weigh three parts. In the
// partial translucent routines a pixel that is not grey is copied whole, not blended.
const Case kCases[] = {
    {"CopySpan", CopySpan, false, [](uint16_t s, uint16_t) { return s; }},
    {"CopyOpaqueSpan", CopyOpaqueSpan, true, [](uint16_t s, uint16_t) { return s; }},
    {"HueSpan", HueSpan, false, [](uint16_t s, uint16_t) { return RefHueSpan(s); }},
    {"HueSpanByGreen", HueSpanByGreen, false,
     [](uint16_t s, uint16_t) { return RefHue(g_DrawHue, (s >> 5) & 31); }},
    {"PartialHueSpan", PartialHueSpan, false,
     [](uint16_t s, uint16_t) { return RefGrey(s) ? RefByRed(s) : s; }},
    {"TranslucentSpan", TranslucentSpan, false, [](uint16_t s, uint16_t d) { return RefT75(s, d); }},
    {"TranslucentSpanLight", TranslucentSpanLight, false,
     [](uint16_t s, uint16_t d) { return RefT75(d, s); }},
    {"HuedTranslucentSpan", HuedTranslucentSpan, false,
     [](uint16_t s, uint16_t d) { return RefT75(RefByRed(s), d); }},
    {"PartialHuedTranslucentSpan", PartialHuedTranslucentSpan, false,
     [](uint16_t s, uint16_t d) { return RefGrey(s) ? RefT75(RefByRed(s), d) : s; }},
    {"OpaqueTranslucentSpan", OpaqueTranslucentSpan, true,
     [](uint16_t s, uint16_t d) { return RefT75(s, d); }},
    {"BlendSpan50", BlendSpan50, true,
     [](uint16_t s, uint16_t d) { return static_cast<uint16_t>((((d & 0x7BDE) + (s & 0x7BDE)) >> 1) | 1); }},
    {"OpaqueHueSpan", OpaqueHueSpan, true, [](uint16_t s, uint16_t) { return RefByRed(s); }},
    {"OpaquePartialHueSpan", OpaquePartialHueSpan, true,
     [](uint16_t s, uint16_t) { return RefGrey(s) ? RefByRed(s) : s; }},
    {"OpaqueHuedTranslucentSpan", OpaqueHuedTranslucentSpan, true,
     [](uint16_t s, uint16_t d) { return RefT75(RefByRed(s), d); }},
    {"OpaquePartialHuedTranslucentSpan", OpaquePartialHuedTranslucentSpan, true,
     [](uint16_t s, uint16_t d) { return RefGrey(s) ? RefT75(RefByRed(s), d) : s; }},
};

class SpanRoutines : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPixelState();
        // The fixture hues go in after the reset, so that routines and formulas read the same
        // known table.
        LoadFixtureHues();
    }
};

TEST_F(SpanRoutines, TranslucentWorkedValues) {
    uint16_t d = 0x0000;
    const uint16_t white = 0x7FFF;
    TranslucentSpan(&d, &white, 1);
    // White over black: 0x739C >> 1 is 0x39CE, plus 0x7BDE is 0xB5AC, halved is 0x5AD6, and bit 0
    // makes it 0x5AD7.
    EXPECT_EQ(d, 0x5AD7);
    d = 0x7FFF;
    const uint16_t black = 0x0000;
    TranslucentSpan(&d, &black, 1);
    EXPECT_EQ(d, 0x1CE7); // never 0
    d = 0x0000;
    TranslucentSpanLight(&d, &white, 1);
    EXPECT_EQ(d, 0x1CE7);
}

TEST_F(SpanRoutines, MatchTheReferenceOnRandomRows) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> pixel(0, 0xFFFF);
    for (const Case& c : kCases) {
        // The numbers cover the ends of the table, the first one past it, flag bits above the low
        // 14 and a negative value.
        for (int32_t hue : {0, 5, 2999, 3000, 0x4000 | 7, 0x8000 | 12, -1}) {
            g_DrawHue = hue;
            std::vector<uint16_t> s(67), d(67);
            for (size_t i = 0; i < s.size(); ++i) {
                // Mostly 555 pixels; some zero, some grey, some with bit 15 set.
                const int kind = pixel(random) % 8;
                uint16_t v = static_cast<uint16_t>(pixel(random) & 0x7FFF);
                if (kind == 0) v = 0;
                // Multiplying by 0x421 puts the same level into all three channels: 16 * 0x421 is
                // 0x4210.
                if (kind == 1) v = static_cast<uint16_t>((v & 31) * 0x421);
                if (kind == 2) v |= 0x8000;
                s[i] = v;
                d[i] = static_cast<uint16_t>(pixel(random));
            }
            // The prediction starts as a copy of the destination, so skipped pixels are already
            // right. It has to be finished before the span overwrites d.
            std::vector<uint16_t> expected = d;
            for (size_t i = 0; i < s.size(); ++i)
                if (!(c.skipsZero && s[i] == 0)) expected[i] = c.reference(s[i], d[i]);
            c.span(d.data(), s.data(), static_cast<int32_t>(s.size()));
            EXPECT_EQ(d, expected) << c.name << " hue " << hue;
        }
    }
}

TEST_F(SpanRoutines, OverlappingRowsWalkAsThePlainLoops) {
    // Rows inside one buffer, one pixel apart: the result depends on the walk's
    // direction, which is right to left for CopyOpaqueSpan only.
    std::mt19937 random(7);
    for (const Case& c : kCases) {
        if (c.span == CopySpan) continue; // a block copy, like memmove
        for (int shift : {-1, 1}) {
            // The source takes elements 5 to 34 and the destination lies one lower or higher, so
            // both stay inside the 40.
            std::vector<uint16_t> buffer(40);
            for (uint16_t& p : buffer)
                p = (random() % 5 == 0) ? 0 : static_cast<uint16_t>(random() & 0x7FFF);
            std::vector<uint16_t> expected = buffer;
            uint16_t* d = expected.data() + 5 + shift;
            const uint16_t* s = expected.data() + 5;
            const bool backward = c.span == CopyOpaqueSpan;
            // The prediction walks inside a single buffer as well. With shift 1, the pixel written
            // at step i is the source of step i + 1 when walking forward, so a wrong direction
            // gives a different row.
            for (int k = 0; k < 30; ++k) {
                const int i = backward ? 29 - k : k;
                if (!(c.skipsZero && s[i] == 0)) d[i] = c.reference(s[i], d[i]);
            }
            c.span(buffer.data() + 5 + shift, buffer.data() + 5, 30);
            EXPECT_EQ(buffer, expected) << c.name << " shift " << shift;
        }
    }
}

// The source pixel is not 0, so the routines that skip zeros would show a write too.
TEST_F(SpanRoutines, CountZeroTouchesNothing) {
    for (const Case& c : kCases) {
        uint16_t d = 0x1234;
        const uint16_t s = 0x7FFF;
        c.span(&d, &s, 0);
        EXPECT_EQ(d, 0x1234) << c.name;
    }
}

TEST_F(SpanRoutines, HueNumbersAtOrAbove3000UseHueZero) {
    // Red is at its highest level, so a hue drawn by red gives its colour 31.
    const uint16_t s = 31 << 10;
    uint16_t d = 0;
    g_DrawHue = 3000;
    HueSpan(&d, &s, 1);
    EXPECT_EQ(d, FixtureHueColour(0, 31));
    g_DrawHue = 0x4000 | 9; // flag bits fall away
    OpaqueHueSpan(&d, &s, 1);
    EXPECT_EQ(d, FixtureHueColour(9, 31));
}

TEST_F(SpanRoutines, HueSpanDrawsEveryNumberFrom3000AsHueZero) {
    const struct {
        int32_t drawHue;
        int32_t hue; // the hue HueSpan draws with
    } cases[] = {{0, 0},          {5, 5},           {2999, 2999}, {3000, 0},       {0x3FFF, 0},
                 {0x4000 | 7, 0}, {0x8000 | 12, 0}, {0x4000, 0},  {0x7FFF0005, 0}, {-1, 0}};
    // Two levels are drawn, so a match in a single colour of the ramp is not enough.
    const uint16_t s[2] = {31 << 10, 4 << 10};
    for (const auto& c : cases) {
        g_DrawHue = c.drawHue;
        uint16_t d[2] = {};
        HueSpan(d, s, 2);
        EXPECT_EQ(d[0], FixtureHueColour(c.hue, 31)) << c.drawHue;
        EXPECT_EQ(d[1], FixtureHueColour(c.hue, 4)) << c.drawHue;
    }
}

TEST_F(SpanRoutines, CheckerAlternatesItsStartingPixel) {
    // The phase is kept between calls and flips with each row, so it is set first. Row 1 then
    // skips its first pixel and row 2 draws it.
    g_CheckerPhase = 0;
    const uint16_t s[4] = {1, 2, 3, 4};
    uint16_t row1[4] = {}, row2[4] = {};
    CheckerSpan(row1, s, 4);
    CheckerSpan(row2, s, 4);
    EXPECT_EQ(std::vector<uint16_t>(row1, row1 + 4), (std::vector<uint16_t>{0, 2, 0, 4}));
    EXPECT_EQ(std::vector<uint16_t>(row2, row2 + 4), (std::vector<uint16_t>{1, 0, 3, 0}));
    const uint16_t zeros[4] = {};
    uint16_t kept[4] = {9, 9, 9, 9};
    CheckerSpan(kept, zeros, 4);
    // Zeros are skipped in either phase: four untouched nines add up to 36.
    EXPECT_EQ(kept[0] + kept[1] + kept[2] + kept[3], 36);
}

TEST_F(SpanRoutines, CensorBlood) {
    g_ConfigCensoredBloodColor = 0x3D4A; // r 15, g 10, b 10
    const uint16_t s[4] = {0x7C00, 0x0400, 0x4210 /* grey: stays */, 0};
    uint16_t d[4] = {7, 7, 7, 7};
    CensorBloodSpan(d, s, 4);
    EXPECT_EQ(d[0], 0x3D4A);
    // A red pixel takes the configured colour scaled by (red + 1) / 32. Red 31 gives it in full;
    // red 1 gives 15 * 2 / 32 = 0 for red and 10 * 2 / 32 = 0 for the others, so the pixel becomes
    // 0.
    EXPECT_EQ(d[1], (15 * 2 / 32) << 10 | (10 * 2 / 32) << 5 | (10 * 2 / 32));
    EXPECT_EQ(d[2], 0x4210);
    EXPECT_EQ(d[3], 0); // zero is copied
}

TEST_F(SpanRoutines, BlendThroughTheRenderModeTables) {
    std::mt19937 random(99);
    for (int32_t mode : {1, 2, 3, 4, 5, 6, 7, 8, 15}) {
        // This call chooses the table, so the pointer is read only after it.
        GetRenderModeTable(mode);
        const uint16_t* table = g_BlendTable;
        for (int i = 0; i < 200; ++i) {
            const uint16_t s = static_cast<uint16_t>(random() & 0x7FFF),
                           d0 = static_cast<uint16_t>(random() & 0x7FFF);
            uint16_t d = d0;
            BlendSpanThroughTable(&d, &s, 1);
            // The table is looked up for each channel, with the destination level as the row and
            // the source level as the column: destination 3 and source 10 give entry 3 * 32 + 10 =
            // 106.
            auto ch = [&](int shift) { return table[((d0 >> shift) & 31) * 32 + ((s >> shift) & 31)]; };
            EXPECT_EQ(d, ch(10) << 10 | ch(5) << 5 | ch(0)) << mode;
            g_DrawHue = 44;
            // The first blend changed d, so it is put back before the hued one.
            d = d0;
            BlendHuedSpanThroughTable(&d, &s, 1);
            // The hued blend takes its level from green, not from red as RefByRed does, and then
            // mixes the hue's colour through the same table.
            const uint16_t c = FixtureHueColour(44, (s >> 5) & 31);
            auto hc = [&](int shift) { return table[((d0 >> shift) & 31) * 32 + ((c >> shift) & 31)]; };
            EXPECT_EQ(d, hc(10) << 10 | hc(5) << 5 | hc(0)) << mode;
        }
    }
}

TEST_F(SpanRoutines, GlyphSpanTakesItsOwnHue) {
    const uint16_t s[3] = {0x4210 /* grey level 16 */, 0x7C00, 0};
    uint16_t d[3] = {5, 5, 5};
    // The hue comes as an argument. Of the three pixels the grey one is hued, the red one copied
    // and the zero skipped, which keeps the 5.
    PartialHueGlyphSpan(d, s, 3, 77);
    EXPECT_EQ(d[0], FixtureHueColour(77, 16));
    EXPECT_EQ(d[1], 0x7C00);
    EXPECT_EQ(d[2], 5);
    // In 565 mode the grey test looks at the three masked fields only.
    ApplyUse565Setting("Yes");
    EXPECT_TRUE(g_Use565);
    // The same grey with bit 15 set, which RefGrey would turn down, is still hued in this mode.
    const uint16_t flagged = 0x8000 | 0x4210;
    PartialHueGlyphSpan(d, &flagged, 1, 77);
    EXPECT_EQ(d[0], FixtureHueColour(77, 16));
}

} // namespace
