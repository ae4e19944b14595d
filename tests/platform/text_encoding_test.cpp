#include "platform/text_encoding.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextEncodingTest, Utf8ToUtf16IncludingSurrogatesAndMalformedInput) {
    struct CCase {
        std::string utf8;
        std::u16string utf16;
    };
    const CCase cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xBC\xE2\x82\xAC", u"\u00FC\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // one code point, two UTF-16 units
        {"a\xFF"
         "b",
         u"a\uFFFD"
         "b"},                   // a byte that never starts a sequence
        {"\xE2\x82", u"\uFFFD"}, // cut short at the end
        {"\xE2\x82"
         "a",
         u"\uFFFD"
         "a"},                           // cut short by a plain character
        {"\xC0\xAF", u"\uFFFD\uFFFD"},   // overlong
        {"\xED\xA0\x80", u"\uFFFD"},     // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // beyond U+10FFFF
    };
    for (const CCase& entry : cases)
        EXPECT_EQ(Utf8ToUtf16(entry.utf8), entry.utf16) << entry.utf8;
}
