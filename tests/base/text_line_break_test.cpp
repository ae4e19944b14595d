#include "base/text_line_break.h"

#include <gtest/gtest.h>

namespace {

TEST(TextLineBreak, BreaksAfterSpacesAndBetweenEastAsianCharacters) {
    struct Case {
        char16_t before;
        char16_t after;
        bool canBreak;
    };
    const Case cases[] = {
        {u'a', u'b', false},     // Latin text breaks only after spaces
        {u' ', u'b', true},      //
        {u'a', u' ', false},     //
        {u' ', 0x3002, true},    // after a space even before closing punctuation
        {0x4E00, 0x4E8C, true},  // two ideographs
        {0xAC00, 0xAC01, true},  // Hangul syllables
        {0xF900, 0xFAFF, true},  // compatibility ideographs
        {u'a', 0x4E00, true},    // Latin next to an ideograph
        {0x4E00, u'a', true},    //
        {0x2FFF, u'a', false},   // just outside the East Asian ranges
        {0xD7A4, 0xFB00, false}, //
        {0x4E00, 0, true},       // the end of the text
        {0, 0x4E00, true},       //
        {0x4E00, 0x3002, false}, // ideographic full stop may not start a line
        {0x300C, 0x4E00, false}, // opening corner bracket may not end one
        {u'(', 0x4E00, false},   //
        {0x4E00, u',', false},   //
        {0x4E00, 0x309A, true},  // just below the range of sound marks
        {0x4E00, 0x309B, false}, //
        {0x4E00, 0x309E, false}, //
        {0x4E00, 0x309F, true},  //
        {0x4E00, 0xFF63, false}, // half-width forms
        {0x4E00, 0xFF65, false}, //
        {0x4E00, 0xFF66, true},  //
        {0xFF62, 0x4E00, false}, //
        {0xFFE5, 0x4E00, false}, //
        {0x9FFF, 0xFFE0, false}, //
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanBreakLineBetween(c.before, c.after), c.canBreak)
            << std::hex << static_cast<int>(c.before) << " " << static_cast<int>(c.after);
}

} // namespace
