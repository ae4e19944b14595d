// Colour values of the HTML text engine: numbers, "#rrggbb" and the colour names.
#include <gtest/gtest.h>

#include <string>

#include "graphics/pixel/colour_names.h"

namespace {

// The text has to begin with a whole name: "Whitesmoke" counts as white, but "re" is too short for
// red. Colours are 5-5-5 values, and -1 means no match. Black is 1 rather than 0.
TEST(ColourNames, NamesMatchByPrefixIgnoringCase) {
    struct Case {
        std::u16string text;
        int32_t colour;
    };
    const Case cases[] = {
        {u"white", 0x7BDE},
        {u"WHITE", 0x7BDE},
        {u"Whitesmoke", 0x7BDE},
        {u"BLACK", 0x0001},
        {u"orange", -1},
        {u"", -1},
        {u"re", -1},
        {u"red", 0x7C00},
        {u"DarkRed", 0x3C00},
        {u"maroon", 0x3C00},
        {u"green", 0x01E0},
        {u"darkgreen", 0x0168},
        {u"fuchsia", 0x7C1F},
        {u"aqua", 0x03FF},
        {u"navy", 0x000F},
        {u"olive", 0x3DE0},
        {u"purple", 0x3C0F},
        {u"teal", 0x01EF},
        {u"gray", 0x3DEF},
        {u"grey", 0x3DEF},
        {u"darkcyan", 0x01EF},
        {u"lime", 0x03E0},
        {u"yellow", 0x7FE0},
        {u"blue", 0x001F},
        {u"darkblue", 0x000F},
        {u"magenta", 0x7C1F},
        {u"cyan", 0x03FF},
        {u"darkyellow", 0x3DE0},
        {u"darkmagenta", 0x3C0F},
        {u"\u00e9white", -1}, // only A to Z fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColorName(c.text.c_str()), c.colour) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(ParseColorName(nullptr), -1);
}

// "#FF8000" keeps the top five bits of each part: 31, 16 and 0 make 0x7E00. In a number other
// characters are passed over, so "1+2" is 12, and a minus after the first digit still negates.
// Cases starting with neither a digit nor '#' give -1, names included.
TEST(ColourNames, HtmlColourValues) {
    struct Case {
        std::u16string text;
        int32_t colour;
    };
    const Case cases[] = {
        {u"#FF8000", 0x7E00}, {u"#ffffff", 0x7FFF}, {u"#000000", 0}, {u"12-3", -123}, {u"-5", -1},
        {u"1+2", 12},         {u"42px", 42},        {u"red", -1},    {u"", -1},       {u"#", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHtmlColor(c.text.c_str()), c.colour) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(ParseHtmlColor(nullptr), -1);
}

} // namespace
