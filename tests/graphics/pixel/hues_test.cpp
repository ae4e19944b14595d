// Loading "hues.mul" and the colour texts of the settings files.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_state.h"
#include "support/art_fixtures.h"

namespace {

// Checks how the bytes of a hue file become the global g_HueTable and how colour texts become 555
// values. The hue tests build a file in memory, load it with LoadHuesFromBytes and read the table
// directly or through HueColors. The table outlives a test, so the fixture resets it first; the
// text tests share no state and need no fixture.
class Hues : public ::testing::Test {
protected:
    void SetUp() override { ResetPixelState(); }
};

TEST_F(Hues, EntriesLandInFileOrderAndZeroOrBit15BecomeOne) {
    const auto file =
        MakeHuesFile([](int32_t hue, uint16_t* colours, uint16_t& start, uint16_t& end, char* name) {
            for (int k = 0; k < 32; ++k)
                colours[k] = FixtureHueColour(hue, k);
            // A set bit 15 makes the loader store 1, just as a zero does, so a loaded colour is
            // not mistaken for the transparent 0.
            if (hue == 1) colours[3] = 0x8000;         // bit 15: no colour
            if (hue == 2) std::memset(colours, 0, 64); // all 0, start and end 0
            if (hue == 3) {
                colours[5] = 0;
                start = 0x1234;
            }
            if (hue == 2999) std::strcpy(name, "Last hue");
        });
    // The file has 375 groups of a 4-byte header and eight 88-byte entries, 265500 bytes in all.
    // An entry is 44 words, the stride used in the last check of this test.
    ASSERT_EQ(file.size(), 375u * 4 + 3000u * 88);
    LoadHuesFromBytes(file);
    EXPECT_EQ(g_HueTable[0].colors[31], FixtureHueColour(0, 31));
    EXPECT_EQ(g_HueTable[1500].colors[7], FixtureHueColour(1500, 7));
    EXPECT_EQ(g_HueTable[1].colors[3], 1);
    for (uint16_t colour : g_HueTable[2].colors)
        EXPECT_EQ(colour, 1);
    EXPECT_EQ(g_HueTable[3].colors[5], 1);
    // Unlike the colours, the start value is stored as it was read.
    EXPECT_EQ(g_HueTable[3].startColor, 0x1234);
    EXPECT_STREQ(g_HueTable[2999].name, "Last hue");
    // The span routines address colour k of hue n as word n * 44 + k.
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(g_HueTable)[1500 * 44 + 7], FixtureHueColour(1500, 7));
}

TEST_F(Hues, AShortFileFillsWhatItHoldsAndLeavesTheRestAtOne) {
    auto file = MakeHuesFile([](int32_t hue, uint16_t* colours, uint16_t&, uint16_t&, char*) {
        for (int k = 0; k < 32; ++k)
            colours[k] = FixtureHueColour(hue, k);
    });
    // Cut inside the colours of hue 9 (the second group): hue 9 keeps nothing.
    file.resize(4 + 8 * 88 + 4 + 88 + 40);
    g_HueTable[9].colors[0] = 0x0421; // earlier contents stay
    // The cut leaves 840 bytes: group 0, the second header, hue 8 and 40 bytes of hue 9. Those 40
    // bytes hold 20 whole colours, but an incomplete entry is dropped entirely, so the value set
    // by hand survives.
    LoadHuesFromBytes(file);
    EXPECT_EQ(g_HueTable[8].colors[12], FixtureHueColour(8, 12));
    EXPECT_EQ(g_HueTable[9].colors[0], 0x0421);
    EXPECT_EQ(g_HueTable[9].colors[1], 1);
    EXPECT_EQ(g_HueTable[2999].colors[31], 1);
}

TEST_F(Hues, NoFileGivesNearBlackEverywhere) {
    LoadHuesFromBytes({});
    for (const CHueEntry& hue : g_HueTable)
        for (uint16_t colour : hue.colors)
            ASSERT_EQ(colour, 1);
}

TEST_F(Hues, TheAccessorStaysInsideTheTable) {
    LoadFixtureHues();
    EXPECT_EQ(HueColors(17)[3], FixtureHueColour(17, 3));
    // These compare addresses, not colours. The number is cut to 14 bits first and falls back to
    // hue 0 from 3000 up: 0xFFFFFFFF becomes 0x3FFF and so hue 0, while 0x8000 | 25 loses its flag
    // and gives hue 25.
    EXPECT_EQ(HueColors(3000), g_HueTable[0].colors);
    EXPECT_EQ(HueColors(0xFFFFFFFFu), g_HueTable[0].colors);
    EXPECT_EQ(HueColors(0x8000 | 25), g_HueTable[25].colors);
}

// Each 8-bit channel keeps its upper five bits. Decimal 16711680 is 0xFF0000 and gives 0x7C00,
// while a negative number comes back unchanged. Missing digits count as 0, so "#F" is red 0xF0, or
// 30 << 10 = 0x7800; digits after the sixth are ignored.
TEST(ParseColorText, Forms) {
    struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"#FF0000", 0x7C00},
        {"#ffffff", 0x7FFF},
        {"#00ff00", 0x03E0},
        {"#0000Ff", 0x001F},
        {"16711680", 0x7C00},
        {"-5", -5},
        {"#zz0000", 0},
        {"255", 0x001F},
        {"#F", 0x7800},
        {"#FF", 0x7C00},
        {"#", 0},
        {"", 0},
        {"#FFFFFFFF", 0x7FFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColorText(c.text), c.expected) << c.text;
}

TEST(ParseColorText, ShortTextsReadNothingPastTheirEnd) {
    // A "#" at the very end of a buffer: ASan would see a read past it.
    const char buffer[2] = {'#', 'a'};
    // The view has no terminating zero to stop at. The single digit is the high half of red: 0xA0
    // gives level 20, and 20 << 10 is 0x5000.
    EXPECT_EQ(ParseColorText(std::string_view(buffer, 2)), (0xA0 & 0xF8) << 7);
}

} // namespace
