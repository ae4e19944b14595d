/*
 * Turns the colour texts of the HTML engine into numbers, with -1 for a text that gives none. The
 * two parsers are independent: one reads digits and '#' values, the other looks for a name.
 */
#include "graphics/pixel/colour_names.h"

#include "base/text_utf16.h"

namespace {

struct CColourName {
    const char16_t* name;
    // Must equal the name's character count, as it is how many characters are compared.
    int32_t length;
    int32_t colour;
};

// Searched in order; a text that starts with a name takes it ("Whitesmoke" is white).
constexpr CColourName kColourNames[] = {
    {u"BLACK", 5, 0x0001},        {u"RED", 3, 0x7C00},         {u"LIME", 4, 0x03E0},
    {u"BLUE", 4, 0x001F},         {u"YELLOW", 6, 0x7FE0},      {u"MAGENTA", 7, 0x7C1F},
    {u"FUCHSIA", 7, 0x7C1F},      {u"CYAN", 4, 0x03FF},        {u"AQUA", 4, 0x03FF},
    {u"WHITE", 5, 0x7BDE},        {u"DARKRED", 7, 0x3C00},     {u"MAROON", 6, 0x3C00},
    {u"GREEN", 5, 0x01E0},        {u"DARKGREEN", 9, 0x0168},   {u"DARKBLUE", 8, 0x000F},
    {u"NAVY", 4, 0x000F},         {u"DARKYELLOW", 10, 0x3DE0}, {u"OLIVE", 5, 0x3DE0},
    {u"DARKMAGENTA", 11, 0x3C0F}, {u"PURPLE", 6, 0x3C0F},      {u"DARKCYAN", 8, 0x01EF},
    {u"TEAL", 4, 0x01EF},         {u"GRAY", 4, 0x3DEF},        {u"GREY", 4, 0x3DEF},
};

} // namespace

int32_t ParseHtmlColor(const char16_t* text) {
    if (!text) return -1;
    // Only a leading digit gets here, so a text that starts with a sign falls through to -1.
    if (IsDigitWide(text[0])) return ParseWideInt(text);
    if (text[0] == u'#') {
        const auto rgb = static_cast<uint32_t>(ParseWideHex(text + 1));
        const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        // The top five bits of each byte are kept: "#FF8000" gives 31, 16 and 0, which is 0x7E00.
        // Bits above the lowest 24 are ignored.
        return static_cast<int32_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
    return -1;
}

int32_t ParseColorName(const char16_t* text) {
    if (!text) return -1;
    for (const CColourName& entry : kColourNames)
        if (CompareWideTextNoCaseN(text, entry.name, entry.length) == 0) return entry.colour;
    return -1;
}
