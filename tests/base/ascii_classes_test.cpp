/*
 * Holds the 16-bit and the byte form of IsCSpace to one table, in which the blanks are 0x20 and
 * 0x09 to 0x0D.
 */
#include "base/ascii_classes.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(AsciiClasses, SpaceIsTheBlankAndTheFiveControlsForBytesAndUnitsAlike) {
    struct Case {
        char32_t code;
        bool space;
    };
    const Case cases[] = {
        {U' ', true},  {U'\t', true}, {U'\n', true},   {U'\v', true},   {U'\f', true},
        {U'\r', true}, {0x08, false}, {0x0E, false},   {0x00, false},   {U'a', false},
        {0xA0, false}, {0x85, false}, {0x2009, false}, {0x3000, false}, {0x7F, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCSpace(static_cast<char16_t>(c.code)), c.space) << std::hex << uint32_t(c.code);
        // Wider codes skip the byte form: the cast would cut 0x2009 down to 0x09, a tab, and fail.
        if (c.code <= 0xFF) {
            EXPECT_EQ(IsCSpace(static_cast<uint8_t>(c.code)), c.space) << std::hex << uint32_t(c.code);
        }
    }
    // A byte above 0x7F in a signed char is not a blank either.
    EXPECT_FALSE(IsCSpace(static_cast<char>(0x89)));
    static_assert(IsCSpace(u' ') && !IsCSpace(u'x'));
}
